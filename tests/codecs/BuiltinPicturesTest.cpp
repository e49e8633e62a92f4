// The five pictures built into the program: their JPEG form, their sizes and
// that they are pictures worth tiling.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "EmbeddedPictures.h"
#include "core/codecs/Jpeg.h"
#include "core/pixels/Bitmap.h"

namespace vesmar {
namespace {

struct PictureCase {
  int id;
  int width;
  int height;
  // The start-of-frame segment as it must stand in the file: marker FF C0
  // (baseline), length 17, precision 8, height and width (high byte first),
  // 3 components.
  std::array<uint8_t, 10> frameHeader;
};

constexpr std::array<PictureCase, 5> kPictures{{
    {1, 320, 240, {0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00, 0xF0, 0x01, 0x40, 0x03}},
    {2, 240, 180, {0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00, 0xB4, 0x00, 0xF0, 0x03}},
    {3, 320, 240, {0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00, 0xF0, 0x01, 0x40, 0x03}},
    {4, 200, 150, {0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00, 0x96, 0x00, 0xC8, 0x03}},
    {5, 200, 150, {0xFF, 0xC0, 0x00, 0x11, 0x08, 0x00, 0x96, 0x00, 0xC8, 0x03}},
}};

void PrintTo(const PictureCase& p, std::ostream* os) {
  *os << "picture " << p.id << " (" << p.width << " x " << p.height << ")";
}

// Where `pattern` starts in `bytes`.
std::vector<size_t> Find(std::span<const uint8_t> bytes, std::span<const uint8_t> pattern) {
  std::vector<size_t> at;
  for (size_t i = 0; i + pattern.size() <= bytes.size(); ++i) {
    if (std::equal(pattern.begin(), pattern.end(), bytes.begin() + static_cast<long>(i))) {
      at.push_back(i);
    }
  }
  return at;
}

// The second bytes of the start-of-frame markers of every other kind:
// extended, progressive and lossless, Huffman or arithmetic coded. In these
// files FF is followed by such a byte only where a marker stands: the coded
// data follows each FF with 00 or a restart number, and no table holds FF.
constexpr std::array<uint8_t, 12> kOtherFrameKinds{0xC1, 0xC2, 0xC3, 0xC5, 0xC6, 0xC7,
                                                   0xC9, 0xCA, 0xCB, 0xCD, 0xCE, 0xCF};

int OtherFrames(std::span<const uint8_t> bytes) {
  int frames = 0;
  for (const uint8_t kind : kOtherFrameKinds) {
    const std::array<uint8_t, 2> marker{0xFF, kind};
    frames += static_cast<int>(Find(bytes, marker).size());
  }
  return frames;
}

// Mean and spread of a decoded picture, per pixel and per mosaic tile.
struct ColourStats {
  std::array<double, 3> mean{};  // red, green, blue
  double pixelSpread = 0;        // RMS distance of pixels from the mean colour
  double tileSpread = 0;         // the same for the means of 16 x 16 tiles
  double meanChroma = 0;         // average of max - min channel: 0 for grey
};

double Distance(const std::array<double, 3>& a, const std::array<double, 3>& b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                   (a[2] - b[2]) * (a[2] - b[2]));
}

ColourStats Measure(const Bitmap& bmp) {
  ColourStats s;
  const double n = static_cast<double>(bmp.Width()) * bmp.Height();
  for (int y = 0; y < bmp.Height(); ++y) {
    for (int x = 0; x < bmp.Width(); ++x) {
      const Colour c = bmp.GetPixel(x, y);
      const std::array<int, 3> rgb{RedOf(c), GreenOf(c), BlueOf(c)};
      for (int k = 0; k < 3; ++k) s.mean[k] += rgb[k] / n;
      s.meanChroma += (std::max({rgb[0], rgb[1], rgb[2]}) - std::min({rgb[0], rgb[1], rgb[2]})) / n;
    }
  }
  double pixelVar = 0;
  for (int y = 0; y < bmp.Height(); ++y) {
    for (int x = 0; x < bmp.Width(); ++x) {
      const Colour c = bmp.GetPixel(x, y);
      const double d = Distance({double(RedOf(c)), double(GreenOf(c)), double(BlueOf(c))}, s.mean);
      pixelVar += d * d / n;
    }
  }
  s.pixelSpread = std::sqrt(pixelVar);

  constexpr int kTile = 16;
  std::vector<std::array<double, 3>> tiles;
  for (int ty = 0; ty + kTile <= bmp.Height(); ty += kTile) {
    for (int tx = 0; tx + kTile <= bmp.Width(); tx += kTile) {
      std::array<double, 3> m{};
      for (int y = ty; y < ty + kTile; ++y) {
        for (int x = tx; x < tx + kTile; ++x) {
          const Colour c = bmp.GetPixel(x, y);
          m[0] += RedOf(c);
          m[1] += GreenOf(c);
          m[2] += BlueOf(c);
        }
      }
      for (double& v : m) v /= kTile * kTile;
      tiles.push_back(m);
    }
  }
  double tileVar = 0;
  for (const auto& m : tiles) tileVar += Distance(m, s.mean) * Distance(m, s.mean);
  s.tileSpread = std::sqrt(tileVar / static_cast<double>(tiles.size()));
  return s;
}

class BuiltinPicture : public ::testing::TestWithParam<PictureCase> {};

TEST_P(BuiltinPicture, IsBaselineJpegWithThreeComponentsAtItsSize) {
  const PictureCase p = GetParam();
  const std::span<const uint8_t> bytes = EmbeddedPicture(p.id);
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes[0], 0xFF);
  EXPECT_EQ(bytes[1], 0xD8) << "a JPEG stream starts with its start-of-image marker";
  EXPECT_EQ(Find(bytes, p.frameHeader).size(), 1u) << "one baseline frame of the listed size";
  EXPECT_EQ(OtherFrames(bytes), 0) << "no frame of another kind";
}

