// The real vesmar program on a private Xorg server with two monitors of
// different sizes (its dummy driver's RandR outputs), bare or with openbox:
// a window and a mosaic of its own on each monitor, input on either that
// ends the saver on both, the focus that moves between its windows or away,
// S that saves the monitor under the pointer, monitors turned off (the
// primary too), on and changed while the saver runs, the test run of the
// configuration dialog, an error met on every monitor, SIGTERM and the
// display going away.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "DialogScreen.h"
#include "XSession.h"

namespace vesmar::xtest {
namespace {

constexpr auto kStillRunning = 1500ms;
constexpr Rect kFirst{0, 0, 1024, 768};
constexpr Rect kSecond{1024, 0, 1824, 600};

bool SameRect(const Rect& a, const Rect& b) {
  return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

std::string Describe(const std::vector<Rect>& areas) {
  std::ostringstream s;
  for (const Rect& r : areas) {
    s << r.Width() << "x" << r.Height() << "+" << r.Left << "+" << r.Top << " ";
  }
  return s.str();
}

// The middle `side` x `side` square of `area`.
Rect Middle(const Rect& area, int side) {
  const int x = (area.Left + area.Right) / 2;
  const int y = (area.Top + area.Bottom) / 2;
  return Rect{x - side / 2, y - side / 2, x + side / 2, y + side / 2};
}

bool IsTile(Colour c) { return !IsGrout(c) && !IsBlack(c); }

enum class Desktop { Bare, Openbox };

class MonitorsTest : public ::testing::Test {
 protected:
  explicit MonitorsTest(Rect second = kSecond, Desktop desktop = Desktop::Openbox)
      : second_(second), desktop_(desktop) {}

  void SetUp() override {
    std::string why;
    if (!CanRunMonitorServer(&why)) {
      VESMAR_SKIP_OR_FAIL_IN_CI(why);
    }
    server = std::make_unique<XServer>(
        XServerOptions{.windowManager = desktop_ == Desktop::Openbox,
                       .monitors = {Size{kFirst.Width(), kFirst.Height()},
                                    Size{second_.Width(), second_.Height()}}});
    session = std::make_unique<Session>(*server);
    ASSERT_EQ(Describe(server->Monitors()), Describe({kFirst, second_}));
  }

  void MovePointer(int x, int y) {
    ASSERT_TRUE(session->Xdotool({"mousemove", std::to_string(x), std::to_string(y)}));
  }

  // The saver's windows on the screen.
  std::vector<Window> SaverWindows() {
    std::string out;
    if (!session->Xdotool({"search", "--onlyvisible", "--name", "^mainscreen$"}, &out)) return {};
    std::vector<Window> windows;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty()) windows.push_back(static_cast<Window>(std::stoul(line)));
    }
    return windows;
  }

  // Their places, from the left.
  std::vector<Rect> SaverAreas() {
    std::vector<Rect> areas;
    for (Window w : SaverWindows()) areas.push_back(server->ScreenRect(w));
    std::sort(areas.begin(), areas.end(), [](const Rect& a, const Rect& b) {
      return a.Left != b.Left ? a.Left < b.Left : a.Top < b.Top;
    });
    return areas;
  }

  // Waits until the saver's windows cover exactly `monitors`, each showing
  // grout in its corners.
  void WaitForSaverOn(Process& vesmar, const std::vector<Rect>& monitors) {
    std::vector<Rect> areas;
    const bool covered = WaitFor([&] {
      if (!vesmar.Running()) return true;
      areas = SaverAreas();
      if (Describe(areas) != Describe(monitors)) return false;
      const Bitmap shot = server->CaptureScreen();
      return std::all_of(monitors.begin(), monitors.end(),
                         [&](const Rect& m) { return CornersAreGrout(Crop(shot, m), 30); });
    });
    ASSERT_TRUE(vesmar.Running()) << vesmar.Stderr();
    ASSERT_TRUE(covered) << "the saver's windows: " << Describe(areas)
                         << "; the monitors: " << Describe(monitors) << "\n"
                         << vesmar.Stderr();
  }

