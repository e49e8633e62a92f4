// A camera JPEG decoded a band at a time comes the right way up: each band
// of stored rows is turned into the picture as it is made, so the stepped
// result is the whole stored picture turned, for every orientation and step
// size, and a failure leaves white wherever the rows not made would go.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/base/Errors.h"
#include "core/base/Files.h"
#include "core/codecs/Jpeg.h"
#include "core/codecs/PictureDecoder.h"
#include "core/gfx/Orientation.h"
#include "support/ExifJpeg.h"
#include "support/FailingJpeg.h"
#include "support/TempFolder.h"

namespace vesmar {
namespace {

using Bytes = std::vector<uint8_t>;
using testing::WithOrientation;

Bytes Asymmetric() {
  Bitmap picture(37, 21);
  for (int y = 0; y < 21; ++y) {
    for (int x = 0; x < 37; ++x) picture.SetPixel(x, y, Rgb(x * 6, y * 12, (x * y) & 255));
  }
  return EncodeJpeg(picture, 95);
}

void ExpectSamePixels(const Bitmap& got, const Bitmap& want, const std::string& what) {
  ASSERT_EQ(got.Width(), want.Width()) << what;
  ASSERT_EQ(got.Height(), want.Height()) << what;
  for (int y = 0; y < want.Height(); ++y) {
    ASSERT_EQ(0, std::memcmp(got.ScanLine(y), want.ScanLine(y), want.RowBytes()))
        << what << ", row " << y;
  }
}

TEST(TurnedJpeg, SteppedIsTheStoredPictureTurnedForEveryOrientationAndStep) {
  TempFolder dir;
  const Bytes plain = Asymmetric();
  const Bitmap stored = DecodeJpeg(plain, "stored");
  for (uint8_t value = 1; value <= 8; ++value) {
    const std::string path = dir / ("turned" + std::to_string(value) + ".jpg");
    WriteFileBytes(path, WithOrientation(plain, value));
    const Bitmap want = Oriented(stored, static_cast<Orientation>(value));
    for (int rows : {1, 5, 16, 17, 1000}) {
      auto decoder = OpenJpegFile(path);
      EXPECT_EQ(decoder->Size(), (PictureSize{want.Width(), want.Height()}));
      Bitmap target;
      while (!decoder->Step(target, rows)) {
      }
      ExpectSamePixels(
          target, want,
          "orientation " + std::to_string(value) + ", " + std::to_string(rows) + " rows a step");
    }
    ExpectSamePixels(LoadJpegFile(path), want,
                     "LoadJpegFile, orientation " + std::to_string(value));
  }
}

TEST(TurnedJpeg, BuiltInBytesStayAsStored) {
  const Bytes turned = WithOrientation(Asymmetric(), 6);
  Bitmap target;
  DecodeWhole(*OpenJpeg(turned, "built-in"), target);
  ExpectSamePixels(target, DecodeJpeg(turned, "stored"), "bytes in memory");
}

TEST(TurnedJpeg, AFailureLeavesWhiteWhereTheRowsNotMadeWouldBe) {
  TempFolder dir;
  const Bytes failing = WithOrientation(testing::FailingJpegBytes(64, 48), 6);
  // The same stream unturned, taken in the same steps: the rows made, white
  // below.
  Bitmap unturned;
  auto plain = OpenJpeg(failing, "plain");
  EXPECT_THROW(
      {
        while (!plain->Step(unturned, 7)) {
        }
      },
      DecodeError);

  const std::string path = dir / "failing.jpg";
  WriteFileBytes(path, failing);
  auto decoder = OpenJpegFile(path);
  Bitmap target;
  EXPECT_THROW(
      {
        while (!decoder->Step(target, 7)) {
        }
      },
      DecodeError);
  ExpectSamePixels(target, Oriented(unturned, Orientation::TurnRight), "failed, turned");
}

}  // namespace
}  // namespace vesmar
