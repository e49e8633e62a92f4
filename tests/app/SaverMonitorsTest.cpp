/*
 * Runs SaverMonitors against fake windows and checks how one saver is spread over several
 * monitors. The primary's window exists beforehand, and the others are opened through
 * FakeMonitorWindows as the monitor lists call for them. A window starts and paints the SaverRun
 * it is shown with, and reports its own close back to SaverMonitors. The tests steer by pointer
 * position, monitor lists and ticks, then read the counters in the fakes. Removed windows are
 * looked at before DropRetired is called, not after.
 */
#include "core/app/SaverMonitors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "core/app/Startup.h"
#include "support/FakeHost.h"

namespace vesmar {
namespace {

using testing::FakeHost;
using testing::FakeSaverView;

// A back end's window over one monitor that keeps what it was told, as
// FakeSaverView does, and reports its form's close as a back end does.
class FakeMonitorWindow : public MonitorWindow {
 public:
  // Takes the pointer by reference because the primary's window is made before the SaverMonitors
  // it reports to: it may still be null here, and Hide reads it only later.
  FakeMonitorWindow(SaverMonitors*& monitors, Rect area) : monitors_(monitors), area(area) {}

  // Remembers the run first, since Cover and Hide dereference run_ without a check. The run starts
  // with the window's own size, not the host's screen size.
  void Show(SaverRun& run, const Rect& on) override {
    run_ = &run;
    area = on;
    ++shows;
    run.Start(Size{area.Width(), area.Height()});
    run.Paint();
  }
  void Cover(const Rect& to) override {
    area = to;
    ++covers;
    run_->Reshape(to.Width(), to.Height());
  }
  void SetBounds(int left, int top, int w, int h) override { view.SetBounds(left, top, w, h); }
  void Present(const Bitmap& pixels, std::span<const Rect> changed) override {
    view.Present(pixels, changed);
  }
  void SetTimerInterval(int ms) override { view.SetTimerInterval(ms); }
  void SetTimerEnabled(bool on) override { view.SetTimerEnabled(on); }
  void SetCursorShown(bool shown) override { view.SetCursorShown(shown); }
  Point CursorPos() override { return view.CursorPos(); }
  std::optional<std::string> RunSaveDialog() override { return view.RunSaveDialog(); }
  void Hide() override {
    view.Hide();
    monitors_->RunClosed(*run_);
  }
  void EndApplication() override {
    view.EndApplication();
    ++ends;
  }

  SaverMonitors*& monitors_;
  Rect area;
  FakeSaverView view;
  int shows = 0;
  int covers = 0;
  int ends = 0;

 private:
  SaverRun* run_ = nullptr;
};

// Hands each new window to the caller and keeps a raw pointer for the tests to look through. The
// entries own nothing and are not taken out again, so size() counts the windows opened so far, and
// an entry may be dereferenced only while its window is still kept.
class FakeMonitorWindows : public MonitorWindows {
 public:
  explicit FakeMonitorWindows(SaverMonitors*& monitors) : monitors_(monitors) {}
  std::unique_ptr<MonitorWindow> Open(const Rect& area) override {
    auto window = std::make_unique<FakeMonitorWindow>(monitors_, area);
    opened.push_back(window.get());
    return window;
  }
  std::vector<FakeMonitorWindow*> opened;

