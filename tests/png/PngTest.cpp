/*
 * Checks the PNG writer by encoding generated bitmaps in memory and reading the bytes back with
 * libpng, so writer and reader share no code of this program. Header fields are first compared at
 * fixed byte offsets, then every pixel is compared with the source bitmap. The remaining tests
 * cover input that must end in WriteError, and saving to disk, which has to give the same bytes as
 * encoding in memory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <png.h>

#include "RgbaPng.h"
#include "codecs/CodecTestSupport.h"
#include "codecs/RawPng.h"
#include "core/base/Errors.h"
#include "core/base/Files.h"
#include "core/png/Png.h"

namespace vesmar {
namespace {

using namespace codectest;

// ok turns true only after the whole image is read; width and height may already be set when it is
// still false.
struct DecodedPng {
  bool ok = false;
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> rgb;
};

// libpng's own reader, independent of the writer under test.
DecodedPng ReadPng(const std::vector<uint8_t>& bytes) {
  DecodedPng out;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return out;
  image.format = PNG_FORMAT_RGB;
  out.width = image.width;
  out.height = image.height;
  // PNG_IMAGE_SIZE depends on the format, so format must be set first: three bytes a pixel here,
  // rows without padding.
  out.rgb.resize(PNG_IMAGE_SIZE(image));
  out.ok = png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return out;
}

// Odd widths and single rows or columns show a wrong row length or order.
class PngEncodeSizes : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(PngEncodeSizes, DecodesToTheSamePixels) {
  const auto [width, height] = GetParam();
  const Bitmap original = Noise(width, height, 9);
  const std::vector<uint8_t> png = EncodePng(original);

  // IHDR: 8 bits per channel, colour type 2 (RGB), not interlaced.
  ASSERT_GT(png.size(), 33u);
  // The 8-byte signature and the 4-byte chunk length come before the type at 12; the 13 data bytes
  // start at 16 and the CRC ends at 33, hence the size check above.
  EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
  EXPECT_EQ(BigEndian32(png, 16), static_cast<uint32_t>(width));
  EXPECT_EQ(BigEndian32(png, 20), static_cast<uint32_t>(height));
  EXPECT_EQ(png[24], 8);
  EXPECT_EQ(png[25], 2);
  EXPECT_EQ(png[28], 0);

  // libpng checks every chunk's CRC and the stream's checksum as it reads.
  const DecodedPng decoded = ReadPng(png);
  ASSERT_TRUE(decoded.ok);
  ASSERT_EQ(decoded.width, static_cast<uint32_t>(width));
  ASSERT_EQ(decoded.height, static_cast<uint32_t>(height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Rows are packed: at width 67, pixel (2, 1) starts at byte (67 + 2) * 3 = 207.
      const uint8_t* p = &decoded.rgb[(static_cast<size_t>(y) * width + x) * 3];
      ASSERT_EQ(Rgb(p[0], p[1], p[2]), original.GetPixel(x, y)) << x << ", " << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, PngEncodeSizes,
                         ::testing::Values(std::pair{67, 23}, std::pair{1, 1}, std::pair{1, 300},
                                           std::pair{2001, 2}, std::pair{640, 480}));

TEST(PngEncode, RefusesAnEmptyBitmap) { EXPECT_THROW(EncodePng(Bitmap()), WriteError); }

// Each pixel's own opacity, on an odd width, comes back beside its colour.
TEST(PngEncodeAlpha, DecodesToTheSamePixelsAndOpacities) {
  const int width = 37, height = 5;
  const Bitmap original = Noise(width, height, 4);
  std::vector<uint8_t> alpha(static_cast<size_t>(width) * height);
  // The cast wraps modulo 256, and as 7 is odd the 185 values all differ. They include both
  // extremes: 0 at i = 73 and 255 at i = 146. Colour must survive even under opacity 0.
  for (size_t i = 0; i < alpha.size(); ++i) alpha[i] = static_cast<uint8_t>(i * 7 + 1);
  const std::vector<uint8_t> png = EncodePng(original, alpha);
  ASSERT_GT(png.size(), 33u);
  EXPECT_EQ(png[25], 6);  // colour type 6: RGB with alpha

  const pngtest::Rgba decoded = pngtest::ReadRgbaPng(png.data(), png.size());
  ASSERT_TRUE(decoded.ok);
  ASSERT_EQ(decoded.width, width);
  ASSERT_EQ(decoded.height, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = decoded.At(x, y);
      ASSERT_EQ(Rgb(p[0], p[1], p[2]), original.GetPixel(x, y)) << x << ", " << y;
      ASSERT_EQ(p[3], alpha[static_cast<size_t>(y) * width + x]) << x << ", " << y;
    }
  }
}

TEST(PngEncodeAlpha, RefusesAnAlphaOfAnotherSize) {
  const Bitmap original = Noise(4, 3, 2);
  // 4 x 3 pixels need 12 opacities, so 11 is one short; an empty vector is refused too, not taken
  // as opaque.
  EXPECT_THROW(EncodePng(original, std::vector<uint8_t>(11, 255)), WriteError);
  EXPECT_THROW(EncodePng(original, std::vector<uint8_t>()), WriteError);
}

TEST(PngSave, WritesTheEncodedBytes) {
  const auto path = std::filesystem::path(::testing::TempDir()) / "vesmar_png_save.png";
  const Bitmap original = Gradient(40, 30);
  SavePngFile(original, path.string());
  // Encodes a second time, so this also needs EncodePng to give identical bytes for identical
  // pixels.
  EXPECT_EQ(ReadFileBytes(path.string()), EncodePng(original));
  std::filesystem::remove(path);
}

TEST(PngSave, LetsTheWriteErrorThrough) {
  const auto path = std::filesystem::path(::testing::TempDir()) / "vesmar_no_such_dir" / "x.png";
  EXPECT_THROW(SavePngFile(Noise(2, 2, 1), path.string()), WriteError);
}

}  // namespace
}  // namespace vesmar
