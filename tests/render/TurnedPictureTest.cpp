// A camera picture held upright: NextPicture frames it the right way up, so
// the 4:3 frame follows the turned size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/render/PictureSource.h"
#include "support/ExifJpeg.h"
#include "support/PictureFiles.h"
#include "support/PixelChecks.h"
#include "support/RenderRig.h"

namespace vesmar {
namespace {

TEST(TurnedPicture, IsFramedAtItsTurnedSize) {
  rendertest::RenderRig rig(64, 48);
  TempFolder dir;
  // 40 x 24 stored: red on the left half, blue on the right.
  Bitmap stored(40, 24);
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 40; ++x) stored.SetPixel(x, y, x < 20 ? Rgb(220, 0, 0) : Rgb(0, 0, 220));
  }
  const std::string path = rendertest::WriteBytes(
      dir, "upright.jpg", testing::WithOrientation(EncodeJpeg(stored, 95), 6));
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