 private:
  SaverMonitors*& monitors_;
};

// Right and bottom are exclusive: kLeft is 320 wide with 319 as its last column, so kRight starts
// at 320 without overlap. kBelow is 200 x 160, and its width tells it from the other two.
constexpr Rect kLeft{0, 0, 320, 240};
constexpr Rect kRight{320, 0, 640, 240};
constexpr Rect kBelow{0, 240, 200, 400};

// A saver on its monitors, as a back end makes one: the primary's window
// first, then the others on demand.
struct Saver {
  // Both fakes bind to the monitors member while it is still null. The last line of the body fills
  // it in, so no window may be hidden before then.
  explicit Saver(bool isMainForm = true) : first(monitors, kLeft), windows(monitors) {
    program.Mode = rmSaver;
    StartProgram(program, 7u);
    saver = std::make_unique<SaverMonitors>(program, first, windows, isMainForm);
    monitors = saver.get();
  }
  FakeHost host;
  Program program{host};
  // Declared ahead of first and windows, which hold references to it. The saver comes last so that
  // it is destroyed before the program and the windows it was built on.
  SaverMonitors* monitors = nullptr;
  FakeMonitorWindow first;
  FakeMonitorWindows windows;
  std::unique_ptr<SaverMonitors> saver;
};

// Sizes are compared first because memcmp reads x.RowBytes() bytes from the rows of both bitmaps
// and could overrun a smaller y.
bool SamePixels(const Bitmap& x, const Bitmap& y) {
  if (x.Width() != y.Width() || x.Height() != y.Height()) return false;
  for (int row = 0; row < x.Height(); ++row) {
    if (std::memcmp(x.ScanLine(row), y.ScanLine(row), x.RowBytes()) != 0) return false;
  }
  return true;
}

TEST(SaverMonitors, EveryMonitorShowsAMosaicOfItsOwn) {
  Saver s;
  const std::vector<Rect> monitors{kLeft, kRight};
  s.saver->Show(monitors);
  ASSERT_EQ(s.saver->Count(), 2u);
  ASSERT_EQ(s.windows.opened.size(), 1u);
  EXPECT_EQ(s.first.shows, 1);
  EXPECT_EQ(&s.saver->RunAt(0).GetProgram(), &s.program) << "the primary shows start-up's program";
  EXPECT_EQ(s.windows.opened[0]->area, kRight);
  EXPECT_EQ(s.windows.opened[0]->shows, 1);
  SaverRun& other = s.saver->RunAt(1);
  EXPECT_NE(&other.GetProgram(), &s.program);
  EXPECT_EQ(other.GetProgram().Mode, rmSaver);
  for (int i = 0; i < 60; ++i) {
    s.saver->RunAt(0).Tick();
    other.Tick();
  }
  // Both screens are 320 x 240, so a false here can come only from the pixels.
  EXPECT_FALSE(SamePixels(s.saver->RunAt(0).Screen(), other.Screen()))
      << "seeded apart, the mosaics differ";
}

TEST(SaverMonitors, OneMonitorOpensNoOtherWindow) {
  Saver s;
  const std::vector<Rect> monitors{kLeft};
  s.saver->Show(monitors);
  EXPECT_EQ(s.saver->Count(), 1u);
  EXPECT_TRUE(s.windows.opened.empty());
  EXPECT_EQ(s.first.covers, 0) << "the primary's window is left where it is";
}

// The S key saves the picture of the monitor under the pointer.
TEST(SaverMonitors, InputGoesToTheRunUnderThePointer) {
  struct Case {
    Point pointer;
    int firstDialogs;
    int otherDialogs;
  };
  const Case cases[] = {
      {{10, 10}, 1, 0},    // on the primary
      {{319, 239}, 1, 0},  // its last pixel
      {{320, 0}, 0, 1},    // the other's first
      {{639, 100}, 0, 1},  // its last column
      {{900, 900}, 1, 0},  // off every monitor: the primary's
  };
  for (const Case& c : cases) {
    Saver s;
    const std::vector<Rect> monitors{kLeft, kRight};
    s.saver->Show(monitors);
    s.saver->Input(KeyPressed{Key::S}, c.pointer);
    EXPECT_EQ(s.first.view.saveDialogs, c.firstDialogs) << c.pointer.X << "," << c.pointer.Y;
    EXPECT_EQ(s.windows.opened[0]->view.saveDialogs, c.otherDialogs)
        << c.pointer.X << "," << c.pointer.Y;
    EXPECT_FALSE(s.saver->Ended());
  }
}

TEST(SaverMonitors, OneRunEndingEndsThemAll) {
  // The first point lies on kLeft and the second on kRight (400 is between 320 and 640), so the
  // key ends the primary's run once and an opened window's run once.
  for (const Point at : {Point{5, 5}, Point{400, 5}}) {
    Saver s;
    const std::vector<Rect> monitors{kLeft, kRight, kBelow};
    s.saver->Show(monitors);
    s.saver->Input(KeyPressed{Key::Space}, at);
    EXPECT_TRUE(s.saver->Ended());
    EXPECT_TRUE(s.saver->RunAt(0).Ended());
    EXPECT_TRUE(s.saver->RunAt(1).Ended());
    EXPECT_TRUE(s.saver->RunAt(2).Ended());
    // The back end is told once, by the primary's window, whichever run ended.
    EXPECT_EQ(s.first.ends, 1);
    for (const FakeMonitorWindow* w : s.windows.opened) EXPECT_EQ(w->ends, 0);
    // Once ended, nothing more reaches a run, nor any tick or repaint.
    s.saver->Input(KeyPressed{Key::S}, at);
    s.saver->Input(KeyPressed{Key::Space}, at);
    EXPECT_EQ(s.first.view.saveDialogs + s.windows.opened[0]->view.saveDialogs, 0);
    EXPECT_EQ(s.first.ends, 1);
    for (std::size_t i = 0; i < s.saver->Count(); ++i) {
      // A copy, because a reference would only compare the screen with itself below.
      const Bitmap before = s.saver->RunAt(i).Screen();
      EXPECT_FALSE(s.saver->RunAt(i).Tick());
      s.saver->RunAt(i).Paint();
      EXPECT_TRUE(SamePixels(before, s.saver->RunAt(i).Screen())) << i;
    }
  }
}

TEST(SaverMonitors, TheTestRunClosesOnEveryMonitorAndStartsAfresh) {
  Saver s(/*isMainForm=*/false);
  const std::vector<Rect> monitors{kLeft, kRight};
  s.saver->Show(monitors);
  s.saver->Input(KeyPressed{Key::Space}, Point{400, 10});
  EXPECT_TRUE(s.windows.opened[0]->view.hidden);
  EXPECT_TRUE(s.first.view.hidden);
  EXPECT_FALSE(s.first.view.ended) << "a test run does not end the program";
  EXPECT_FALSE(s.saver->Ended());
  EXPECT_EQ(s.saver->Count(), 0u);
  // The window behind opened[0] may be gone after this, so the checks below look only into
  // opened[1].
  s.saver->DropRetired();

  s.first.view.hidden = false;
  s.saver->Show(monitors);
  EXPECT_EQ(s.first.shows, 2);
  ASSERT_EQ(s.windows.opened.size(), 2u) << "the next test run gets new windows";
  EXPECT_EQ(s.windows.opened[1]->area, kRight);
  EXPECT_FALSE(s.windows.opened[1]->view.hidden);
  EXPECT_EQ(s.saver->Count(), 2u);
}

// Monitors added, removed, moved: (monitors before, after, windows opened
// by the change, windows moved, how many cover monitors after).
TEST(SaverMonitors, FollowsTheMonitors) {
  struct Case {
    const char* name;
    std::vector<Rect> before, after;
    std::size_t opened;
    int moved;
  };
  const Rect wider{320, 0, 800, 300};
  const Case cases[] = {
      {"added", {kLeft}, {kLeft, kRight}, 1, 0},
      {"removed", {kLeft, kRight}, {kLeft}, 0, 0},
      {"resized", {kLeft, kRight}, {kLeft, wider}, 0, 1},
      {"one of three removed", {kLeft, kRight, kBelow}, {kLeft, kBelow}, 0, 0},
      {"the same", {kLeft, kRight, kBelow}, {kLeft, kRight, kBelow}, 0, 0},
  };
  for (const Case& c : cases) {
    Saver s;
    s.saver->Show(c.before);
    // Show has already opened windows, so only the growth since then counts: for "resized" that is
    // 1 - 1 = 0.
    const std::size_t openedBefore = s.windows.opened.size();
    s.saver->Follow(c.after);
    EXPECT_EQ(s.windows.opened.size() - openedBefore, c.opened) << c.name;
    int moved = 0;
    // The primary's own covers are not in this sum. The list may still name a window that was just
    // removed, so the loop has to run before DropRetired.
    for (FakeMonitorWindow* w : s.windows.opened) moved += w->covers;
    EXPECT_EQ(moved, c.moved) << c.name;
    ASSERT_EQ(s.saver->Count(), c.after.size()) << c.name;
    EXPECT_EQ(&s.saver->RunAt(0).GetProgram(), &s.program) << c.name;
    // With kRight taken out of three monitors, index 1 must be 200 wide, the run of kBelow. A run
    // left over from kRight would be 320 wide.
    for (std::size_t i = 1; i < c.after.size(); ++i) {
      EXPECT_EQ(s.saver->RunAt(i).Screen().Width(), c.after[i].Width()) << c.name << " " << i;
    }
    s.saver->DropRetired();
  }
}

// The primary's window moves from kLeft to kRight and keeps its run. The window opened for kRight
// then has no monitor left, and Count falls from 2 to 1.
TEST(SaverMonitors, ThePrimaryMovedTakesStartUpsRunAlong) {
  Saver s;
  const std::vector<Rect> before{kLeft, kRight};
  s.saver->Show(before);
  const std::vector<Rect> after{kRight};
  s.saver->Follow(after);
  EXPECT_EQ(s.first.covers, 1);
  EXPECT_EQ(s.first.area, kRight);
  EXPECT_EQ(s.saver->Count(), 1u) << "the window that covered it goes";
  s.saver->DropRetired();
  s.saver->Input(KeyPressed{Key::S}, Point{400, 10});
  EXPECT_EQ(s.first.view.saveDialogs, 1);
}

}  // namespace
}  // namespace vesmar
