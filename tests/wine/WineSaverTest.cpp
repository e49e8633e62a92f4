// vesmar.scr under wine, as Windows runs it: the saver full screen and what
// ends it, the screenshot through the save dialog (which opens in My
// Pictures), the single-instance guard, the screen-saver
// password setting without PASSWORD.CPL, the preview in a window of another program, the error box
// of a preview without a window, and the password change.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "DamagedPictures.h"
#include "WineTest.h"
#include "core/base/Files.h"
#include "core/codecs/Bmp.h"

namespace vesmar::xtest {
namespace {

using Saver = WineTest;

// The first capture may already hold a few tiles, so only the part outside the middle square is
// held to pure grout. The square is 200 x 200 around the centre of the 640 x 480 screen, which
// leaves 307200 - 40000 = 267200 pixels that must all be grout. A tile laid anywhere but near the
// centre would lower that count.
TEST_F(Saver, CoversTheScreenWithGroutThenLaysTilesFromTheCentre) {
  auto scr = StartScr({"/S"});
  WaitForGroutScreen(*scr);
  const Rect middle{220, 140, 420, 340};
  const Bitmap first = server.CaptureScreen();
  const int outside =
      CountPixels(first, first.Bounds(), IsGrout) - CountPixels(first, middle, IsGrout);
  EXPECT_EQ(outside, 640 * 480 - 200 * 200);
  // Black is left out along with grout, so an unpainted area cannot pass for tiles. More than 2000
  // of the 40000 pixels in the square must be coloured, about one in twenty.
  EXPECT_TRUE(WaitFor([&] {
    const Bitmap shot = server.CaptureScreen();
    return CountPixels(shot, middle, [](Colour c) { return !IsGrout(c) && !IsBlack(c); }) > 2000;
  })) << "no tiles were laid";
  EXPECT_TRUE(scr->Running());
}

TEST_F(Saver, AMoveOfFivePixelsKeepsItRunningSixEndsIt) {
  // The pointer is parked before the start, so the saver begins from a known position and the
  // distances below can be exact.
  ASSERT_TRUE(session.Xdotool({"mousemove", "320", "240"}));
  auto scr = StartScr({"/S"});
  WaitForGroutScreen(*scr);
  // Both moves stay within five pixels of (320, 240) on each axis, though the second is ten from
  // the first. Surviving them shows that the distance is taken from the starting position and not
  // from the last one, and per axis: the diagonal of 5 and 5 is already about 7.
  ASSERT_TRUE(session.Xdotool({"mousemove", "325", "245"}));
  ASSERT_TRUE(session.Xdotool({"mousemove", "315", "235"}));
  EXPECT_FALSE(scr->WaitExit(kStillRunning).has_value()) << "ended on a small move";
  // Six pixels from the start on one axis alone, with the other back at its starting value.
  ASSERT_TRUE(session.Xdotool({"mousemove", "326", "240"}));
  ExpectEndsWith(*scr, 0);
}

// Each parameter is the argument list of one xdotool call, so a new kind of input needs only
// another entry in the list of values.
class SaverInput : public WineTest,
                   public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(SaverInput, EndsTheSaver) {
  // The switch is in lower case here and in upper case in the other full-screen tests, so both
  // spellings are covered.
  auto scr = StartScr({"/s"});
  WaitForGroutScreen(*scr);
  EXPECT_FALSE(scr->WaitExit(kStillRunning).has_value()) << "ended by itself";
  ASSERT_TRUE(session.Xdotool(GetParam()));
  ExpectEndsWith(*scr, 0);
}

INSTANTIATE_TEST_SUITE_P(KeysAndButtons, SaverInput,
                         ::testing::Values(std::vector<std::string>{"key", "x"},
                                           std::vector<std::string>{"key", "F4"},
                                           std::vector<std::string>{"key", "alt+F4"},
                                           std::vector<std::string>{"click", "1"}));

TEST_F(Saver, AnotherProgramTakingTheActivationEndsIt) {
  auto scr = StartScr({"/S"});
  WaitForGroutScreen(*scr);
  // Two seconds of quiet must pass before the other program starts; without them, an exit caused
  // by the saver's own start-up would look like the one awaited at the end.
  EXPECT_FALSE(scr->WaitExit(kStillRunning).has_value()) << "ended by its own activation";
  // A window of another program, shown, takes the activation.
  auto other = StartWine(VESMAR_PREVIEW_BOX, {"0", "0", "50", "50", session.Folder() + "/unused"});
  ExpectEndsWith(*scr, 0);
}

TEST_F(Saver, ASecondSaverEndsAtOnce) {
  auto first = StartScr({"/S"});
  // The first saver must be on screen before the second starts, or it would be open which of the
  // two finds the other running.
  WaitForGroutScreen(*first);
  auto second = StartScr({"/S"});
  ExpectEndsWith(*second, 0);
  EXPECT_TRUE(first->Running());
  ASSERT_TRUE(session.Xdotool({"key", "x"}));
  ExpectEndsWith(*first, 0);
}

TEST_F(Saver, AskingForAPasswordWithoutPasswordCplLetsItClose) {
  ASSERT_TRUE(Reg({"add", "HKCU\\Control Panel\\Desktop", "/v", "ScreenSaveUsePassword", "/t",
                   "REG_DWORD", "/d", "1", "/f"}));
  std::string value;
  ASSERT_TRUE(
      Reg({"query", "HKCU\\Control Panel\\Desktop", "/v", "ScreenSaveUsePassword"}, &value));
  // The value is read back to make sure that the setting is really there as a number; otherwise
  // the saver would close on a key simply because no password was asked for.
  ASSERT_NE(value.find("REG_DWORD"), std::string::npos) << value;
  ASSERT_NE(value.find("0x1"), std::string::npos) << value;
  auto scr = StartScr({"/S"});
  WaitForGroutScreen(*scr);
  ASSERT_TRUE(session.Xdotool({"key", "x"}));
  ExpectEndsWith(*scr, 0);
  // The prefix is shared, so a value left behind would reach the tests that run after this one.
  EXPECT_TRUE(Reg({"delete", "HKCU\\Control Panel\\Desktop", "/v", "ScreenSaveUsePassword", "/f"}));
}

// As on Linux: the box of a damaged picture leaves the saver drawing. Two
// damaged pictures come first, the second while the box of the first is up;
// the red picture after them is laid with the box still up, and there is
// only the one box.
TEST_F(Saver, ADamagedPicturesBoxLeavesTheSaverDrawing) {
  const DamagedPictures pictures(session.Folder());
  // Removal comes first because it finds the file under any case of its name, while WriteSettings
  // creates it in lower case. On a case-sensitive file system the old file could otherwise stay
  // beside the new one.
  RemoveSettings();
  WriteSettings(
      "[Vesmar]\r\nspeed=12\r\nsize=24\r\nimpat=1\r\norder=0\r\nnumber of images=3\r\n"
      "image#1=" +
      WindowsPath(pictures.first) + "\r\nimage#2=" + WindowsPath(pictures.second) +
      "\r\nimage#3=" + WindowsPath(pictures.good) + "\r\n");
  auto scr = StartScr({"/S"});
  const std::optional<Window> box = session.FindWindow("^Vesmar$");
  ASSERT_TRUE(box.has_value()) << "no box";
  // Counts red pixels, not whole tiles. The box's frame is read anew on each call and left out, so
  // nothing the box itself draws is counted, wherever it stands.
  const auto redTiles = [&] {
    const Rect boxArea = server.FrameRect(*box);
    const Bitmap shot = server.CaptureScreen();
    int count = 0;
    for (int y = 0; y < shot.Height(); ++y) {
      for (int x = 0; x < shot.Width(); ++x) {
        if (x >= boxArea.Left && x < boxArea.Right && y >= boxArea.Top && y < boxArea.Bottom) {
          continue;
        }
        const Colour c = shot.GetPixel(x, y);
        // Shades of red count as well: (200, 40, 40) does, (200, 120, 40) does not.
        if (RedOf(c) > 150 && GreenOf(c) < 90 && BlueOf(c) < 90) ++count;
      }
    }
    return count;
  };
  // An exit also ends the wait, so a saver that dies fails at the next check at once instead of
  // after three minutes.
  ASSERT_TRUE(WaitFor([&] { return !scr->Running() || redTiles() > 5000; }, 180s))
      << "the saver stood still behind the box";
  ASSERT_TRUE(scr->Running()) << "the box ended the saver";
  EXPECT_TRUE(server.WindowExists(*box));
  std::string boxes;
  // The search prints one window number per line, so output equal to this box's number and a
  // single newline proves that no second box is open.
  ASSERT_TRUE(session.Xdotool({"search", "--onlyvisible", "--name", "^Vesmar$"}, &boxes));
  EXPECT_EQ(boxes, std::to_string(*box) + "\n") << "a second box";

  // Answered, the box goes and the saver runs on until a key ends it.
  ASSERT_TRUE(session.Xdotool({"windowfocus", "--sync", std::to_string(*box)}));
  ASSERT_TRUE(session.Xdotool({"key", "Return"}));
  // The search fails when no window matches, so its failure is the sign that the box has gone.
  ASSERT_TRUE(WaitFor([&] {
    return !session.Xdotool({"search", "--onlyvisible", "--name", "^Vesmar$"});
  }));
  EXPECT_FALSE(scr->WaitExit(kStillRunning).has_value()) << "ended with the box";
  ASSERT_TRUE(session.Xdotool({"key", "x"}));
  ExpectEndsWith(*scr, 0);
  RemoveSettings();
}

TEST_F(Saver, TheSKeySavesWhatTheScreenShowsAndTheSaverRunsOn) {
  auto scr = StartScr({"/S"});
  WaitForGroutScreen(*scr);
  // This key is the exception among the keys: it opens the dialog, where x would end the saver.
  ASSERT_TRUE(session.Xdotool({"key", "s"}));
  const std::optional<Window> dialog = session.FindWindow("^Save As$");
  ASSERT_TRUE(dialog.has_value()) << "no save dialog";
  // A Windows path of the test's folder (wine shows the Linux root as Z:),
  // without the extension, which the dialog adds.
  std::string path = "Z:" + session.Folder() + "/shot";
  std::replace(path.begin(), path.end(), '/', '\\');
  // Typed keys go to the window with the focus, so the dialog must have it before the path is
  // typed.
  ASSERT_TRUE(session.Xdotool({"windowfocus", "--sync", std::to_string(*dialog)}));
  ASSERT_TRUE(session.Xdotool({"type", "--delay", "30", path}));
  ASSERT_TRUE(session.Xdotool({"key", "Return"}));
  const std::string saved = session.Folder() + "/shot.bmp";
  ASSERT_TRUE(WaitFor([&] { return FileExists(saved); })) << "nothing was saved";
  const Bitmap shot = LoadBmpFile(saved);
  EXPECT_EQ(shot.Width(), 640);
  EXPECT_EQ(shot.Height(), 480);
  EXPECT_TRUE(CornersAreGrout(shot));
  // This also shows that none of the letters typed into the dialog reached the saver, where they
  // would have ended it.
  EXPECT_FALSE(scr->WaitExit(kStillRunning).has_value()) << "the screenshot ended the saver";
  ASSERT_TRUE(session.Xdotool({"key", "x"}));
  ExpectEndsWith(*scr, 0);
}

// The user's "My Pictures" pointed at a folder of the test's own, and put
// back as it was at the end.
class SaverWithPictures : public WineTest {
 protected:
  static constexpr const char* kShellFolders =
      "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

