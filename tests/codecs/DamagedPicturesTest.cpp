// Damaged and hostile bitmap and JPEG inputs: each gives DecodeError naming
// the file and saying what is wrong. Each case changes one thing in a small
// valid file, so the change is what fails.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "CodecTestSupport.h"
#include "core/base/Errors.h"
#include "core/codecs/Bmp.h"
#include "core/codecs/Jpeg.h"

namespace vesmar {
namespace {

using namespace codectest;
using Bytes = std::vector<uint8_t>;

// Offsets of bitmap header fields in the file.
constexpr size_t kOffBits = 10, kHeaderSize = 14, kWidth = 18, kHeight = 22, kPlanes = 26,
                 kBitCount = 28, kCompression = 30, kColorsUsed = 46, kMaskBlock = 54;

// A 4 x 3 picture whose rows are 12 bytes, already a multiple of four, so they carry no padding.
// The pixels start at 54 and the file is 90 bytes long. Moving the pixel offset to 60 therefore
// leaves 30 bytes where 36 are needed.
Bytes Bmp24() {
  BmpLayout s;
  s.width = 4, s.height = 3;
  s.pixels = Rows({Bytes(12, 0x11), Bytes(12, 0x22), Bytes(12, 0x33)});
  return MakeBmp(s);
}

// The four palette entries take 16 bytes, so the palette lies at 54 to 69 and the pixels start at
// 70. An offset of 60 thus points into the palette, and a claim of 200 colours, 800 bytes, runs
// past the 78-byte file.
Bytes Bmp8() {
  BmpLayout s;
  s.width = 4, s.height = 2, s.bitCount = 8, s.colorsUsed = 4;
  s.palette = Palette({Rgb(1, 2, 3), Rgb(4, 5, 6), Rgb(7, 8, 9), Rgb(10, 11, 12)});
  s.pixels = Rows({{0, 1, 2, 3}, {3, 2, 1, 0}});
  return MakeBmp(s);
}

// The three masks follow the 40-byte header, at 54, 58 and 62, and the pixels start at 66. A cut
// at 58 keeps only the red mask. Red 0xF801 sets bits 11 to 15 and bit 0, which leaves a gap, and
// green 0x1F0000 lies wholly above bit 15.
Bytes Bmp565() {
  BmpLayout s;
  s.width = 2, s.height = 1, s.bitCount = 16, s.compression = 3, s.masksAfterHeader = true;
  s.masks[0] = 0xF800, s.masks[1] = 0x07E0, s.masks[2] = 0x001F;
  // Two little-endian pixels, 0xF800 and 0x07E0: full red, then full green.
  s.pixels = Rows({{0x00, 0xF8, 0xE0, 0x07}});
  return MakeBmp(s);
}

// The caller gives the whole code stream, end mark included, for a picture of two rows of four
// pixels. It is stored unpadded and unchecked, and sizeImage goes into the header as given, so the
// two may disagree.
Bytes Rle8(Bytes data, uint32_t sizeImage = 0) {
  BmpLayout s;
  s.width = 4, s.height = 2, s.bitCount = 8, s.compression = 1, s.colorsUsed = 2;
  s.palette = Palette({Rgb(0, 0, 0), Rgb(9, 9, 9)});
  s.sizeImage = sizeImage;
  s.pixels = std::move(data);
  return MakeBmp(s);
}

// The 12-byte header has no colour count, so the two 3-byte entries are bounded only by the pixel
// offset, here 14 + 12 + 6 = 32. Setting that offset to 26, where the palette begins, leaves it no
// room.
Bytes Os2Eight() {
  BmpLayout s;
  s.headerSize = 12;
  s.width = 2, s.height = 1, s.bitCount = 8;
  s.palette = Palette({Rgb(1, 2, 3), Rgb(4, 5, 6)}, true);
  s.pixels = Rows({{0, 1}});
  return MakeBmp(s);
}

// The header cases patch the SOF0 segment of this file, so it has to be a baseline JPEG:
// FindMarker is asked for FF C0 only.
Bytes Jpeg() { return EncodeJpeg(Gradient(32, 24), 90); }

Bytes Progressive() {
  RawJpeg layout;
  layout.width = 32, layout.height = 16, layout.progressive = true;
  const Bitmap g = Gradient(32, 16);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 32; ++x) {
      const Colour c = g.GetPixel(x, y);
      // Red, green, blue per pixel, rows from the top: the order that JCS_RGB, the default input
      // of RawJpeg, expects. This makes 32 * 16 * 3 = 1536 samples.
      layout.samples.insert(layout.samples.end(),
                            {static_cast<uint8_t>(RedOf(c)), static_cast<uint8_t>(GreenOf(c)),
                             static_cast<uint8_t>(BlueOf(c))});
    }
  }
  return EncodeRawJpeg(layout);
}

