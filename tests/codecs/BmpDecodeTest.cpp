// Small hand-built bitmap files, one per layout, decoded pixel by pixel.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CodecTestSupport.h"
#include "core/base/Errors.h"
#include "core/base/Files.h"
#include "core/codecs/Bmp.h"

namespace vesmar {
namespace {

using namespace codectest;

constexpr Colour K = Rgb(0, 0, 0);
constexpr Colour W = Rgb(255, 255, 255);
constexpr Colour R = Rgb(200, 10, 20);
constexpr Colour G = Rgb(30, 180, 40);
constexpr Colour B = Rgb(5, 60, 220);
constexpr Colour Y = Rgb(240, 230, 50);

struct DecodeCase {
  std::string label;
  std::vector<uint8_t> file;
  int width;
  int height;
  std::vector<Colour> expected;  // rows from the top
};

// Test names and failures show the label, not the bytes.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.label; }

Colour Ramp16(int i) { return Rgb(i * 16, 255 - i * 16, i); }

std::vector<DecodeCase> Cases() {
  std::vector<DecodeCase> cases;
  const auto add = [&](std::string label, const BmpLayout& layout, std::vector<Colour> expected) {
    cases.push_back({std::move(label), MakeBmp(layout), layout.width, std::abs(layout.height),
                     std::move(expected)});
  };
  {
    // Ten pixels cross a byte; the unused low bits of the last byte are set.
    BmpLayout s;
    s.width = 10, s.height = 2, s.bitCount = 1;
    s.palette = Palette({R, G});
    s.pixels = Rows({{0x4D, 0x3F}, {0xB2, 0xFF}});           // bottom row first
    add("OneBitBottomUp", s, {G, R, G, G, R, R, G, R, G, G,  //
                              R, G, R, R, G, G, R, G, R, R});
  }
  {
    BmpLayout s;  // colorsUsed 0: the full 16 entries
    s.width = 3, s.height = 2, s.bitCount = 4;
    s.palette.clear();
    for (int i = 0; i < 16; ++i) {
      const auto e = Palette({Ramp16(i)});
      s.palette.insert(s.palette.end(), e.begin(), e.end());
    }
    s.pixels = Rows({{0x2A, 0x0C}, {0xF1, 0x87}});
    add("FourBit", s,
        {Ramp16(15), Ramp16(1), Ramp16(8),  //
         Ramp16(2), Ramp16(10), Ramp16(0)});
  }
  {
    BmpLayout s;  // three entries; index 200 lies beyond them and reads black
    s.width = 3, s.height = 2, s.bitCount = 8, s.colorsUsed = 3;
    s.palette = Palette({R, G, B});
    s.pixels = Rows({{1, 1, 2}, {2, 200, 0}});
    add("EightBitShortPalette", s, {B, K, R, G, G, B});
  }
  {
    BmpLayout s;  // BI_RGB 16 bits is 5-5-5; the top bit is not colour
    s.width = 2, s.height = 2, s.bitCount = 16;
    s.pixels = Rows({{0x43, 0x04, 0x00, 0x80}, {0x00, 0x7C, 0xF0, 0x03}});
    add("SixteenBit555", s, {Rgb(255, 0, 0), Rgb(0, 255, 132), Rgb(8, 16, 25), K});
  }
  {
    BmpLayout s;  // 5-6-5 masks in the 12-byte block after the 40-byte header
    s.width = 2, s.height = 2, s.bitCount = 16, s.compression = 3;
    s.masks[0] = 0xF800, s.masks[1] = 0x07E0, s.masks[2] = 0x001F;
    s.masksAfterHeader = true;
    s.pixels = Rows({{0x1F, 0x00, 0x10, 0x84}, {0x00, 0xF8, 0xE0, 0x07}});
    add("SixteenBit565MaskBlock", s,
        {Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(0, 0, 255), Rgb(132, 130, 132)});
  }
  {
    BmpLayout s;  // 4-4-4 masks in a V4 header
    s.headerSize = 108;
    s.width = 2, s.height = 1, s.bitCount = 16, s.compression = 3;
    s.masks[0] = 0x0F00, s.masks[1] = 0x00F0, s.masks[2] = 0x000F;
    s.pixels = Rows({{0x80, 0x0F, 0x23, 0x01}});
    add("SixteenBit444V4", s, {Rgb(255, 136, 0), Rgb(17, 34, 51)});
  }
  {
    BmpLayout s;
    s.width = 3, s.height = 2;
    s.pixels = Rows({Bgr({Y, W, K}), Bgr({R, G, B})});
    add("TwentyFourBitBottomUp", s, {R, G, B, Y, W, K});
  }
  {
    BmpLayout s;
    s.width = 3, s.height = -2;
    s.pixels = Rows({Bgr({R, G, B}), Bgr({Y, W, K})});
    add("TwentyFourBitTopDown", s, {R, G, B, Y, W, K});
  }
  {
    BmpLayout s;  // the fourth byte is ignored
    s.width = 2, s.height = 1, s.bitCount = 32;
    s.pixels = {20, 10, 200, 0x7F, 220, 60, 5, 0x00};
    add("ThirtyTwoBit", s, {R, B});
  }
  {
    BmpLayout s;  // 10-10-10 masks in a V5 header; the top two bits are not colour
    s.headerSize = 124;
    s.width = 2, s.height = 1, s.bitCount = 32, s.compression = 3;
    s.masks[0] = 0x3FF00000, s.masks[1] = 0x000FFC00, s.masks[2] = 0x000003FF;
    ByteBuilder px;
    px.U32(0x3FF80004).U32(0xC00FFC00);
    s.pixels = px.Take();
    add("ThirtyTwoBit101010V5", s, {Rgb(255, 128, 1), Rgb(0, 255, 0)});
  }
  {
    // Run, end of line with a pixel left unwritten, literal with padding,
    // delta over a whole row, early end of bitmap. Skipped pixels take
    // palette entry 0 (R here, so that they are told from black).
    BmpLayout s;
    s.width = 4, s.height = 4, s.bitCount = 8, s.compression = 1, s.colorsUsed = 4;
    s.palette = Palette({R, G, B, Y});
    s.pixels = {0x03, 0x01, 0x00, 0x00,                                      // row 0 (bottom)
                0x00, 0x03, 0x02, 0x03, 0x02, 0x00, 0x01, 0x03, 0x00, 0x00,  // row 1
                0x00, 0x02, 0x02, 0x01,                                      // delta (2, 1)
                0x02, 0x02, 0x00, 0x01};                                     // row 3, end
    s.sizeImage = static_cast<uint32_t>(s.pixels.size());
    add("Rle8", s,
        {R, R, B, B,  //
         R, R, R, R,  //
         B, Y, B, Y,  //
         G, G, G, R});
  }
  {
    // Two-colour run, odd literal (three bytes, padded to four), delta.
    BmpLayout s;
    s.width = 5, s.height = 3, s.bitCount = 4, s.compression = 2, s.colorsUsed = 4;
    s.palette = Palette({R, G, B, Y});
    s.pixels = {0x05, 0x12, 0x00, 0x00,                           // row 0 (bottom)
                0x00, 0x05, 0x30, 0x12, 0x30, 0x00, 0x00, 0x00,   // row 1
                0x00, 0x02, 0x03, 0x00, 0x02, 0x21, 0x00, 0x01};  // row 2, end
    add("Rle4", s,
        {R, R, R, B, G,  //
         Y, R, G, B, Y,  //
         G, B, G, B, G});
  }
  {
    BmpLayout s;
    s.headerSize = 12;
    s.width = 2, s.height = 2, s.bitCount = 1;
    s.palette = Palette({Y, B}, true);
    s.pixels = Rows({{0x5F}, {0xBF}});
    add("Os2OneBit", s, {B, Y, Y, B});
  }
  {
    BmpLayout s;
    s.headerSize = 12;
    s.width = 2, s.height = 1, s.bitCount = 24;
    s.pixels = Rows({Bgr({G, R})});
    add("Os2TwentyFourBit", s, {G, R});
  }
  {
    BmpLayout s;  // two palette entries, as the pixel data offset tells
    s.headerSize = 12;
    s.width = 3, s.height = 1, s.bitCount = 8;
    s.palette = Palette({G, Y}, true);
    s.pixels = Rows({{0, 1, 5}});
    add("Os2ShortPalette", s, {G, Y, K});
  }
  return cases;
}

class BmpDecode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(BmpDecode, GivesTheExactPixels) {
  const DecodeCase& c = GetParam();
  const Bitmap bitmap = DecodeBmp(c.file, c.label);
  ASSERT_EQ(bitmap.Width(), c.width);
  ASSERT_EQ(bitmap.Height(), c.height);
  ASSERT_EQ(c.expected.size(), static_cast<size_t>(c.width * c.height));
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      const Colour want = c.expected[static_cast<size_t>(y) * c.width + x];
      EXPECT_EQ(bitmap.GetPixel(x, y), want)
          << "pixel (" << x << ", " << y << ") is " << ColourText(bitmap.GetPixel(x, y)) << ", not "
          << ColourText(want);
    }
  }
  const PictureSize size = ProbeBmpSize(c.file, c.label);
  EXPECT_EQ(size, (PictureSize{c.width, c.height}));
}