  // The old value is read before the new one is set. The outcome goes into `set` because a
  // constructor cannot use ASSERT_TRUE; the test checks it first.
  SaverWithPictures() : pictures(session.Folder() + "/My Pictures") {
    std::filesystem::create_directories(pictures);
    std::string listed;
    if (Reg({"query", kShellFolders, "/v", "My Pictures"}, &listed)) {
      const std::string type = "REG_EXPAND_SZ";
      const size_t at = listed.find(type);
      if (at != std::string::npos) {
        // The value is what follows the type and its padding, up to the line end: "REG_EXPAND_SZ
        // C:\My Pictures" gives "C:\My Pictures", with the inner space kept.
        std::string value = listed.substr(listed.find_first_not_of(' ', at + type.size()));
        value.erase(value.find_last_not_of(" \r\n") + 1);
        original = value;
      }
    }
    std::string windowsName = "Z:" + pictures;
    std::replace(windowsName.begin(), windowsName.end(), '/', '\\');
    set = SetPictures(windowsName);
  }
  // Restoring in the destructor makes it happen after a failed assertion too, and it runs before
  // the base class stops the wine server. Without an old value the entry is deleted, not set to an
  // empty one.
  ~SaverWithPictures() override {
    if (original) {
      SetPictures(*original);
    } else {
      Reg({"delete", kShellFolders, "/v", "My Pictures", "/f"});
    }
  }
  // The /f makes reg overwrite an existing value without asking, as nobody could answer.
  bool SetPictures(const std::string& folder) {
    return Reg(
        {"add", kShellFolders, "/v", "My Pictures", "/t", "REG_EXPAND_SZ", "/d", folder, "/f"});
  }

