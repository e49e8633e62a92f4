// The configuration dialog of vesmar.scr (/C) under wine, driven by xdotool
// as a person would: the artwork in its 320 x 320 client area, the pattern
// name that cycles, the picture list with the open dialog's several names,
// O K that writes control.ini in the Windows folder, CANCEL and the close
// box that leave it alone, a save that fails, and the test run of the saver.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DialogScreen.h"
#include "WineTest.h"

namespace vesmar::xtest {
namespace {

namespace fs = std::filesystem;

constexpr Point kSecondEntry{100, 75};            // in the open panel's list
constexpr Rect kPreviewArea{171, 175, 299, 271};  // Image2 while the panel is open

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
  // The pictures in a folder of the test's own, which the settings name as
  // the last folder: the open dialog starts there.
  const std::string folder = session.Folder() + "/pictures";
  fs::create_directories(folder);
  const fs::path picture = fs::path(VESMAR_PICTURES) / "picture2.jpg";
  fs::copy_file(picture, folder + "/a.jpg");
  fs::copy_file(picture, folder + "/b.jpg");
  const std::string windowsFolder = WindowsPath(folder) + "\\";
  WriteSettings("[Vesmar]\r\ndir=" + windowsFolder + "\r\n");
  Open();
  Click(kPickImages);
  ASSERT_TRUE(WaitFor([&] {
    return CountPixels(Client(), Rect{40, 60, 280, 160}, [](Colour c) { return c == ClWhite; }) >
           240 * 100 * 9 / 10;
  })) << "no list panel";
  Click(kAdd);
  const std::optional<Window> open = session.FindWindow("^Open$");
  ASSERT_TRUE(open.has_value()) << "no open dialog";
  ASSERT_TRUE(session.Xdotool({"windowfocus", "--sync", std::to_string(*open)}));
  ASSERT_TRUE(session.Xdotool({"type", "--delay", "30", "\"b.jpg\" \"a.jpg\""}));
  ASSERT_TRUE(session.Xdotool({"key", "Return"}));
  ASSERT_TRUE(WaitFor([&] {
    return !session.Xdotool({"search", "--onlyvisible", "--name", "^Open$"});
  }));
  const Bitmap empty = ClientPart(kPreviewArea);
  Click(kSecondEntry);
  EXPECT_TRUE(WaitFor([&] { return !Same(ClientPart(kPreviewArea), empty); }))
      << "the preview shows nothing";
  Click(kOk);
  ExpectEndsWith(*scr, 0);
  const std::string text = WithoutCarriageReturns(SettingsText());
  for (const std::string& line : std::vector<std::string>{
           "impat=1", "number of images=2", "image#1=" + windowsFolder + "b.jpg",
           "image#2=" + windowsFolder + "a.jpg", "dir=" + windowsFolder}) {
    EXPECT_NE(text.find(line + "\n"), std::string::npos) << line << " in\n" << text;
  }
}

}  // namespace
}  // namespace vesmar::xtest
