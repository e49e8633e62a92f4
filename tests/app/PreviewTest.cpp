#include "core/app/Preview.h"

#include <gtest/gtest.h>

#include <set>

#include "core/gfx/DrawingHelpers.h"
#include "core/render/WorkCanvas.h"
#include "support/FakeHost.h"

namespace vesmar {
namespace {

// A preview window that becomes visible (or not, or is gone) and then stays
// visible for a given number of visibility tests.
class FakePreviewView : public PreviewView {
 public:
  Rect rect{10, 20, 162, 132};                              // 152 x 112
  PreviewWindowState before = PreviewWindowState::Visible;  // until it is opened
  long visibleChecks = -1;                                  // -1: visible for ever
  long checks = 0;
  int opens = 0;
  int presents = 0;
  int interval = 1000;
  bool timer = false;
  bool ended = false;
  PreviewEvents* attached = nullptr;
  std::vector<Rect> presented;  // the rectangles of the last present

  void Attach(PreviewEvents& preview) override { attached = &preview; }
  PreviewWindowState WindowState() override {
    ++checks;
    if (before != PreviewWindowState::Visible) return before;
    return visibleChecks < 0 || checks <= visibleChecks ? PreviewWindowState::Visible
                                                        : PreviewWindowState::Hidden;
  }
  Rect Open() override {
    ++opens;
    return rect;
  }
  void SetTimerInterval(int ms) override { interval = ms; }
  void SetTimerEnabled(bool on) override { timer = on; }
  void EndPreview() override { ended = true; }
  void Present(const Bitmap& pixels, std::span<const Rect> changed) override {
    EXPECT_EQ(pixels.Width(), rect.Width());
    EXPECT_EQ(pixels.Height(), rect.Height());
    ++presents;
    presented.assign(changed.begin(), changed.end());
  }
};

// Ticks `preview` as the view's timer would until it ends; the ticks.
int TickUntilEnded(Preview& preview, const FakePreviewView& view, int limit = 100000) {
  int ticks = 0;
  while (view.timer && !preview.Ended() && ticks < limit) {
    preview.Tick();
    ++ticks;
  }
  return ticks;
}

class PreviewFixture : public ::testing::Test {
 protected:
  PreviewFixture() : program(host) {
    CreateSharedObjects(program, 5u);
    program.LoadSettings();
  }
  testing::FakeHost host{640, 480};
  Program program;
  FakePreviewView view;
};

TEST_F(PreviewFixture, A152By112WindowGives33PassesPerPicture) {
  Preview preview(program, view);
  preview.Prepare();
  EXPECT_EQ(preview.Width(), 153);
  EXPECT_EQ(preview.Height(), 113);
  EXPECT_EQ(program.Work.SourcePicture.Width(), 153);
  const int first = preview.PreviewPicture;
  int passes = 0;
  do {
    ASSERT_TRUE(preview.Pass());
    ++passes;
  } while (preview.RevealRadius != 1 && passes < 100);
  EXPECT_EQ(passes, 33);
  EXPECT_NE(preview.PreviewPicture, first);
  // Every cell is tested for visibility in every pass: 39 x 29 cells; the
  // pause after each pass is the timer's.
  EXPECT_EQ(view.checks, 33L * 39 * 29);
  EXPECT_EQ(view.interval, 70);
}

TEST_F(PreviewFixture, FirstPassShowsOnlyTheCentreCellWhenHalvesAreMultiplesOfFour) {
  // 160 x 120 picture (window rect 159 x 119): centre (80, 60).
  view.rect = Rect{0, 0, 159, 119};
  Preview preview(program, view);
  preview.Prepare();
  ASSERT_TRUE(preview.Pass());
  ASSERT_EQ(view.presents, 1);
  ASSERT_EQ(view.presented.size(), 1u);
  EXPECT_EQ(view.presented[0], (Rect{80, 60, 84, 64}));

  // 150 x 110: the centre (75, 55) is no cell's corner, so nothing is copied.
  view.rect = Rect{0, 0, 149, 109};
  view.presents = 0;
  Preview other(program, view);
  other.Prepare();
  ASSERT_TRUE(other.Pass());
  EXPECT_EQ(view.presents, 0);
}

TEST_F(PreviewFixture, NextPictureIsAlwaysOneOfTheOtherFour) {
  Preview preview(program, view);
  preview.Prepare();
  for (int start = 1; start <= 5; ++start) {
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
      preview.PreviewPicture = start;
      preview.RevealRadius = 129;  // the last pass of a picture
      ASSERT_TRUE(preview.Pass());
      ASSERT_EQ(preview.RevealRadius, 1);
      seen.insert(preview.PreviewPicture);
    }
    std::set<int> others;
    for (int n = 1; n <= 5; ++n)
      if (n != start) others.insert(n);
    EXPECT_EQ(seen, others) << "from picture " << start;
  }
}

TEST_F(PreviewFixture, EndsWithinOneCellOfTheWindowGoing) {
  view.visibleChecks = 500;
  Preview preview(program, view);
  preview.Start();
  EXPECT_EQ(view.opens, 1) << "a visible window is prepared at once";
  TickUntilEnded(preview, view);
  EXPECT_TRUE(preview.Ended());
  EXPECT_EQ(view.checks, 501);
  EXPECT_TRUE(view.ended);
  EXPECT_FALSE(view.timer);
}

TEST_F(PreviewFixture, AWindowThatNeverAppearsEndsTheRun) {
  struct Case {
    PreviewWindowState state;
    int ticks;  // before it ends
  };
  // Gone: at once; never visible: after a few seconds of looking.
  const Case cases[] = {
      {PreviewWindowState::Gone, 0},
      {PreviewWindowState::Hidden, Preview::kAppearTimeoutMs / Preview::kAppearPollMs}};
  for (const Case& c : cases) {
    FakePreviewView window;
    window.before = c.state;
    Preview preview(program, window);
    preview.Start();
    EXPECT_EQ(window.interval, Preview::kAppearPollMs);
    EXPECT_EQ(TickUntilEnded(preview, window), c.ticks);
    EXPECT_TRUE(preview.Ended());
    EXPECT_TRUE(window.ended);
    EXPECT_EQ(window.opens, 0);
    EXPECT_EQ(window.presents, 0);
  }
}

TEST_F(PreviewFixture, AWindowThatShowsLateIsPreparedAtTheTickThatFindsItAndRevealed) {
  view.before = PreviewWindowState::Hidden;
  Preview preview(program, view);
  preview.Start();
  preview.Tick();
  preview.Tick();
  EXPECT_EQ(view.opens, 0);
  view.before = PreviewWindowState::Visible;
  preview.Tick();
  EXPECT_EQ(view.opens, 1);
  EXPECT_EQ(view.interval, Preview::kPassPauseMs);
  EXPECT_EQ(view.presents, 0) << "preparing draws nothing";
  for (int i = 0; i < 3; ++i) preview.Tick();
  EXPECT_EQ(view.presents, 3) << "one pass each tick, the first with the centre cell";
  EXPECT_FALSE(preview.Ended());
}

TEST_F(PreviewFixture, AWindowHiddenDuringThePauseEndsItWithoutDrawingAgain) {
  Preview preview(program, view);
  preview.Start();
  for (int i = 0; i < 5; ++i) preview.Tick();
  const int presents = view.presents;
  view.before = PreviewWindowState::Hidden;
  preview.WindowChanged();
  EXPECT_TRUE(preview.Ended());
  EXPECT_TRUE(view.ended);
  EXPECT_FALSE(view.timer);
  preview.Tick();
  EXPECT_EQ(view.presents, presents);
}

TEST_F(PreviewFixture, RevealedCellsComeFromTheBevelledPicture) {
  Preview preview(program, view);
  preview.Prepare();
  for (int i = 0; i < 33; ++i) ASSERT_TRUE(preview.Pass());
  // After a whole picture the window shows it, cut off at the window's size.
  // (The last pass already bevelled the next picture into SourcePicture, so
  // compare the bevel pattern instead: top-left pixels of cells are lighter
  // than the bottom-right ones for every cell.)
  int lighter = 0, cells = 0;
  const Bitmap& window = preview.Surface().Pixels();
  ASSERT_EQ(window.Width(), 152);
  for (int y = 0; y + 3 < window.Height(); y += 4) {
    for (int x = 0; x + 3 < window.Width(); x += 4) {
      const Colour a = window.GetPixel(x, y);
      const Colour b = window.GetPixel(x + 3, y + 3);
      ++cells;
      if (RedOf(a) + GreenOf(a) + BlueOf(a) >= RedOf(b) + GreenOf(b) + BlueOf(b)) ++lighter;
    }
  }
  EXPECT_EQ(lighter, cells);
}

// The preview shows only its own picture: the work canvas of the screen's
// size is never made, through the first picture and the next, while the
// pictures come as they would after a reset with grout.
TEST_F(PreviewFixture, NeverSizesTheWorkCanvasAndDrawsAsAfterAFullReset) {
  testing::FakeHost otherHost{640, 480};
  Program reference(otherHost);
  CreateSharedObjects(reference, 5u);
  reference.LoadSettings();
  ResetWorkCanvas(reference);
  const int first = reference.Random.Random(5) + 1;

  Preview preview(program, view);
  preview.Prepare();
  EXPECT_EQ(preview.PreviewPicture, first);
  EXPECT_EQ(program.Random.State(), reference.Random.State());
  for (int i = 0; i < 40; ++i) ASSERT_TRUE(preview.Pass());
  EXPECT_NE(preview.PreviewPicture, first) << "the next picture has started";
  EXPECT_TRUE(program.Work.WorkCanvas.Bounds().IsEmpty())
      << program.Work.WorkCanvas.Width() << "x" << program.Work.WorkCanvas.Height();
  EXPECT_EQ(program.Work.SourcePicture.Width(), preview.Width());
  EXPECT_EQ(program.Work.SourcePicture.Height(), preview.Height());
}

TEST(BevelCells, LevelsOfTheCellTable) {
  struct Case {
    int x, y, grey, expected;
  };
  const Case cases[] = {
      {0, 0, 128, 223}, {1, 0, 128, 191}, {3, 0, 128, 159}, {1, 1, 128, 128},
      {3, 1, 128, 112}, {1, 3, 128, 96},  {3, 3, 128, 80},  {0, 3, 128, 112},
      {0, 0, 255, 255}, {1, 0, 255, 255}, {3, 3, 255, 159}, {0, 0, 0, 191},
      {3, 3, 0, 0},     {1, 3, 0, 0},     {4, 4, 128, 223}, {7, 7, 128, 80},
  };
  for (const Case& c : cases) {
    Bitmap b(8, 8);
    FillBitmap(b, Rgb(c.grey, c.grey, c.grey));
    BevelCells(b);
    EXPECT_EQ(b.GetPixel(c.x, c.y), Rgb(c.expected, c.expected, c.expected))
        << c.x << "," << c.y << " grey " << c.grey;
  }
  // Channels change each by itself.
  Bitmap b(4, 4);
  FillBitmap(b, Rgb(0, 128, 255));
  BevelCells(b);
  EXPECT_EQ(b.GetPixel(0, 0), Rgb(191, 223, 255));
  EXPECT_EQ(b.GetPixel(3, 3), Rgb(0, 80, 159));
}

}  // namespace
}  // namespace vesmar