  const std::string pictures;
  std::optional<std::string> original;
  bool set = false;
};

TEST_F(SaverWithPictures, TheSaveDialogOpensInMyPictures) {
  ASSERT_TRUE(set) << "My Pictures could not be set";
  auto scr = StartScr({"/S"});
  WaitForGroutScreen(*scr);
  ASSERT_TRUE(session.Xdotool({"key", "s"}));
  const std::optional<Window> dialog = session.FindWindow("^Save As$");
  ASSERT_TRUE(dialog.has_value()) << "no save dialog";
  // A bare name: it goes into the folder the dialog opened in.
  ASSERT_TRUE(session.Xdotool({"windowfocus", "--sync", std::to_string(*dialog)}));
  ASSERT_TRUE(session.Xdotool({"type", "--delay", "30", "shot"}));
  ASSERT_TRUE(session.Xdotool({"key", "Return"}));
  EXPECT_TRUE(WaitFor([&] { return FileExists(pictures + "/shot.bmp"); }))
      << "nothing was saved in My Pictures";
  // Checked only after the wait for the file in My Pictures, when the dialog has done its saving.
  EXPECT_FALSE(FileExists(session.Folder() + "/shot.bmp")) << "saved in the current folder";
  ASSERT_TRUE(session.Xdotool({"key", "x"}));
  ExpectEndsWith(*scr, 0);
}

// A preview box of another program (vesmar_preview_box) and the commands
// it takes through a file.
class PreviewRun : public WineTest {
 protected:
  // Starts the box at (40, 30), 152 x 112; its window handle.
  std::string StartBox() {
    box = StartWine(VESMAR_PREVIEW_BOX, {"40", "30", "152", "112", Commands()});
    std::string handle;
    // Each try parses the whole output so far, until it holds a word. EXPECT_TRUE is used because
    // ASSERT_TRUE cannot stand in a function that returns a value, so callers must check that the
    // handle is not empty.
    EXPECT_TRUE(WaitFor([&] {
      std::istringstream out(box->Stdout());
      return static_cast<bool>(out >> handle);
    })) << "the box never told its handle";
    return handle;
  }
  std::string Commands() const { return session.Folder() + "/box-command"; }
  // The temporary stream closes at the end of the statement, so the command is in the file when
  // this returns; each command replaces the last.
  void Tell(const std::string& command) { std::ofstream(Commands()) << command << '\n'; }
  // Gives an empty bitmap when the box is not found, which is why callers check for a width of 152
  // before they count pixels.
  Bitmap CaptureBox() {
    const std::optional<Window> window = session.FindWindow("^preview box$");
    return window ? server.Capture(*window) : Bitmap();
  }

