/*
 * Checks DecodeJpeg and EncodeJpeg separately before checking them together, so that a mistake
 * made the same way in both cannot cancel out. Pictures made of flat blocks of known colour are
 * encoded in several colour spaces, and DecodeJpeg must give back the colour at each block's
 * centre. In the other direction, EncodeJpeg's output is read with libjpeg directly. The later
 * tests cover a round trip, an empty bitmap, a cut stream, reading the size alone, and loading
 * from disk with the errors that can bring.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "CodecTestSupport.h"
#include "core/base/Errors.h"
#include "core/base/Files.h"
#include "core/codecs/Jpeg.h"

namespace vesmar {
namespace {

using namespace codectest;

constexpr int kBlock = 16;  // one 4:2:0 MCU, so that each block is flat

// Inks for the CMYK cases and the colour each gives; the last one mixes all
// four inks, so a conversion that drops black or swaps channels shows.
struct Ink {
  uint8_t c, m, y, k;
  // Each channel is (255 - ink) * (255 - k) / 255. For the last entry red is 191 * 223 / 255 =
  // 167, green 127 * 223 / 255 = 111 and blue 63 * 223 / 255 = 55.
  Colour colour;
};
const Ink kInks[] = {
    {0, 255, 255, 0, Rgb(255, 0, 0)},   {255, 0, 255, 0, Rgb(0, 255, 0)},
    {255, 255, 0, 0, Rgb(0, 0, 255)},   {0, 0, 0, 0, Rgb(255, 255, 255)},
    {0, 0, 0, 128, Rgb(127, 127, 127)}, {64, 128, 192, 32, Rgb(167, 111, 55)},
};
constexpr int kBlocks = std::size(kInks);

// Samples for a row of flat blocks, `components` per pixel.
std::vector<uint8_t> BlockSamples(int components, const auto& sampleOf) {
  // Samples are interleaved, row after row. sampleOf sees only the block and the component, which
  // keeps each block flat. Three components give 16 * 96 * 3 = 4608 bytes.
  std::vector<uint8_t> s;
  for (int y = 0; y < kBlock; ++y) {
    for (int i = 0; i < kBlocks; ++i) {
      for (int x = 0; x < kBlock; ++x) {
        for (int c = 0; c < components; ++c) s.push_back(sampleOf(i, c));
      }
    }
  }
  return s;
}

// `input` is the colour space of the samples and `stored` the one written to the file. Other
// settings keep their defaults, so a caller that needs a progressive stream or no Adobe marker
// changes the returned layout before encoding it.
RawJpeg BlockJpeg(int components, J_COLOR_SPACE input, J_COLOR_SPACE stored, const auto& sampleOf) {
  RawJpeg layout;
  layout.width = kBlock * kBlocks;
  layout.height = kBlock;
  layout.components = components;
  layout.input = input;
  layout.stored = stored;
  layout.samples = BlockSamples(components, sampleOf);
  return layout;
}

struct ColourCase {
  std::string label;
  std::vector<uint8_t> jpeg;
  std::vector<Colour> expected;  // one per block
  uint8_t frameMarker;           // SOF0 baseline, SOF2 progressive
};

// Test names and failures show the label, not the bytes.
void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.label; }

std::vector<ColourCase> ColourCases() {
  std::vector<Colour> inkColours, greys;
  for (const Ink& ink : kInks) inkColours.push_back(ink.colour);
  // Six blocks in steps of 51 span the whole range: 0, 51, 102, 153, 204, 255.
  for (int i = 0; i < kBlocks; ++i) greys.push_back(Rgb(i * 51, i * 51, i * 51));
  const auto rgb = [](int i, int c) {
    const Colour col = kInks[i].colour;
    return c == 0 ? RedOf(col) : c == 1 ? GreenOf(col) : BlueOf(col);
  };
  const auto ink = [](int i, int c) {
    const Ink& k = kInks[i];
    return c == 0 ? k.c : c == 1 ? k.m : c == 2 ? k.y : k.k;
  };
  // For the last ink's cyan this stores 255 - 64 = 191; the expected colours stay the same as for
  // plain ink.
  const auto inverted = [&](int i, int c) { return 255 - ink(i, c); };
  const auto grey = [](int i, int) { return i * 51; };

  std::vector<ColourCase> cases;
  cases.push_back(
      {"Baseline", EncodeRawJpeg(BlockJpeg(3, JCS_RGB, JCS_YCbCr, rgb)), inkColours, 0xC0});
  RawJpeg progressive = BlockJpeg(3, JCS_RGB, JCS_YCbCr, rgb);
  progressive.progressive = true;
  cases.push_back({"Progressive", EncodeRawJpeg(progressive), inkColours, 0xC2});
  cases.push_back(
      {"Greyscale", EncodeRawJpeg(BlockJpeg(1, JCS_GRAYSCALE, JCS_GRAYSCALE, grey)), greys, 0xC0});
  RawJpeg plainCmyk = BlockJpeg(4, JCS_CMYK, JCS_CMYK, ink);
  // Without the marker the samples must be taken as plain ink, 0 meaning none; inverting them here
  // would give wrong colours.
  plainCmyk.adobeMarker = false;
  cases.push_back({"PlainCmyk", EncodeRawJpeg(plainCmyk), inkColours, 0xC0});
  // Adobe's applications store 255 - ink and say so with their APP14 marker.
  cases.push_back(
      {"AdobeCmyk", EncodeRawJpeg(BlockJpeg(4, JCS_CMYK, JCS_CMYK, inverted)), inkColours, 0xC0});
  // libjpeg turns only the CMY part into YCC and passes K through, so the decoder has to undo that
  // conversion as well as the inversion.
  cases.push_back(
      {"AdobeYcck", EncodeRawJpeg(BlockJpeg(4, JCS_CMYK, JCS_YCCK, inverted)), inkColours, 0xC0});
  return cases;
}

class JpegColours : public ::testing::TestWithParam<ColourCase> {};

TEST_P(JpegColours, DecodeToTheRightColours) {
  const ColourCase& c = GetParam();
  // A stream of another kind could still give the right colours, and the case would then pass
  // without testing what its label says.
  ASSERT_NE(FindMarker(c.jpeg, c.frameMarker), std::string::npos) << "not the intended kind";
  const Bitmap b = DecodeJpeg(c.jpeg, c.label);
  ASSERT_EQ(b.Width(), kBlock * kBlocks);
  ASSERT_EQ(b.Height(), kBlock);
  for (int i = 0; i < kBlocks; ++i) {
    // The centre is farthest from the neighbouring blocks, whose colours could bleed in at the
    // edges. Block 2 is read at x = 40, y = 8.
    const Colour got = b.GetPixel(i * kBlock + kBlock / 2, kBlock / 2);
    // JPEG is lossy even for flat blocks, since colour conversion and quantisation round, so a
    // small distance is allowed.
    EXPECT_LE(ChannelDistance(got, c.expected[i]), 4)
        << "block " << i << ": " << ColourText(got) << ", not " << ColourText(c.expected[i]);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, JpegColours, ::testing::ValuesIn(ColourCases()),
                         [](const auto& info) { return info.param.label; });

// libjpeg's own decoder to RGB, to check EncodeJpeg independently of DecodeJpeg.
Colour PixelByLibjpeg(const std::vector<uint8_t>& jpeg, int px, int py, int* components) {
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr err{};
  // The error manager must be in place before the decompressor is created. The standard one exits
  // the process on a fatal error, so this helper is only for streams expected to be valid.
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, jpeg.data(), jpeg.size());
  jpeg_read_header(&cinfo, TRUE);
  *components = cinfo.num_components;
  // jpeg_read_header picks a default output space, so this has to come after it and before
  // jpeg_start_decompress. The component count taken above is the file's own, not that of the RGB
  // output.
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  std::vector<uint8_t> row(size_t{cinfo.output_width} * 3);
  Colour found = 0;
  // Reading goes on after the wanted row is found, because jpeg_finish_decompress raises an error
  // if rows are left unread. A py outside the picture leaves the result at 0.
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW r = row.data();
    // Taken before the read, which advances output_scanline.
    const int y = static_cast<int>(cinfo.output_scanline);
    jpeg_read_scanlines(&cinfo, &r, 1);
    if (y == py) found = Rgb(row[size_t(px) * 3], row[size_t(px) * 3 + 1], row[size_t(px) * 3 + 2]);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return found;
}

TEST(JpegEncode, WritesBaselineColourJpeg) {
  Bitmap b(kBlock * 3, kBlock);
  const Colour colours[] = {Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(0, 0, 255)};
  for (int y = 0; y < b.Height(); ++y) {
    // Integer division picks the stripe: x = 15 is still red, x = 16 is green and x = 47 is blue.
    for (int x = 0; x < b.Width(); ++x) b.SetPixel(x, y, colours[x / kBlock]);
  }
  const std::vector<uint8_t> jpeg = EncodeJpeg(b, 95);
  EXPECT_NE(FindMarker(jpeg, 0xC0), std::string::npos);
  EXPECT_EQ(FindMarker(jpeg, 0xC2), std::string::npos);
  for (int i = 0; i < 3; ++i) {
    int components = 0;
    const Colour got = PixelByLibjpeg(jpeg, i * kBlock + kBlock / 2, kBlock / 2, &components);
    EXPECT_EQ(components, 3);
    EXPECT_LE(ChannelDistance(got, colours[i]), 4) << i << ": " << ColourText(got);
  }
}

TEST(JpegEncode, RoundTripsASmoothPictureClosely) {
  const Bitmap original = Gradient(160, 120);
  const Bitmap decoded = DecodeJpeg(EncodeJpeg(original, 92), "round trip");
  ASSERT_EQ(decoded.Width(), 160);
  ASSERT_EQ(decoded.Height(), 120);
  int worst = 0;
  double total = 0;
  for (int y = 0; y < 120; ++y) {
    for (int x = 0; x < 160; ++x) {
      const int d = ChannelDistance(original.GetPixel(x, y), decoded.GetPixel(x, y));
      worst = std::max(worst, d);
      total += d;
    }
  }
  // The two limits catch different faults: an even error of 2 everywhere passes this one but fails
  // the mean, while a few bad pixels hardly move the mean but fail here.
  EXPECT_LE(worst, 8);
  EXPECT_LE(total / (160 * 120), 1.5);
}

TEST(JpegEncode, RefusesAnEmptyBitmap) { EXPECT_THROW(EncodeJpeg(Bitmap(), 90), WriteError); }

// A file cut inside its scan data decodes: libjpeg warns and fills the rest.
TEST(JpegDecode, AcceptsAStreamCutInsideTheScan) {
  const Bitmap original = Gradient(256, 256);
  std::vector<uint8_t> jpeg = EncodeJpeg(original, 90);
  const size_t scan = FindMarker(jpeg, 0xDA);
  ASSERT_NE(scan, std::string::npos);
  const size_t cut = jpeg.size() * 6 / 10;
  // Makes sure the cut falls in the compressed data, well past the scan's marker, and not in the
  // headers, where decoding could not go on.
  ASSERT_GT(cut, scan + 64);
  jpeg.resize(cut);

  Bitmap decoded;
  ASSERT_NO_THROW(decoded = DecodeJpeg(jpeg, "cut.jpg"));
  ASSERT_EQ(decoded.Width(), 256);
  ASSERT_EQ(decoded.Height(), 256);
  for (int y = 0; y < 64; ++y) {  // well before the cut
    // Every fifth column is sampled; the limit is looser than for the whole-picture round trip.
    for (int x = 0; x < 256; x += 5) {
      ASSERT_LE(ChannelDistance(original.GetPixel(x, y), decoded.GetPixel(x, y)), 10)
          << x << ", " << y;
    }
  }
}

TEST(JpegDecode, ProbeReadsOnlyTheHeaderAndAppliesTheLimit) {
  const std::vector<uint8_t> jpeg = EncodeJpeg(Gradient(48, 32), 80);
  EXPECT_EQ(ProbeJpegSize(jpeg, "probe"), (PictureSize{48, 32}));
  // A header at the limit passes, although the data behind it would not
  // fill the picture: the pixels are not decoded.
  EXPECT_EQ(ProbeJpegSize(WithFrameSize(jpeg, 10000, 10000), "probe"), (PictureSize{10000, 10000}));
  try {
    // One row more than the size accepted above, so the two calls pin down the exact boundary. The
    // error must quote the given name and the size from the altered header.
    ProbeJpegSize(WithFrameSize(jpeg, 10000, 10001), "big.jpg");
    ADD_FAILURE() << "a header over the limit passed";
  } catch (const DecodeError& e) {
    EXPECT_NE(std::string(e.what()).find("\"big.jpg\": the picture is 10000 x 10001 pixels"),
              std::string::npos)
        << e.what();
  }
}

TEST(JpegLoad, ReadsTheFileAndNamesItInErrors) {
  const auto dir = std::filesystem::path(::testing::TempDir()) / "vesmar_jpeg_load";
  std::filesystem::create_directories(dir);
  const std::string good = (dir / "good.jpg").string();
  const std::string bad = (dir / "bad.jpg").string();
  const std::vector<uint8_t> jpeg = EncodeJpeg(Gradient(33, 17), 90);
  WriteFileBytes(good, jpeg);
  // Forty bytes start like a JPEG but end before any pixels can be described, so the load has to
  // fail in decoding, not in reading.
  WriteFileBytes(bad, std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 40));

  const Bitmap fromFile = LoadJpegFile(good);
  const Bitmap fromMemory = DecodeJpeg(jpeg, "memory");
  ASSERT_EQ(fromFile.Width(), 33);
  ASSERT_EQ(fromFile.Height(), 17);
  for (int y = 0; y < 17; ++y) {
    // Both bitmaps come from the same bytes through the same decoder, so rows must match exactly,
    // with no tolerance for loss.
    EXPECT_EQ(0, std::memcmp(fromFile.ScanLine(y), fromMemory.ScanLine(y), fromFile.RowBytes()));
  }
  try {
    LoadJpegFile(bad);
    ADD_FAILURE() << "a truncated header decoded";
  } catch (const DecodeError& e) {
    EXPECT_NE(std::string(e.what()).find(bad), std::string::npos) << e.what();
  }
  // A file that cannot be opened is a ReadError, distinct from the DecodeError for bad contents.
  EXPECT_THROW(LoadJpegFile((dir / "missing.jpg").string()), ReadError);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vesmar
