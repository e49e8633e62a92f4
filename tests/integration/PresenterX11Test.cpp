// How pixels reach the X server, on private Xvfb servers with and without
// MIT-SHM: the presenter on a window of the test's own (exact pixels, only
// the rectangles asked for, the shared segment following the window's size
// and gone with the presenter), and the real saver (an exposed part is
// redrawn, no shared segment outlives it however it ends, and a server
// without shared memory still shows everything).
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <X11/Xlib.h>
#include <glib.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "XSession.h"
#include "core/pixels/Bitmap.h"
#include "platform/linux/PresentPlan.h"
#include "platform/linux/XImagePresenter.h"

namespace vesmar::xtest {
namespace {

// The System V shared-memory segments created by process `pid` that still
// exist (marked for removal or not), by their sizes in bytes.
std::vector<size_t> SegmentsOf(pid_t pid) {
  std::ifstream table("/proc/sysvipc/shm");
  std::string line;
  std::getline(table, line);  // the heading
  std::vector<size_t> sizes;
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    long key = 0;
    long id = 0;
    long perms = 0;
    size_t size = 0;
    long creator = 0;
    if (fields >> key >> id >> perms >> size >> creator && creator == pid) sizes.push_back(size);
  }
  return sizes;
}

// A bitmap of pseudo-random pixels, different for each `seed`.
Bitmap Noise(int width, int height, uint32_t seed) {
  Bitmap b(width, height);
  uint32_t state = seed;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      state = state * 134775813u + 1;
      b.SetPixel(x, y, Rgb(state >> 24, (state >> 16) & 0xFF, (state >> 8) & 0xFF));
    }
  }
  return b;
}

class Presenter : public ::testing::TestWithParam<bool> {
 protected:
  Presenter()
      : server({.width = 1200, .height = 1000, .sharedMemory = GetParam()}),
        connection(Open(server.Name())) {}

  // The saver's own connection, to the display that DISPLAY names.
  static std::unique_ptr<OwnXConnection> Open(const std::string& name) {
    setenv("DISPLAY", name.c_str(), 1);
    return std::make_unique<OwnXConnection>();
  }

  XImagePresenter MakePresenter(Window w) {
    Display* x = connection->X();
    return XImagePresenter(*connection, w, DefaultVisual(x, DefaultScreen(x)),
                           DefaultDepth(x, DefaultScreen(x)));
  }

  // Runs the main loop, as the program does, until the presenter has sent
  // everything, and waits until the server has handled it.
  void Settle(XImagePresenter& presenter) {
    EXPECT_TRUE(WaitFor([&] {
      while (g_main_context_iteration(nullptr, FALSE)) {
      }
      return !presenter.Busy();
    })) << "the presenter never finished";
    // The server has handled it all, and what it answered is read.
    XSync(connection->X(), False);
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
  }

  // Sends the whole of `b` and lets it arrive.
  void PresentWhole(XImagePresenter& presenter, const Bitmap& b) {
    const Rect all[] = {b.Bounds()};
    presenter.Present(b, all);
    Settle(presenter);
  }

  XServer server;
  std::unique_ptr<OwnXConnection> connection;
};

