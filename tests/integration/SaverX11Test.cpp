// The real vesmar program on a private Xvfb server per test, bare or with a
// window manager: the saver window and its input (which no other program
// sees while it shows), the screenshot through the GTK save dialog, other
// keyboard layouts, the single-instance guard, the preview in a window of
// the test's own, the runs in a screen locker's window, the end on a
// signal in every state, and the starts without a display or a home.
#include <gtest/gtest.h>
#include <signal.h>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>
#include <tuple>

#include "DamagedPictures.h"
#include "XSession.h"

namespace vesmar::xtest {
namespace {

// Tests expecting the program to live wait this whole time out, as WaitExit must come back empty.
// Each such check therefore adds 1.5 s to a passing run.
constexpr auto kStillRunning = 1500ms;  // how long "keeps running" is watched
// How long a signal may take to end the program, under the sanitizers and
// parallel load.
constexpr auto kSignalDeadline = 5s;

// The window manager of a test: none, or openbox.
enum class Desktop { Bare, Openbox };

// Used as the name suffix of parameterised tests, where googletest accepts only letters, digits
// and underscores.
std::string DesktopName(Desktop d) { return d == Desktop::Openbox ? "Openbox" : "Bare"; }

// Gives a window id in the "0x..." form for --window-id. The preview arguments and
// XSCREENSAVER_WINDOW get theirs in decimal from std::to_string, so both notations are exercised.
std::string Hex(unsigned long v) {
  std::ostringstream s;
  s << "0x" << std::hex << v;
  return s.str();
}

class X11Test : public ::testing::Test {
 protected:
  explicit X11Test(const XServerOptions& options = {}) : server(options), session(server) {}

  // Waits until the screen is the saver's: grout all over, tiles at most in
  // the middle.
  void WaitForGroutScreen(Process& vesmar) {
    // A program that has already ended also satisfies the wait, so an early crash doesn't use up
    // the whole timeout. The second assertion then tells the two cases apart and prints the
    // program's error output.
    ASSERT_TRUE(WaitFor([&] {
      if (!vesmar.Running()) return true;
      const Bitmap shot = server.CaptureScreen();
      const int w = shot.Width();
      const int h = shot.Height();
      for (const Rect& corner : {Rect{0, 0, 40, 40}, Rect{w - 40, 0, w, 40}, Rect{0, h - 40, 40, h},
                                 Rect{w - 40, h - 40, w, h}}) {
        // The four corners must be solid grout, 40 * 40 = 1600 pixels each. The middle is left out
        // because tiles may already lie there by the time of the capture.
        if (CountPixels(shot, corner, IsGrout) != 40 * 40) return false;
      }
      return true;
    })) << "the screen never showed grout";
    ASSERT_TRUE(vesmar.Running()) << vesmar.Stderr();
  }

  // Waits until the saver shows and has taken the keyboard focus; its
  // window.
  Window WaitForSaverWithFocus(Process& vesmar) {
    // Painting comes first and focus second, so a key sent after this returns goes to a saver that
    // is ready for it. The function returns a value, which rules out ASSERT: without a window it
    // records a failure and returns None, and when the focus never comes it still returns the
    // window.
    WaitForGroutScreen(vesmar);
    const std::optional<Window> saver = session.FindWindow("^mainscreen$");
    EXPECT_TRUE(saver.has_value());
    if (!saver) return None;
    EXPECT_TRUE(WaitFor([&] { return server.FocusIsIn(*saver); }))
        << "the saver never took the focus";
    return *saver;
  }

  // Cancels a dialog as its close button would, asking again while it stays
  // open: a dialog that has only just appeared may miss the first request,
  // and while the chooser's completion list is up (it completes the name to
  // the folder's only entry once the folder is read) the list holds the
  // keyboard and GTK drops the request, as it would a click on the close
  // box: Escape takes the list away first, as the user would press it. It
  // is pressed only while the list shows, which has the keyboard then, so
  // that it never reaches the saver.
  void CancelDialog(Window dialog) {
    const auto open = [&] {
      return server.WindowExists(dialog) && server.ScreenRect(dialog).Width() > 1;
    };
    for (int attempt = 0; attempt < 5 && open(); ++attempt) {
      if (server.PopupShows(dialog)) {
        session.Xdotool({"key", "Escape"});
        WaitFor([&] { return !server.PopupShows(dialog); }, 3s);
      }
      server.RequestClose(dialog);
      WaitFor([&] { return !open(); }, 3s);
    }
    ASSERT_FALSE(open()) << "the dialog stays open";
  }

  // Non-grout, non-black pixels within `area` of the screen: tiles.
  int TilePixels(const Rect& area) {
    // Takes a new capture on each call, so it can be polled to watch the tiling grow. Black is
    // left out so that areas not yet painted don't count as tiles.
    const Bitmap shot = server.CaptureScreen();
    return CountPixels(shot, area, [](Colour c) { return !IsGrout(c) && !IsBlack(c); });
  }