INSTANTIATE_TEST_SUITE_P(Layouts, BmpDecode, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.label; });

// A valid file cut short gives DecodeError (only the padding of the last row
// may go missing); changing any one byte either decodes or gives
// DecodeError. The sanitizers catch any read outside the data.
TEST(BmpDecodeRobustness, EveryTruncationAndByteChangeIsHandled) {
  for (const DecodeCase& c : Cases()) {
    SCOPED_TRACE(c.label);
    for (size_t n = 0; n < c.file.size(); ++n) {
      const std::vector<uint8_t> cut(c.file.begin(), c.file.begin() + static_cast<long>(n));
      if (n + 3 < c.file.size()) {
        EXPECT_THROW(DecodeBmp(cut, c.label), DecodeError) << "cut to " << n << " bytes";
      } else {
        try {
          DecodeBmp(cut, c.label);
        } catch (const DecodeError&) {
        }
      }
    }
    for (size_t i = 0; i < c.file.size(); ++i) {
      for (uint8_t v : {uint8_t{0x00}, uint8_t{0x7F}, uint8_t{0x80}, uint8_t{0xFF}}) {
        std::vector<uint8_t> changed = c.file;
        changed[i] = v;
        try {
          // A changed size can claim tens of megapixels that RLE needs no
          // data for; those take the same path as small ones, only slower.
          const PictureSize size = ProbeBmpSize(changed, c.label);
          if (int64_t{size.Width} * size.Height > 1'000'000) continue;
          const Bitmap b = DecodeBmp(changed, c.label);
          EXPECT_EQ(b.Width(), size.Width);
        } catch (const DecodeError&) {
        }
      }
    }
  }
}

TEST(BmpLoad, ReadsTheFileAndNamesItInErrors) {
  const auto dir = std::filesystem::path(::testing::TempDir()) / "vesmar_bmp_load";
  std::filesystem::create_directories(dir);
  const std::string good = (dir / "good.bmp").string();
  const std::string bad = (dir / "bad.bmp").string();
  BmpLayout s;
  s.width = 1, s.height = 1;
  s.pixels = Rows({Bgr({Y})});
  WriteFileBytes(good, MakeBmp(s));
  WriteFileBytes(bad, std::vector<uint8_t>{'B', 'M', 1, 2, 3});

  const Bitmap b = LoadBmpFile(good);
  ASSERT_EQ(b.Width(), 1);
  EXPECT_EQ(b.GetPixel(0, 0), Y);
  try {
    LoadBmpFile(bad);
    ADD_FAILURE() << "a damaged file decoded";
  } catch (const DecodeError& e) {
    EXPECT_NE(std::string(e.what()).find(bad), std::string::npos) << e.what();
  }
  EXPECT_THROW(LoadBmpFile((dir / "missing.bmp").string()), ReadError);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vesmar
