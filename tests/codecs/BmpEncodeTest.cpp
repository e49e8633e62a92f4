/*
 * Checks writing bitmaps, first against bytes laid out by hand and then by decoding the result
 * again. The hand-made comparison matters because a round trip alone would miss a mistake that
 * encoder and decoder share. The save tests go through real files in the temporary directory and
 * also cover a failing write.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "CodecTestSupport.h"
#include "core/base/Errors.h"
#include "core/codecs/Bmp.h"

namespace vesmar {
namespace {

using namespace codectest;

bool SamePixels(const Bitmap& a, const Bitmap& b) {
  // Sizes must agree first, since the loop uses the row count and row length of a for both
  // bitmaps.
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y) {
    if (std::memcmp(a.ScanLine(y), b.ScanLine(y), a.RowBytes()) != 0) return false;
  }
  return true;
}

// The file as a reader outside this program expects it, byte for byte:
// bottom row first, rows padded with zeros to four bytes.
TEST(BmpEncode, WritesTheStandardLayout) {
  const Colour r = Rgb(200, 10, 20), g = Rgb(30, 180, 40), b = Rgb(5, 60, 220),
               y = Rgb(240, 230, 50);
  Bitmap bitmap(2, 2);
  bitmap.SetPixel(0, 0, r);
  bitmap.SetPixel(1, 0, g);
  bitmap.SetPixel(0, 1, b);
  bitmap.SetPixel(1, 1, y);

  ByteBuilder want;
  // Each row takes 6 bytes of colour plus 2 of padding, so the pixels take 16. They start at 14 +
  // 40 = 54 and the file ends at 70.
  want.U8('B').U8('M').U32(70).U32(0).U32(54);
  want.U32(40).I32(2).I32(2).U16(1).U16(24).U32(0).U32(16).U32(3780).U32(3780).U32(0).U32(0);
  want.Bytes(Bgr({b, y})).U16(0);
  want.Bytes(Bgr({r, g})).U16(0);
  EXPECT_EQ(EncodeBmp(bitmap), want.Take());
}

TEST(BmpEncode, RoundTripsEveryRowPadding) {
  // Widths 1 to 5 need 1, 2, 3, 0 and 1 padding bytes, which covers every possible remainder.
  for (int w = 1; w <= 5; ++w) {
    for (int h = 1; h <= 3; ++h) {
      const Bitmap original = Noise(w, h, static_cast<uint32_t>(w * 7 + h));
      const Bitmap decoded = DecodeBmp(EncodeBmp(original), "round trip");
      EXPECT_TRUE(SamePixels(original, decoded)) << w << " x " << h;
    }
  }
}

TEST(BmpEncode, RefusesAnEmptyBitmap) { EXPECT_THROW(EncodeBmp(Bitmap()), WriteError); }

TEST(BmpSave, WritesAFileThatLoadsBack) {
  const auto dir = std::filesystem::path(::testing::TempDir()) / "vesmar_bmp_save";
  // Leftovers from an interrupted run would upset the count of directory entries below.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "shot.bmp").string();
  const Bitmap original = Noise(37, 11, 5);
  SaveBmpFile(original, path);
  EXPECT_TRUE(SamePixels(original, LoadBmpFile(path)));
  // Only the file itself: the temporary file was renamed over it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir),
                          std::filesystem::directory_iterator()),
            1);
  std::filesystem::remove_all(dir);
}

TEST(BmpSave, LetsTheWriteErrorThrough) {
  // The parent directory is not created here, so the file cannot be opened for writing.
  const auto path = std::filesystem::path(::testing::TempDir()) / "vesmar_no_such_dir" / "x.bmp";
  EXPECT_THROW(SaveBmpFile(Noise(2, 2, 1), path.string()), WriteError);
}

}  // namespace
}  // namespace vesmar
