// The five pictures built into the program: their JPEG form, their sizes and
// that they are pictures worth tiling.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "EmbeddedPictures.h"
#include "core/codecs/Jpeg.h"
#include "core/gfx/Bitmap.h"

namespace vesmar {
namespace {

struct PictureCase {
  int id;
  int width;
  int height;
};

constexpr std::array<PictureCase, 5> kPictures{{
    {1, 320, 240},
    {2, 240, 180},
    {3, 320, 240},
    {4, 200, 150},
    {5, 200, 150},
}};

void PrintTo(const PictureCase& p, std::ostream* os) {
  *os << "picture " << p.id << " (" << p.width << " x " << p.height << ")";
}

// What the marker segments before the first scan say about the frame.
struct JpegHeader {
  std::string error;                  // empty when the headers parsed
  std::vector<uint8_t> frameMarkers;  // every SOFn marker seen
  int precision = 0;
  int width = 0;
  int height = 0;
  int components = 0;
};

bool IsFrameMarker(uint8_t m) {
  // SOF0..SOF15, less DHT (C4), JPG (C8) and DAC (CC), which share the range.
  return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

JpegHeader ReadHeader(std::span<const uint8_t> b) {
  JpegHeader h;
  if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) {
    h.error = "no start-of-image marker";
    return h;
  }
  size_t pos = 2;
  for (;;) {
    if (pos >= b.size() || b[pos] != 0xFF) {
      h.error = "marker expected at offset " + std::to_string(pos);
      return h;
    }
    while (pos < b.size() && b[pos] == 0xFF) ++pos;  // fill bytes
    if (pos >= b.size()) {
      h.error = "stream ends inside a marker";
      return h;
    }
    const uint8_t marker = b[pos++];
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
    if (marker == 0xD9) {
      h.error = "end of image before any scan";
      return h;
    }
    if (pos + 2 > b.size()) {
      h.error = "stream ends inside a segment length";
      return h;
    }
    const size_t length = (size_t{b[pos]} << 8) | b[pos + 1];
    if (length < 2 || pos + length > b.size()) {
      h.error = "segment runs past the end of the stream";
      return h;
    }
    const std::span<const uint8_t> seg = b.subspan(pos + 2, length - 2);
    if (IsFrameMarker(marker)) {
      h.frameMarkers.push_back(marker);
      if (seg.size() < 6) {
        h.error = "frame header too short";
        return h;
      }
      h.precision = seg[0];
      h.height = (seg[1] << 8) | seg[2];
      h.width = (seg[3] << 8) | seg[4];
      h.components = seg[5];
      if (seg.size() != 6 + 3 * size_t{seg[5]}) {
        h.error = "frame header length does not match its component count";
        return h;
      }
    }
    if (marker == 0xDA) return h;  // start of scan: entropy-coded data follows
    pos += length;
  }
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
  ASSERT_FALSE(bytes.empty());
  const JpegHeader h = ReadHeader(bytes);
  ASSERT_EQ(h.error, "");
  ASSERT_EQ(h.frameMarkers, std::vector<uint8_t>{0xC0}) << "one baseline frame, nothing else";
  EXPECT_EQ(h.precision, 8);
  EXPECT_EQ(h.components, 3);
  EXPECT_EQ(h.width, p.width);
  EXPECT_EQ(h.height, p.height);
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

// The header reader above must itself tell the forms apart, or the
// baseline check proves nothing.
TEST(BuiltinPictures, HeaderReaderSeesProgressiveAndTruncatedStreams) {
  const std::span<const uint8_t> original = EmbeddedPicture(1);
  ASSERT_FALSE(original.empty());
  std::vector<uint8_t> bytes(original.begin(), original.end());
  const JpegHeader good = ReadHeader(bytes);
  ASSERT_EQ(good.error, "");

  // Find the SOF0 marker and relabel it as SOF2.
  std::vector<uint8_t> progressive = bytes;
  for (size_t i = 2; i + 1 < progressive.size(); ++i) {
    if (progressive[i] == 0xFF && progressive[i + 1] == 0xC0) {
      progressive[i + 1] = 0xC2;
      break;
    }
  }
  EXPECT_EQ(ReadHeader(progressive).frameMarkers, std::vector<uint8_t>{0xC2});

  std::vector<uint8_t> truncated(bytes.begin(), bytes.begin() + 30);
  EXPECT_NE(ReadHeader(truncated).error, "");
}

}  // namespace
}  // namespace vesmar
