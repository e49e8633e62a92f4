// PNG decoding: every colour type and bit depth against the pixels a viewer
// shows on white, interlaced pictures, damaged and cut files, the size
// limit, and reading in pieces.
#include "core/codecs/PngDecode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CodecTestSupport.h"
#include "RawPng.h"
#include "core/base/Errors.h"
#include "core/png/Png.h"
#include "support/ErrorMessage.h"
#include "support/PixelCompare.h"
#include "support/TestReaders.h"

namespace vesmar {
namespace {

using namespace codectest;
using Bytes = std::vector<uint8_t>;

png_color Entry(uint8_t r, uint8_t g, uint8_t b) { return png_color{r, g, b}; }
// A grey picture's key is its grey value, a colour picture's its red, green and blue, so a colour
// case passes 0 for grey. The values are in the picture's own bit depth.
png_color_16 Key(uint16_t grey, uint16_t r = 0, uint16_t g = 0, uint16_t b = 0) {
  png_color_16 c{};
  c.gray = grey, c.red = r, c.green = g, c.blue = b;
  return c;
}

struct PngCase {
  const char* name;
  RawPng layout;
  std::vector<Colour> expected;  // one row, left to right
};

// Each case is one row of a few pixels, as stored, and what it shows.
std::vector<PngCase> Cases() {
  // Both helpers leave the height at RawPng's 1, so the row's bytes are the whole picture.
  const auto grey = [](uint32_t w, int depth, Bytes row) {
    RawPng p;
    p.width = w, p.colourType = PNG_COLOR_TYPE_GRAY, p.bitDepth = depth, p.rows = std::move(row);
    return p;
  };
  const auto of = [](uint32_t w, int type, int depth, Bytes row) {
    RawPng p;
    p.width = w, p.colourType = type, p.bitDepth = depth, p.rows = std::move(row);
    return p;
  };
  const auto g = [](int v) { return Rgb(v, v, v); };
  const Colour W = ClWhite;
  // Small samples are packed from the high bits down and stretched to 0..255. 0xA0 is 1010 0000,
  // so three 1-bit pixels read 1, 0, 1 and the rest is padding. 0x1B is 00 01 10 11, the values 0
  // to 3 times 85. 0x3C is 3 and 12 times 17, so 51 and 204.
  std::vector<PngCase> cases = {
      {"Grey1", grey(3, 1, {0xA0}), {W, ClBlack, W}},
      {"Grey2", grey(4, 2, {0x1B}), {g(0), g(85), g(170), g(255)}},
      {"Grey4", grey(2, 4, {0x3C}), {g(51), g(204)}},
      {"Grey8", grey(3, 8, {0, 128, 255}), {g(0), g(128), g(255)}},
      // 16-bit samples are scaled, rounded: 0x8080 is 128, 0x7F00 is 127.
      {"Grey16", grey(3, 16, {0x00, 0x00, 0x80, 0x80, 0x7F, 0x00}), {g(0), g(128), g(127)}},
      // Grey and alpha on white: alpha 0 is white, 128 over black is 127.
      {"GreyAlpha8", of(3, PNG_COLOR_TYPE_GA, 8, {100, 255, 100, 0, 0, 128}), {g(100), W, g(127)}},
      {"GreyAlpha16",
       of(2, PNG_COLOR_TYPE_GA, 16, {0x64, 0x64, 0xFF, 0xFF, 0, 0, 0, 0}),
       {g(100), W}},
      {"Rgb8",
       of(2, PNG_COLOR_TYPE_RGB, 8, {10, 20, 30, 200, 100, 50}),
       {Rgb(10, 20, 30), Rgb(200, 100, 50)}},
      {"Rgb16",
       of(1, PNG_COLOR_TYPE_RGB, 16, {0x0A, 0x0A, 0x14, 0x14, 0x1E, 0x1E}),
       {Rgb(10, 20, 30)}},
      // Blue at alpha 51 over white: red and green 204, blue 255.
      {"Rgba8",
       of(3, PNG_COLOR_TYPE_RGBA, 8, {200, 100, 50, 255, 200, 100, 50, 0, 0, 0, 255, 51}),
       {Rgb(200, 100, 50), W, Rgb(204, 204, 255)}},
      {"Rgba16",
       of(2, PNG_COLOR_TYPE_RGBA, 16,
          {0xC8, 0xC8, 0x64, 0x64, 0x32, 0x32, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}),
       {Rgb(200, 100, 50), W}},
  };

  // 0x60 is 0110 0000, so the three pixels take entries 0, 1 and 1.
  RawPng p1 = of(3, PNG_COLOR_TYPE_PALETTE, 1, {0x60});
  p1.palette = {Entry(255, 0, 0), Entry(0, 0, 255)};
  cases.push_back({"Palette1", p1, {Rgb(255, 0, 0), Rgb(0, 0, 255), Rgb(0, 0, 255)}});
  RawPng p2 = of(4, PNG_COLOR_TYPE_PALETTE, 2, {0xE4});  // 3 2 1 0
  p2.palette = {Entry(1, 2, 3), Entry(4, 5, 6), Entry(7, 8, 9), Entry(10, 11, 12)};
  cases.push_back({"Palette2", p2, {Rgb(10, 11, 12), Rgb(7, 8, 9), Rgb(4, 5, 6), Rgb(1, 2, 3)}});
  RawPng p4 = of(2, PNG_COLOR_TYPE_PALETTE, 4, {0x21});
  p4.palette = {Entry(0, 0, 0), Entry(9, 9, 9), Entry(20, 40, 60)};
  cases.push_back({"Palette4", p4, {Rgb(20, 40, 60), Rgb(9, 9, 9)}});
  // Palette alpha: entry 1 clear, entry 2 (blue) at 128, entry 3 without
  // an alpha of its own, so opaque.
  RawPng p8 = of(4, PNG_COLOR_TYPE_PALETTE, 8, {0, 1, 2, 3});
  p8.palette = {Entry(255, 0, 0), Entry(0, 255, 0), Entry(0, 0, 255), Entry(5, 6, 7)};
  p8.paletteAlpha = {255, 0, 128};
  // Blue at alpha 128 over white lets 255 - 128 = 127 of the white through in red and green, and
  // blue stays 255.
  cases.push_back({"Palette8WithAlpha", p8, {Rgb(255, 0, 0), W, Rgb(127, 127, 255), Rgb(5, 6, 7)}});
  // A tRNS key makes one grey or one colour transparent.
  RawPng gk = grey(2, 8, {50, 51});
  gk.transparent = Key(50);
  cases.push_back({"Grey8WithKey", gk, {W, g(51)}});
  // Both samples come down to 0x12 in 8 bits, so the key has to be compared before scaling;
  // compared afterwards, the second pixel would turn white too.
  RawPng gk16 = grey(2, 16, {0x12, 0x34, 0x12, 0x35});
  gk16.transparent = Key(0x1234);
  cases.push_back({"Grey16WithKey", gk16, {W, g(0x12)}});
  // The second pixel misses the key by one in blue alone: all three channels have to match.
  RawPng rk = of(2, PNG_COLOR_TYPE_RGB, 8, {10, 20, 30, 10, 20, 31});
  rk.transparent = Key(0, 10, 20, 30);
  cases.push_back({"Rgb8WithKey", rk, {W, Rgb(10, 20, 31)}});
  return cases;
}

class PngColourTypes : public ::testing::TestWithParam<PngCase> {};

TEST_P(PngColourTypes, DecodeToTheColoursShownOnWhite) {
  const PngCase& c = GetParam();
  const Bytes png = EncodeRawPng(c.layout);
  ASSERT_FALSE(png.empty()) << "libpng refused the test's layout";
  const Bitmap b = DecodePng(png, "case.png");
  ASSERT_EQ(b.Width(), static_cast<int>(c.expected.size()));
  ASSERT_EQ(b.Height(), 1);
  for (int x = 0; x < b.Width(); ++x) {
    EXPECT_EQ(codectest::ColourText(b.GetPixel(x, 0)), codectest::ColourText(c.expected[x]))
        << "pixel " << x;
  }
}

INSTANTIATE_TEST_SUITE_P(Png, PngColourTypes, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// 11 x 9 pixels, each colour telling its position, as 8-bit RGB or RGBA rows.
RawPng PositionPng(bool alpha, bool interlaced) {
  RawPng p;
  // Neither side is a multiple of 8, the side of Adam7's pattern, so the pattern is cut off at the
  // right and bottom edges.
  p.width = 11, p.height = 9, p.interlaced = interlaced;
  p.colourType = alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB;
  for (uint32_t y = 0; y < p.height; ++y) {
    for (uint32_t x = 0; x < p.width; ++x) {
      // The largest values are 10 * 20 = 200, 8 * 25 = 200 and 10 * 8 = 80, and alpha goes down to
      // 255 - 180 = 75, so no channel wraps round.
      p.rows.push_back(static_cast<uint8_t>(x * 20));
      p.rows.push_back(static_cast<uint8_t>(y * 25));
      p.rows.push_back(static_cast<uint8_t>(x * y));
      if (alpha) p.rows.push_back(static_cast<uint8_t>(255 - (x + y) * 10));
    }
  }
  return p;
}

TEST(PngDecode, InterlacedPicturesDecodeLikeTheirPlainForm) {
  for (const bool alpha : {false, true}) {
    const Bitmap plain = DecodePng(EncodeRawPng(PositionPng(alpha, false)), "plain.png");
    const Bitmap interlaced = DecodePng(EncodeRawPng(PositionPng(alpha, true)), "adam7.png");
    EXPECT_TRUE(SamePixels(interlaced, plain)) << "alpha " << alpha;
    // The last pixel is stored as 200, 200, 80 with alpha 75. On white that is 200 * 75 / 255 +
    // 180 = 238.8 and 80 * 75 / 255 + 180 = 203.5, rounded to 239 and 204. The fixed colours catch
    // a mistake that both forms share.
    EXPECT_EQ(plain.GetPixel(10, 8), alpha ? Rgb(239, 239, 204) : Rgb(200, 200, 80));
  }
}

TEST(PngDecode, OurOwnWriterRoundTrips) {
  const Bitmap picture = Noise(37, 23, 5);
  EXPECT_TRUE(SamePixels(DecodePng(EncodePng(picture), "ours.png"), picture));
}

TEST(PngDecode, ReadInSmallPiecesGivesTheSamePixels) {
  const Bytes png = EncodeRawPng(PositionPng(true, true));
  const Bitmap whole = DecodePng(png, "whole.png");
  // At 1 and 5 bytes a piece even the 8-byte signature comes in parts.
  for (const size_t piece : {size_t{1}, size_t{5}, size_t{13}}) {
    PieceReader reader(png, piece);
    EXPECT_TRUE(SamePixels(DecodePng(reader, "pieces.png"), whole)) << piece;
  }
}

TEST(PngDecode, AReaderErrorComesThroughAsItself) {
  const Bytes png = EncodePng(Noise(20, 20, 1));
  // The reads fail at the very start, inside IHDR's CRC (bytes 29 to 32), and shortly before the
  // 12-byte IEND chunk.
  for (const size_t failAt : {size_t{0}, size_t{30}, png.size() - 20}) {
    FailingReader reader(png, failAt, "disk on fire");
    try {
      DecodePng(reader, "f.png");
      ADD_FAILURE() << "decoded past a failing read at " << failAt;
    } catch (const ReadError& e) {
      EXPECT_STREQ(e.what(), "disk on fire");
    }
  }
}

TEST(PngDecode, ProbeGivesTheSizeWithoutThePixels) {
  Bytes png = EncodePng(Noise(48, 32, 2));
  EXPECT_EQ(ProbePngSize(png, "p.png"), (PictureSize{48, 32}));
  // FindChunk gives the offset of the length field, so 8 more bytes keep IDAT's length and type
  // and none of its data: enough for the probe, too little for a decode.
  png.resize(FindChunk(png, "IDAT") + 8);  // the header alone
  EXPECT_EQ(ProbePngSize(png, "p.png"), (PictureSize{48, 32}));
  EXPECT_THROW(DecodePng(png, "p.png"), DecodeError);
}

// A copy of `png` with a new size in IHDR, the CRC mended.
Bytes WithSize(Bytes png, uint32_t w, uint32_t h) {
  // A chunk starts with 4 bytes of length and 4 of type, so the width is at 8 and the height at
  // 12.
  const size_t ihdr = FindChunk(png, "IHDR");
  PutBigEndian32(png, ihdr + 8, w);
  PutBigEndian32(png, ihdr + 12, h);
  // With the old CRC the header would be refused for that, and the new size would go untested.
  MendCrc(png, ihdr);
  return png;
}

TEST(PngDecode, APictureOverTheLimitIsRefusedAfterTheHeader) {
  const Bytes png = EncodePng(Noise(4, 4, 3));
  // 20000 x 5001 is 100,020,000 pixels, one row more than the 100,000,000 of the 10000 x 10000
  // picture that the next test counts as inside the limit.
  const std::string message =
      MessageOf<DecodeError>([&] { DecodePng(WithSize(png, 20000, 5001), "big.png"); });
  EXPECT_NE(message.find("big.png"), std::string::npos) << message;
  EXPECT_NE(message.find("20000 x 5001"), std::string::npos) << message;
  EXPECT_NE(message.find("more than"), std::string::npos) << message;
  EXPECT_THROW(ProbePngSize(WithSize(png, 20000, 5001), "big.png"), DecodeError);
}

TEST(PngDecode, AFileTooShortForItsSizeIsRefusedBeforeTheBitmapIsMade) {
  const Bytes png = EncodePng(Noise(4, 4, 3));
  // 10000 x 10000 is inside the limit, but 300 MB of rows do not come out
  // of a hundred bytes.
  const std::string message =
      MessageOf<DecodeError>([&] { DecodePng(WithSize(png, 10000, 10000), "short.png"); });
  EXPECT_NE(message.find("too short"), std::string::npos) << message;
}

struct Damage {
  const char* name;
  void (*apply)(Bytes&);
  const char* says;  // a part of the reason the message gives
};

// Offsets count from a chunk's length field: type at 4, data at 8, CRC after the data. HeaderCrc
// changes a byte of the width and leaves the CRC as it was; cases meant for a later check mend it.
const Damage kDamages[] = {
    {"NotAPng", [](Bytes& b) { b[1] = 'X'; }, "Not a PNG file"},
    {"Empty", [](Bytes& b) { b.clear(); }, "ends early"},
    {"HeaderCrc", [](Bytes& b) { b[FindChunk(b, "IHDR") + 10] ^= 1; }, "CRC"},
    {"ZeroWidth", [](Bytes& b) { b = WithSize(b, 0, 4); }, "IHDR"},
    {"BadColourType",
     [](Bytes& b) {
       // After width, height and bit depth, offset 17 is the colour type, for which PNG defines 0,
       // 2, 3, 4 and 6. The mended CRC leaves the value itself to be refused.
       b[FindChunk(b, "IHDR") + 17] = 5;
       MendCrc(b, FindChunk(b, "IHDR"));
     },
     "IHDR"},
    {"DataCrc",
     [](Bytes& b) {
       const size_t idat = FindChunk(b, "IDAT");
       // This is the first byte of the stored CRC, so the compressed data stays whole and only the
       // check fails.
       b[idat + 8 + BigEndian32(b, idat)] ^= 1;
     },
     "CRC"},
    {"BrokenCompressedData",
     [](Bytes& b) {
       const size_t idat = FindChunk(b, "IDAT");
       // Starting at 10 keeps the two bytes of the zlib header and spoils what follows. The CRC is
       // mended, so the fault shows only when the data is inflated.
       for (size_t i = idat + 10; i < idat + 8 + BigEndian32(b, idat); ++i) b[i] = 0xFF;
       MendCrc(b, idat);
     },
     "IDAT"},
    {"CutInTheRows", [](Bytes& b) { b.resize(FindChunk(b, "IDAT") + 30); }, "ends"},
    {"NoDataChunk",
     [](Bytes& b) {
       const size_t idat = FindChunk(b, "IDAT");
       // Length, type and CRC take 12 bytes besides the data, so the chunk goes as a whole and the
       // next one follows in its place.
       b.erase(b.begin() + idat, b.begin() + idat + 12 + BigEndian32(b, idat));
     },
     ""},
};

class DamagedPng : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedPng, IsRefusedNamingTheFileAndTheReason) {
  Bytes png = EncodePng(Noise(16, 16, 9));
  GetParam().apply(png);
  const std::string message = MessageOf<DecodeError>([&] { DecodePng(png, "damaged.png"); });
  // A match at position 0 means the message starts with this text; the reason comes after it.
  EXPECT_EQ(message.rfind("Cannot read the PNG picture \"damaged.png\": ", 0), 0u) << message;
  EXPECT_NE(message.find(GetParam().says), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(Png, DamagedPng, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PngDecode, ADamagedAncillaryChunkOrMissingEndDoesNotFailThePicture) {
  const Bitmap picture = Noise(8, 8, 4);
  Bytes png = EncodePng(picture);
  // A text chunk with a bad CRC before the data, and no IEND.
  const Bytes text = {0, 0, 0, 4, 't', 'E', 'X', 't', 'a', 0, 'b', 'c', 1, 2, 3, 4};
  png.insert(png.begin() + static_cast<ptrdiff_t>(FindChunk(png, "IDAT")), text.begin(),
             text.end());
  // IEND is looked up after the insertion, which moved it. FindChunk steps by the chunks' lengths,
  // so the text chunk's length of 4 has to be right even though its CRC is not.
  png.resize(FindChunk(png, "IEND"));
  EXPECT_TRUE(SamePixels(DecodePng(png, "odd.png"), picture));
}

}  // namespace
}  // namespace vesmar
