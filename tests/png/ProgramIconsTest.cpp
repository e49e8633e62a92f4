// The program icons of the source tree, as the desktops read them: the
// hicolor PNGs and each image of the Windows icon at its size, with alpha
// (clear rounded corners, an opaque middle), the 256 px image a PNG.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "RgbaPng.h"
#include "core/base/Files.h"

namespace vesmar {
namespace {

using pngtest::ReadRgbaPng;
using pngtest::Rgba;

uint32_t Little(const std::vector<uint8_t>& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b[at + i];
  return v;
}

// A 32-bit icon image (a bitmap without file header, rows from the bottom,
// twice as high for its mask) as RGBA rows from the top.
Rgba ReadIconBitmap(const std::vector<uint8_t>& b, size_t at) {
  Rgba out;
  out.width = static_cast<int>(Little(b, at + 4, 4));
  out.height = static_cast<int>(Little(b, at + 8, 4)) / 2;
  if (Little(b, at, 4) != 40 || Little(b, at + 14, 2) != 32) return out;
  out.pixels.resize(static_cast<size_t>(out.width) * out.height * 4);
  for (int y = 0; y < out.height; ++y) {
    const size_t row = at + 40 + static_cast<size_t>(out.height - 1 - y) * out.width * 4;
    for (int x = 0; x < out.width; ++x) {
      const uint8_t* p = &b[row + 4 * static_cast<size_t>(x)];
      uint8_t* q = &out.pixels[(static_cast<size_t>(y) * out.width + x) * 4];
      q[0] = p[2], q[1] = p[1], q[2] = p[0], q[3] = p[3];
    }
  }
  out.ok = true;
  return out;
}

void ExpectClearCornersOpaqueMiddle(const Rgba& icon, int side, const std::string& what) {
  ASSERT_TRUE(icon.ok) << what;
  ASSERT_EQ(icon.width, side) << what;
  ASSERT_EQ(icon.height, side) << what;
  for (auto [x, y] : {std::pair{0, 0}, {side - 1, 0}, {0, side - 1}, {side - 1, side - 1}}) {
    // The rounding clears all but a sliver of the corner pixel of the smallest icons.
    EXPECT_LT(icon.AlphaAt(x, y), 32) << what << " corner " << x << ", " << y;
  }
  EXPECT_EQ(icon.AlphaAt(side / 2, side / 2), 255) << what;
  EXPECT_EQ(icon.AlphaAt(side / 2, 0), 255) << what << " top edge";
}

class HicolorIcon : public ::testing::TestWithParam<int> {};

TEST_P(HicolorIcon, IsAnRgbaPngOfItsSize) {
  const int side = GetParam();
  const std::string size = std::to_string(side) + "x" + std::to_string(side);
  const std::vector<uint8_t> png = ReadFileBytes(
      std::string(VESMAR_SOURCE_DIR) + "/data/icons/hicolor/" + size + "/apps/vesmar.png");
  ASSERT_GT(png.size(), 33u);
  EXPECT_EQ(png[25], 6) << "colour type: RGB with alpha";
  ExpectClearCornersOpaqueMiddle(ReadRgbaPng(png.data(), png.size()), side, size);
}

INSTANTIATE_TEST_SUITE_P(Sizes, HicolorIcon, ::testing::Values(16, 22, 24, 32, 48, 64, 128, 256));

TEST(WindowsIcon, Has16To48PxImagesWithAlphaAnd256AsPng) {
  const std::vector<uint8_t> ico =
      ReadFileBytes(std::string(VESMAR_SOURCE_DIR) + "/resources/windows/vesmar.ico");
  ASSERT_GE(ico.size(), 6u);
  ASSERT_EQ(Little(ico, 2, 2), 1u) << "an icon";
  const size_t count = Little(ico, 4, 2);
  ASSERT_GE(ico.size(), 6 + 16 * count);
  std::vector<int> sides;
  for (size_t i = 0; i < count; ++i) {
    const size_t entry = 6 + 16 * i;
    const int side = ico[entry] == 0 ? 256 : ico[entry];
    sides.push_back(side);
    EXPECT_EQ(Little(ico, entry + 6, 2), 32u) << side << " px: bits per pixel";
    const size_t size = Little(ico, entry + 8, 4);
    const size_t at = Little(ico, entry + 12, 4);
    ASSERT_LE(at + size, ico.size()) << side;
    const bool isPng = size > 8 && ico[at] == 0x89 && ico[at + 1] == 'P';
    EXPECT_EQ(isPng, side == 256) << side << " px: PNG inside the icon only at 256";
    ExpectClearCornersOpaqueMiddle(isPng ? ReadRgbaPng(&ico[at], size) : ReadIconBitmap(ico, at),
                                   side, std::to_string(side) + " px");
  }
  EXPECT_EQ(sides, (std::vector<int>{16, 24, 32, 48, 256}));
}

}  // namespace
}  // namespace vesmar