TEST_P(Presenter, PutsExactlyTheBitmapsPixelsIntoTheWindowAndOnlyWhereAsked) {
  // Taller than the staging image: a whole frame goes in several batches.
  const Window w = server.CreateWindow(0, 0, 1100, 950);
  XImagePresenter presenter = MakePresenter(w);
  const Bitmap first = Noise(1100, 950, 1);
  PresentWhole(presenter, first);
  EXPECT_EQ(presenter.SharesMemory(), GetParam());
  EXPECT_TRUE(Same(server.Capture(w), first));

  // A second picture, of which only some rectangles are sent: one in a
  // corner, one cut by the window's edge, and two touching ones.
  const Bitmap second = Noise(1100, 950, 2);
  const Rect some[] = {{0, 0, 17, 9},
                       {1060, 900, 1200, 1000},
                       {300, 400, 340, 440},
                       {340, 400, 380, 440},
                       {500, 10, 501, 949}};
  presenter.Present(second, some);
  Settle(presenter);
  const Bitmap shown = server.Capture(w);
  int wrong = 0;
  for (int y = 0; y < 950; ++y) {
    for (int x = 0; x < 1100; ++x) {
      bool sent = false;
      for (const Rect& r : some) sent = sent || Contains(r, Point{x, y});
      const Bitmap& expected = sent ? second : first;
      if (shown.GetPixel(x, y) != expected.GetPixel(x, y) && ++wrong <= 5) {
        ADD_FAILURE() << "pixel " << x << "," << y << (sent ? " was not sent" : " was sent");
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

// Two tall thin areas fill the staging image's height with few pixels, so
// the two wide short ones need a second batch (with shared memory, the
// other half of the image) in the same present.
TEST_P(Presenter, TheAreasOfASecondBatchArriveInTheSamePresent) {
  const Window w = server.CreateWindow(0, 0, 1100, 950);
  XImagePresenter presenter = MakePresenter(w);
  const Bitmap first = Noise(1100, 950, 5);
  PresentWhole(presenter, first);
  const Bitmap second = Noise(1100, 950, 6);
  const Rect some[] = {{0, 0, 1, 900}, {3, 0, 4, 900}, {10, 910, 1090, 911}, {10, 930, 1090, 931}};
  presenter.Present(second, some);
  Settle(presenter);
  const Bitmap shown = server.Capture(w);
  for (const Rect& r : some) {
    EXPECT_TRUE(Same(Crop(shown, r), Crop(second, r)))
        << "the area at " << r.Left << "," << r.Top << " was not sent";
  }
}

// Presents as the saver's ticks make them: a few tiles each, on a loop that
// runs between them. With shared memory they fill half of the staging
// image after another, and the server is asked to report only when a half
// is full; every pixel arrives, those put again later as they were last.
TEST_P(Presenter, TicksOfAFewTilesAskForAReportOnlyWhenHalfTheImageIsFull) {
  const Window w = server.CreateWindow(0, 0, 1100, 950);
  XImagePresenter presenter = MakePresenter(w);
  Bitmap shown = Noise(1100, 950, 7);
  PresentWhole(presenter, shown);
  const uint64_t before = presenter.ReportsAsked();
  constexpr int kTicks = 400;
  uint32_t state = 99;
  for (int tick = 0; tick < kTicks; ++tick) {
    std::vector<Rect> tiles;
    for (int n = 0; n < 9; ++n) {
      state = state * 1103515245u + 12345u;
      const int x = static_cast<int>(state >> 8) % 1090 - 10;
      const int y = static_cast<int>(state >> 20) % 940 - 10;
      tiles.push_back(Rect{x, y, x + 27, y + 27});
      const Bitmap tile = Noise(27, 27, state);
      for (int ty = 0; ty < 27; ++ty) {
        for (int tx = 0; tx < 27; ++tx) {
          if (Contains(shown.Bounds(), Point{x + tx, y + ty})) {
            shown.SetPixel(x + tx, y + ty, tile.GetPixel(tx, ty));
          }
        }
      }
    }
    presenter.Present(shown, tiles);
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
  }
  Settle(presenter);
  EXPECT_TRUE(Same(server.Capture(w), shown));
  const uint64_t reports = presenter.ReportsAsked() - before;
  if (GetParam()) {
    // A half of 1100 x 119 holds about 160 of these tiles: 18 ticks' worth.
    EXPECT_GE(reports, 10u) << "the halves were used in turn";
    EXPECT_LE(reports, kTicks / 10u) << "a report was asked for most ticks";
  } else {
    EXPECT_EQ(reports, 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Servers, Presenter, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Shm" : "NoShm"; });

class SharedPresenter : public Presenter {};

TEST_P(SharedPresenter, ANewSizeMakesANewSegmentAndNoneOutlivesThePresenter) {
  const Window w = server.CreateWindow(0, 0, 1100, 950);
  {
    XImagePresenter presenter = MakePresenter(w);
    const Bitmap small = Noise(300, 200, 3);
    PresentWhole(presenter, small);
    // Small windows are staged whole, four bytes a pixel.
    EXPECT_EQ(SegmentsOf(getpid()), std::vector<size_t>{size_t{300} * 200 * 4});
    EXPECT_TRUE(Same(Crop(server.Capture(w), small.Bounds()), small));

    const Bitmap large = Noise(500, 300, 4);
    PresentWhole(presenter, large);
    EXPECT_EQ(SegmentsOf(getpid()), std::vector<size_t>{size_t{500} * 300 * 4});
    EXPECT_TRUE(Same(Crop(server.Capture(w), large.Bounds()), large));

    // A larger one through an image as wide and only a few rows high.
    const Bitmap whole = Noise(1100, 950, 5);
    PresentWhole(presenter, whole);
    const Size staging = StagingSize(Size{1100, 950}, 4);
    EXPECT_LT(staging.Height, 950);
    EXPECT_EQ(SegmentsOf(getpid()),
              std::vector<size_t>{size_t{4} * staging.Width * staging.Height});
    EXPECT_TRUE(Same(server.Capture(w), whole));
  }
  XSync(connection->X(), False);
  EXPECT_TRUE(SegmentsOf(getpid()).empty());
}

INSTANTIATE_TEST_SUITE_P(Servers, SharedPresenter, ::testing::Values(true),
                         [](const auto&) { return "Shm"; });

// The real saver.
enum class Desktop { Bare, Openbox };

class SaverPresent : public ::testing::TestWithParam<std::tuple<Desktop, bool>> {
 protected:
  SaverPresent()
      : server({.windowManager = std::get<0>(GetParam()) == Desktop::Openbox,
                .sharedMemory = std::get<1>(GetParam())}),
        session(server) {}

  void WaitForGroutCorners(Process& vesmar) {
    ASSERT_TRUE(WaitFor([&] {
      return !vesmar.Running() || CornersAreGrout(server.CaptureScreen());
    })) << "the screen never showed grout";
    ASSERT_TRUE(vesmar.Running()) << vesmar.Stderr();
  }

  XServer server;
  Session session;
};

std::string SaverCaseName(const ::testing::TestParamInfo<std::tuple<Desktop, bool>>& info) {
  return std::string(std::get<0>(info.param) == Desktop::Openbox ? "Openbox" : "Bare") +
         (std::get<1>(info.param) ? "Shm" : "NoShm");
}

TEST_P(SaverPresent, APartCoveredAndUncoveredIsRedrawn) {
  auto vesmar = session.StartVesmar({"/S"});
  WaitForGroutCorners(*vesmar);
  // A white window of the test's own over a corner, above every other.
  Display* x = server.X();
  XSetWindowAttributes a{};
  a.override_redirect = True;
  a.background_pixel = WhitePixel(x, DefaultScreen(x));
  const Rect corner{0, 0, 120, 90};
  const Window cover =
      XCreateWindow(x, server.Root(), corner.Left, corner.Top, 120, 90, 0, CopyFromParent,
                    InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
  XMapRaised(x, cover);
  XSync(x, False);
  ASSERT_TRUE(WaitFor([&] {
    return CountPixels(server.CaptureScreen(), corner,
                       [](Colour c) { return c == Rgb(255, 255, 255); }) == 120 * 90;
  })) << "the cover never showed";
  XDestroyWindow(x, cover);
  XSync(x, False);
  // The saver's window keeps no background of its own once it has drawn: what
  // the cover showed stays until the saver draws it again.
  EXPECT_TRUE(WaitFor(
      [&] { return CountPixels(server.CaptureScreen(), corner, IsGrout) == 120 * 90; }, 10s))
      << "the uncovered corner was not redrawn";
  EXPECT_TRUE(vesmar->Running()) << vesmar->Stderr();
}

TEST_P(SaverPresent, ShowsGroutThenTilesAndUsesSharedMemoryOnlyWhereOffered) {
  auto vesmar = session.StartVesmar({"/S"});
  WaitForGroutCorners(*vesmar);
  const Rect middle{220, 140, 420, 340};
  EXPECT_TRUE(WaitFor([&] {
    return CountPixels(server.CaptureScreen(), middle,
                       [](Colour c) { return !IsGrout(c) && !IsBlack(c); }) > 2000;
  })) << "no tiles were laid";
  // One staging segment, small next to the screen, where the server shares memory.
  const std::vector<size_t> segments = SegmentsOf(vesmar->Pid());
  if (std::get<1>(GetParam())) {
    ASSERT_EQ(segments.size(), 1u);
    EXPECT_LE(segments[0], size_t{640} * 480 * 4);
  } else {
    EXPECT_TRUE(segments.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Servers, SaverPresent,
                         ::testing::Combine(::testing::Values(Desktop::Bare, Desktop::Openbox),
                                            ::testing::Values(true, false)),
                         SaverCaseName);

// How the saver ends: a key, SIGTERM, SIGKILL.
class SegmentAfterEnd : public ::testing::TestWithParam<int> {
 protected:
  SegmentAfterEnd() : session(server) {}
  XServer server;
  Session session;
};

TEST_P(SegmentAfterEnd, NoSharedSegmentOutlivesTheSaver) {
  auto vesmar = session.StartVesmar({"/S"});
  ASSERT_TRUE(
      WaitFor([&] { return !vesmar->Running() || CornersAreGrout(server.CaptureScreen()); }));
  ASSERT_TRUE(vesmar->Running()) << vesmar->Stderr();
  const pid_t pid = vesmar->Pid();
  ASSERT_EQ(SegmentsOf(pid).size(), 1u);
  if (GetParam() == 0) {
    ASSERT_TRUE(session.Xdotool({"key", "Escape"}));
  } else {
    vesmar->Signal(GetParam());
  }
  ASSERT_TRUE(vesmar->WaitExit().has_value());
  EXPECT_TRUE(WaitFor([&] { return SegmentsOf(pid).empty(); }, 10s))
      << SegmentsOf(pid).size() << " segment(s) left";
}

INSTANTIATE_TEST_SUITE_P(Ends, SegmentAfterEnd, ::testing::Values(0, SIGTERM, SIGKILL),
                         [](const auto& info) {
                           return info.param == 0         ? std::string("Key")
                                  : info.param == SIGTERM ? std::string("Sigterm")
                                                          : std::string("Sigkill");
                         });

// A screen locker's window on a server without shared memory.
TEST(LockerPresent, DrawsIntoTheWindowWithoutSharedMemory) {
  XServer server({.sharedMemory = false});
  Session session(server);
  const Window w = server.CreateWindow(20, 20, 320, 240);
  std::ostringstream id;
  id << "0x" << std::hex << w;
  auto vesmar = session.StartVesmar({"--window-id", id.str()});
  EXPECT_TRUE(WaitFor([&] {
    return CountPixels(server.Capture(w), Rect{0, 0, 320, 240}, IsGrout) > 320 * 240 / 2;
  })) << vesmar->Stderr();
  EXPECT_TRUE(SegmentsOf(vesmar->Pid()).empty());
  vesmar->Signal(SIGTERM);
  EXPECT_EQ(vesmar->WaitExit(), std::optional<int>(128 + SIGTERM));
}

}  // namespace
}  // namespace vesmar::xtest
