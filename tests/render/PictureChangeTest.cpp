// The picture change spread over the pause: a run whose change is written a
// share a tick is, at every tick, the run whose change is done whole in the
// tick that finishes the picture, whatever the pictures' formats; a large
// picture is decoded over many ticks; a decode error found in the pause is
// thrown from that pause tick and the run goes on.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/base/Errors.h"
#include "core/codecs/Jpeg.h"
#include "core/codecs/PictureFile.h"
#include "core/gfx/Canvas.h"
#include "core/render/PictureChange.h"
#include "core/render/PictureSource.h"
#include "support/FailingJpeg.h"
#include "support/FailingPngBmp.h"
#include "support/PictureFiles.h"
#include "support/PixelChecks.h"
#include "support/PixelCompare.h"
#include "support/RenderRig.h"
#include "support/TempFolder.h"

namespace vesmar {
namespace {

using namespace rendertest;

struct ChangeCase {
  uint8_t pattern;
  int32_t size;
  int32_t speed;
};
void PrintTo(const ChangeCase& c, std::ostream* os) {
  *os << "pattern " << int(c.pattern) << ", size " << c.size << ", speed " << c.speed;
}

class SteppedChange : public ::testing::TestWithParam<ChangeCase> {};

// The screen's part of the work canvas, as a window showing it would hold.
Bitmap ScreenOf(RenderRig& rig) {
  const WorkArea& w = rig.Work();
  Bitmap screen(w.ScreenWidth, w.ScreenHeight);
  Canvas(screen).Draw(-w.Margin, -w.Margin, w.WorkCanvas);
  return screen;
}

// The list holds JPEG, PNG and bitmap pictures of other sizes (decoded over
// the pause), a missing file and a built-in fallback never reached; random
// patterns draw their pick in the pause.
TEST_P(SteppedChange, IsAtEveryTickTheChangeDoneInOneTick) {
  const ChangeCase c = GetParam();
  TempFolder dir;
  Settings settings =
      PickedSettings({WriteJpeg(dir, "wide.jpg", PositionPicture(300, 120)), dir / "missing.jpg",
                      WriteBmp(dir, "small.bmp", PositionPicture(40, 50)),
                      WritePng(dir, "square.png", PositionPicture(170, 150)),
                      WriteBmp(dir, "large.bmp", PositionPicture(260, 200)),
                      WriteJpeg(dir, "tall.jpg", PositionPicture(90, 260))},
                     /*fixedOrder=*/true, c.pattern);
  settings.size = c.size;
  settings.speed = c.speed;
  RenderRig stepped(144, 108, 17), whole(144, 108, 17);
  for (RenderRig* rig : {&stepped, &whole}) {
    rig->Store(settings);
    rig->Reset();
    // As the saver window's first paint.
    Canvas(rig->Window()).Draw(-rig->Work().Margin, -rig->Work().Margin, rig->Work().WorkCanvas);
  }
  // The finish as the one-tick change made it, apart: the grout grown whole
  // from the generator as the finish found it, before any other draw.
  Bitmap grout;
  uint32_t afterGrout = 0;
  stepped.program.OnPictureFinished = [&] {
    RandomGenerator random(stepped.program.Random.State());
    grout = Bitmap(stepped.Work().WorkCanvas.Width(), stepped.Work().WorkCanvas.Height());
    GrowGrout(grout, stepped.Work().Margin, random);
    afterGrout = random.State();
  };
  const int32_t tiles = TilesPerTick(c.speed);
  int changes = 0;
  int pendingTicks = 0;
  for (int tick = 0; tick < 30000 && changes < 7; ++tick) {
    const int32_t pause = stepped.Pattern().PauseCount;
    stepped.Tick();
    whole.Tick();
    whole.FinishChange();
    if (pause == 0 && stepped.Pattern().PauseCount > 0) {
      ++changes;
      // The list in order draws nothing to choose; the pattern's pick comes
      // in the next tick.
      ASSERT_EQ(stepped.program.Random.State(), afterGrout) << "tick " << tick;
    }
    if (pause > 0 && stepped.Pattern().PauseCount == 0) {
      ASSERT_TRUE(SamePixels(stepped.Work().WorkCanvas, grout)) << "tick " << tick;
    }
    if (stepped.program.Change.load) {
      ++pendingTicks;
      EXPECT_GT(stepped.Pattern().PauseCount, tiles) << "decoding left for the pause's last tick";
    }
    // The window can be the work canvas's middle: in the pause the canvas
    // still holds the finished picture, until the tick that shows the grout.
    ASSERT_TRUE(SamePixels(stepped.window, ScreenOf(stepped))) << "tick " << tick;
    ASSERT_EQ(stepped.program.Random.State(), whole.program.Random.State()) << "tick " << tick;
    ASSERT_EQ(stepped.Pattern().PauseCount, whole.Pattern().PauseCount) << "tick " << tick;
    ASSERT_EQ(stepped.program.Settings.patmode, whole.program.Settings.patmode);
    ASSERT_EQ(stepped.Work().PictureIndex, whole.Work().PictureIndex);
    ASSERT_TRUE(DiffBox(stepped.window, whole.window).IsEmpty()) << "tick " << tick;
  }
  EXPECT_EQ(changes, 7);
  EXPECT_GT(pendingTicks, changes) << "the changes were spread over more than their first ticks";
  stepped.FinishChange();
  EXPECT_TRUE(SamePixels(stepped.Work().WorkCanvas, whole.Work().WorkCanvas));
  EXPECT_TRUE(SamePixels(stepped.SourceFrame(), whole.SourceFrame()));
}

INSTANTIATE_TEST_SUITE_P(PatternsSpeedsSizes, SteppedChange,
                         ::testing::Values(ChangeCase{pmRandom, 8, 12}, ChangeCase{pmRandom, 16, 5},
                                           ChangeCase{pmRandom, 24, 0}, ChangeCase{pmCircle, 8, 5},
                                           ChangeCase{pmCircle, 24, 12},
                                           ChangeCase{pmRectangle, 16, 12},
                                           ChangeCase{pmRectangle, 8, 0},
                                           ChangeCase{pmWaves, 24, 5},
                                           ChangeCase{pmWaves, 16, 12}));

// A picture of each format whose header is sound and whose rows fail
// part-way, and what the frame holds after: a PNG or a bitmap is white, a
// JPEG keeps the rows made.
struct FailingCase {
  const char* file;
  std::vector<uint8_t> (*bytes)(int width, int height);
  bool white;
};
void PrintTo(const FailingCase& c, std::ostream* os) { *os << c.file; }

class SteppedChangeErrors : public ::testing::TestWithParam<FailingCase> {};

TEST_P(SteppedChangeErrors, ADecodeErrorInThePauseLeavesThatTickAndTheRunGoesOn) {
  const FailingCase& c = GetParam();
  TempFolder dir;
  const std::string fails = WriteBytes(dir, c.file, c.bytes(200, 150));
  ASSERT_THROW(LoadPictureFile(fails), DecodeError);
  RenderRig rig(160, 120, 11);
  rig.Store(
      PickedSettings({WriteBmp(dir, "first.bmp", SolidPicture(40, 30, Rgb(9, 99, 199))), fails},
                     /*fixedOrder=*/true, pmRectangle));
  rig.StoreKey("speed", "12");
  rig.program.LoadSettings();
  rig.Reset();
  ASSERT_GT(rig.TicksToFinish(5000), 0) << "the finish opens the failing file without error";
  ASSERT_EQ(rig.Work().PictureIndex, 1);
  int failedAt = -1;
  int tick = 1;
  for (; rig.Pattern().PauseCount > 0; ++tick) {
    try {
      rig.Tick();
    } catch (const DecodeError& e) {
      EXPECT_EQ(failedAt, -1) << "reported once";
      failedAt = tick;
      EXPECT_NE(std::string(e.what()).find(c.file), std::string::npos) << e.what();
    }
  }
  EXPECT_GT(failedAt, 1) << "found after the first rows were made";
  EXPECT_LT(failedAt, tick - 1) << "found in the pause, before its last tick";
  EXPECT_FALSE(rig.program.Change.Pending());
  // The pause ran out as usual and showed the fresh grout.
  EXPECT_TRUE(ShowsWorkCanvas(rig.window, rig.Work()));
  EXPECT_TRUE(IsFreshGrout(rig.Work().WorkCanvas, rig.Work().Margin));
  // The frame is the failed picture's; the next pattern samples it.
  EXPECT_EQ(rig.Work().SourcePicture.Width(), 200);
  EXPECT_EQ(rig.Work().SourcePicture.Height(), 150);
  if (c.white) {
    EXPECT_TRUE(SamePixels(rig.SourceFrame(), SolidPicture(200, 150, ClWhite)));
  }
  rig.Tick();
  EXPECT_GT(rig.Pattern().PatternStage, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, SteppedChangeErrors,
    ::testing::Values(FailingCase{"fails.jpg", vesmar::testing::FailingJpegBytes, false},
                      FailingCase{"fails.png", vesmar::testing::FailingPngBytes, true},
                      FailingCase{"fails.bmp", vesmar::testing::FailingRleBmpBytes, true}),
    [](const auto& info) {
      std::string name = info.param.file;
      name[5] = '_';
      return name;
    });

// A large picture of each format is decoded over many of the pause's ticks,
// fewer rows left after each, into the picture a decode in one go makes.
class SpreadChange : public ::testing::TestWithParam<const char*> {};

TEST_P(SpreadChange, DecodesALargePictureOverManyTicksOfThePause) {
  TempFolder dir;
  const std::string name = std::string("large.") + GetParam();
  const Bitmap picture = PositionPicture(640, 480);
  const std::string large = name.ends_with("png")   ? WritePng(dir, name, picture)
                            : name.ends_with("bmp") ? WriteBmp(dir, name, picture)
                                                    : WriteJpeg(dir, name, picture);
  RenderRig rig(160, 120, 3);
  rig.Store(PickedSettings({WriteBmp(dir, "first.bmp", SolidPicture(40, 30, Rgb(1, 2, 3))), large},
                           /*fixedOrder=*/true, pmRectangle));
  rig.StoreKey("speed", "12");
  rig.program.LoadSettings();
  rig.Reset();
  ASSERT_GT(rig.TicksToFinish(5000), 0);
  ASSERT_EQ(rig.Work().PictureIndex, 1);
  ASSERT_TRUE(rig.program.Change.load.has_value());
  int64_t left = rig.program.Change.load->RowsLeft();
  EXPECT_EQ(left, 480);
  int decodingTicks = 0;
  while (rig.Pattern().PauseCount > 0) {
    rig.Tick();
    if (!rig.program.Change.load) break;
    const int64_t now = rig.program.Change.load->RowsLeft();
    EXPECT_LE(now, left);
    decodingTicks += now < left;
    left = now;
  }
  EXPECT_GE(decodingTicks, 16) << "the rows came in few ticks";
  EXPECT_FALSE(rig.program.Change.load.has_value()) << "decoded within the pause";
  const FramedPicture whole = FramePicture(LoadPictureFile(large), FrameAspect(rig.program));
  EXPECT_TRUE(SamePixels(rig.SourceFrame(), whole.TopLeft(whole.Width(), whole.Height())));
}

INSTANTIATE_TEST_SUITE_P(Formats, SpreadChange, ::testing::Values("jpg", "png", "bmp"),
                         [](const auto& info) { return std::string(info.param); });

// A change left half done and finished at once (a repaint, say) leaves what
// the change done whole leaves.
TEST(SteppedChangeFinish, FinishingMidPauseGivesTheWholeChangesCanvasAndPicture) {
  TempFolder dir;
  Settings settings = PickedSettings({WriteJpeg(dir, "a.jpg", PositionPicture(400, 300)),
                                      WriteJpeg(dir, "b.jpg", PositionPicture(333, 222))},
                                     /*fixedOrder=*/true, pmCircle);
  settings.speed = 1;
  RenderRig stepped(200, 150, 4), whole(200, 150, 4);
  for (RenderRig* rig : {&stepped, &whole}) {
    rig->Store(settings);
    rig->Reset();
  }
  ASSERT_GT(stepped.TicksToFinish(20000), 0);
  ASSERT_GT(whole.TicksToFinish(20000), 0);
  whole.FinishChange();
  for (int k = 0; k < 5; ++k) stepped.Tick();
  ASSERT_TRUE(stepped.program.Change.Pending());
  stepped.FinishChange();
  EXPECT_FALSE(stepped.program.Change.Pending());
  EXPECT_TRUE(SamePixels(stepped.Work().WorkCanvas, whole.Work().WorkCanvas));
  EXPECT_TRUE(SamePixels(stepped.SourceFrame(), whole.SourceFrame()));
  EXPECT_EQ(stepped.program.Random.State(), whole.program.Random.State());
}

}  // namespace
}  // namespace vesmar
