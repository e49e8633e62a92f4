// The configuration dialog of vesmar.scr (/C) under wine, driven by xdotool
// as a person would: the artwork in its 320 x 320 client area, the pattern
// name that cycles, the picture list with the open dialog's several names
// (typed full paths too), O K that writes control.ini in the Windows folder,
// CANCEL and the close box that leave it alone, a save that fails, the test
// run of the saver, and the keyboard: the focus on the speed bar at start,
// Tab and Shift+Tab through the bars and the list, the arrows on the
// focused bar, Enter as O K and Escape as CANCEL.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "DialogScreen.h"
#include "WineTest.h"

namespace vesmar::xtest {
namespace {

namespace fs = std::filesystem;

constexpr Point kSecondEntry{100, 75};            // in the open panel's list
constexpr Rect kPreviewArea{171, 175, 299, 271};  // Image2 while the panel is open
// The main labels of two captions: right-aligned, 128 pixels wide.
constexpr Rect kTileSizeCaption{24, 152, 152, 184};
constexpr Rect kPatternCaption{24, 186, 152, 210};
constexpr Colour kLabelColour = Rgb(255, 240, 224);

// The points of `area` in `b` in the main labels' colour: where a caption's
// strokes cover the pixel wholly.
std::vector<Point> LabelInk(const Bitmap& b, const Rect& area) {
  std::vector<Point> ink;
  for (int y = area.Top; y < area.Bottom; ++y) {
    for (int x = area.Left; x < area.Right; ++x) {
      if (b.GetPixel(x, y) == kLabelColour) ink.push_back(Point{x, y});
    }
  }
  return ink;
}

// The first and one past the last row of `ink`.
std::pair<int, int> InkRows(const std::vector<Point>& ink) {
  const auto [top, bottom] = std::minmax_element(
      ink.begin(), ink.end(), [](const Point& a, const Point& b) { return a.Y < b.Y; });
  return {top->Y, bottom->Y + 1};
}

std::string WithoutCarriageReturns(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

class WineDialog : public WineTest, protected DialogScreen {
 protected:
  WineDialog() : DialogScreen(server, session) { RemoveSettings(); }
  ~WineDialog() override { RemoveSettings(); }

  // Starts the dialog and waits until its client area shows the artwork.
  void Open() {
    scr = StartScr({"/C"});
    ASSERT_TRUE(WaitForDialog());
  }

  // Presses the keys one after another (xdotool's key names).
  void Keys(const std::vector<std::string>& keys) {
    for (const std::string& key : keys) ASSERT_TRUE(session.Xdotool({"key", key})) << key;
  }

  // Waits until the dialog has ended by itself and checks that the settings
  // file holds each of `lines`.
  void ExpectClosedWithSettings(const std::vector<std::string>& lines) {
    ExpectEndsWith(*scr, 0);
    const std::string text = WithoutCarriageReturns(SettingsText());
    for (const std::string& line : lines) {
      EXPECT_NE(text.find(line + "\n"), std::string::npos) << line << " in\n" << text;
    }
  }

  // A folder of the test's own holding a.jpg and b.jpg; its Windows name
  // (wine shows the Linux root as Z:), with the separator at the end.
  std::string MakePictureFolder() {
    const std::string folder = session.Folder() + "/pictures";
    fs::create_directories(folder);
    const fs::path picture = fs::path(VESMAR_PICTURES) / "picture2.jpg";
    fs::copy_file(picture, folder + "/a.jpg");
    fs::copy_file(picture, folder + "/b.jpg");
    return WindowsName(folder) + "\\";
  }
  static std::string WindowsName(const std::string& path) {
    std::string name = "Z:" + path;
    std::replace(name.begin(), name.end(), '/', '\\');
    return name;
  }

  // Opens the list panel and waits until its white list shows.
  void OpenPictureList() {
    Click(kPickImages);
    ASSERT_TRUE(WaitFor([&] {
      return CountPixels(Client(), Rect{40, 60, 280, 160}, [](Colour c) { return c == ClWhite; }) >
             240 * 100 * 9 / 10;
    })) << "no list panel";
  }

  // ADD, then `typed` into the open dialog and Enter.
  void AddTyped(const std::string& typed) {
    Click(kAdd);
    const std::optional<Window> open = session.FindWindow("^Open$");
    ASSERT_TRUE(open.has_value()) << "no open dialog";
    ASSERT_TRUE(session.Xdotool({"windowfocus", "--sync", std::to_string(*open)}));
    ASSERT_TRUE(session.Xdotool({"type", "--delay", "30", typed}));
    ASSERT_TRUE(session.Xdotool({"key", "Return"}));
    ASSERT_TRUE(WaitFor([&] {
      return !session.Xdotool({"search", "--onlyvisible", "--name", "^Open$"});
    })) << "the open dialog stayed";
  }

  // Clicks the pattern name and waits until it shows another name.
  void NextPattern() {
    const Bitmap before = ClientPart(kPatternNameArea);
    Click(kPatternName);
    ASSERT_TRUE(WaitFor([&] { return !Same(ClientPart(kPatternNameArea), before); }))
        << "the pattern name did not change";
  }

  std::unique_ptr<Process> scr;
};

TEST_F(WineDialog, ShowsTheTiledArtworkInAClientAreaOf320By320CentredOnTheScreen) {
  Open();
  EXPECT_EQ(client.Width(), 320);
  EXPECT_EQ(client.Height(), 320);
  EXPECT_NEAR((client.Left + client.Right) / 2, 320, 2);
  EXPECT_NEAR((client.Top + client.Bottom) / 2, 240, 40) << "the caption pushes it down";
  const Bitmap shown = Client();
  EXPECT_EQ(CountPixels(shown, Rect{155, 155, 165, 165}, [](Colour c) { return c == kCentreTile; }),
            100);
  EXPECT_GT(CountPixels(shown, Rect{0, 0, 30, 30}, IsRingBlue), 100);
  EXPECT_GT(CountPixels(shown, Rect{290, 290, 320, 320}, IsRingBlue), 100);
  EXPECT_TRUE(scr->Running());
}

// The CI's wine prefix has no Times New Roman: the captions show in the serif
// GDI stands in for it, whose metrics the labels were laid out for. A sans
// stand-in cuts the T of "TILE SIZE ~" and puts the "~" of "PATTERN ~" on a
// second line, beyond its label.
TEST_F(WineDialog, TheCaptionsKeepToTheirLabelsInTheStandInForTimesNewRoman) {
  Open();
  const Bitmap shown = Client();
  // The T stands whole: its stem, below the bar and above the foot, clear
  // of the label's left edge.
  const std::vector<Point> tileSize = LabelInk(shown, kTileSizeCaption);
  ASSERT_FALSE(tileSize.empty()) << "no TILE SIZE caption";
  const auto [tileTop, tileBottom] = InkRows(tileSize);
  int stem = kTileSizeCaption.Right;
  for (const Point& p : tileSize) {
    if (p.Y >= tileTop + 3 && p.Y < tileBottom - 3) stem = std::min(stem, p.X);
  }
  EXPECT_GE(stem, kTileSizeCaption.Left + 4) << "the T is cut";
  // The last glyph at the label's right end is the "~": ink there only in
  // the middle of the line, where a letter's would reach its top and foot.
  const std::vector<Point> pattern = LabelInk(shown, kPatternCaption);
  ASSERT_FALSE(pattern.empty()) << "no PATTERN caption";
  const auto [patternTop, patternBottom] = InkRows(pattern);
  int tilde = 0;
  for (const Point& p : pattern) {
    if (p.X < kPatternCaption.Right - 14) continue;
    ++tilde;
    EXPECT_TRUE(p.Y >= patternTop + 3 && p.Y < patternBottom - 3)
        << "a letter, not the ~, ends the line at " << p.X << ", " << p.Y;
  }
  EXPECT_GT(tilde, 3) << "no ~ at the end of \"PATTERN ~\"";
}

TEST_F(WineDialog, ClickingThePatternNameCyclesItAndOkWritesControlIni) {
  Open();
  const Bitmap unlit = ClientPart(kPatternNameArea);
  Hover(kPatternName);
  ASSERT_TRUE(WaitFor([&] { return !Same(ClientPart(kPatternNameArea), unlit); }))
      << "the name did not light up";
  const Bitmap circle = ClientPart(kPatternNameArea);
  for (int k = 0; k < 4; ++k) NextPattern();
  EXPECT_TRUE(Same(ClientPart(kPatternNameArea), circle))
      << "four clicks did not come back to the same name";
  NextPattern();  // five in all
  EXPECT_FALSE(fs::exists(SettingsPath()));
  Click(kOk);
  ExpectEndsWith(*scr, 0);
  const std::string text = WithoutCarriageReturns(SettingsText());
  // The default pattern is CIRCLE (1); five steps on is RECTANGLE.
  for (const char* line : {"[Vesmar]\n", "patmode=2\n", "speed=1\n", "number of images=0\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
  }
}

TEST_F(WineDialog, CancelLeavesControlIniAsItWas) {
  const std::string text = "; mine\r\n[Vesmar]\r\nspeed=20\r\npatmode=3\r\n";
  WriteSettings(text);
  Open();
  NextPattern();
  Click(kCancel);
  ExpectEndsWith(*scr, 0);
  EXPECT_EQ(SettingsText(), text);
}

TEST_F(WineDialog, TheCloseBoxClosesWithoutSaving) {
  Open();
  NextPattern();
  RequestClose();
  ExpectEndsWith(*scr, 0);
  EXPECT_FALSE(fs::exists(SettingsPath()));
}

TEST_F(WineDialog, AFailedSaveIsShownAndTheDialogStaysOpen) {
  // A folder in the file's place: no write goes through, whoever runs the test.
  fs::create_directory(WindowsFolder() / "control.ini");
  Open();
  NextPattern();
  Click(kOk);
  const std::optional<Window> box = session.FindWindow("^vesmar$");
  ASSERT_TRUE(box.has_value()) << "no message";
  ASSERT_TRUE(session.Xdotool({"windowfocus", "--sync", std::to_string(*box)}));
  ASSERT_TRUE(session.Xdotool({"key", "Return"}));
  ASSERT_TRUE(WaitFor([&] {
    return !session.Xdotool({"search", "--onlyvisible", "--name", "^vesmar$"});
  }));
  EXPECT_TRUE(scr->Running()) << "the dialog closed";
  Click(kCancel);
  ExpectEndsWith(*scr, 0);
  EXPECT_TRUE(fs::is_directory(WindowsFolder() / "control.ini"));
}

TEST_F(WineDialog, TestShowsTheSaverAndAKeyReturnsToTheDialog) {
  Open();
  Click(kTest);
  ASSERT_TRUE(WaitFor([&] { return SaverCoversTheScreen(); })) << "no saver";
  EXPECT_NE(WithoutCarriageReturns(SettingsText()).find("speed=1\n"), std::string::npos)
      << "TEST saves first";
  ASSERT_TRUE(session.Xdotool({"key", "x"}));
  EXPECT_TRUE(WaitFor([&] {
    return !SaverCoversTheScreen() && Client().GetPixel(160, 160) == kCentreTile;
  })) << "the dialog did not come back";
  EXPECT_TRUE(scr->Running());
  // And again: each test run starts afresh.
  Click(kTest);
  ASSERT_TRUE(WaitFor([&] { return SaverCoversTheScreen(); }));
  ASSERT_TRUE(session.Xdotool({"key", "Escape"}));
  ASSERT_TRUE(WaitFor([&] { return Client().GetPixel(160, 160) == kCentreTile; }));
  Click(kOk);
  ExpectEndsWith(*scr, 0);
}

TEST_F(WineDialog, AddTakesSeveralNamesFromTheLastFolderAndTheListShowsThePicture) {
  // The settings name the pictures' folder as the last one: the open dialog
  // starts there.
  const std::string folder = MakePictureFolder();
  WriteSettings("[Vesmar]\r\ndir=" + folder + "\r\n");
  Open();
  OpenPictureList();
  AddTyped("\"b.jpg\" \"a.jpg\"");
  const Bitmap empty = ClientPart(kPreviewArea);
  Click(kSecondEntry);
  EXPECT_TRUE(WaitFor([&] { return !Same(ClientPart(kPreviewArea), empty); }))
      << "the preview shows nothing";
  Click(kOk);
  ExpectClosedWithSettings({"impat=1", "number of images=2", "image#1=" + folder + "b.jpg",
                            "image#2=" + folder + "a.jpg", "dir=" + folder});
}

TEST_F(WineDialog, AddKeepsNamesTypedAsFullPathsAsTheyAre) {
  // The open dialog starts in another folder than the pictures'.
  const std::string folder = MakePictureFolder();
  const std::string elsewhere = WindowsName(session.Folder()) + "\\";
  WriteSettings("[Vesmar]\r\ndir=" + elsewhere + "\r\n");
  Open();
  OpenPictureList();
  AddTyped("\"" + folder + "b.jpg\" \"" + folder + "a.jpg\"");
  Click(kOk);
  ExpectClosedWithSettings({"number of images=2", "image#1=" + folder + "b.jpg",
                            "image#2=" + folder + "a.jpg", "dir=" + folder});
}

TEST_F(WineDialog, TheSpeedBarHasTheFocusTabMovesBetweenTheBarsAndArrowsMoveTheFocusedOne) {
  WriteSettings("[Vesmar]\r\nspeed=6\r\nsize=16\r\n");
  Open();
  // Speed 6 to 9; Tab: size bar 4 to 3; Tab comes round to the speed bar:
  // 9 to 8; Shift+Tab back to the size bar: 3 to 2. Enter is O K.
  Keys({"Right", "Right", "Right", "Tab", "Left", "Tab", "Left", "shift+Tab", "Left", "Return"});
  ExpectClosedWithSettings({"speed=8", "size=12"});
}

TEST_F(WineDialog, PageHomeEndAndUpDownMoveTheFocusedBarAsTheTroughAndArrowsDo) {
  WriteSettings("[Vesmar]\r\nspeed=6\r\nsize=16\r\n");
  Open();
  // Speed: End 12, Page Up 10, Up 9. Size: Home 0, Page Down 2, Down 3.
  Keys({"End", "Prior", "Up", "Tab", "Home", "Next", "Down", "Return"});
  ExpectClosedWithSettings({"speed=9", "size=14"});
}

TEST_F(WineDialog, WithThePictureListOpenTabGoesOnFromTheSizeBarToTheList) {
  const std::string folder = MakePictureFolder();
  WriteSettings("[Vesmar]\r\nimpat=1\r\nnumber of images=2\r\nimage#1=" + folder +
                "a.jpg\r\nimage#2=" + folder + "b.jpg\r\n");
  Open();
  OpenPictureList();
  const Bitmap empty = ClientPart(kPreviewArea);
  // The click on PICK IMAGES leaves the focus on the speed bar.
  Keys({"Tab", "Tab", "Down"});
  ASSERT_TRUE(WaitFor([&] { return !Same(ClientPart(kPreviewArea), empty); }))
      << "Down in the list selected nothing";
  // Back to the size bar, whose arrow still works under the open panel.
  Keys({"shift+Tab", "Left", "Return"});
  ExpectClosedWithSettings({"size=14", "number of images=2", "image#1=" + folder + "a.jpg"});
}

TEST_F(WineDialog, EnterOnAFocusedButtonPressesItAndElsewhereIsOk) {
  const std::string folder = MakePictureFolder();
  WriteSettings("[Vesmar]\r\nimpat=1\r\nnumber of images=1\r\nimage#1=" + folder + "a.jpg\r\n");
  Open();
  OpenPictureList();
  // Back from the speed bar to the panel's last button that takes input:
  // READY, which Enter presses. The panel closes; the dialog stays.
  Keys({"shift+Tab", "Return"});
  ASSERT_TRUE(WaitFor([&] {
    return CountPixels(Client(), Rect{40, 60, 280, 160}, [](Colour c) { return c == ClWhite; }) <
           240 * 100 / 10;
  })) << "READY did not close the list";
  EXPECT_TRUE(scr->Running());
  Keys({"Return"});
  ExpectClosedWithSettings({"impat=1", "number of images=1"});
}

TEST_F(WineDialog, AfterTestTheFocusIsBackOnTheBarThatHadIt) {
  Open();
  Keys({"Tab"});  // the size bar
  Click(kTest);
  ASSERT_TRUE(WaitFor([&] { return SaverCoversTheScreen(); })) << "no saver";
  ASSERT_TRUE(session.Xdotool({"key", "x"}));
  ASSERT_TRUE(WaitFor([&] {
    return !SaverCoversTheScreen() && Client().GetPixel(160, 160) == kCentreTile;
  })) << "the dialog did not come back";
  Keys({"Left", "Return"});
  ExpectClosedWithSettings({"speed=1", "size=14"});
}

TEST_F(WineDialog, EscapeClosesWithoutSavingAsCancelDoes) {
  const std::string text = "; mine\r\n[Vesmar]\r\nspeed=6\r\npatmode=3\r\n";
  WriteSettings(text);
  Open();
  NextPattern();
  Keys({"Right", "Escape"});
  ExpectEndsWith(*scr, 0);
  EXPECT_EQ(SettingsText(), text);
}

}  // namespace
}  // namespace vesmar::xtest