// Two components: neither greyscale, nor colour, nor CMYK.
Bytes TwoComponents() {
  RawJpeg layout;
  layout.width = 8, layout.height = 8, layout.components = 2;
  // With JCS_UNKNOWN on both sides libjpeg converts no colours and stores the two components as
  // they come.
  layout.input = JCS_UNKNOWN, layout.stored = JCS_UNKNOWN;
  layout.samples.assign(size_t{8} * 8 * 2, 100);
  return EncodeRawJpeg(layout);
}

// The last scan of a progressive file repeated until the file has 600 scans.
Bytes ManyScans() {
  Bytes jpeg = Progressive();
  // Each start-of-scan marker overwrites the one before, so the last one remains. The search
  // begins at 2, past the start-of-image marker.
  size_t last = 0;
  for (size_t i = 2; i + 1 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) last = i;
  }
  // The copy runs from the scan's marker through its coded data. It is a vector of its own, so it
  // stays valid while jpeg grows below.
  const Bytes scan(jpeg.begin() + static_cast<long>(last), jpeg.end() - 2);  // without EOI
  jpeg.resize(jpeg.size() - 2);
  // These copies follow the scans already present, which takes the file well over the limit of 500
  // named in the expected message.
  for (int i = 0; i < 600; ++i) jpeg.insert(jpeg.end(), scan.begin(), scan.end());
  jpeg.insert(jpeg.end(), {0xFF, 0xD9});
  return jpeg;
}

// Takes its bytes by value, as the Set helpers below do, so a shared base file stays whole. The
// minimum keeps an n beyond the end from lengthening the file with zeros.
Bytes Prefix(Bytes b, size_t n) {
  b.resize(std::min(n, b.size()));
  return b;
}
Bytes Set16(Bytes b, size_t at, unsigned v) {
  Patch16(b, at, v);
  return b;
}
Bytes Set32(Bytes b, size_t at, uint32_t v) {
  Patch32(b, at, v);
  return b;
}
// Like the Patch functions, this uses at(), so a position outside the file throws instead of
// writing there.
Bytes SetByte(Bytes b, size_t at, uint8_t v) {
  b.at(at) = v;
  return b;
}
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

enum class Decoder { Bmp, Jpeg };

// Where the damage lies: in the headers, which the size probes check too, or
// in the pixel data, which only decoding reads.
enum class Stage { Headers, Pixels };

// The label serves as test name and as file name, so it must be unique and hold only letters,
// digits and underscores. A case left at Stage::Headers must be refused by the probe too.
struct DamagedCase {
  std::string label;
  Decoder decoder;
  Bytes bytes;
  std::string reason;  // a part of the message that says what is wrong
  Stage stage = Stage::Headers;
};

// Test names and failures show the label, not the bytes.
void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.label; }