  Rect second_;
  Desktop desktop_;
  std::unique_ptr<XServer> server;
  std::unique_ptr<Session> session;
};

class OnTwoMonitors : public MonitorsTest, public ::testing::WithParamInterface<Desktop> {
 protected:
  OnTwoMonitors() : MonitorsTest(kSecond, GetParam()) {}
};

TEST_P(OnTwoMonitors, EachGetsAWindowOfItsSizeAndAMosaicOfItsOwnAndAKeyEndsBoth) {
  MovePointer(100, 100);
  auto vesmar = session->StartVesmar({"/S"});
  WaitForSaverOn(*vesmar, {kFirst, kSecond});
  // Exactly the monitors, as the server has the windows.
  for (Window w : SaverWindows()) {
    XWindowAttributes a{};
    ASSERT_TRUE(XGetWindowAttributes(server->X(), w, &a));
    const Rect area = server->ScreenRect(w);
    EXPECT_TRUE(SameRect(area, kFirst) || SameRect(area, kSecond)) << Describe({area});
    EXPECT_EQ(a.map_state, IsViewable);
  }
  // Each mosaic grows from its own monitor's centre, and they differ.
  Bitmap shot;
  ASSERT_TRUE(WaitFor([&] {
    shot = server->CaptureScreen();
    return CountPixels(shot, Middle(kFirst, 160), IsTile) > 2000 &&
           CountPixels(shot, Middle(kSecond, 160), IsTile) > 2000;
  })) << "no tiles in the middle of both monitors";
  EXPECT_FALSE(Same(Crop(shot, Middle(kFirst, 160)), Crop(shot, Middle(kSecond, 160))));
  ASSERT_TRUE(session->Xdotool({"key", "x"}));
  ExpectEndsWith(*vesmar, 0);
  EXPECT_TRUE(SaverWindows().empty());
}

INSTANTIATE_TEST_SUITE_P(Desktops, OnTwoMonitors,
                         ::testing::Values(Desktop::Bare, Desktop::Openbox), [](const auto& info) {
                           return info.param == Desktop::Openbox ? "Openbox" : "Bare";
                         });

class Monitors : public MonitorsTest {};

TEST_F(Monitors, APointerMoveOnTheSecondEndsBothAfterSmallOnesDidNot) {
  const Point start{kSecond.Left + 300, 300};
  MovePointer(start.X, start.Y);
  auto vesmar = session->StartVesmar({"/S"});
  WaitForSaverOn(*vesmar, {kFirst, kSecond});
  MovePointer(start.X + 5, start.Y - 5);
  MovePointer(start.X - 5, start.Y + 5);
  EXPECT_FALSE(vesmar->WaitExit(kStillRunning).has_value()) << "ended on a small move";
  MovePointer(start.X, start.Y + 6);
  ExpectEndsWith(*vesmar, 0);
}

TEST_F(Monitors, AClickOnTheSecondEndsBoth) {
  MovePointer(kSecond.Left + 100, 100);
  auto vesmar = session->StartVesmar({"/S"});
  WaitForSaverOn(*vesmar, {kFirst, kSecond});
  ASSERT_TRUE(session->Xdotool({"click", "1"}));
  ExpectEndsWith(*vesmar, 0);
}

// Only one window can hold the focus: the saver is deactivated when it
// leaves all of them, not when it moves between them.
TEST_F(Monitors, TheFocusMovingToTheSecondWindowKeepsItAnotherWindowTakingItEndsBoth) {
  MovePointer(100, 100);
  auto vesmar = session->StartVesmar({"/S"});
  WaitForSaverOn(*vesmar, {kFirst, kSecond});
  Window first = None;
  Window second = None;
  for (Window w : SaverWindows()) (SameRect(server->ScreenRect(w), kFirst) ? first : second) = w;
  ASSERT_TRUE(WaitFor([&] { return server->FocusIsIn(first); }))
      << "the saver never took the focus";
  Display* x = server->X();
  XSetInputFocus(x, second, RevertToParent, CurrentTime);
  XSync(x, False);
  EXPECT_FALSE(vesmar->WaitExit(kStillRunning).has_value()) << "ended by its own window's focus";
  const Window other = server->CreateWindow(0, 0, 50, 50);
  XSetInputFocus(x, other, RevertToParent, CurrentTime);
  XSync(x, False);
  ExpectEndsWith(*vesmar, 0);
}

TEST_F(Monitors, OneTurnedOffLosesItsWindowOneTurnedOnGetsOneAndOneChangedIsFollowed) {
  // The pointer stays on the first monitor, which no change moves it off.
  MovePointer(100, 100);
  auto vesmar = session->StartVesmar({"/S"});
  WaitForSaverOn(*vesmar, {kFirst, kSecond});
  server->SetMonitor(1, std::nullopt);
  WaitForSaverOn(*vesmar, {kFirst});
  server->SetMonitor(1, kSecond);
  WaitForSaverOn(*vesmar, {kFirst, kSecond});
  ASSERT_TRUE(WaitFor([&] {
    return CountPixels(server->CaptureScreen(), Middle(kSecond, 160), IsTile) > 2000;
  })) << "no mosaic on the monitor turned on";
  const Rect smaller{kSecond.Left, 0, kSecond.Left + 640, 480};
  server->SetMonitor(1, smaller);
  WaitForSaverOn(*vesmar, {kFirst, smaller});
  EXPECT_EQ(vesmar->Stderr(), "");
  vesmar->Signal(SIGTERM);
  ExpectEndsWith(*vesmar, 128 + SIGTERM);
}

// The program's own run, on the primary monitor, goes on on another one.
TEST_F(Monitors, WithThePrimaryTurnedOffTheOtherStaysCoveredAndTakesTheKeys) {
  MovePointer(kSecond.Left + 100, 100);
  auto vesmar = session->StartVesmar({"/S"});
  WaitForSaverOn(*vesmar, {kFirst, kSecond});
  server->SetMonitor(0, std::nullopt);
  // The server moves the one left to the screen's origin.
  const std::vector<Rect> left = server->Monitors();
  ASSERT_EQ(left.size(), 1u);
  ASSERT_EQ(left[0].Width(), kSecond.Width());
  WaitForSaverOn(*vesmar, left);
  EXPECT_FALSE(vesmar->WaitExit(kStillRunning).has_value()) << vesmar->Stderr();
  ASSERT_TRUE(session->Xdotool({"key", "x"}));
  ExpectEndsWith(*vesmar, 0);
}

TEST_F(Monitors, SigtermEndsTheSaverOnBoth) {
  auto vesmar = session->StartVesmar({"/S"});
  WaitForSaverOn(*vesmar, {kFirst, kSecond});
  vesmar->Signal(SIGTERM);
  ExpectEndsWith(*vesmar, 128 + SIGTERM);
}

TEST_F(Monitors, TheLostDisplayEndsTheSaverOnBothWithAMessage) {
  auto vesmar = session->StartVesmar({"/S"});
  WaitForSaverOn(*vesmar, {kFirst, kSecond});
  server->Kill();
  const std::optional<int> code = vesmar->WaitExit(5s);
  ASSERT_TRUE(code.has_value()) << "still running without its display";
  EXPECT_EQ(*code, 1);
  EXPECT_NE(vesmar->Stderr().find("vesmar: lost the connection to the display"), std::string::npos)
      << vesmar->Stderr();
}

// A picture that every monitor's run meets first is reported once.
TEST_F(Monitors, APictureThatCannotBeReadIsReportedOnce) {
  const std::string bad = session->Folder() + "/broken.jpg";
  std::ofstream(bad) << "not a picture";
  session->WriteSettings("[Vesmar]\nimpat=1\nnumber of images=1\norder=1\nimage#1=" + bad + "\n");
  MovePointer(100, 100);
  auto vesmar = session->StartVesmar({"/S"});
  const std::optional<Window> box = session->FindWindow("^Vesmar$");
  ASSERT_TRUE(box.has_value()) << vesmar->Stderr();
  ASSERT_TRUE(session->Xdotool({"windowfocus", "--sync", std::to_string(*box)}));
  ASSERT_TRUE(session->Xdotool({"key", "Return"}));
  ASSERT_TRUE(WaitFor([&] { return SaverWindows().size() == 2; })) << vesmar->Stderr();
  EXPECT_FALSE(vesmar->WaitExit(kStillRunning).has_value()) << vesmar->Stderr();
  const std::string err = vesmar->Stderr();
  size_t reports = 0;
  for (size_t at = err.find("vesmar: "); at != std::string::npos; at = err.find("vesmar: ", at + 1))
    ++reports;
  EXPECT_EQ(reports, 1u) << err;
  std::string out;
  session->Xdotool({"search", "--onlyvisible", "--name", "^Vesmar$"}, &out);
  EXPECT_EQ(out, "") << "a second box";
  vesmar->Signal(SIGTERM);
  ExpectEndsWith(*vesmar, 128 + SIGTERM);
}

class MonitorScreenshot : public MonitorsTest {
 protected:
  // Room beside the chooser on the second monitor.
  MonitorScreenshot() : MonitorsTest(Rect{1024, 0, 2624, 1200}) {}
};

TEST_F(MonitorScreenshot, TheSKeySavesTheMonitorUnderThePointer) {
  const Rect second = second_;
  MovePointer(second.Left + 100, 100);
  auto vesmar = session->StartVesmar({"/S"});
  WaitForSaverOn(*vesmar, {kFirst, second});
  ASSERT_TRUE(WaitFor(
      [&] { return CountPixels(server->CaptureScreen(), Middle(second, 200), IsTile) > 2000; }));
  ASSERT_TRUE(session->Xdotool({"key", "s"}));
  const std::optional<Window> dialog = session->FindWindow("^Save As$");
  ASSERT_TRUE(dialog.has_value()) << vesmar->Stderr();
  // The monitor being saved stands still while the dialog is open; the
  // other one's mosaic goes on.
  Bitmap screen;
  Rect box;
  ASSERT_TRUE(WaitFor([&] {
    box = server->FrameRect(*dialog);
    Bitmap a = server->CaptureScreen();
    std::this_thread::sleep_for(300ms);
    screen = server->CaptureScreen();
    return Same(Crop(a, second), Crop(screen, second)) && box.Width() > 100;
  }));
  EXPECT_GE(box.Left, second.Left) << "the dialog is not on the monitor it saves";

  const std::string path = session->Folder() + "/shot.bmp";
  const std::optional<Bitmap> saved = session->SaveInDialog(*dialog, path);
  ASSERT_TRUE(saved.has_value()) << "nothing was saved";
  ASSERT_EQ(saved->Width(), second.Width());
  ASSERT_EQ(saved->Height(), second.Height());
  // Outside the dialog the file holds that monitor pixel for pixel.
  const Rect dialogArea{box.Left - 8, box.Top - 8, box.Right + 8, box.Bottom + 8};
  int compared = 0;
  int differing = 0;
  for (int y = 0; y < second.Height(); ++y) {
    for (int x = 0; x < second.Width(); ++x) {
      const int sx = second.Left + x;
      const int sy = second.Top + y;
      if (sx >= dialogArea.Left && sx < dialogArea.Right && sy >= dialogArea.Top &&
          sy < dialogArea.Bottom)
        continue;
      ++compared;
      if (saved->GetPixel(x, y) != screen.GetPixel(sx, sy)) ++differing;
    }
  }
  EXPECT_GT(compared, second.Width() * second.Height() / 4);
  EXPECT_EQ(differing, 0);

  // The saver goes on on both, and the next key ends it.
  EXPECT_FALSE(vesmar->WaitExit(kStillRunning).has_value()) << vesmar->Stderr();
  WaitForSaverOn(*vesmar, {kFirst, second});
  ASSERT_TRUE(session->Xdotool({"key", "x"}));
  ExpectEndsWith(*vesmar, 0);
}

// The configuration dialog on the monitors' server.
class DialogOnMonitors : public DialogScreen {
 public:
  DialogOnMonitors(XServer& server, Session& session) : DialogScreen(server, session) {}
  using DialogScreen::Click;
  using DialogScreen::CoveredSince;
  using DialogScreen::dialog;
  using DialogScreen::Frame;
  using DialogScreen::Shot;
  using DialogScreen::WaitForDialog;
};

TEST_F(Monitors, TestFromTheDialogCoversBothAndInputOnEitherBringsTheDialogBack) {
  auto vesmar = session->StartVesmar({"/C"});
  DialogOnMonitors dialog(*server, *session);
  ASSERT_TRUE(dialog.WaitForDialog()) << vesmar->Stderr();
  const Rect frame = dialog.Frame();
  const Bitmap before = dialog.Shot(frame);
  dialog.Click(kTest);
  WaitForSaverOn(*vesmar, {kFirst, kSecond});
  EXPECT_TRUE(WaitFor([&] { return dialog.CoveredSince(frame, before); }))
      << "the dialog shows over the saver";
  ASSERT_TRUE(session->Xdotool({"key", "x"}));
  ASSERT_TRUE(WaitFor([&] { return SaverWindows().empty(); })) << "a saver window stays";
  EXPECT_TRUE(vesmar->Running());
  // Again, ended this time from the second monitor.
  dialog.Click(kTest);
  WaitForSaverOn(*vesmar, {kFirst, kSecond});
  MovePointer(kSecond.Left + 300, 300);
  ASSERT_TRUE(WaitFor([&] { return SaverWindows().empty(); })) << "a saver window stays";
  EXPECT_TRUE(vesmar->Running());
  server->RequestClose(dialog.dialog);
  ExpectEndsWith(*vesmar, 0);
}

}  // namespace
}  // namespace vesmar::xtest