  std::unique_ptr<Process> box;
};

TEST_F(PreviewRun, GrowsBevelledCellsInTheBoxAndEndsWhenItsWindowIsDestroyed) {
  const std::string handle = StartBox();
  ASSERT_FALSE(handle.empty());
  auto scr = StartScr({"/p", handle});
  Bitmap shot;
  ASSERT_TRUE(WaitFor([&] {
    shot = CaptureBox();
    // The rectangle is the 16 x 16 square around the centre (76, 56) of the box.
    return shot.Width() == 152 && CountPixels(shot, Rect{68, 48, 84, 64}, IsLit) > 0;
  })) << "no cells appeared in the middle";
  // Taken from the same capture as the first lit cells: a corner still black in all its 16 x 16 =
  // 256 pixels shows that growth starts in the middle.
  EXPECT_EQ(CountPixels(shot, Rect{0, 0, 16, 16}, IsBlack), 256) << "the corners came first";
  // Full means fewer than 170 black pixels, one in a hundred of 17024. The capture that meets this
  // stays in `shot` for the bevel count.
  ASSERT_TRUE(WaitFor([&] {
    shot = CaptureBox();
    return shot.Width() == 152 && CountPixels(shot, shot.Bounds(), IsBlack) < 152 * 112 / 100;
  })) << "the picture never filled the box";
  // Cells of 4 pixels make 38 x 28 = 1064 in the box; more than 957 of them must show a bevel.
  EXPECT_GT(BevelledCells(shot), 38 * 28 * 9 / 10);
  EXPECT_TRUE(scr->Running());
  Tell("destroy");
  ExpectEndsWith(*scr, 0);
  // The box's program runs on: the preview ended with the window, not with it.
  EXPECT_TRUE(box->Running());
}

TEST_F(PreviewRun, EndsWhenTheBoxIsHidden) {
  const std::string handle = StartBox();
  ASSERT_FALSE(handle.empty());
  auto scr = StartScr({"/P", handle});
  // The preview must be drawing before the box is hidden, so that the exit answers the hiding and
  // not a failed start.
  ASSERT_TRUE(WaitFor([&] {
    const Bitmap shot = CaptureBox();
    return shot.Width() == 152 && CountPixels(shot, Rect{68, 48, 84, 64}, IsLit) > 0;
  }));
  Tell("hide");
  ExpectEndsWith(*scr, 0);
}

// A number that names no window is a quiet exit with 0, unlike a missing number, which brings up
// an error box and ends with 1.
TEST_F(PreviewRun, OfAHandleThatIsNoWindowEndsAtOnce) {
  auto scr = StartScr({"/P", "12345"});
  const std::optional<int> code = scr->WaitExit(20s);
  ASSERT_TRUE(code.has_value());
  EXPECT_EQ(*code, 0);
}

TEST_F(WineTest, APreviewWithoutAWindowNumberShowsApplicationErrorAndEndsWithOne) {
  auto scr = StartScr({"/P"});
  const std::optional<Window> error = session.FindWindow("^Application Error$");
  ASSERT_TRUE(error.has_value());
  ASSERT_TRUE(session.Xdotool({"windowfocus", "--sync", std::to_string(*error)}));
  ASSERT_TRUE(session.Xdotool({"key", "Return"}));
  ExpectEndsWith(*scr, 1);
}

// No input is sent, so a dialog waiting for an answer would fail this test.
TEST_F(WineTest, ChangingThePasswordEnds) {
  auto scr = StartScr({"/a", "0"});
  ExpectEndsWith(*scr, 0);
}

}  // namespace
}  // namespace vesmar::xtest
