// A camera picture held upright: NextPicture frames it the right way up, so
// the 4:3 frame follows the turned size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/render/PictureSource.h"
#include "support/PictureFiles.h"
#include "support/PixelChecks.h"
#include "support/RenderRig.h"

namespace vesmar {
namespace {

// An EXIF block whose orientation says: turn right (tag value 6).
const std::vector<uint8_t> kTurnRight = {
    'E',  'x', 'i', 'f', 0, 0,                    // header
    'I',  'I', 42,  0,   8, 0, 0, 0,              // TIFF header, directory at 8
    1,    0,                                      // one entry
    0x12, 1,   3,   0,   1, 0, 0, 0, 6, 0, 0, 0,  // orientation, SHORT, 1, 6
    0,    0,   0,   0};

std::vector<uint8_t> WithExif(const std::vector<uint8_t>& jpeg) {
  std::vector<uint8_t> out(jpeg.begin(), jpeg.begin() + 2);
  const size_t length = kTurnRight.size() + 2;
  out.insert(out.end(), {0xFF, 0xE1, 0, static_cast<uint8_t>(length)});
  out.insert(out.end(), kTurnRight.begin(), kTurnRight.end());
  out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
  return out;
}

TEST(TurnedPicture, IsFramedAtItsTurnedSize) {
  rendertest::RenderRig rig(64, 48);
  TempFolder dir;
  // 40 x 24 stored: red on the left half, blue on the right.
  Bitmap stored(40, 24);
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 40; ++x) stored.SetPixel(x, y, x < 20 ? Rgb(220, 0, 0) : Rgb(0, 0, 220));
  }
  const std::string path =
      rendertest::WriteBytes(dir, "upright.jpg", WithExif(EncodeJpeg(stored, 95)));
  rig.program.Settings = rendertest::PickedSettings({path}, true);
  rig.Work().PictureIndex = 0;
  NextPicture(rig.program);

  // Shown 24 x 40, taller than 4:3: the frame grows to 53 x 40, the picture
  // at (14, 0), red now on top.
  const FramedPicture& p = rig.Work().SourcePicture;
  ASSERT_EQ(p.Width(), 53);
  ASSERT_EQ(p.Height(), 40);
  EXPECT_TRUE(SameColour(p.GetPixel(5, 20), ClWhite));
  EXPECT_TRUE(Near(p.GetPixel(26, 5), Rgb(220, 0, 0), 8));
  EXPECT_TRUE(Near(p.GetPixel(26, 35), Rgb(0, 0, 220), 8));
}

}  // namespace
}  // namespace vesmar