std::vector<DamagedCase> DamagedCases() {
  const Decoder B = Decoder::Bmp, J = Decoder::Jpeg;
  const Bytes jpeg = Jpeg();
  // Counted from FF, the precision is at sof + 4, the height at sof + 5 and the width at sof + 7.
  // Keeping sof + 6 bytes ends the file after the height's high byte.
  const size_t sof = FindMarker(jpeg, 0xC0);
  // In the RLE streams a pair is a count and a colour, 0 0 ends a row, 0 1 ends the bitmap, 0 2 x
  // y moves, and 0 n starts n literal pixels. So 05 01 writes five pixels into a row of four. A
  // size of 6 keeps the run, the row end and the second run, but drops the end mark.
  return {
      {"BmpEmpty", B, {}, "too short"},
      {"BmpFileHeaderOnly", B, Prefix(Bmp24(), 14), "too short"},
      {"BmpNotABitmap", B, SetByte(Bmp24(), 1, 'A'), "not a Windows bitmap"},
      {"BmpTruncatedInfoHeader", B, Prefix(Bmp24(), 30), "header is truncated"},
      {"BmpUnsupportedHeaderSize", B, Set32(Bmp24(), kHeaderSize, 64), "header size 64"},
      {"BmpHeaderSizeBeyondFile", B, Set32(Bmp24(), kHeaderSize, 124), "header is truncated"},
      {"BmpTruncatedPixels", B, Prefix(Bmp24(), Bmp24().size() - 8), "pixel data is truncated"},
      {"BmpOffsetBeyondFile", B, Set32(Bmp24(), kOffBits, 5000), "beyond the end of the file"},
      {"BmpOffsetLeavesTooLittleData", B, Set32(Bmp24(), kOffBits, 60), "pixel data is truncated"},
      {"BmpOffsetIntoHeader", B, Set32(Bmp24(), kOffBits, 30), "points into the headers"},
      {"BmpOffsetIntoPalette", B, Set32(Bmp8(), kOffBits, 60), "points into the headers"},
      {"BmpZeroWidth", B, Set32(Bmp24(), kWidth, 0), "no pixels"},
      {"BmpNegativeWidth", B, Set32(Bmp24(), kWidth, static_cast<uint32_t>(-4)), "no pixels"},
      {"BmpZeroHeight", B, Set32(Bmp24(), kHeight, 0), "no pixels"},
      {"BmpHugeDimensions", B, Set32(Set32(Bmp24(), kWidth, 20000), kHeight, 20000), "more than"},
      // 65536 * 65536 is 0 in 32 bits.
      {"BmpOverflowingDimensions", B, Set32(Set32(Bmp24(), kWidth, 65536), kHeight, 65536),
       "more than"},
      {"BmpMostNegativeHeight", B, Set32(Bmp24(), kHeight, 0x80000000u), "more than"},
      {"BmpTwoPlanes", B, Set16(Bmp24(), kPlanes, 2), "plane count 2"},
      {"BmpBadBitCount", B, Set16(Bmp24(), kBitCount, 7), "7 bits per pixel"},
      {"BmpZeroBitCount", B, Set16(Bmp24(), kBitCount, 0), "0 bits per pixel"},
      {"BmpRleWithTwentyFourBits", B, Set32(Bmp24(), kCompression, 1),
       "24 bits per pixel with BI_RLE8"},
      {"BmpBitfieldsWithEightBits", B, Set32(Bmp8(), kCompression, 3),
       "8 bits per pixel with BI_BITFIELDS"},
      {"BmpEmbeddedJpeg", B, Set32(Bmp24(), kCompression, 4), "BI_JPEG"},
      {"BmpUnknownCompression", B, Set32(Bmp24(), kCompression, 77), "compression 77"},
      {"BmpTooManyPaletteEntries", B, Set32(Bmp8(), kColorsUsed, 257), "more than the 256"},
      {"BmpPaletteBeyondFile", B, Set32(Bmp8(), kColorsUsed, 200), "colour table is truncated"},
      {"BmpNonContiguousMask", B, Set32(Bmp565(), kMaskBlock, 0xF801), "not contiguous"},
      {"BmpMaskOutsidePixel", B, Set32(Bmp565(), kMaskBlock + 4, 0x1F0000), "outside the 16-bit"},
      {"BmpTruncatedMasks", B, Prefix(Bmp565(), kMaskBlock + 4), "colour masks are truncated"},
      {"Os2OffsetLeavesNoPalette", B, Set32(Os2Eight(), kOffBits, 26), "leaves no room"},
      {"RleRunPastRow", B, Rle8({0x05, 0x01, 0x00, 0x01}), "past the end of a row", Stage::Pixels},
      {"RleLiteralPastRow", B, Rle8({0x02, 0x01, 0x00, 0x03, 1, 1, 1, 0, 0x00, 0x01}),
       "past the end of a row", Stage::Pixels},
      {"RleRunPastImage", B, Rle8({0x04, 1, 0, 0, 0x04, 1, 0, 0, 0x01, 1, 0, 1}),
       "past the last row", Stage::Pixels},
      {"RleEndOfLinePastImage", B, Rle8({0, 0, 0, 0, 0, 0, 0, 1}), "past the last row",
       Stage::Pixels},
      {"RleDeltaOutside", B, Rle8({0x00, 0x02, 0x05, 0x00, 0x00, 0x01}), "delta moves outside",
       Stage::Pixels},
      {"RleDeltaBelowImage", B, Rle8({0x00, 0x02, 0x00, 0x03, 0x00, 0x01}), "delta moves outside",
       Stage::Pixels},
      {"RleNoEndMark", B, Rle8({0x04, 1, 0, 0, 0x04, 1, 0, 0}), "end-of-bitmap", Stage::Pixels},
      {"RleTruncatedLiteral", B, Rle8({0x00, 0x04, 1, 1}), "inside a literal run", Stage::Pixels},
      {"RleTruncatedDelta", B, Rle8({0x00, 0x02, 0x01}), "inside a delta", Stage::Pixels},
      {"RleSizeBeyondFile", B, Rle8({0x04, 1, 0, 1}, 1000), "compressed data size 1000"},
      {"RleSizeCutsTheData", B, Rle8({0x04, 1, 0, 0, 0x04, 1, 0, 1}, 6), "end-of-bitmap",
       Stage::Pixels},

      {"JpegEmpty", J, {}, "Empty input"},
      {"JpegGarbage", J, Text("this is not a picture at all"), "Not a JPEG file"},
      {"JpegBitmapGivenAsJpeg", J, Bmp24(), "Not a JPEG file"},
      {"JpegStartOfImageOnly", J, {0xFF, 0xD8}, "contains no image"},
      {"JpegTruncatedHeader", J, Prefix(jpeg, sof + 6), "Bogus marker length"},
      {"JpegOverPixelLimit", J, WithFrameSize(jpeg, 20000, 20000),
       "20000 x 20000 pixels, more than"},
      {"JpegZeroWidth", J, WithFrameSize(jpeg, 0, 24), "Empty JPEG image"},
      {"JpegTwelveBitPrecision", J, SetByte(jpeg, sof + 4, 12), "precision 12"},
      {"JpegTooManyScans", J, ManyScans(), "more than 500 scans", Stage::Pixels},
      {"JpegTwoComponents", J, TwoComponents(), "2 components is not supported"},
  };
}

