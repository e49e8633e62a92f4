// The real vesmar configuration dialog (/C) on a private Xvfb server per
// test, driven by xdotool as a person would: what the artwork shows, the
// pattern name that cycles, the picture-list panel and its file dialog, O K
// and TEST that save, CANCEL and the close box that do not, the test run of
// the saver and the web page; under openbox, as a desktop has it, the place
// of the frame, the scroll bars' arrows, troughs, keys and wheel, Escape and
// Return, the list's selection and the test run over the dialog.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "DialogScreen.h"
#include "core/base/Files.h"
#include "core/codecs/Jpeg.h"
#include "support/LockHolder.h"

namespace vesmar::xtest {
namespace {

class DialogX11 : public ::testing::Test, protected DialogScreen {
 protected:
  explicit DialogX11(int width = 640, int height = 480, bool windowManager = false)
      : DialogScreen(server, session),
        server({.width = width, .height = height, .windowManager = windowManager}),
        session(server) {}

  // Starts the dialog and waits until its client area shows the artwork.
  void Open(const std::vector<std::string>& args = {"/C"}) {
    // Kept in the member before the wait, so that a dialog that never appears can be reported with
    // the process's own error output.
    vesmar = session.StartVesmar(args);
    ASSERT_TRUE(WaitForDialog()) << vesmar->Stderr();
  }

  // An empty result means the process outlived the wait, which is reported apart from a wrong exit
  // code. Tests that save call this before reading the settings, so the file is read only after
  // the writer is gone.
  void ExpectEndsWith(int code) {
    const std::optional<int> exit = vesmar->WaitExit();
    ASSERT_TRUE(exit.has_value()) << "still running";
    EXPECT_EQ(*exit, code) << vesmar->Stderr();
  }

  std::string SettingsPath() const { return session.Folder() + "/config/vesmar/control.ini"; }
  std::string SettingsText() const { return ReadWholeFile(SettingsPath()); }

  // Waits for the box that says the settings file cannot be written and
  // answers it; the dialog stays.
  void AnswerWriteErrorBox() {
    const std::optional<Window> box = session.FindWindow("^vesmar$");
    ASSERT_TRUE(box.has_value()) << vesmar->Stderr();
    EXPECT_NE(vesmar->Stderr().find("Unable to write to " + SettingsPath()), std::string::npos)
        << vesmar->Stderr();
    ASSERT_TRUE(session.Xdotool({"windowfocus", "--sync", std::to_string(*box)}));
    ASSERT_TRUE(session.Xdotool({"key", "Return"}));
    ASSERT_TRUE(WaitFor([&] { return !BoxShows(); }));
    EXPECT_TRUE(vesmar->Running());
  }
  bool BoxShows() { return session.Xdotool({"search", "--onlyvisible", "--name", "^vesmar$"}); }