TEST_P(BuiltinPicture, DecodesAtItsListedSize) {
  const PictureCase p = GetParam();
  const Bitmap bmp = DecodeJpeg(EmbeddedPicture(p.id), "picture " + std::to_string(p.id));
  EXPECT_EQ(bmp.Width(), p.width);
  EXPECT_EQ(bmp.Height(), p.height);
}

// A picture is only worth tiling when the tiles differ: colour, not grey,
// and contrast that survives averaging over a tile.
TEST_P(BuiltinPicture, HasColourAndContrastAtTileScale) {
  const PictureCase p = GetParam();
  const ColourStats s = Measure(DecodeJpeg(EmbeddedPicture(p.id), "picture"));
  EXPECT_GT(s.pixelSpread, 50.0);
  EXPECT_GT(s.tileSpread, 45.0);
  EXPECT_GT(s.meanChroma, 40.0);
}

INSTANTIATE_TEST_SUITE_P(All, BuiltinPicture, ::testing::ValuesIn(kPictures),
                         [](const ::testing::TestParamInfo<PictureCase>& info) {
                           return "Picture" + std::to_string(info.param.id);
                         });

TEST(BuiltinPictures, OnlyNumbersOneToFiveHoldAPicture) {
  for (const int id : {-1, 0, 6, 7, 1000}) {
    EXPECT_TRUE(EmbeddedPicture(id).empty()) << "id " << id;
  }
}

TEST(BuiltinPictures, AreFiveDifferentPictures) {
  std::array<ColourStats, 5> stats;
  for (size_t i = 0; i < kPictures.size(); ++i) {
    stats[i] = Measure(DecodeJpeg(EmbeddedPicture(kPictures[i].id), "picture"));
  }
  for (size_t i = 0; i < stats.size(); ++i) {
    for (size_t j = i + 1; j < stats.size(); ++j) {
      EXPECT_GT(Distance(stats[i].mean, stats[j].mean), 20.0)
          << "pictures " << kPictures[i].id << " and " << kPictures[j].id
          << " have nearly the same mean colour";
    }
  }
}

// The frame checks above must tell the forms apart, or they prove nothing:
// a copy relabelled as progressive and a cut copy both fail them.
TEST(BuiltinPictures, FrameChecksSeeProgressiveAndTruncatedStreams) {
  const std::span<const uint8_t> original = EmbeddedPicture(1);
  const std::vector<size_t> frame = Find(original, kPictures[0].frameHeader);
  ASSERT_EQ(frame.size(), 1u);

  std::vector<uint8_t> progressive(original.begin(), original.end());
  progressive[frame[0] + 1] = 0xC2;
  EXPECT_TRUE(Find(progressive, kPictures[0].frameHeader).empty());
  EXPECT_EQ(OtherFrames(progressive), 1);

  EXPECT_TRUE(Find(original.first(frame[0] + 9), kPictures[0].frameHeader).empty());
}

}  // namespace
}  // namespace vesmar