  // The session is built from the server, so the server must stay declared first: members are
  // constructed in this order and destroyed in reverse.
  XServer server;
  Session session;
};

class Saver : public X11Test {};

TEST_F(Saver, CoversTheScreenWithGroutThenLaysTilesFromTheCentre) {
  auto vesmar = session.StartVesmar({"/S"});
  WaitForGroutScreen(*vesmar);
  const Bitmap first = server.CaptureScreen();
  // Grout covers the whole screen apart from the first tiles in the middle.
  const Rect middle{220, 140, 420, 340};
  // Grout outside the middle is the total less what lies inside it. Rect edges on the right and
  // bottom are exclusive, so the middle is 200 by 200, and 307200 - 40000 = 267200 pixels must be
  // grout. One tile pixel outside the middle makes the count fall short.
  const int outside =
      CountPixels(first, first.Bounds(), IsGrout) - CountPixels(first, middle, IsGrout);
  EXPECT_EQ(outside, 640 * 480 - 200 * 200);
  // The threshold is 5 percent of the 40000 pixels in the middle, enough to show that tiles are
  // really being laid.
  EXPECT_TRUE(WaitFor([&] { return TilePixels(middle) > 2000; })) << "no tiles were laid";
  EXPECT_TRUE(vesmar->Running());
}

TEST_F(Saver, AMoveOfFivePixelsKeepsItRunningSixEndIt) {
  // Puts the pointer at a known place before the start, so the distances below are measured from
  // (320, 240).
  ASSERT_TRUE(session.Xdotool({"mousemove", "320", "240"}));
  auto vesmar = session.StartVesmar({"/S"});
  WaitForGroutScreen(*vesmar);
  ASSERT_TRUE(session.Xdotool({"mousemove", "325", "245"}));
  // Five pixels from the start on both axes but ten from the previous position. Surviving it shows
  // that the distance is taken from where the pointer was at the start, not from the last move.
  ASSERT_TRUE(session.Xdotool({"mousemove", "315", "235"}));
  EXPECT_FALSE(vesmar->WaitExit(kStillRunning).has_value()) << "ended on a small move";
  // Six pixels from the start on the x axis and none on the y axis: one axis over the limit is
  // enough.
  ASSERT_TRUE(session.Xdotool({"mousemove", "326", "240"}));
  ExpectEndsWith(*vesmar, 0);
}

class SaverKey : public X11Test,
                 public ::testing::WithParamInterface<std::tuple<const char*, Desktop>> {
 protected:
  // The second element of the parameter decides whether a window manager runs. It is read in the
  // constructor because the server and session are set up there, before the body.
  SaverKey() : X11Test({.windowManager = std::get<1>(GetParam()) == Desktop::Openbox}) {}
};

TEST_P(SaverKey, EndsTheSaverAndNeverReachesTheWindowThatHadTheFocus) {
  // Must come before the saver starts: this window holds the focus the saver takes over, so a key
  // the saver failed to swallow would be counted here.
  const Window terminal = session.CreateFocusedWindow();
  auto vesmar = session.StartVesmar({"/S"});
  WaitForSaverWithFocus(*vesmar);
  ASSERT_TRUE(session.Xdotool({"key", std::get<0>(GetParam())}));
  ExpectEndsWith(*vesmar, 0);
  // Counted after the program has ended, so a press handed back to the old focus window during
  // shutdown is caught as well.
  EXPECT_EQ(server.KeyPressesReceived(terminal), 0);
}

// Six keys on two desktops make twelve runs. Shift_L is among them because a modifier pressed
// alone must end the saver too.
INSTANTIATE_TEST_SUITE_P(Keys, SaverKey,
                         ::testing::Combine(::testing::Values("x", "Escape", "F4", "space",
                                                              "Shift_L", "Return"),
                                            ::testing::Values(Desktop::Bare, Desktop::Openbox)));

class KeyboardLayout : public X11Test,
                       public ::testing::WithParamInterface<std::tuple<const char*, int>> {};

// The key in the S position of a Cyrillic layout, with a Latin layout
// loaded beside it, saves the screen; the other keys still end the saver.
TEST_P(KeyboardLayout, TheKeyInTheSPositionSavesAndOthersEnd) {
  const char* layout = std::get<0>(GetParam());
  const int group = std::get<1>(GetParam());
  Process setxkbmap({"setxkbmap", "-display", server.Name(), "-layout", layout},
                    session.Environment(), session.Folder() + "/setxkbmap");
  ASSERT_EQ(setxkbmap.WaitExit(), 0) << setxkbmap.Stderr();
  if (group > 0) {
    ASSERT_TRUE(XkbLockGroup(server.X(), XkbUseCoreKbd, static_cast<unsigned>(group)));
    XkbStateRec state{};
    ASSERT_TRUE(WaitFor([&] {
      XkbGetState(server.X(), XkbUseCoreKbd, &state);
      return state.group == group;
    }));
  }
  auto vesmar = session.StartVesmar({"/S"});
  WaitForSaverWithFocus(*vesmar);
  ASSERT_TRUE(session.Xdotool({"key", "Cyrillic_yeru"}));
  const std::optional<Window> dialog = session.FindWindow("^Save As$");
  ASSERT_TRUE(dialog.has_value()) << vesmar->Stderr();
  CancelDialog(*dialog);
  EXPECT_FALSE(vesmar->WaitExit(kStillRunning).has_value()) << vesmar->Stderr();
  WaitForSaverWithFocus(*vesmar);
  ASSERT_TRUE(session.Xdotool({"key", "Cyrillic_ve"}));  // the D position
  ExpectEndsWith(*vesmar, 0);
}

INSTANTIATE_TEST_SUITE_P(Layouts, KeyboardLayout,
                         ::testing::Values(std::make_tuple("ru,us", 0),
                                           std::make_tuple("us,ru", 1)));

// A layout loaded while the saver runs is the one its keys are read with:
// Dvorak puts S where US has the semicolon.
TEST_F(Saver, ALayoutLoadedWhileItRunsNamesTheKeys) {
  auto vesmar = session.StartVesmar({"/S"});
  WaitForSaverWithFocus(*vesmar);
  Process setxkbmap({"setxkbmap", "-display", server.Name(), "-layout", "us", "-variant", "dvorak"},
                    session.Environment(), session.Folder() + "/setxkbmap");
  ASSERT_EQ(setxkbmap.WaitExit(), 0) << setxkbmap.Stderr();
  ASSERT_TRUE(session.Xdotool({"key", "s"}));
  const std::optional<Window> dialog = session.FindWindow("^Save As$");
  ASSERT_TRUE(dialog.has_value()) << vesmar->Stderr();
  CancelDialog(*dialog);
  EXPECT_FALSE(vesmar->WaitExit(kStillRunning).has_value()) << vesmar->Stderr();
  WaitForSaverWithFocus(*vesmar);
  ASSERT_TRUE(session.Xdotool({"key", "x"}));
  ExpectEndsWith(*vesmar, 0);
}

TEST_F(Saver, AButtonPressEndsIt) {
  auto vesmar = session.StartVesmar({"/S"});
  WaitForGroutScreen(*vesmar);
  ASSERT_TRUE(session.Xdotool({"click", "1"}));
  ExpectEndsWith(*vesmar, 0);
}

class OnADesktop : public X11Test, public ::testing::WithParamInterface<Desktop> {
 protected:
  OnADesktop() : X11Test({.windowManager = GetParam() == Desktop::Openbox}) {}
};

TEST_P(OnADesktop, AnotherWindowTakingTheFocusEndsTheSaver) {
  auto vesmar = session.StartVesmar({"/S"});
  WaitForSaverWithFocus(*vesmar);
  // The watch comes before the other window takes the focus. Focus changes from the saver's own
  // start have passed by then, so the end below can be put down to the other window.
  EXPECT_FALSE(vesmar->WaitExit(kStillRunning).has_value()) << "ended by its own activation";
  const Window other = server.CreateWindow(0, 0, 50, 50);
  XSetInputFocus(server.X(), other, RevertToParent, CurrentTime);
  // Xlib buffers requests. XSync sends them and waits until the server has handled them, so the
  // focus has moved before the test starts waiting for the end.
  XSync(server.X(), False);
  ExpectEndsWith(*vesmar, 0);
}

// What a window manager and a task bar read of the saver's window: full
// screen above other windows, out of the task bar and the pager, with a
// name and a class; and it covers the screen, on top of a window that
// had the focus.
TEST_P(OnADesktop, TheSaverWindowIsFullScreenAboveOthersAndOutOfTheTaskBar) {
  session.CreateFocusedWindow();
  auto vesmar = session.StartVesmar({"/S"});
  const Window saver = WaitForSaverWithFocus(*vesmar);
  Display* x = server.X();
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  ASSERT_EQ(XGetWindowProperty(x, saver, XInternAtom(x, "_NET_WM_STATE", False), 0, 64, False,
                               XA_ATOM, &type, &format, &count, &after, &data),
            Success);
  std::vector<std::string> states;
  for (unsigned long i = 0; i < count; ++i) {
    char* name = XGetAtomName(x, reinterpret_cast<Atom*>(data)[i]);
    states.emplace_back(name);
    XFree(name);
  }
  if (data != nullptr) XFree(data);
  for (const char* wanted : {"_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_ABOVE",
                             "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
    EXPECT_NE(std::find(states.begin(), states.end(), wanted), states.end()) << wanted;
  }
  XClassHint hint{};
  ASSERT_TRUE(XGetClassHint(x, saver, &hint));
  EXPECT_STREQ(hint.res_name, "vesmar");
  EXPECT_STREQ(hint.res_class, "Vesmar");
  XFree(hint.res_name);
  XFree(hint.res_class);
  const Rect frame = server.FrameRect(saver);
  EXPECT_EQ(frame, (Rect{0, 0, 640, 480}));
  EXPECT_EQ(CountPixels(server.CaptureScreen(), Rect{0, 0, 50, 50}, IsGrout), 50 * 50)
      << "the window that had the focus shows over the saver";
  ASSERT_TRUE(session.Xdotool({"key", "x"}));
  ExpectEndsWith(*vesmar, 0);
}

// As found: the box of a damaged picture froze the saver until someone
// answered it. The timer goes on while the box is up: the screen is drawn
// on, the pattern ends and the next picture comes, and a second damaged
// picture meanwhile opens no second box.
TEST_P(OnADesktop, ADamagedPicturesBoxLeavesTheSaverDrawing) {
  const DamagedPictures pictures(session.Folder());
  const std::string& first = pictures.first;
  const std::string& second = pictures.second;
  session.WriteSettings("[Vesmar]\nspeed=12\nsize=24\nimpat=1\norder=0\nnumber of images=3\n" +
                        ("image#1=" + pictures.good) + "\nimage#2=" + first +
                        "\nimage#3=" + second + "\n");
  auto vesmar = session.StartVesmar({"/S"});
  WaitForSaverWithFocus(*vesmar);
  const std::optional<Window> box = session.FindWindow("^Vesmar$");
  ASSERT_TRUE(box.has_value()) << vesmar->Stderr();
  EXPECT_NE(vesmar->Stderr().find(first), std::string::npos) << vesmar->Stderr();
  const Rect boxArea = server.FrameRect(*box);
  const Bitmap atOpening = server.CaptureScreen();

  // A whole pattern later the timer has met the second damaged picture.
  ASSERT_TRUE(WaitFor([&] { return vesmar->Stderr().find(second) != std::string::npos; }, 180s))
      << vesmar->Stderr();
  EXPECT_TRUE(server.WindowExists(*box));
  std::string boxes;
  ASSERT_TRUE(session.Xdotool({"search", "--onlyvisible", "--name", "^Vesmar$"}, &boxes));
  EXPECT_EQ(boxes, std::to_string(*box) + "\n") << "a second box";
  const Bitmap later = server.CaptureScreen();
  int changed = 0;
  for (int y = 0; y < later.Height(); ++y) {
    for (int x = 0; x < later.Width(); ++x) {
      const bool underBox =
          x >= boxArea.Left && x < boxArea.Right && y >= boxArea.Top && y < boxArea.Bottom;
      if (!underBox && later.GetPixel(x, y) != atOpening.GetPixel(x, y)) ++changed;
    }
  }
  EXPECT_GT(changed, 10000) << "the screen stood still around the box";

  // Answered, the box goes and the saver runs on until a key ends it.
  ASSERT_TRUE(session.Xdotool({"windowfocus", "--sync", std::to_string(*box)}));
  ASSERT_TRUE(session.Xdotool({"key", "Return"}));
  ASSERT_TRUE(WaitFor([&] {
    return !session.Xdotool({"search", "--onlyvisible", "--name", "^Vesmar$"});
  }));
  EXPECT_FALSE(vesmar->WaitExit(kStillRunning).has_value()) << vesmar->Stderr();
  WaitForSaverWithFocus(*vesmar);
  ASSERT_TRUE(session.Xdotool({"key", "x"}));
  ExpectEndsWith(*vesmar, 0);
}

INSTANTIATE_TEST_SUITE_P(Desktops, OnADesktop, ::testing::Values(Desktop::Bare, Desktop::Openbox),
                         [](const auto& info) { return DesktopName(info.param); });

TEST_F(Saver, TakesTheKeyboardOnceAnotherProgramLetsItGo) {
  Display* x = server.X();
  // The test's own connection holds the keyboard before the program starts, which makes the
  // saver's first grab fail.
  ASSERT_EQ(XGrabKeyboard(x, server.Root(), False, GrabModeAsync, GrabModeAsync, CurrentTime),
            GrabSuccess);
  XSync(x, False);
  auto vesmar = session.StartVesmar({"/S"});
  // Shown and painted: its first try for the keyboard has failed.
  WaitForGroutScreen(*vesmar);
  XUngrabKeyboard(x, CurrentTime);
  XSync(x, False);
  EXPECT_TRUE(WaitFor([&] {
    // The grab serves as a probe: AlreadyGrabbed means that another client, here the saver, holds
    // the keyboard. When the probe succeeds it lets go at once, and the XSync delivers the release
    // before the next poll, otherwise the probe itself would keep the saver out.
    const int status =
        XGrabKeyboard(x, server.Root(), False, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (status == GrabSuccess) XUngrabKeyboard(x, CurrentTime);
    XSync(x, False);
    return status == AlreadyGrabbed;
  })) << "the saver never took the keyboard";
  ASSERT_TRUE(session.Xdotool({"key", "x"}));
  ExpectEndsWith(*vesmar, 0);
}

TEST_F(Saver, ASecondSaverEndsAtOnceShowingNothingAndSaysWhy) {
  auto first = session.StartVesmar({"/S"});
  WaitForGroutScreen(*first);
  const Bitmap before = server.CaptureScreen();
  auto second = session.StartVesmar({"/s"});
  ExpectEndsWith(*second, 0);
  EXPECT_EQ(second->Stderr(), "vesmar: Vesmar's saver or settings dialog already runs on display " +
                                  server.Name() + "; this one ends.\n");
  EXPECT_TRUE(first->Running());
  // Only the first saver's window is on the screen.
  int mapped = 0;
  for (const Window child : server.Children(server.Root())) {
    XWindowAttributes a{};
    if (XGetWindowAttributes(server.X(), child, &a) && a.map_state == IsViewable) ++mapped;
  }
  EXPECT_EQ(mapped, 1);
}

class Screenshot : public X11Test, public ::testing::WithParamInterface<Desktop> {
 protected:
  // Room beside the chooser, which is about 1100 by 820 pixels on a screen
  // without a window manager.
  Screenshot()
      : X11Test({.width = 1600, .height = 1200, .windowManager = GetParam() == Desktop::Openbox}) {}
};

TEST_P(Screenshot, TheSKeySavesWhatTheScreenShowsAndTheSaverRunsOn) {
  // Holds the focus before the saver starts, and at the end shows whether the s or x key slipped
  // through to it.
  const Window terminal = session.CreateFocusedWindow();
  auto vesmar = session.StartVesmar({"/S"});
  WaitForSaverWithFocus(*vesmar);
  // A 400 by 400 area around the screen's centre at (800, 600), where tiling begins. Waiting for
  // tiles there makes sure the picture to be saved holds more than plain grout.
  const Rect middle{600, 400, 1000, 800};
  ASSERT_TRUE(WaitFor([&] { return TilePixels(middle) > 2000; }));
  ASSERT_TRUE(session.Xdotool({"key", "s"}));
  const std::optional<Window> dialog = session.FindWindow("^Save As$");
  ASSERT_TRUE(dialog.has_value()) << "no save dialog";
  // The timer is off while the dialog is open: the screen stands still.
  Bitmap screen;
  Rect box;
  // Repeats until two captures 300 ms apart are identical, so the dialog has finished drawing too.
  // The frame is read anew in each round, which keeps box and screen from the same settled moment;
  // both are needed for the comparison below.
  ASSERT_TRUE(WaitFor([&] {
    box = server.FrameRect(*dialog);
    Bitmap a = server.CaptureScreen();
    std::this_thread::sleep_for(300ms);
    Bitmap b = server.CaptureScreen();
    // Compares the pixels as one block of RowBytes() * Height() bytes from the first row. Both
    // captures are of the same screen, so their layouts match.
    const bool still =
        std::equal(a.ScanLine(0), a.ScanLine(0) + a.RowBytes() * a.Height(), b.ScanLine(0));
    screen = std::move(b);
    return still;
  }));
  EXPECT_TRUE(vesmar->Running());

  const std::string path = session.Folder() + "/shot.bmp";
  const std::optional<Bitmap> saved = session.SaveInDialog(*dialog, path);
  ASSERT_TRUE(saved.has_value()) << "nothing was saved";
  ASSERT_EQ(saved->Width(), 1600);
  ASSERT_EQ(saved->Height(), 1200);
  // Outside the dialog the file holds the screen pixel for pixel.
  const Rect dialogArea{box.Left - 8, box.Top - 8, box.Right + 8, box.Bottom + 8};
  // Counts the pixels really compared, so that a dialog filling the screen can't make the test
  // pass with nothing checked. A chooser of 1100 by 820 with the margin of 8 covers 1116 * 836 =
  // 932976 of 1920000 pixels and leaves 987024, well over the 480000 asked for.
  int compared = 0;
  int differing = 0;
  for (int y = 0; y < 1200; ++y) {
    for (int x = 0; x < 1600; ++x) {
      if (x >= dialogArea.Left && x < dialogArea.Right && y >= dialogArea.Top &&
          y < dialogArea.Bottom)
        continue;
      ++compared;
      if (saved->GetPixel(x, y) != screen.GetPixel(x, y)) ++differing;
    }
  }
  EXPECT_GT(compared, 1600 * 1200 / 4)
      << box.Left << "," << box.Top << " " << box.Right << "," << box.Bottom;
  EXPECT_EQ(differing, 0);
  // The loop skips whatever part of the middle lies behind the dialog, so the saved picture is
  // checked there for tiles on its own.
  EXPECT_GT(CountPixels(*saved, middle, [](Colour c) { return !IsGrout(c) && !IsBlack(c); }), 2000);

  // The saver goes on with the keyboard back, and ends on the next key.
  EXPECT_FALSE(vesmar->WaitExit(kStillRunning).has_value()) << vesmar->Stderr();
  WaitForSaverWithFocus(*vesmar);
  ASSERT_TRUE(session.Xdotool({"key", "x"}));
  ExpectEndsWith(*vesmar, 0);
  EXPECT_EQ(server.KeyPressesReceived(terminal), 0);
}

INSTANTIATE_TEST_SUITE_P(Desktops, Screenshot, ::testing::Values(Desktop::Bare, Desktop::Openbox),
                         [](const auto& info) { return DesktopName(info.param); });

class SaveDialog : public X11Test, public ::testing::WithParamInterface<Desktop> {
 protected:
  // This screen is 720 pixels high, lower than the roughly 820 the chooser takes where it has
  // room, so the dialog has to be held to the screen's size.
  SaveDialog()
      : X11Test({.width = 1280, .height = 720, .windowManager = GetParam() == Desktop::Openbox}) {}
};

TEST_P(SaveDialog, FitsTheScreen) {
  auto vesmar = session.StartVesmar({"/S"});
  WaitForSaverWithFocus(*vesmar);
  ASSERT_TRUE(session.Xdotool({"key", "s"}));
  const std::optional<Window> dialog = session.FindWindow("^Save As$");
  ASSERT_TRUE(dialog.has_value()) << vesmar->Stderr();
  // Its place once it has settled (a window manager may move it first).
  Rect frame;
  ASSERT_TRUE(WaitFor([&] {
    const Rect before = server.FrameRect(*dialog);
    std::this_thread::sleep_for(200ms);
    frame = server.FrameRect(*dialog);
    return frame.Width() > 100 && frame.Left == before.Left && frame.Top == before.Top &&
           frame.Right == before.Right && frame.Bottom == before.Bottom;
  }));
  EXPECT_GE(frame.Left, 0);
  EXPECT_GE(frame.Top, 0);
  EXPECT_LE(frame.Right, 1280);
  EXPECT_LE(frame.Bottom, 720);
  // It belongs to the saver's window, over which a window manager keeps it.
  const std::optional<Window> saver = session.FindWindow("^mainscreen$");
  ASSERT_TRUE(saver.has_value());
  Window owner = None;
  EXPECT_TRUE(XGetTransientForHint(server.X(), *dialog, &owner));
  EXPECT_EQ(owner, *saver);
  CancelDialog(*dialog);
  WaitForSaverWithFocus(*vesmar);
  ASSERT_TRUE(session.Xdotool({"key", "x"}));
  ExpectEndsWith(*vesmar, 0);
}

TEST_P(SaveDialog, OpensInThePicturesFolderElseInTheHome) {
  const std::string home = session.Folder();
  struct Case {
    const char* userDirs;  // the user-dirs file; null: none
    std::string folder;
  };
  std::filesystem::create_directories(home + "/Bilder");
  std::filesystem::create_directories(home + "/config");
  const Case cases[] = {
      {"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n", home + "/Bilder"},
      {nullptr, home}};
  for (const Case& c : cases) {
    const std::string userDirs = home + "/config/user-dirs.dirs";
    std::filesystem::remove(userDirs);
    if (c.userDirs) std::ofstream(userDirs) << c.userDirs;
    auto vesmar = session.StartVesmar({"/S"});
    WaitForSaverWithFocus(*vesmar);
    ASSERT_TRUE(session.Xdotool({"key", "s"}));
    const std::optional<Window> dialog = session.FindWindow("^Save As$");
    ASSERT_TRUE(dialog.has_value()) << vesmar->Stderr();
    // A bare name lands in the folder the dialog opened in.
    const std::string path = c.folder + "/shot.bmp";
    EXPECT_TRUE(session.SaveInDialog(*dialog, path, "shot.bmp").has_value()) << path;
    WaitForSaverWithFocus(*vesmar);
    ASSERT_TRUE(session.Xdotool({"key", "x"}));
    ExpectEndsWith(*vesmar, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Desktops, SaveDialog, ::testing::Values(Desktop::Bare, Desktop::Openbox),
                         [](const auto& info) { return DesktopName(info.param); });

class PreviewRun : public X11Test {};

TEST_F(PreviewRun, GrowsBevelledCellsFromTheCentreAndEndsWithTheWindow) {
  // 152 by 112 pixels hold 38 by 28 cells of 4 pixels, the grid the bevel check walks further
  // down.
  const Window box = server.CreateWindow(40, 30, 152, 112);
  auto vesmar = session.StartVesmar({"/p", std::to_string(box)});
  // The first cells appear in the middle while the corners are still dark.
  Bitmap shot;
  // The capture that first shows a lit pixel in the middle is kept in shot, and the corner checks
  // use that same picture. A new capture could show a later stage with the corners already filled.
  ASSERT_TRUE(WaitFor([&] {
    shot = server.Capture(box);
    return CountPixels(shot, Rect{68, 48, 84, 64}, [](Colour c) { return !IsBlack(c); }) > 0;
  })) << vesmar->Stderr();
  EXPECT_EQ(CountPixels(shot, Rect{0, 0, 16, 16}, IsBlack), 256);
  EXPECT_EQ(CountPixels(shot, Rect{136, 96, 152, 112}, IsBlack), 256);
  // Then the whole box; each cell lighter at its top left than at its
  // bottom right.
  ASSERT_TRUE(WaitFor([&] {
    shot = server.Capture(box);
    // Less than one percent may still be black: 152 * 112 / 100 = 170 pixels.
    return CountPixels(shot, shot.Bounds(), IsBlack) < 152 * 112 / 100;
  }));
  int bevelled = 0;
  for (int y = 0; y + 4 <= 112; y += 4) {
    for (int x = 0; x + 4 <= 152; x += 4) {
      const Colour tl = shot.GetPixel(x, y);
      const Colour br = shot.GetPixel(x + 3, y + 3);
      // The comparison adds 1 for a cell whose first pixel is brighter, by the sum of red, green
      // and blue, than its last one at (x + 3, y + 3).
      bevelled += RedOf(tl) + GreenOf(tl) + BlueOf(tl) > RedOf(br) + GreenOf(br) + BlueOf(br);
    }
  }
  // Asks for more than nine tenths of the 38 * 28 = 1064 cells, that is over 957, which leaves
  // room for cells that don't show the difference.
  EXPECT_GT(bevelled, 38 * 28 * 9 / 10);
  XDestroyWindow(server.X(), box);
  XSync(server.X(), False);
  ExpectEndsWith(*vesmar, 0);
}

TEST_F(PreviewRun, EndsWhenTheWindowIsHidden) {
  const Window box = server.CreateWindow(0, 0, 100, 80);
  auto vesmar = session.StartVesmar({"/P", std::to_string(box)});
  // Waits until the preview is drawing, so the exit below comes from hiding the window and not
  // from a start that failed.
  ASSERT_TRUE(WaitFor([&] {
    return CountPixels(server.Capture(box), Rect{40, 30, 60, 50},
                       [](Colour c) { return !IsBlack(c); }) > 0;
  }));
  XUnmapWindow(server.X(), box);
  XSync(server.X(), False);
  ExpectEndsWith(*vesmar, 0);
}

// A box in a parent that is not mapped is mapped itself, but cannot be seen.
TEST_F(PreviewRun, InAParentThatIsNotMappedNeverStartsAndEnds) {
  Display* x = server.X();
  const int screen = DefaultScreen(x);
  // The parent is created but never mapped. Mapping the box alone leaves it in the state
  // IsUnviewable, which differs from a window that isn't mapped at all.
  const Window parent = XCreateSimpleWindow(x, server.Root(), 40, 30, 200, 150, 0,
                                            BlackPixel(x, screen), BlackPixel(x, screen));
  const Window box = XCreateSimpleWindow(x, parent, 10, 10, 152, 112, 0, BlackPixel(x, screen),
                                         BlackPixel(x, screen));
  XMapWindow(x, box);
  XSync(x, False);
  auto vesmar = session.StartVesmar({"/p", std::to_string(box)});
  const std::optional<int> code = vesmar->WaitExit(30s);
  ASSERT_TRUE(code.has_value()) << "the preview runs in a window nobody can see";
  EXPECT_EQ(*code, 0) << vesmar->Stderr();
}

TEST_F(PreviewRun, EndsWhenAParentOfTheWindowIsHidden) {
  const Window parent = server.CreateWindow(20, 20, 300, 200);
  const int screen = DefaultScreen(server.X());
  const Window box =
      XCreateSimpleWindow(server.X(), parent, 10, 10, 100, 80, 0, BlackPixel(server.X(), screen),
                          BlackPixel(server.X(), screen));
  XMapWindow(server.X(), box);
  XSync(server.X(), False);
  auto vesmar = session.StartVesmar({"/P", std::to_string(box)});
  ASSERT_TRUE(WaitFor([&] {
    return CountPixels(server.Capture(box), Rect{40, 30, 60, 50},
                       [](Colour c) { return !IsBlack(c); }) > 0;
  })) << vesmar->Stderr();
  // Unmapping the parent leaves the box itself mapped and sends no UnmapNotify for it, so the
  // program has to notice the loss of visibility in another way than in the test above.
  XUnmapWindow(server.X(), parent);
  XSync(server.X(), False);
  ExpectEndsWith(*vesmar, 0);
}

TEST_F(PreviewRun, OfAWindowThatDoesNotExistEndsWithinSeconds) {
  // Makes sure the number doesn't happen to belong to a real window on this server.
  ASSERT_FALSE(server.WindowExists(12345));
  auto vesmar = session.StartVesmar({"/P", "12345"});
  const std::optional<int> code = vesmar->WaitExit(20s);
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 0);
}

TEST_F(PreviewRun, OfAWindowThatIsNeverMappedEndsWithinSeconds) {
  const int screen = DefaultScreen(server.X());
  const Window hidden =
      XCreateSimpleWindow(server.X(), server.Root(), 0, 0, 50, 50, 0,
                          BlackPixel(server.X(), screen), BlackPixel(server.X(), screen));
  XSync(server.X(), False);
  auto vesmar = session.StartVesmar({"/P", std::to_string(hidden)});
  const std::optional<int> code = vesmar->WaitExit(30s);
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 0);
}

// The first picture that cannot be read ends the preview, and the run with
// exit code 1 and the error on standard error; no box opens once the run
// is over, so no toolkit starts for one.
TEST_F(PreviewRun, ADamagedFirstPictureEndsItWithTheErrorAndStartsNoToolkit) {
  const DamagedPictures pictures(session.Folder());
  session.WriteSettings("[Vesmar]\nimpat=1\nnumber of images=1\nimage#1=" + pictures.first + "\n");
  const Window box = server.CreateWindow(40, 30, 152, 112);
  auto vesmar =
      session.StartVesmar({"/p", std::to_string(box)}, {"GTK_MODULES=vesmar-no-such-module"});
  ExpectEndsWith(*vesmar, 1);
  EXPECT_NE(vesmar->Stderr().find("vesmar: Cannot read the JPEG picture \"" + pictures.first),
            std::string::npos)
      << vesmar->Stderr();
  EXPECT_EQ(vesmar->Stderr().find("vesmar-no-such-module"), std::string::npos) << vesmar->Stderr();
}

TEST_F(PreviewRun, WithoutAWindowNumberReportsTheConversionErrorAndFails) {
  auto vesmar = session.StartVesmar({"/P"});
  const std::optional<Window> box = session.FindWindow("^Application Error$");
  ASSERT_TRUE(box.has_value()) << vesmar->Stderr();
  // The missing argument is treated as an empty number, hence the empty quotes in the message.
  EXPECT_NE(vesmar->Stderr().find("'' is not a valid integer value"), std::string::npos)
      << vesmar->Stderr();
  // There is no window manager here to give the box the focus, and a typed key goes to the window
  // that has it, so the focus is set before Return is sent.
  ASSERT_TRUE(session.Xdotool({"windowfocus", "--sync", std::to_string(*box)}));
  ASSERT_TRUE(session.Xdotool({"key", "Return"}));
  ExpectEndsWith(*vesmar, 1);
}

// Only the first argument chooses the mode: the lockers' options after it
// are just further arguments.
TEST_F(X11Test, LockerOptionsAfterTheModeAreIgnored) {
  auto configure = session.StartVesmar({"/c", "-root"});
  const std::optional<Window> dialog = session.FindWindow("^Vesmar v1.1b$");
  ASSERT_TRUE(dialog.has_value()) << configure->Stderr();
  // No grout in the corner: "-root" after "/c" didn't turn the run into a saver on the root
  // window.
  EXPECT_EQ(CountPixels(server.CaptureScreen(), Rect{0, 0, 40, 40}, IsGrout), 0);
  server.RequestClose(*dialog);
  ExpectEndsWith(*configure, 0);

  const Window preview = server.CreateWindow(200, 150, 100, 80);
  auto vesmar = session.StartVesmar({"/p", std::to_string(preview), "--root"});
  ASSERT_TRUE(WaitFor([&] {
    return CountPixels(server.Capture(preview), Rect{40, 30, 60, 50},
                       [](Colour c) { return !IsBlack(c); }) > 0;
  })) << vesmar->Stderr();
  // The strip above the preview, which starts at y = 150, must be entirely black. Coloured pixels
  // there would mean that "--root" had been obeyed.
  EXPECT_EQ(CountPixels(server.CaptureScreen(), Rect{0, 0, 640, 100},
                        [](Colour c) { return !IsBlack(c); }),
            0);
  XDestroyWindow(server.X(), preview);
  XSync(server.X(), False);
  ExpectEndsWith(*vesmar, 0);

  // "--window-id" stands last and has no value. Were it read as an option it would have no number
  // to use, so the normal run and the empty error output show that it is ignored.
  auto saver = session.StartVesmar({"/s", "x", "--window-id"});
  WaitForSaverWithFocus(*saver);
  ASSERT_TRUE(session.Xdotool({"key", "x"}));
  ExpectEndsWith(*saver, 0);
  EXPECT_EQ(saver->Stderr(), "");
}

TEST_F(X11Test, WithoutAHomeTheSaverRunsOnTheDefaults) {
  auto vesmar = session.StartVesmar({"/S"}, {"HOME", "XDG_CONFIG_HOME"});
  WaitForSaverWithFocus(*vesmar);
  ASSERT_TRUE(session.Xdotool({"key", "x"}));
  ExpectEndsWith(*vesmar, 0);
  EXPECT_EQ(vesmar->Stderr(), "");
}

class LowColour : public X11Test {
 protected:
  // Eight bits per pixel give 2^8 = 256 colours, the highest depth the program's message still
  // refuses.
  LowColour() : X11Test({.depth = 8}) {}
};

TEST_F(LowColour, TheRefusalIsPrintedAsWell) {
  auto vesmar = session.StartVesmar({"/S"});
  // The text is awaited while the message box is still open, so it has to be printed without
  // waiting for the user's answer.
  ASSERT_TRUE(WaitFor([&] {
    return vesmar->Stderr().find(
               "Your screen is set at 256 colours (or less).\n"
               "This saver only works at hi- or true-color.") != std::string::npos;
  })) << vesmar->Stderr();
  const std::optional<Window> box = session.FindWindow("^vesmar$");
  ASSERT_TRUE(box.has_value());
  ASSERT_TRUE(session.Xdotool({"windowfocus", "--sync", std::to_string(*box)}));
  ASSERT_TRUE(session.Xdotool({"key", "Return"}));
  // The refusal ends with 0, unlike the conversion error of the preview, which ends with 1.
  ExpectEndsWith(*vesmar, 0);
}

// A locker or session manager that asks the program to end gets that at
// once, whatever it shows, and sees it end by the signal it sent.
enum class Showing { Saver, SaveDialog, ErrorBox };

struct SignalCase {
  Showing showing;
  int signal;
};

class EndOnSignal : public X11Test, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(EndOnSignal, InEveryState) {
  const auto [showing, signal] = GetParam();
  std::unique_ptr<Process> vesmar;
  // Each branch waits until its window is really there before the signal is sent. Otherwise the
  // signal could arrive during the start and the state under test would never be reached.
  if (showing == Showing::ErrorBox) {
    vesmar = session.StartVesmar({"/P"});
    ASSERT_TRUE(session.FindWindow("^Application Error$").has_value()) << vesmar->Stderr();
  } else {
    vesmar = session.StartVesmar({"/S"});
    WaitForSaverWithFocus(*vesmar);
    if (showing == Showing::SaveDialog) {
      ASSERT_TRUE(session.Xdotool({"key", "s"}));
      ASSERT_TRUE(session.FindWindow("^Save As$").has_value()) << vesmar->Stderr();
    }
  }
  vesmar->Signal(signal);
  const std::optional<int> code = vesmar->WaitExit(kSignalDeadline);
  ASSERT_TRUE(code.has_value()) << "still running after the signal";
  // An end by a signal is expected as 128 plus its number: SIGTERM is 15, which gives 143, and
  // SIGINT is 2, which gives 130.
  EXPECT_EQ(*code, 128 + signal) << vesmar->Stderr();
}

INSTANTIATE_TEST_SUITE_P(States, EndOnSignal,
                         ::testing::Values(SignalCase{Showing::Saver, SIGTERM},
                                           SignalCase{Showing::Saver, SIGINT},
                                           SignalCase{Showing::Saver, SIGHUP},
                                           SignalCase{Showing::SaveDialog, SIGTERM},
                                           SignalCase{Showing::ErrorBox, SIGTERM}));

// The display going away ends every mode with a plain message, not a
// toolkit's fatal error and not a hang.
class LostDisplay : public X11Test, public ::testing::WithParamInterface<const char*> {};

TEST_P(LostDisplay, EndsTheRunWithAMessage) {
  std::unique_ptr<Process> vesmar;
  const std::string mode = GetParam();
  if (mode == "/S") {
    vesmar = session.StartVesmar({"/S"});
    WaitForSaverWithFocus(*vesmar);
  } else if (mode == "/P") {
    const Window box = server.CreateWindow(0, 0, 100, 80);
    vesmar = session.StartVesmar({"/P", std::to_string(box)});
    ASSERT_TRUE(WaitFor([&] {
      return CountPixels(server.Capture(box), Rect{40, 30, 60, 50},
                         [](Colour c) { return !IsBlack(c); }) > 0;
    })) << vesmar->Stderr();
  } else if (mode == "--root") {
    vesmar = session.StartVesmar({"--root"});
    ASSERT_TRUE(WaitFor([&] {
      return CountPixels(server.CaptureScreen(), Rect{0, 0, 640, 480}, IsGrout) > 640 * 480 / 2;
    })) << vesmar->Stderr();
  } else {
    vesmar = session.StartVesmar({"/C"});
    ASSERT_TRUE(session.FindWindow("^Vesmar v1.1b$").has_value()) << vesmar->Stderr();
  }
  server.Kill();
  const std::optional<int> code = vesmar->WaitExit(kSignalDeadline);
  ASSERT_TRUE(code.has_value()) << "still running without its display";
  EXPECT_EQ(*code, 1);
  EXPECT_NE(vesmar->Stderr().find("vesmar: lost the connection to the display"), std::string::npos)
      << vesmar->Stderr();
}

INSTANTIATE_TEST_SUITE_P(Modes, LostDisplay, ::testing::Values("/S", "/P", "/C", "--root"),
                         [](const auto& info) {
                           return std::string(info.param[0] == '/' ? info.param + 1 : "Root");
                         });

TEST_F(X11Test, ChangePasswordEndsSilently) {
  auto vesmar = session.StartVesmar({"/a", "1234"});
  ExpectEndsWith(*vesmar, 0);
  EXPECT_EQ(vesmar->Stderr(), "");
}

class LockerWindow : public X11Test {};

TEST_F(LockerWindow, WindowIdDrawsIntoItFollowsItsSizeIgnoresInputAndEndsOnSigterm) {
  const Window w = server.CreateWindow(20, 20, 320, 240);
  auto vesmar = session.StartVesmar({"--window-id", Hex(w)});
  // More than half of the window, 38400 of 76800 pixels, has to be grout. Full cover isn't asked
  // for because tiles may already lie on part of it.
  ASSERT_TRUE(WaitFor([&] {
    return CountPixels(server.Capture(w), Rect{0, 0, 320, 240}, IsGrout) > 320 * 240 / 2;
  })) << vesmar->Stderr();
  // Input belongs to the locker.
  ASSERT_TRUE(session.Xdotool({"mousemove", "100", "100"}));
  // A move of 100 pixels, far over the limit of five, and then a key: either would end the saver
  // in its own window, so surviving both shows that input is ignored here.
  ASSERT_TRUE(session.Xdotool({"mousemove", "200", "200"}));
  ASSERT_TRUE(session.Xdotool({"key", "x"}));
  EXPECT_FALSE(vesmar->WaitExit(kStillRunning).has_value());
  // A larger window is covered anew.
  XResizeWindow(server.X(), w, 480, 400);
  XSync(server.X(), False);
  EXPECT_TRUE(WaitFor([&] {
    // The lower right corner of the new size lies wholly outside the old 320 by 240, so 80 * 80 =
    // 6400 grout pixels can come only from painting after the resize.
    return CountPixels(server.Capture(w), Rect{400, 320, 480, 400}, IsGrout) == 80 * 80;
  }));
  vesmar->Signal(SIGTERM);
  ExpectEndsWith(*vesmar, 128 + SIGTERM);
}

// XScreenSaver's settings tool passes both; the window id wins.
TEST_F(LockerWindow, AWindowIdAfterRootWinsOverTheRootAndTheEnvironment) {
  const Window w = server.CreateWindow(20, 20, 200, 150);
  const Window other = server.CreateWindow(300, 200, 200, 150);
  // Three targets compete: the root, the window named in the environment and the one given by id.
  // The checks below look for grout in each of them.
  auto vesmar = session.StartVesmar({"--root", "--window-id", Hex(w)},
                                    {"XSCREENSAVER_WINDOW=" + std::to_string(other)});
  ASSERT_TRUE(WaitFor([&] {
    return CountPixels(server.Capture(w), Rect{0, 0, 200, 150}, IsGrout) > 200 * 150 / 2;
  })) << vesmar->Stderr();
  EXPECT_EQ(CountPixels(server.Capture(other), Rect{0, 0, 200, 150}, IsGrout), 0);
  // This area lies to the right of w, which ends at x = 220, and above other, which starts at y =
  // 200, so grout here would have been drawn on the root.
  EXPECT_EQ(CountPixels(server.CaptureScreen(), Rect{300, 0, 640, 150}, IsGrout), 0);
  vesmar->Signal(SIGTERM);
  ExpectEndsWith(*vesmar, 128 + SIGTERM);
}

TEST_F(LockerWindow, RootDrawsIntoTheWindowOfTheEnvironmentAndEndsWhenItIsDestroyed) {
  const Window w = server.CreateWindow(100, 50, 300, 200);
  auto vesmar = session.StartVesmar({"--root"}, {"XSCREENSAVER_WINDOW=" + std::to_string(w)});
  ASSERT_TRUE(WaitFor([&] {
    return CountPixels(server.Capture(w), Rect{0, 0, 300, 200}, IsGrout) > 300 * 200 / 2;
  })) << vesmar->Stderr();
  // Nothing outside the window.
  EXPECT_EQ(CountPixels(server.CaptureScreen(), Rect{0, 0, 100, 50}, IsGrout), 0);
  XDestroyWindow(server.X(), w);
  XSync(server.X(), False);
  ExpectEndsWith(*vesmar, 0);
  // What it sent to the window meanwhile failed, as expected: no complaint.
  EXPECT_EQ(vesmar->Stderr(), "");
}

// An id that names no window: the run cannot start, and says which id it
// was given; the failed request is no error of the program's.
TEST_F(LockerWindow, AWindowIdOfNoWindowFailsNamingIt) {
  auto vesmar = session.StartVesmar({"--window-id", "0x1ffffff0"});
  ExpectEndsWith(*vesmar, 1);
  EXPECT_NE(vesmar->Stderr().find("There is no window " + std::to_string(0x1ffffff0) + "."),
            std::string::npos)
      << vesmar->Stderr();
  EXPECT_EQ(vesmar->Stderr().find("X error"), std::string::npos) << vesmar->Stderr();
}

TEST_F(LockerWindow, RootWithoutTheVariableDrawsOnTheScreenAndEndsOnSigint) {
  // The single-dash spelling selects the root as well when it stands first, unlike "-root" after
  // "/c", which has no effect.
  auto vesmar = session.StartVesmar({"-root"});
  ASSERT_TRUE(WaitFor([&] {
    return CountPixels(server.CaptureScreen(), Rect{0, 0, 640, 480}, IsGrout) > 640 * 480 / 2;
  })) << vesmar->Stderr();
  vesmar->Signal(SIGINT);
  ExpectEndsWith(*vesmar, 128 + SIGINT);
}

// A run in a 200 x 150 window of another program: its arguments, given the
// window, and whether it has drawn there.
struct WindowRunCase {
  std::string name;
  std::vector<std::string> (*args)(Window);
  bool (*drawn)(XServer&, Window);
};

void PrintTo(const WindowRunCase& c, std::ostream* out) { *out << c.name; }

class WithoutADialog : public X11Test, public ::testing::WithParamInterface<WindowRunCase> {};

// The saver needs a toolkit only for a dialog: behind a locker none can
// show, and neither the saver's own windows nor the preview need one while
// they draw. Such a run loads no toolkit, and starts none, which would load
// the modules GTK_MODULES names (and say that it cannot).
TEST_P(WithoutADialog, ARunStartsNoToolkit) {
  const WindowRunCase& run = GetParam();
  const Window w = server.CreateWindow(0, 0, 200, 150);
  auto vesmar = session.StartVesmar(run.args(w), {"GTK_MODULES=vesmar-no-such-module"});
  ASSERT_TRUE(WaitFor([&] { return !vesmar->Running() || run.drawn(server, w); }))
      << vesmar->Stderr();
  ASSERT_TRUE(vesmar->Running()) << vesmar->Stderr();
  // Nor are GTK's libraries even loaded.
  std::ifstream maps("/proc/" + std::to_string(vesmar->Pid()) + "/maps");
  const std::string mapped((std::istreambuf_iterator<char>(maps)),
                           std::istreambuf_iterator<char>());
  ASSERT_FALSE(mapped.empty());
  EXPECT_EQ(mapped.find("libgtk-3"), std::string::npos);
  EXPECT_EQ(mapped.find("vesmar-gtk"), std::string::npos);
  vesmar->Signal(SIGTERM);
  ExpectEndsWith(*vesmar, 128 + SIGTERM);
  EXPECT_EQ(vesmar->Stderr().find("vesmar-no-such-module"), std::string::npos) << vesmar->Stderr();
}

INSTANTIATE_TEST_SUITE_P(
    Runs, WithoutADialog,
    ::testing::Values(
        WindowRunCase{
            "Saver", [](Window) { return std::vector<std::string>{"/S"}; },
            [](XServer& s, Window) {
              return CountPixels(s.CaptureScreen(), Rect{0, 0, 200, 150}, IsGrout) > 200 * 150 / 2;
            }},
        WindowRunCase{
            "LockerWindow",
            [](Window w) {
              return std::vector<std::string>{"--window-id", Hex(w)};
            },
            [](XServer& s, Window w) {
              return CountPixels(s.Capture(w), Rect{0, 0, 200, 150}, IsGrout) > 200 * 150 / 2;
            }},
        WindowRunCase{"Preview",
                      [](Window w) {
                        return std::vector<std::string>{"/p", std::to_string(w)};
                      },
                      [](XServer& s, Window w) {
                        return CountPixels(s.Capture(w), Rect{90, 65, 110, 85},
                                           [](Colour c) { return !IsBlack(c); }) > 0;
                      }}),
    [](const auto& info) { return info.param.name; });

TEST_F(LockerWindow, ABadWindowIdFails) {
  auto vesmar = session.StartVesmar({"--window-id", "0xnothing"});
  ExpectEndsWith(*vesmar, 1);
  EXPECT_NE(vesmar->Stderr().find("'0xnothing' is not a valid window id"), std::string::npos);
}

class NoDisplay : public ::testing::Test {
 protected:
  std::unique_ptr<Process> Start(const std::vector<std::string>& args) {
    std::vector<std::string> argv{VESMAR_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    return std::make_unique<Process>(argv, env, home.Path() + "/log" + std::to_string(++runs));
  }

  TempDir home;
  std::vector<std::string> env = DisplaylessEnvironment(home.Path());
  int runs = 0;
};

TEST_F(NoDisplay, HelpAndVersionAnswerOnStandardOutput) {
  auto help = Start({"--help", "/S"});
  ASSERT_EQ(help->WaitExit(), 0) << help->Stderr();
  // rfind with position 0 can match only at the very start, so a result of 0 means that the output
  // begins with the usage line.
  EXPECT_EQ(help->Stdout().rfind("Usage: vesmar", 0), 0u) << help->Stdout();
  EXPECT_NE(help->Stdout().find("--window-id N"), std::string::npos);
  EXPECT_EQ(help->Stderr(), "");
  auto version = Start({"--version"});
  ASSERT_EQ(version->WaitExit(), 0) << version->Stderr();
  // Compared as a whole, so additional output fails the test. The version macro is a string
  // literal joined with its neighbours at compile time.
  EXPECT_EQ(version->Stdout(), "vesmar " VESMAR_VERSION "\n");
}

// As found: "vesmar --version >/dev/full" lost the text with exit code 0.
TEST_F(NoDisplay, AFailedWriteToStandardOutputIsExitCodeOne) {
  for (const char* option : {"--help", "--version"}) {
    Process vesmar(
        {"/bin/sh", "-c", std::string("exec \"$0\" ") + option + " >/dev/full", VESMAR_BINARY}, env,
        home.Path() + "/full" + std::to_string(++runs));
    EXPECT_EQ(vesmar.WaitExit(), 1) << option;
    EXPECT_EQ(vesmar.Stderr(),
              "vesmar: Cannot write to standard output: No space left on device\n");
  }
}

TEST_F(NoDisplay, TheSaverSaysSoAndFails) {
  // "-h" and "/S --help" are the saver: only the double-dash options in
  // first place are the program's own.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"/S"}, {"/P"}, {"-h"}, {"/S", "--help"}}) {
    auto started = Start(args);
    Process& vesmar = *started;
    const std::optional<int> code = vesmar.WaitExit();
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, 1);
    const std::string err = vesmar.Stderr();
    // The message has to name the missing variable. The two checks after it make sure that the
    // text is the program's own and not a complaint from the toolkit.
    EXPECT_NE(err.find("DISPLAY"), std::string::npos) << err;
    EXPECT_EQ(err.find("Gtk"), std::string::npos) << err;
    EXPECT_EQ(err.find("Gdk"), std::string::npos) << err;
  }
}

}  // namespace
}  // namespace vesmar::xtest