  // The order matters: the session is built from the server, and destruction runs backwards, so
  // the process handle goes first and the server last.
  XServer server;
  Session session;
  std::unique_ptr<Process> vesmar;
};

// Each parameter is a whole argument list, so an empty vector stands for a start with no
// arguments.
class DialogArguments : public DialogX11,
                        public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(DialogArguments, ShowTheTiledArtworkCentredOnTheScreen) {
  Open(GetParam());
  EXPECT_EQ(client.Width(), 320);
  EXPECT_EQ(client.Height(), 320);
  EXPECT_NEAR((client.Left + client.Right) / 2.0, 320, 2);
  EXPECT_NEAR((client.Top + client.Bottom) / 2.0, 240, 40) << "a title bar may push it down";
  const Bitmap shown = Client();
  // The yellow centre tile, 16 pixels across, and blue rings toward the
  // corners.
  EXPECT_EQ(CountPixels(shown, Rect{155, 155, 165, 165}, [](Colour c) { return c == kCentreTile; }),
            100);
  EXPECT_GT(CountPixels(shown, Rect{0, 0, 30, 30}, IsRingBlue), 100);
  EXPECT_GT(CountPixels(shown, Rect{290, 0, 320, 30}, IsRingBlue), 100);
  EXPECT_TRUE(vesmar->Running());
}

INSTANTIATE_TEST_SUITE_P(ConfigureArguments, DialogArguments,
                         ::testing::Values(std::vector<std::string>{"/c"},
                                           std::vector<std::string>{},
                                           std::vector<std::string>{"-C:1234"}));

TEST_F(DialogX11, ASecondDialogOrSaverEndsAtOnceShowingNothingAndSaysWhy) {
  Open();
  for (const char* mode : {"/C", "/S"}) {
    auto second = session.StartVesmar({mode});
    const std::optional<int> exit = second->WaitExit();
    ASSERT_TRUE(exit.has_value()) << mode;
    EXPECT_EQ(*exit, 0) << mode;
    EXPECT_EQ(second->Stderr(),
              "vesmar: Vesmar's saver or settings dialog already runs on display " + server.Name() +
                  "; this one ends.\n")
        << mode;
  }
  EXPECT_TRUE(vesmar->Running());
  EXPECT_FALSE(SaverCoversTheScreen());
}

// The captures tell the names apart without reading any text. The cycle has four names, so the
// first click and the fifth both land on RECTANGLE, which is saved as patmode=2.
TEST_F(DialogX11, ClickingThePatternNameCyclesItAndOkWritesTheSettings) {
  Open();
  const Rect name = kPatternNameArea;
  const Bitmap shown = ClientPart(name);
  // The pointer's highlight alone changes the area. Hovering first gets that change over with, so
  // the later captures are all lit and differ only by the name.
  Hover(kPatternName);  // lights CIRCLE
  WaitForChange(name, shown);
  const Bitmap circle = ClientPart(name);
  Click(kPatternName);  // RECTANGLE
  WaitForChange(name, circle);
  const Bitmap rectangle = ClientPart(name);
  Click(kPatternName);  // WAVES
  WaitForChange(name, rectangle);
  for (int k = 0; k < 3; ++k) Click(kPatternName);  // RANDOM, CIRCLE, RECTANGLE
  EXPECT_TRUE(WaitFor([&] { return Same(ClientPart(name), rectangle); }))
      << "four clicks did not come back to the same name";
  // Five clicks have changed the pattern by now, yet nothing may be on disk before OK.
  EXPECT_FALSE(std::filesystem::exists(SettingsPath()));
  Click(kOk);
  ExpectEndsWith(0);
  const std::string text = SettingsText();
  EXPECT_NE(text.find("patmode=2\n"), std::string::npos) << text;
  EXPECT_NE(text.find("speed=1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("number of images=0\n"), std::string::npos) << text;
}

TEST_F(DialogX11, PickImagesOpensThePanelAndReadyClosesIt) {
  Open();
  // The pointer's moves leave this strip alone, so a difference here comes from the panel opening,
  // and a match with the first capture shows that it has closed.
  const Rect top{20, 48, 308, 90};  // credits only: no label reacts there
  const Bitmap before = ClientPart(top);
  Click(kPickImages);
  // The list is a white box where the middle labels were.
  EXPECT_TRUE(WaitFor([&] {
    // The area holds 240 x 100 = 24000 pixels, and more than 21600 of them must be white, which
    // leaves a tenth for anything else drawn there.
    return CountPixels(Client(), Rect{40, 60, 280, 160}, [](Colour c) { return c == ClWhite; }) >
           240 * 100 * 9 / 10;
  })) << "no list panel";
  EXPECT_FALSE(Same(ClientPart(top), before));
  Click(kReady);
  EXPECT_TRUE(WaitFor([&] { return Same(ClientPart(top), before); })) << "the panel stayed";
  Click(kCancel);
  ExpectEndsWith(0);
  EXPECT_FALSE(std::filesystem::exists(SettingsPath())) << "CANCEL writes nothing";
}

TEST_F(DialogX11, CancelLeavesTheSettingsFileAsItWas) {
  const std::string text = "; mine\n[Vesmar]\nspeed=20\npatmode=3\n";
  session.WriteSettings(text);
  Open();
  const Rect name = kPatternNameArea;
  const Bitmap shown = ClientPart(name);
  Click(kPatternName);
  // Makes sure the click has taken effect, so that there really is an unsaved choice for CANCEL to
  // drop.
  WaitForChange(name, shown);
  Click(kCancel);
  ExpectEndsWith(0);
  // The whole text is compared, so even a rewrite with equal values would show if it lost the
  // comment line or added a key.
  EXPECT_EQ(SettingsText(), text);
}

TEST_F(DialogX11, TheCloseBoxClosesWithoutSaving) {
  Open();
  const Rect name = kPatternNameArea;
  const Bitmap shown = ClientPart(name);
  Click(kPatternName);
  WaitForChange(name, shown);
  RequestClose();
  ExpectEndsWith(0);
  EXPECT_FALSE(std::filesystem::exists(SettingsPath()));
}

TEST_F(DialogX11, AFailedSaveIsShownAndTheDialogStaysOpenWithTheChoices) {
  const std::string text = "[Vesmar]\nspeed=3\n";
  session.WriteSettings(text);
  std::filesystem::permissions(SettingsPath(), std::filesystem::perms::owner_read);
  Open();
  const Rect name = kPatternNameArea;
  const Bitmap shown = ClientPart(name);
  Hover(kPatternName);
  WaitForChange(name, shown);
  const Bitmap lit = ClientPart(name);
  Click(kPatternName);
  WaitForChange(name, lit);
  const Bitmap chosen = ClientPart(name);
  Click(kOk);
  AnswerWriteErrorBox();
  Hover(kPatternName);
  EXPECT_TRUE(WaitFor([&] { return Same(ClientPart(name), chosen); }))
      << "the pattern chosen is still there";
  Click(kCancel);
  ExpectEndsWith(0);
  EXPECT_EQ(SettingsText(), text);
}

// Whether the program of `window` answers a ping of the window manager's
// (_NET_WM_PING) within `limit`: its event loop is running.
bool AnswersPing(XServer& server, Window window, Clock::duration limit) {
  Display* x = server.X();
  XWindowAttributes root{};
  XGetWindowAttributes(x, server.Root(), &root);
  XSelectInput(x, server.Root(), root.your_event_mask | SubstructureNotifyMask);
  const Atom protocols = XInternAtom(x, "WM_PROTOCOLS", False);
  const Atom ping = XInternAtom(x, "_NET_WM_PING", False);
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = window;
  e.xclient.message_type = protocols;
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(ping);
  // A time stamp of our own, to know the answer to this ping.
  const long sent = static_cast<long>(Clock::now().time_since_epoch().count() & 0x7FFFFFFF);
  e.xclient.data.l[1] = sent;
  e.xclient.data.l[2] = static_cast<long>(window);
  XSendEvent(x, window, False, NoEventMask, &e);
  XFlush(x);
  return WaitFor(
      [&] {
        XEvent reply{};
        while (XCheckTypedWindowEvent(x, server.Root(), ClientMessage, &reply)) {
          if (reply.xclient.message_type == protocols &&
              reply.xclient.data.l[0] == static_cast<long>(ping) &&
              reply.xclient.data.l[1] == sent) {
            return true;
          }
        }
        return false;
      },
      limit);
}

// As found: O K waited for ever, the window frozen, for a lock another
// process held. It waits a few seconds, answering the window manager all
// the while, then says it cannot write, and the dialog stays.
TEST_F(DialogX11, ASaveWaitsAFewSecondsForALockHeldElsewhereAndSaysSo) {
  const std::string text = "[Vesmar]\nspeed=3\n";
  session.WriteSettings(text);
  LockHolder holder(SettingsPath() + ".lock");
  ASSERT_TRUE(holder.Locked());
  Open();
  Click(kOk);
  // Input meanwhile is not taken: it must not close the dialog under the
  // save that waits.
  Click(kCancel);
  bool answered = false;
  ASSERT_TRUE(WaitFor([&] {
    if (!answered) answered = AnswersPing(server, dialog, 500ms) && !BoxShows();
    return BoxShows();
  })) << vesmar->Stderr();
  EXPECT_TRUE(answered) << "the dialog did not answer while it waited";
  AnswerWriteErrorBox();
  EXPECT_EQ(SettingsText(), text);

  // Once the other process lets go, O K saves and closes.
  holder.Release();
  Click(kOk);
  ExpectEndsWith(0);
  EXPECT_NE(SettingsText().find("number of images=0\n"), std::string::npos) << SettingsText();
}

// As the instance lock: a lock file of another user's is refused, at once.
TEST_F(DialogX11, ASaveRefusesALockFileOfAnotherUser) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a file of another user";
  const std::string text = "[Vesmar]\nspeed=3\n";
  session.WriteSettings(text);
  const std::string lock = SettingsPath() + ".lock";
  std::ofstream(lock).close();
  ASSERT_EQ(::chown(lock.c_str(), 65534, 65534), 0);
  Open();
  Click(kOk);
  AnswerWriteErrorBox();
  Click(kCancel);
  ExpectEndsWith(0);
  EXPECT_EQ(SettingsText(), text);
}

TEST_F(DialogX11, TestShowsTheSaverAndAKeyReturnsToTheDialog) {
  Open();
  Click(kTest);
  ASSERT_TRUE(WaitFor([&] { return SaverCoversTheScreen(); })) << vesmar->Stderr();
  EXPECT_NE(SettingsText().find("speed=1\n"), std::string::npos) << "TEST saves first";
  ASSERT_TRUE(session.Xdotool({"key", "x"}));
  EXPECT_TRUE(WaitFor([&] {
    // Both conditions are needed: missing grout in the corners alone would also fit a screen the
    // dialog has not yet repainted.
    return !SaverCoversTheScreen() && Client().GetPixel(160, 160) == kCentreTile;
  })) << "the dialog did not come back";
  EXPECT_TRUE(vesmar->Running());
  // And again: each test run starts afresh.
  Click(kTest);
  ASSERT_TRUE(WaitFor([&] { return SaverCoversTheScreen(); }));
  ASSERT_TRUE(session.Xdotool({"key", "Escape"}));
  // OK must not be clicked while the saver still covers the dialog. The exit that follows also
  // shows that Escape ended only the test run.
  ASSERT_TRUE(WaitFor([&] { return Client().GetPixel(160, 160) == kCentreTile; }));
  Click(kOk);
  ExpectEndsWith(0);
}

TEST_F(DialogX11, VisitWebsiteOpensTheProductPageWithTheDesktopsHandler) {
  // A browser of the test's own, registered as the desktop's handler of
  // https addresses.
  const std::string home = session.Folder();
  const std::string opened = home + "/opened.txt";
  const std::string browser = home + "/browser.sh";
  // The script appends, so a page opened twice would leave two lines and fail the exact comparison
  // below. The temporary stream closes at the end of the statement, before the permissions are
  // changed.
  std::ofstream(browser) << "#!/bin/sh\necho \"$1\" >> '" << opened << "'\n";
  std::filesystem::permissions(browser, std::filesystem::perms::owner_all);
  std::filesystem::create_directories(home + "/data/applications");
  std::ofstream(home + "/data/applications/test-browser.desktop")
      << "[Desktop Entry]\nType=Application\nName=Test browser\nExec=" << browser
      << " %u\nMimeType=x-scheme-handler/https;\n";
  std::filesystem::create_directories(home + "/config");
  std::ofstream(home + "/config/mimeapps.list")
      << "[Default Applications]\nx-scheme-handler/https=test-browser.desktop\n";
  Open();
  Click(kWebsite);
  EXPECT_TRUE(WaitFor([&] {
    return ReadWholeFile(opened) == "https://" VESMAR_WEB_HOST "/e_screensaver.html\n";
  })) << ReadWholeFile(opened)
      << vesmar->Stderr();
  EXPECT_TRUE(vesmar->Running());
}

class DialogFiles : public DialogX11 {
 protected:
  // Room for the file dialog, about 1100 by 820 pixels.
  DialogFiles() : DialogX11(1600, 1200) {}

  // Runs the open dialog of ADD with `keys`, one xdotool key argument each
  // ("type:TEXT" types the text), once it previews the first picture.
  void AddWithKeys(const std::vector<std::string>& keys) {
    // ADD exists only in the open panel, so PICK IMAGES must have been clicked before.
    Click(kAdd);
    const std::optional<Window> open = session.FindWindow("^Open$");
    ASSERT_TRUE(open.has_value()) << vesmar->Stderr();
    ASSERT_TRUE(WaitFor([&] {
      // Looks for the red of the test's own pictures: Rgb(200, 40, 40) passes with room for JPEG
      // loss. A first picture of another colour would never end this wait.
      return CountPixels(server.CaptureScreen(), server.ScreenRect(*open), [](Colour c) {
               return RedOf(c) > 150 && GreenOf(c) < 90 && BlueOf(c) < 90;
             }) > 200;
    })) << "the file dialog never previewed the first picture";
    for (const std::string& key : keys) {
      if (key.rfind("type:", 0) == 0) {
        ASSERT_TRUE(session.Xdotool({"type", "--delay", "80", key.substr(5)}));
      } else {
        ASSERT_TRUE(session.Xdotool({"key", "--delay", "80", key}));
      }
    }
    ASSERT_TRUE(WaitFor([&] {
      // Waiting for the window to go also keeps a following call from finding this dialog instead
      // of its own.
      return !session.Xdotool({"search", "--onlyvisible", "--name", "^Open$"});
    })) << "the file dialog stayed open";
  }
};

TEST_F(DialogFiles, AddTakesSeveralPicturesFromTheLastFolderAndATypedNameOfNoFile) {
  const std::string folder = session.Folder() + "/pictures";
  std::filesystem::create_directories(folder);
  const std::vector<uint8_t> jpeg = EncodeJpeg(Bitmap(40, 30, Rgb(200, 40, 40)), 90);
  WriteFileBytes(folder + "/a.jpg", jpeg);
  WriteFileBytes(folder + "/b.jpg", jpeg);
  // The folder reaches the file dialog only through this setting; the keys sent later never name
  // it.
  session.WriteSettings("[Vesmar]\ndir=" + folder + "/\n");
  Open();
  Click(kPickImages);
  // Selects everything in the folder, so it must hold just the two pictures for the count of three
  // below to come out.
  AddWithKeys({"ctrl+a", "Return"});
  // Types a name into the location field. No such file exists, yet it must be listed as the third
  // image, with the folder's path in front.
  AddWithKeys({"ctrl+l", "type:nothere.jpg", "Return"});
  Click(kOk);
  ExpectEndsWith(0);
  const std::string text = SettingsText();
  for (const std::string& line :
       std::vector<std::string>{"impat=1", "number of images=3", "image#1=" + folder + "/a.jpg",
                                "image#2=" + folder + "/b.jpg",
                                "image#3=" + folder + "/nothere.jpg", "dir=" + folder + "/"}) {
    // The line end is part of the search, so number of images=3 cannot be satisfied by 30.
    EXPECT_NE(text.find(line + "\n"), std::string::npos) << line << " in\n" << text;
  }
}

// Places on the client area.
constexpr Point kSpeedRightArrow{281, 134};
constexpr Point kSizeLeftArrow{175, 166};
// In the trough near its right end, well right of the thumb at position 4
// of 8 or below.
constexpr Point kSizeTroughRight{268, 166};
// The speed bar's thumb at position 6 of 12.
constexpr Point kSpeedThumbAtSix{228, 134};
constexpr Point kFirstListEntry{100, 60};  // in the open panel
constexpr Point kRemove{96, 240};          // in the open panel

class DialogOnDesktop : public DialogX11 {
 protected:
  DialogOnDesktop() : DialogX11(1024, 768, /*windowManager=*/true) {}

  // Presses the keys, one xdotool key argument each, in the window that has
  // the focus.
  void Keys(const std::vector<std::string>& keys) {
    for (const std::string& key : keys) ASSERT_TRUE(session.Xdotool({"key", key}));
  }
  // Closes with O K; the settings file it wrote.
  std::string OkAndSettings() {
    Click(kOk);
    ExpectEndsWith(0);
    return SettingsText();
  }
};

TEST_F(DialogOnDesktop, TheFrameStandsInTheMiddleOfTheScreen) {
  Open();
  Rect frame;
  EXPECT_TRUE(WaitFor([&] {
    frame = Frame();
    return frame.Height() > 320 && frame.Top == (768 - frame.Height()) / 2 &&
           frame.Left == (1024 - frame.Width()) / 2;
  })) << "the frame's top left "
      << frame.Left << "," << frame.Top;
}

TEST_F(DialogOnDesktop, ArrowsStepByOneAndTheTroughByTwo) {
  session.WriteSettings("[Vesmar]\nspeed=6\n");
  Open();
  for (int k = 0; k < 3; ++k) Click(kSpeedRightArrow);
  Click(kSizeLeftArrow);    // position 3
  Click(kSizeTroughRight);  // position 5, not the end the pointer is near
  const std::string text = OkAndSettings();
  EXPECT_NE(text.find("speed=9\n"), std::string::npos) << text;
  EXPECT_NE(text.find("size=18\n"), std::string::npos) << text;
}

struct StepCase {
  const char* name;
  std::vector<std::string> keys;  // pressed with the speed bar focused
  int wheel;                      // the wheel's notches over it: + down, - up
  int speed;                      // from 6
};

class DialogBarSteps : public DialogOnDesktop, public ::testing::WithParamInterface<StepCase> {};

TEST_P(DialogBarSteps, StepTheFocusedBarThroughTheForm) {
  session.WriteSettings("[Vesmar]\nspeed=6\n");
  Open();
  const StepCase& c = GetParam();
  // A click on the thumb focuses the bar and moves nothing.
  Click(kSpeedThumbAtSix);
  Keys(c.keys);
  for (int k = 0; k < std::abs(c.wheel); ++k) {
    ASSERT_TRUE(session.Xdotool({"click", c.wheel > 0 ? "5" : "4"}));
  }
  const std::string text = OkAndSettings();
  EXPECT_NE(text.find("speed=" + std::to_string(c.speed) + "\n"), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(
    KeysAndWheel, DialogBarSteps,
    ::testing::Values(StepCase{"Right", {"Right"}, 0, 7}, StepCase{"Left", {"Left"}, 0, 5},
                      StepCase{"Up", {"Up"}, 0, 5}, StepCase{"Down", {"Down", "Down"}, 0, 8},
                      StepCase{"PageDown", {"Next"}, 0, 8}, StepCase{"PageUp", {"Prior"}, 0, 4},
                      StepCase{"Home", {"Home"}, 0, 0}, StepCase{"End", {"End"}, 0, 12},
                      StepCase{"WheelDown", {}, 2, 8}, StepCase{"WheelUp", {}, -1, 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialogOnDesktop, EscapeClosesAsCancelDoes) {
  const std::string text = "[Vesmar]\nspeed=3\n";
  session.WriteSettings(text);
  Open();
  const Bitmap shown = ClientPart(kPatternNameArea);
  Click(kPatternName);
  WaitForChange(kPatternNameArea, shown);
  Keys({"Escape"});
  ExpectEndsWith(0);
  EXPECT_EQ(SettingsText(), text);
}

TEST_F(DialogOnDesktop, ReturnKeepsTheChoicesAsOkDoes) {
  session.WriteSettings("[Vesmar]\nspeed=3\npatmode=0\n");
  Open();
  const Bitmap shown = ClientPart(kPatternNameArea);
  Click(kPatternName);
  WaitForChange(kPatternNameArea, shown);
  Keys({"Return"});
  ExpectEndsWith(0);
  EXPECT_NE(SettingsText().find("patmode=1\n"), std::string::npos) << SettingsText();
}

TEST_F(DialogOnDesktop, TheListTakesReturnItselfAndEscapeStillCancels) {
  const std::string text =
      "[Vesmar]\nnumber of images=2\nimage#1=/none/a.jpg\nimage#2=/none/b.jpg\n";
  session.WriteSettings(text);
  Open();
  Click(kPickImages);
  Click(kFirstListEntry);
  Keys({"Return"});  // the list's own: no O K
  Keys({"Escape"});
  ExpectEndsWith(0);
  EXPECT_EQ(SettingsText(), text) << "Return in the list saved";
}

TEST_F(DialogOnDesktop, RemoveAfterTheEntryWasUnselectedRemovesNothing) {
  session.WriteSettings("[Vesmar]\nnumber of images=2\nimage#1=/none/a.jpg\nimage#2=/none/b.jpg\n");
  Open();
  Click(kPickImages);
  Click(kFirstListEntry);
  // Control and a click unselect the entry in the list; the click lies
  // elsewhere on the entry, or it would be the second of a double click.
  Hover(Point{kFirstListEntry.X + 40, kFirstListEntry.Y});
  ASSERT_TRUE(session.Xdotool({"keydown", "ctrl", "click", "1", "keyup", "ctrl"}));
  Click(kRemove);
  const std::string text = OkAndSettings();
  EXPECT_NE(text.find("number of images=2\n"), std::string::npos) << text;
  EXPECT_NE(text.find("image#1=/none/a.jpg\n"), std::string::npos) << text;
}

TEST_F(DialogOnDesktop, RemoveTakesTheSelectedEntry) {
  session.WriteSettings("[Vesmar]\nnumber of images=2\nimage#1=/none/a.jpg\nimage#2=/none/b.jpg\n");
  Open();
  Click(kPickImages);
  Click(kFirstListEntry);
  Click(kRemove);
  const std::string text = OkAndSettings();
  EXPECT_NE(text.find("number of images=1\nimage#1=/none/b.jpg\n"), std::string::npos) << text;
}

TEST_F(DialogOnDesktop, TestCoversTheDialogToo) {
  Open();
  const Rect frame = Frame();
  const Bitmap before = Shot(frame);
  const Rect top{20, 48, 308, 90};  // no label there reacts to the pointer
  const Bitmap topBefore = ClientPart(top);
  Click(kTest);
  EXPECT_TRUE(WaitFor([&] { return SaverCoversTheScreen() && CoveredSince(frame, before); }))
      << "the dialog shows over the saver";
  // A key ends the test run; the dialog comes back where it was, with the
  // keyboard: Escape closes it.
  ASSERT_TRUE(session.Xdotool({"key", "x"}));
  ASSERT_TRUE(WaitFor([&] {
    const Rect now = Frame();
    return !SaverCoversTheScreen() && now.Left == frame.Left && now.Top == frame.Top &&
           Same(ClientPart(top), topBefore);
  })) << "the dialog did not come back where it was";
  ASSERT_TRUE(WaitFor([&] { return server.FocusIsIn(dialog); })) << "the dialog has no focus";
  Keys({"Escape"});
  ExpectEndsWith(0);
}

}  // namespace
}  // namespace vesmar::xtest
