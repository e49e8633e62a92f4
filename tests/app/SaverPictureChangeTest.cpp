// What a saver window does in the middle of a picture change's pause: a
// repaint or a new size finishes the change at once and shows what the
// change done whole in its first tick would show.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/app/SaverRun.h"
#include "core/base/Errors.h"
#include "core/codecs/Jpeg.h"
#include "core/pixels/Bitmap.h"
#include "core/render/PictureChange.h"
#include "support/FailingJpeg.h"
#include "support/FakeHost.h"
#include "support/PixelCompare.h"
#include "support/TempFolder.h"

namespace vesmar {
namespace {

using testing::FailingJpegBytes;
using testing::FakeHost;
using testing::FakeSaverView;

Bitmap Stripes(int w, int h) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) b.SetPixel(x, y, Rgb(x * 7 & 255, y * 5 & 255, (x + y) & 255));
  }
  return b;
}

// Two saver runs of one seed over two JPEG pictures: `stepped` as the saver
// runs, `whole` with each picture decoded in the tick that began its change.
class SaverMidChange : public ::testing::Test {
 protected:
  SaverMidChange() {
    for (const char* name : {"a.jpg", "b.jpg"}) {
      const std::vector<uint8_t> jpeg = EncodeJpeg(Stripes(400, 300), 90);
      std::FILE* f = std::fopen((dir / name).c_str(), "wb");
      std::fwrite(jpeg.data(), 1, jpeg.size(), f);
      std::fclose(f);
    }
    const std::pair<const char*, std::string> keys[] = {{"speed", "12"},
                                                        {"size", "8"},
                                                        {"impat", "1"},
                                                        {"patmode", "0"},
                                                        {"order", "0"},
                                                        {"number of images", "2"},
                                                        {"image#1", dir / "a.jpg"},
                                                        {"image#2", dir / "b.jpg"}};
    for (const auto& [key, value] : keys) host.profile.WriteString("Vesmar", key, value);
    for (SaverRun* run : {&stepped, &whole}) {
      run->Start();
      run->Paint();
    }
  }

  void Tick() {
    stepped.Tick();
    whole.Tick();
    whole.FinishPictureDecoding();
  }
  // Ticks both until the stepped run is a few ticks into a pause.
  void IntoThePause() {
    for (int n = 0; n < 5000 && !stepped.GetProgram().Change.Pending(); ++n) Tick();
    for (int n = 0; n < 3; ++n) Tick();
    ASSERT_TRUE(stepped.GetProgram().Change.Pending());
  }

  TempFolder dir;
  FakeHost host;
  FakeSaverView steppedView, wholeView;
  SaverRun stepped{host, steppedView, 21u};
  SaverRun whole{host, wholeView, 21u};
};

TEST_F(SaverMidChange, ARepaintShowsTheFinishedChangesGrout) {
  IntoThePause();
  ASSERT_TRUE(SamePixels(stepped.Screen(), whole.Screen())) << "the finished picture stays";
  stepped.Paint();
  whole.Paint();
  EXPECT_FALSE(stepped.GetProgram().Change.Pending());
  EXPECT_TRUE(SamePixels(stepped.Screen(), whole.Screen()));
  for (int n = 0; n < 400; ++n) Tick();
  EXPECT_TRUE(SamePixels(stepped.Screen(), whole.Screen()));
  EXPECT_EQ(stepped.GetProgram().Random.State(), whole.GetProgram().Random.State());
}

TEST_F(SaverMidChange, ANewSizeFinishesTheChangeBeforeTheCanvasIsBuiltAgain) {
  IntoThePause();
  stepped.Reshape(250, 170);
  whole.Reshape(250, 170);
  EXPECT_FALSE(stepped.GetProgram().Change.Pending());
  EXPECT_TRUE(SamePixels(stepped.Screen(), whole.Screen()));
  EXPECT_EQ(stepped.GetProgram().Random.State(), whole.GetProgram().Random.State());
  for (int n = 0; n < 400; ++n) Tick();
  EXPECT_TRUE(SamePixels(stepped.Screen(), whole.Screen()));
}

TEST_F(SaverMidChange, StoppingFinishesTheChange) {
  IntoThePause();
  stepped.Stop();
  EXPECT_FALSE(stepped.GetProgram().Change.Pending());
  EXPECT_TRUE(host.errors.empty());
}

// The picture that fails while the pause decodes it, and the window closed
// before the pause is over: the window closes, then the error is reported.
TEST(SaverMidChangeErrors, AStopMidPauseClosesTheWindowAndReportsThePicturesError) {
  TempFolder dir;
  const std::vector<uint8_t> fails = FailingJpegBytes(300, 200);
  std::FILE* f = std::fopen((dir / "fails.jpg").c_str(), "wb");
  std::fwrite(fails.data(), 1, fails.size(), f);
  std::fclose(f);
  FakeHost host;
  const std::pair<const char*, std::string> keys[] = {
      {"speed", "1"}, {"size", "24"},
      {"impat", "1"}, {"number of images", "1"},
      {"order", "0"}, {"image#1", dir / "fails.jpg"}};
  for (const auto& [key, value] : keys) host.profile.WriteString("Vesmar", key, value);
  FakeSaverView view;
  SaverRun run(host, view, 3u);
  run.Start();
  ASSERT_EQ(host.errors.size(), 1u) << "the first picture fails at once";
  EXPECT_TRUE(run.Form().Visible()) << "the window still shows";
  host.errors.clear();
  run.Paint();
  for (int n = 0; n < 20000 && !run.GetProgram().Change.Pending(); ++n) run.Tick();
  run.Tick();
  ASSERT_TRUE(run.GetProgram().Change.Pending());
  ASSERT_TRUE(host.errors.empty());
  run.Stop();
  EXPECT_TRUE(run.Ended());
  EXPECT_TRUE(view.ended);
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_NE(host.errors[0].find("fails.jpg"), std::string::npos) << host.errors[0];
}

}  // namespace
}  // namespace vesmar
