// The real vesmar on headless Wayland compositors: sway (with the layer
// shell) for the saver on every output, its input, its outputs, signals and
// the settings dialog; weston (without one) for the full-screen toplevels.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "WaylandSession.h"
#include "core/base/Files.h"
#include "core/codecs/Bmp.h"
#include "integration/DamagedPictures.h"

namespace vesmar::wltest {
namespace {

using namespace std::chrono_literals;
using xtest::CornersAreGrout;
using xtest::CountPixels;
using xtest::Crop;
using xtest::ExpectEndsWith;
using xtest::IsBlack;
using xtest::IsGrout;
using xtest::Same;
using xtest::WaitFor;

constexpr auto kStillRunning = 1500ms;  // how long "keeps running" is watched
constexpr auto kSignalDeadline = 5s;
constexpr int kEnterCode = 28;  // the evdev code of Return

bool IsTile(Colour c) { return !IsGrout(c) && !IsBlack(c); }
// The light, colourless pixels of a dialog's background and text boxes.
bool IsDialogGrey(Colour c) {
  return std::abs(RedOf(c) - GreenOf(c)) <= 2 && std::abs(GreenOf(c) - BlueOf(c)) <= 2 &&
         RedOf(c) >= 200;
}

class WaylandTest : public ::testing::Test {
 protected:
  explicit WaylandTest(Compositor compositor = Compositor::Sway,
                       std::vector<Size> outputs = {{640, 480}})
      : compositor_(compositor), outputs_(std::move(outputs)) {}

  void SetUp() override {
    std::string why;
    if (!CanRunCompositor(compositor_, &why)) VESMAR_SKIP_OR_FAIL_IN_CI(why);
    desktop = std::make_unique<Desktop>(compositor_, outputs_);
  }

  // The output's pixels once grout covers its corners.
  Bitmap WaitForGrout(Process& vesmar, const std::string& output = {}) {
    std::optional<Bitmap> shot;
    const bool shown = WaitFor([&] {
      shot = desktop->Screenshot(output);
      return !vesmar.Running() || (shot && CornersAreGrout(*shot));
    });
    EXPECT_TRUE(shown && vesmar.Running()) << "no grout on " << output << ": " << vesmar.Stderr();
    return shot.value_or(Bitmap(1, 1));
  }

  // Waits until the saver shows on every output and has taken the keyboard
  // from `window`.
  void WaitForSaverWithKeyboard(Process& vesmar, Process& window) {
    for (const Output& o : desktop->Outputs()) WaitForGrout(vesmar, o.name);
    EXPECT_TRUE(WaitFor([&] { return window.Stdout().find("left") != std::string::npos; }))
        << "the saver never took the keyboard";
  }