class DamagedPicture : public ::testing::TestWithParam<DamagedCase> {
 protected:
  const DamagedCase& c = GetParam();
  // Built from c, so it must stay declared after it: members are initialised in order of
  // declaration.
  const std::string name = "pictures/" + c.label + (c.decoder == Decoder::Bmp ? ".bmp" : ".jpg");

  void Decode() const {
    if (c.decoder == Decoder::Bmp) {
      DecodeBmp(c.bytes, name);
    } else {
      DecodeJpeg(c.bytes, name);
    }
  }
  // Passes the same bytes and name as Decode, so that the two messages can be compared in full.
  PictureSize Probe() const {
    return c.decoder == Decoder::Bmp ? ProbeBmpSize(c.bytes, name) : ProbeJpegSize(c.bytes, name);
  }
};

TEST_P(DamagedPicture, GivesDecodeErrorNamingTheFile) {
  try {
    Decode();
    // Reached only when decoding returns. An exception of another type is not caught here and
    // fails the test as well.
    ADD_FAILURE() << "decoded without error";
  } catch (const DecodeError& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("\"" + name + "\""), std::string::npos) << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
  }
}

// The probes make every check of the headers that decoding makes, with the
// same message, and read nothing of the pixel data.
TEST_P(DamagedPicture, TheProbeRefusesDamagedHeadersAlike) {
  // Damage in the pixel data must go unnoticed by the probe, which shows that it stops at the
  // headers.
  if (c.stage == Stage::Pixels) {
    EXPECT_NO_THROW(Probe());
    return;
  }
  // Stays empty if decoding does not throw, in which case no real probe message can match it.
  std::string decoded;
  try {
    Decode();
  } catch (const DecodeError& e) {
    decoded = e.what();
  }
  try {
    Probe();
    ADD_FAILURE() << "the probe passed what decoding refuses: " << decoded;
  } catch (const DecodeError& e) {
    EXPECT_EQ(std::string(e.what()), decoded);
  }
}

INSTANTIATE_TEST_SUITE_P(Inputs, DamagedPicture, ::testing::ValuesIn(DamagedCases()),
                         [](const auto& info) { return info.param.label; });

// The damage above is what fails: the files it starts from decode.
TEST(DamagedPictureBases, Decode) {
  // The RLE stream here is a run of four, a row end, another run of four and the end mark, which
  // fills both rows exactly.
  for (const Bytes& b :
       {Bmp24(), Bmp8(), Bmp565(), Os2Eight(), Rle8({0x04, 1, 0, 0, 0x04, 1, 0, 1})}) {
    EXPECT_NO_THROW(DecodeBmp(b, "base.bmp"));
  }
  EXPECT_NO_THROW(DecodeJpeg(Jpeg(), "base.jpg"));
  EXPECT_NO_THROW(DecodeJpeg(Progressive(), "base.jpg"));
}

// Every prefix of a JPEG either decodes (libjpeg pads a cut scan) or gives
// DecodeError; the sanitizers watch the reads.
TEST(DamagedPictureBases, EveryJpegPrefixIsHandled) {
  for (const Bytes& full : {Jpeg(), Progressive()}) {
    // Both ends count: 0 gives an empty input and full.size() the undamaged file.
    for (size_t n = 0; n <= full.size(); ++n) {
      try {
        const Bitmap b = DecodeJpeg(Prefix(full, n), "prefix.jpg");
        EXPECT_GT(b.Width(), 0);
      } catch (const DecodeError&) {
      }
    }
  }
}

}  // namespace
}  // namespace vesmar
