// The EXIF orientation: crafted blocks, damaged ones ignored, and JPEG files
// shown the right way up in their 4:3 frame.
#include "core/codecs/ExifOrientation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "CodecTestSupport.h"
#include "core/base/Files.h"
#include "core/codecs/Jpeg.h"
#include "core/codecs/PictureFile.h"
#include "support/ExifJpeg.h"
#include "support/TempFolder.h"

namespace vesmar {
namespace {

using Bytes = std::vector<uint8_t>;
using testing::WithApp1;

struct IfdEntry {
  uint16_t tag = 0x0112;
  uint16_t type = 3;  // SHORT
  uint32_t count = 1;
  uint16_t value = 1;
};

// An APP1 segment's data: "Exif\0\0", the TIFF header and one directory.
struct ExifBlock {
  bool bigEndian = false;
  uint16_t magic = 42;
  uint32_t directory = 8;  // from the TIFF header's start
  std::vector<IfdEntry> entries;
  std::optional<uint16_t> claimedEntries;  // when it differs from entries.size()
  std::optional<size_t> cutTo;             // bytes of the whole block kept
};

Bytes MakeExif(const ExifBlock& e) {
  Bytes b = {'E', 'x', 'i', 'f', 0, 0};
  const auto u16 = [&](unsigned v) {
    if (e.bigEndian) b.push_back(static_cast<uint8_t>(v >> 8));
    b.push_back(static_cast<uint8_t>(v));
    if (!e.bigEndian) b.push_back(static_cast<uint8_t>(v >> 8));
  };
  const auto u32 = [&](uint32_t v) {
    if (e.bigEndian)
      u16(v >> 16), u16(v & 0xFFFF);
    else
      u16(v & 0xFFFF), u16(v >> 16);
  };
  b.push_back(e.bigEndian ? 'M' : 'I');
  b.push_back(e.bigEndian ? 'M' : 'I');
  u16(e.magic);
  u32(e.directory);
  // Padding up to the directory, no further than the cut.
  const size_t directoryAt = std::min<size_t>(6 + size_t{e.directory}, e.cutTo.value_or(SIZE_MAX));
  while (b.size() < directoryAt) b.push_back(0);
  u16(e.claimedEntries.value_or(static_cast<uint16_t>(e.entries.size())));
  for (const IfdEntry& entry : e.entries) {
    u16(entry.tag);
    u16(entry.type);
    u32(entry.count);
    u16(entry.value);
    u16(0);
  }
  u32(0);  // no next directory
  if (e.cutTo && *e.cutTo < b.size()) b.resize(*e.cutTo);
  return b;
}

// Other tags around the orientation, as cameras write them.
std::vector<IfdEntry> CameraEntries(uint16_t orientation) {
  return {{0x010F, 2, 6, 0}, {0x0110, 2, 8, 0}, {0x0112, 3, 1, orientation}, {0x011A, 5, 1, 0}};
}

TEST(ExifOrientation, ReadsEachTagValueInBothByteOrders) {
  for (const bool big : {false, true}) {
    for (uint16_t v = 1; v <= 8; ++v) {
      ExifBlock e;
      e.bigEndian = big;
      e.entries = CameraEntries(v);
      EXPECT_EQ(ExifOrientation(MakeExif(e)), static_cast<Orientation>(v))
          << (big ? "MM " : "II ") << v;
    }
  }
}

struct BlockCase {
  const char* name;
  ExifBlock block;
  Orientation expected;
};

ExifBlock With(void (*change)(ExifBlock&)) {
  ExifBlock e;
  e.entries = CameraEntries(6);
  change(e);
  return e;
}

// Everything short of a sound block gives Normal; a directory cut after the
// orientation entry still gives it.
const BlockCase kBlocks[] = {
    {"Sound", With([](ExifBlock&) {}), Orientation::TurnRight},
    {"DirectoryFurtherOn", With([](ExifBlock& e) { e.directory = 40; }), Orientation::TurnRight},
    {"CutAfterTheEntry", With([](ExifBlock& e) { e.cutTo = 6 + 8 + 2 + 3 * 12; }),
     Orientation::TurnRight},
    {"CutInTheEntry", With([](ExifBlock& e) { e.cutTo = 6 + 8 + 2 + 2 * 12 + 9; }),
     Orientation::Normal},
    {"CountClaimsMore", With([](ExifBlock& e) { e.claimedEntries = 0xFFFF; }),
     Orientation::TurnRight},
    {"CountClaimsFewer", With([](ExifBlock& e) { e.claimedEntries = 2; }), Orientation::Normal},
    {"NoOrientationTag", With([](ExifBlock& e) { e.entries.erase(e.entries.begin() + 2); }),
     Orientation::Normal},
    {"ValueZero", With([](ExifBlock& e) { e.entries[2].value = 0; }), Orientation::Normal},
    {"ValueNine", With([](ExifBlock& e) { e.entries[2].value = 9; }), Orientation::Normal},
    {"ValueAsLong", With([](ExifBlock& e) { e.entries[2].type = 4; }), Orientation::Normal},
    {"CountZero", With([](ExifBlock& e) { e.entries[2].count = 0; }), Orientation::Normal},
    {"BadMagic", With([](ExifBlock& e) { e.magic = 43; }), Orientation::Normal},
    {"DirectoryBeyondTheEnd", With([](ExifBlock& e) {
       e.directory = 0xFFFFFFF0u;
       e.cutTo = 40;
     }),
     Orientation::Normal},
    {"DirectoryAtTheLastByte", With([](ExifBlock& e) { e.cutTo = 6 + 8 + 1; }),
     Orientation::Normal},
    {"HeaderOnly", With([](ExifBlock& e) { e.cutTo = 6 + 7; }), Orientation::Normal},
    {"NothingAfterExif", With([](ExifBlock& e) { e.cutTo = 6; }), Orientation::Normal},
};

class ExifBlocks : public ::testing::TestWithParam<BlockCase> {};

TEST_P(ExifBlocks, GiveTheOrientationOnlyWhenSound) {
  EXPECT_EQ(ExifOrientation(MakeExif(GetParam().block)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Crafted, ExifBlocks, ::testing::ValuesIn(kBlocks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ExifOrientation, OnlyAnExifHeaderMakesAnExifBlock) {
  ExifBlock e;
  e.entries = CameraEntries(3);
  Bytes b = MakeExif(e);
  EXPECT_TRUE(IsExifSegment(b));
  b[4] = 'x';
  EXPECT_FALSE(IsExifSegment(b));
  EXPECT_EQ(ExifOrientation(b), Orientation::Normal);
  Bytes mixedOrder = MakeExif(e);
  mixedOrder[7] = 'M';  // "IM"
  EXPECT_EQ(ExifOrientation(mixedOrder), Orientation::Normal);
  EXPECT_FALSE(IsExifSegment(Bytes{'E', 'x', 'i', 'f', 0}));
}

// 40 x 24 in four coloured quarters, broad enough for JPEG to keep them:
// red top left, green top right, blue bottom left, white bottom right.
Bitmap Quarters() {
  Bitmap b(40, 24);
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 40; ++x) {
      const bool right = x >= 20, bottom = y >= 12;
      b.SetPixel(
          x, y,
          bottom ? (right ? ClWhite : Rgb(0, 0, 255)) : (right ? Rgb(0, 255, 0) : Rgb(255, 0, 0)));
    }
  }
  return b;
}

bool Near(Colour a, Colour b) { return codectest::ChannelDistance(a, b) <= 40; }

TEST(ExifJpeg, AFileIsLoadedTheRightWayUp) {
  TempFolder dir;
  const Bytes plain = EncodeJpeg(Quarters(), 95);
  ExifBlock turnRight;
  turnRight.entries = CameraEntries(6);
  // An XMP segment first, which is not the EXIF block.
  const Bytes xmp = {'h', 't', 't', 'p', ':', '/', '/', 'n', 's', 0};
  const std::string path = dir / "turned.JPG";
  WriteFileBytes(path, WithApp1(plain, {xmp, MakeExif(turnRight)}));

  const Bitmap shown = LoadPictureFile(path);
  ASSERT_EQ(shown.Width(), 24);
  ASSERT_EQ(shown.Height(), 40);
  // Stored row 0 is the right side: the stored bottom-left blue is now top left.
  EXPECT_TRUE(Near(shown.GetPixel(2, 2), Rgb(0, 0, 255)));
  EXPECT_TRUE(Near(shown.GetPixel(21, 2), Rgb(255, 0, 0)));
  EXPECT_TRUE(Near(shown.GetPixel(2, 37), ClWhite));
  EXPECT_TRUE(Near(shown.GetPixel(21, 37), Rgb(0, 255, 0)));

  // Decoding the bytes gives them as stored, and says how they lie.
  Orientation orientation = Orientation::Normal;
  const Bytes bytes = ReadFileBytes(path);
  MemoryReader reader(bytes);
  const Bitmap stored = DecodeJpeg(reader, "turned.JPG", &orientation);
  EXPECT_EQ(stored.Width(), 40);
  EXPECT_EQ(orientation, Orientation::TurnRight);
}

TEST(ExifJpeg, ADamagedOrAbsentBlockShowsThePictureAsStored) {
  TempFolder dir;
  const Bytes plain = EncodeJpeg(Quarters(), 95);
  ExifBlock cut;
  cut.entries = CameraEntries(8);
  cut.cutTo = 20;
  const Bytes garbage = {'E', 'x', 'i', 'f', 0, 0, 'M', 'M', 0xFF, 0xFF, 0xFF};
  for (const Bytes& jpeg : {plain, WithApp1(plain, {MakeExif(cut)}), WithApp1(plain, {garbage})}) {
    WriteFileBytes(dir / "p.jpg", jpeg);
    const Bitmap shown = LoadPictureFile(dir / "p.jpg");
    ASSERT_EQ(shown.Width(), 40);
    ASSERT_EQ(shown.Height(), 24);
    EXPECT_TRUE(Near(shown.GetPixel(2, 2), Rgb(255, 0, 0)));
  }
}

}  // namespace
}  // namespace vesmar