  Compositor compositor_;
  std::vector<Size> outputs_;
  std::unique_ptr<Desktop> desktop;
};

class TwoOutputs : public WaylandTest {
 protected:
  TwoOutputs() : WaylandTest(Compositor::Sway, {{640, 480}, {640, 480}}) {}
};

TEST_F(TwoOutputs, EachOutputShowsGroutAndAMosaicOfItsOwn) {
  auto vesmar = desktop->StartVesmar({"/S"});
  const std::vector<Output> outputs = desktop->Outputs();
  ASSERT_EQ(outputs.size(), 2u);
  for (const Output& o : outputs) WaitForGrout(*vesmar, o.name);
  const Rect middle{220, 140, 420, 340};
  std::vector<Bitmap> shots;
  for (const Output& o : outputs) {
    std::optional<Bitmap> shot;
    EXPECT_TRUE(WaitFor([&] {
      shot = desktop->Screenshot(o.name);
      return shot && CountPixels(*shot, middle, IsTile) > 2000;
    })) << "no tiles on "
        << o.name;
    ASSERT_TRUE(shot.has_value());
    EXPECT_EQ(shot->Width(), 640);
    EXPECT_EQ(shot->Height(), 480);
    // Grout everywhere but where the tiles are laid, from the middle.
    const int outside =
        CountPixels(*shot, shot->Bounds(), IsGrout) - CountPixels(*shot, middle, IsGrout);
    EXPECT_EQ(outside, 640 * 480 - 200 * 200) << o.name;
    shots.push_back(*shot);
  }
  // Seeded apart: the grout's speckles differ.
  EXPECT_FALSE(Same(Crop(shots[0], Rect{0, 0, 100, 100}), Crop(shots[1], Rect{0, 0, 100, 100})));
  EXPECT_TRUE(vesmar->Running());
}

class Saver : public WaylandTest {};

TEST_F(Saver, AMoveOfFivePixelsKeepsItRunningSixEndIt) {
  ASSERT_TRUE(desktop->SetPointer(320, 240));
  auto vesmar = desktop->StartVesmar({"/S"});
  WaitForGrout(*vesmar);
  ASSERT_TRUE(desktop->MovePointer(5, 5));
  ASSERT_TRUE(desktop->MovePointer(-10, -10));
  EXPECT_FALSE(vesmar->WaitExit(kStillRunning).has_value()) << "ended on a small move";
  ASSERT_TRUE(desktop->SetPointer(326, 240));
  ExpectEndsWith(*vesmar, 0);
}

TEST_F(Saver, AClickEndsIt) {
  ASSERT_TRUE(desktop->SetPointer(100, 100));
  auto vesmar = desktop->StartVesmar({"/S"});
  WaitForGrout(*vesmar);
  EXPECT_FALSE(vesmar->WaitExit(kStillRunning).has_value());
  ASSERT_TRUE(desktop->Click());
  ExpectEndsWith(*vesmar, 0);
}

class SaverKey : public WaylandTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SaverKey, EndsTheSaverAndNeverReachesTheWindowThatHadTheKeyboard) {
  auto window = desktop->StartFocusedWindow();
  auto vesmar = desktop->StartVesmar({"/S"});
  WaitForSaverWithKeyboard(*vesmar, *window);
  ASSERT_TRUE(desktop->PressKey(GetParam()));
  ExpectEndsWith(*vesmar, 0);
  EXPECT_EQ(Desktop::KeysReceived(*window), 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, SaverKey,
                         ::testing::Values("x", "Escape", "F4", "space", "Shift_L", "Return"));

// The key in the S position of a Cyrillic layout, with a Latin layout
// loaded beside it, saves; another key still ends the saver.
TEST_F(Saver, TheKeyInTheSPositionOfACyrillicLayoutSavesAndAnotherEnds) {
  constexpr int kS = 31, kX = 45, kEscape = 1;  // evdev codes
  auto window = desktop->StartFocusedWindow();
  auto vesmar = desktop->StartVesmar({"/S"});
  WaitForSaverWithKeyboard(*vesmar, *window);
  const auto dialogShows = [&] {
    const std::optional<Bitmap> shot = desktop->Screenshot();
    return shot && CountPixels(*shot, shot->Bounds(), IsDialogGrey) > 20000;
  };
  ASSERT_TRUE(desktop->PressKeyCode(kS, "us,ru", 1));
  ASSERT_TRUE(WaitFor(dialogShows)) << "no save dialog: " << vesmar->Stderr();
  ASSERT_TRUE(desktop->PressKeyCode(kEscape));
  ASSERT_TRUE(WaitFor([&] { return !dialogShows(); })) << "the dialog stays";
  EXPECT_FALSE(vesmar->WaitExit(kStillRunning).has_value()) << vesmar->Stderr();
  ASSERT_TRUE(desktop->PressKeyCode(kX, "us,ru", 1));
  ExpectEndsWith(*vesmar, 0);
  EXPECT_EQ(Desktop::KeysReceived(*window), 0);
}

class TwoSizes : public WaylandTest {
 protected:
  TwoSizes() : WaylandTest(Compositor::Sway, {{640, 480}, {800, 600}}) {}
};

TEST_F(TwoSizes, TheSKeySavesTheOutputUnderThePointerAndTheSaverRunsOn) {
  auto window = desktop->StartFocusedWindow();
  ASSERT_TRUE(desktop->SetPointer(640 + 700, 500));
  auto vesmar = desktop->StartVesmar({"/S"});
  WaitForSaverWithKeyboard(*vesmar, *window);
  const std::string second = desktop->Outputs().at(1).name;
  ASSERT_TRUE(desktop->PressKey("s"));
  const auto dialogShows = [&] {
    const std::optional<Bitmap> shot = desktop->Screenshot(second);
    return shot && CountPixels(*shot, shot->Bounds(), IsDialogGrey) > 20000;
  };
  ASSERT_TRUE(WaitFor(dialogShows)) << "no save dialog on the output under the pointer";
  EXPECT_TRUE(vesmar->Running());

  const std::string path = desktop->Folder() + "/shot.bmp";
  ASSERT_TRUE(desktop->Type(path));
  // The first Return may only close the chooser's completion list; another
  // goes only while the dialog plainly still shows, never to the saver.
  for (int attempt = 0; attempt < 5 && !FileExists(path) && dialogShows(); ++attempt) {
    desktop->PressKeyCode(kEnterCode);
    WaitFor([&] { return FileExists(path); }, 3s);
  }
  std::optional<Bitmap> saved;
  ASSERT_TRUE(WaitFor([&] {
    try {
      saved = LoadBmpFile(path);
      return true;
    } catch (const std::exception&) {
      return false;
    }
  })) << "nothing was saved: "
      << vesmar->Stderr();
  EXPECT_EQ(saved->Width(), 800);
  EXPECT_EQ(saved->Height(), 600);
  EXPECT_TRUE(CornersAreGrout(*saved));

  // The saver goes on with the keyboard back, and ends on the next key.
  EXPECT_FALSE(vesmar->WaitExit(kStillRunning).has_value()) << vesmar->Stderr();
  ASSERT_TRUE(WaitFor([&] { return !dialogShows(); }));
  ASSERT_TRUE(desktop->PressKey("x"));
  ExpectEndsWith(*vesmar, 0);
  EXPECT_EQ(Desktop::KeysReceived(*window), 0);
}

// (An output cannot be taken away here: the headless back end of Debian's
// sway fails to commit a disabled output.)
TEST_F(Saver, AnOutputAddedGetsAMosaicAndOneResizedIsCoveredAnew) {
  auto vesmar = desktop->StartVesmar({"/S"});
  WaitForGrout(*vesmar);
  const std::string added = desktop->AddOutput(Size{800, 600});
  Bitmap shot = WaitForGrout(*vesmar, added);
  EXPECT_EQ(shot.Width(), 800);
  EXPECT_EQ(shot.Height(), 600);
  ASSERT_TRUE(desktop->Command({"output", added, "mode", "1024x768"}));
  ASSERT_TRUE(WaitFor([&] {
    const std::optional<Bitmap> now = desktop->Screenshot(added);
    return now && now->Width() == 1024 && CornersAreGrout(*now);
  })) << vesmar->Stderr();
  EXPECT_FALSE(vesmar->WaitExit(kStillRunning).has_value()) << vesmar->Stderr();
  ASSERT_TRUE(desktop->PressKey("x"));
  ExpectEndsWith(*vesmar, 0);
}

// The idle daemon's line of the manual: the saver in the background, so
// that the locking a moment later is not held back while the saver shows.
TEST_F(Saver, TheIdleDaemonStartsItAndStillRunsTheLockingCommandOnTime) {
  if (::access("/usr/bin/swayidle", X_OK) != 0) {
    VESMAR_SKIP_OR_FAIL_IN_CI("swayidle is not installed");
  }
  const std::string locked = desktop->Folder() + "/locked";
  Process idle({"swayidle", "-w", "timeout", "1", std::string(VESMAR_BINARY) + " /S &", "timeout",
                "3", "touch " + locked},
               desktop->Environment(), desktop->Folder() + "/swayidle");
  const auto saverShows = [&] {
    const std::optional<Bitmap> shot = desktop->Screenshot();
    return shot && CornersAreGrout(*shot);
  };
  ASSERT_TRUE(WaitFor(saverShows)) << idle.Stderr();
  ASSERT_TRUE(WaitFor([&] { return FileExists(locked); })) << "the locking command never ran";
  EXPECT_TRUE(saverShows());
  // The daemon goes first: after the key it would start the saver again.
  idle.Signal(SIGTERM);
  ASSERT_TRUE(idle.WaitExit().has_value());
  ASSERT_TRUE(desktop->PressKey("x"));
  EXPECT_TRUE(WaitFor([&] { return !saverShows(); })) << "the saver never ended";
}

// A locker of the layer shell that comes while the saver shows: the saver
// keeps the keyboard (the compositor gives it to the earlier surface) until
// a key ends it; then the locker has the keyboard and shows.
TEST_F(Saver, ALockerOfTheLayerShellTakesOverOnceTheSaverEnds) {
  auto window = desktop->StartFocusedWindow();
  auto vesmar = desktop->StartVesmar({"/S"});
  WaitForSaverWithKeyboard(*vesmar, *window);
  auto locker = desktop->StartLocker();
  EXPECT_FALSE(vesmar->WaitExit(kStillRunning).has_value()) << vesmar->Stderr();
  ASSERT_TRUE(desktop->PressKey("x"));
  ExpectEndsWith(*vesmar, 0);
  EXPECT_TRUE(WaitFor([&] { return locker->Stdout().find("ready") != std::string::npos; }))
      << "the locker never got the keyboard";
  EXPECT_TRUE(WaitFor([&] {
    const std::optional<Bitmap> shot = desktop->Screenshot();
    return shot && CountPixels(*shot, shot->Bounds(), IsGrout) == 0;
  })) << "the saver still shows";
  EXPECT_EQ(Desktop::KeysReceived(*locker), 0);
  EXPECT_EQ(Desktop::KeysReceived(*window), 0);
}

// The box of a damaged picture opens over the saver, which goes on drawing
// around it; answered, it goes and the saver runs on with the keyboard.
TEST_F(Saver, ADamagedPicturesBoxShowsOverTheSaverWhichGoesOnDrawing) {
  const xtest::DamagedPictures pictures(desktop->Folder());
  desktop->WriteSettings("[Vesmar]\nspeed=12\nsize=24\nimpat=1\norder=0\nnumber of images=3\n" +
                         ("image#1=" + pictures.good) + "\nimage#2=" + pictures.first +
                         "\nimage#3=" + pictures.second + "\n");
  auto window = desktop->StartFocusedWindow();
  auto vesmar = desktop->StartVesmar({"/S"});
  WaitForSaverWithKeyboard(*vesmar, *window);
  std::optional<Bitmap> withBox;
  const auto boxShows = [&] {
    withBox = desktop->Screenshot();
    return withBox && CountPixels(*withBox, withBox->Bounds(), IsDialogGrey) > 5000;
  };
  ASSERT_TRUE(WaitFor(boxShows)) << "no box: " << vesmar->Stderr();
  EXPECT_NE(vesmar->Stderr().find(pictures.first), std::string::npos) << vesmar->Stderr();
  // The box stands in the middle; the saver draws on in the corners' band.
  const Bitmap atOpening = *withBox;
  const Rect band{0, 0, 640, 120};
  ASSERT_TRUE(WaitFor([&] {
    const std::optional<Bitmap> later = desktop->Screenshot();
    return later && !Same(Crop(*later, band), Crop(atOpening, band));
  })) << "the saver stood still under the box";
  ASSERT_TRUE(desktop->PressKeyCode(kEnterCode));
  ASSERT_TRUE(WaitFor([&] { return !boxShows(); })) << "the box stays";
  EXPECT_FALSE(vesmar->WaitExit(kStillRunning).has_value()) << vesmar->Stderr();
  ASSERT_TRUE(desktop->PressKey("x"));
  ExpectEndsWith(*vesmar, 0);
  EXPECT_EQ(Desktop::KeysReceived(*window), 0);
}

class EndOnSignal : public WaylandTest, public ::testing::WithParamInterface<int> {};

TEST_P(EndOnSignal, EndsByIt) {
  auto vesmar = desktop->StartVesmar({"/S"});
  WaitForGrout(*vesmar);
  vesmar->Signal(GetParam());
  const std::optional<int> code = vesmar->WaitExit(kSignalDeadline);
  ASSERT_TRUE(code.has_value()) << "still running after the signal";
  EXPECT_EQ(*code, 128 + GetParam()) << vesmar->Stderr();
}

INSTANTIATE_TEST_SUITE_P(Signals, EndOnSignal, ::testing::Values(SIGTERM, SIGINT, SIGHUP));

TEST_F(Saver, ALostCompositorEndsItWithExitCodeOne) {
  auto vesmar = desktop->StartVesmar({"/S"});
  WaitForGrout(*vesmar);
  desktop->Kill();
  const std::optional<int> code = vesmar->WaitExit(kSignalDeadline);
  ASSERT_TRUE(code.has_value()) << "still running without its compositor";
  EXPECT_EQ(*code, 1) << vesmar->Stderr();
  EXPECT_NE(vesmar->Stderr().find("vesmar: lost the connection to the Wayland compositor"),
            std::string::npos)
      << vesmar->Stderr();
}

struct XWindowCase {
  std::vector<std::string> args;
  const char* named;
};

class NeedsXWindow : public WaylandTest, public ::testing::WithParamInterface<XWindowCase> {};

TEST_P(NeedsXWindow, EndsWithAMessageAndExitCodeOne) {
  auto vesmar = desktop->StartVesmar(GetParam().args);
  ExpectEndsWith(*vesmar, 1);
  EXPECT_NE(
      vesmar->Stderr().find(std::string("vesmar: ") + GetParam().named + " draws into an X window"),
      std::string::npos)
      << vesmar->Stderr();
  EXPECT_NE(vesmar->Stderr().find("DISPLAY is not set"), std::string::npos) << vesmar->Stderr();
}

INSTANTIATE_TEST_SUITE_P(Modes, NeedsXWindow,
                         ::testing::Values(XWindowCase{{"/P", "12"}, "/P"},
                                           XWindowCase{{"--root"}, "--root"},
                                           XWindowCase{{"--window-id", "0x400001"}, "--window-id"},
                                           XWindowCase{{"--backend", "wayland", "-p", "7"}, "-p"}));

struct ChoiceCase {
  std::vector<std::string> args;
  int code;
  const char* says;
};

class BackendOption : public WaylandTest, public ::testing::WithParamInterface<ChoiceCase> {};

// With a live compositor and no X display, the option still decides.
TEST_P(BackendOption, Decides) {
  auto vesmar = desktop->StartVesmar(GetParam().args);
  ExpectEndsWith(*vesmar, GetParam().code);
  EXPECT_NE(vesmar->Stderr().find(GetParam().says), std::string::npos) << vesmar->Stderr();
}

INSTANTIATE_TEST_SUITE_P(
    Choices, BackendOption,
    ::testing::Values(ChoiceCase{{"--backend", "x11", "/S"}, 1, "DISPLAY is not set"},
                      ChoiceCase{{"--backend=x11", "/C"}, 1, "DISPLAY is not set"},
                      ChoiceCase{{"--backend", "mir", "/S"}, 2, "unknown back end \"mir\""},
                      ChoiceCase{{"--backend"}, 2, "--backend needs a value"}));

TEST_F(Saver, TheWaylandOptionWithoutACompositorSaysSo) {
  auto vesmar = desktop->StartVesmar({"--backend", "wayland", "/S"},
                                     {"WAYLAND_DISPLAY=" + desktop->Folder() + "/none"});
  ExpectEndsWith(*vesmar, 1);
  EXPECT_NE(vesmar->Stderr().find("vesmar: Cannot connect to the Wayland compositor \"" +
                                  desktop->Folder() + "/none\"."),
            std::string::npos)
      << vesmar->Stderr();
}

TEST_F(Saver, ADeadCompositorSocketLeavesTheChoiceToX11) {
  auto vesmar = desktop->StartVesmar({"/S"}, {"WAYLAND_DISPLAY=" + desktop->Folder() + "/none"});
  ExpectEndsWith(*vesmar, 1);
  EXPECT_NE(vesmar->Stderr().find("No X display to run on: DISPLAY is not set."), std::string::npos)
      << vesmar->Stderr();
}

class SettingsDialog : public WaylandTest {
 protected:
  SettingsDialog() : WaylandTest(Compositor::Sway, {{640, 480}, {640, 480}}) {}
};

// The dialog opens as a window of the compositor's; Right moves the
// focused speed bar, Return keeps the settings as O K does.
TEST_F(SettingsDialog, OpensAndOKWritesTheSettings) {
  desktop->WriteSettings("[Vesmar]\nspeed=5\n");
  auto vesmar = desktop->StartVesmar({"/C"});
  std::string tree;
  ASSERT_TRUE(WaitFor([&] {
    return desktop->Command({"-t", "get_tree"}, &tree) &&
           tree.find("\"name\": \"Vesmar v1.1b\"") != std::string::npos &&
           tree.find("\"focused\": true") != std::string::npos;
  })) << vesmar->Stderr();
  // Focused once the dialog has drawn itself.
  ASSERT_TRUE(WaitFor([&] {
    const std::optional<Bitmap> shot = desktop->Screenshot();
    return shot && CountPixels(*shot, shot->Bounds(), IsGrout) > 10000;
  })) << vesmar->Stderr();
  ASSERT_TRUE(desktop->PressKey("Right"));
  ASSERT_TRUE(desktop->PressKey("Return"));
  ExpectEndsWith(*vesmar, 0);
  const std::string settings =
      xtest::ReadWholeFile(desktop->Folder() + "/config/vesmar/control.ini");
  EXPECT_NE(settings.find("speed=6"), std::string::npos) << settings;
}

TEST_F(SettingsDialog, TestCoversEveryOutputAKeyBringsTheDialogBackAndOKEnds) {
  auto vesmar = desktop->StartVesmar({"/C"});
  std::optional<Rect> client;
  int sameArea = 0;
  const auto dialogShows = [&] {
    const std::optional<Rect> area = desktop->WindowArea("Vesmar v1.1b");
    // sway may place a window that maps again more than once: the clicks go
    // where it has stayed for a few looks.
    sameArea = area && client && *area == *client ? sameArea + 1 : 0;
    client = area;
    const std::optional<Bitmap> shot = desktop->Screenshot();
    // Drawn: its background is grout and tiles.
    return sameArea >= 3 && client->Width() == 320 && shot &&
           CountPixels(*shot, *client, IsGrout) > 10000;
  };
  ASSERT_TRUE(WaitFor(dialogShows)) << vesmar->Stderr();
  const auto click = [&](Point at) {
    ASSERT_TRUE(desktop->SetPointer(client->Left + at.X, client->Top + at.Y));
    ASSERT_TRUE(desktop->Click());
  };
  const Point test{64, 298};
  const Point ok{256, 298};
  click(test);
  for (const Output& o : desktop->Outputs()) {
    ASSERT_TRUE(WaitFor([&] {
      const std::optional<Bitmap> shot = desktop->Screenshot(o.name);
      return shot && CornersAreGrout(*shot) &&
             CountPixels(*shot, shot->Bounds(), IsGrout) > 640 * 480 / 2;
    })) << "TEST never covered "
        << o.name << ": " << vesmar->Stderr();
  }
  ASSERT_TRUE(desktop->PressKey("x"));
  client.reset();
  sameArea = 0;
  ASSERT_TRUE(WaitFor(dialogShows)) << "the dialog did not come back: " << vesmar->Stderr();
  EXPECT_TRUE(vesmar->Running());
  click(ok);
  ExpectEndsWith(*vesmar, 0);
}

class Fallback : public WaylandTest {
 protected:
  Fallback() : WaylandTest(Compositor::Weston, {{640, 480}}) {}
};

TEST_F(Fallback, WithoutALayerShellAFullScreenWindowCoversTheOutputAndEndsOnSigterm) {
  auto vesmar = desktop->StartVesmar({"/S"});
  const Bitmap shot = WaitForGrout(*vesmar);
  EXPECT_EQ(shot.Width(), 640);
  EXPECT_EQ(shot.Height(), 480);
  // Asked of the compositor, not guessed from a warning of the library's.
  EXPECT_EQ(vesmar->Stderr().find("Layer Shell"), std::string::npos) << vesmar->Stderr();
  vesmar->Signal(SIGTERM);
  const std::optional<int> code = vesmar->WaitExit(kSignalDeadline);
  ASSERT_TRUE(code.has_value()) << "still running after the signal";
  EXPECT_EQ(*code, 128 + SIGTERM) << vesmar->Stderr();
}

}  // namespace
}  // namespace vesmar::wltest
