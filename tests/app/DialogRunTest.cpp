/*
 * Drives the configure dialog and the saver it can launch, both over one Program, with fake views
 * and a fake host in place of windows. A click on TEST runs from the dialog through the view's
 * onShowSaver callback into the saver, which starts and paints before the click returns. What the
 * dialog saves is read back from the host's profile, and the tests call dialog->Start() before
 * they send it input.
 */
#include "core/app/DialogRun.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "core/app/SaverRun.h"
#include "core/app/Startup.h"
#include "support/FakeDialogView.h"
#include "support/FakeHost.h"
#include "support/TempFolder.h"

namespace vesmar {
namespace {

using testing::FakeDialogView;
using testing::FakeHost;
using testing::FakeSaverView;

// The configure run as start-up makes it: the dialog first, then the hidden
// saver window over the same program, shown by TEST.
class ConfigureRun : public ::testing::Test {
 protected:
  ConfigureRun() : host(640, 480) {
    program.Mode = rmConfigure;
    StartProgram(program, 5u);
    dialog = std::make_unique<DialogRun>(program, view);
    saver = std::make_unique<SaverRun>(program, saverView, /*isMainForm=*/false);
    // Paint has to follow Start because the first paint is what starts the saver's timer, which
    // the TEST case expects to find running.
    view.onShowSaver = [this] {
      saver->Start();
      saver->Paint();
    };
  }
  // Presses and releases at one point in the middle of the label, so both halves of the click land
  // on the same label wherever its bounds lie.
  void Click(int label) {
    const Rect& r = dialog->Form().Labels[label].Bounds;
    const Point middle{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    dialog->ButtonPressed(middle, MouseButton::Left);
    dialog->ButtonReleased(middle, MouseButton::Left);
  }
  // Reads into a fresh Settings from the profile, so it shows what was written there and not what
  // program.Settings holds in memory.
  Settings Saved() {
    Settings s;
    LoadSettings(host.profile, s);
    return s;
  }

  // Members are destroyed in reverse order, so the two runs go before the views and the program
  // they refer to. Keep them last.
  FakeHost host;
  Program program{host};
  FakeDialogView view;
  FakeSaverView saverView;
  std::unique_ptr<DialogRun> dialog;
  std::unique_ptr<SaverRun> saver;
};

// Indexes into the form's Labels, as Click takes them.
constexpr int kTest = 5, kOk = 15, kOwn = 35;

TEST_F(ConfigureRun, StartShowsTheDialogAndPresentsItsWholeClientArea) {
  dialog->Start();
  EXPECT_TRUE(dialog->Form().Visible());
  EXPECT_EQ(view.presents, 1);
  EXPECT_EQ(view.presented, (std::vector<Rect>{Rect{0, 0, 320, 320}}));
  dialog->PointerMoved(Point{64, 298});  // onto TEST
  EXPECT_EQ(view.presents, 2);
  dialog->PointerMoved(Point{64, 299});  // nothing changes
  EXPECT_EQ(view.presents, 2);
}

TEST_F(ConfigureRun, TestRunsTheSaverWithWhatItSavedAndAKeyReturnsToTheDialog) {
  dialog->Start();
  dialog->ScrollBarMoved(DialogControl::ScrollBar1, 6);
  Click(kTest);
  EXPECT_TRUE(saver->Form().Visible());
  EXPECT_TRUE(program.Flags.TestRun);
  EXPECT_EQ(saverView.bounds, (Rect{0, 0, 640, 480})) << "the saver covers the screen";
  EXPECT_TRUE(saverView.timer);
  EXPECT_EQ(saverView.interval, 40);
  EXPECT_EQ(Saved().speed, 6);

  saver->Input(KeyPressed{Key::Other});
  EXPECT_FALSE(saver->Form().Visible());
  EXPECT_TRUE(saverView.hidden);
  EXPECT_FALSE(saverView.ended);
  EXPECT_FALSE(program.Flags.TestRun);
  EXPECT_FALSE(dialog->Ended());
  EXPECT_EQ(program.Settings.speed, 6) << "the dialog goes on with what TEST saved";

  // TEST again, then O K: the saver's reload took nothing from the dialog.
  Click(kTest);
  EXPECT_TRUE(saver->Form().Visible());
  saver->Input(ButtonPressed{});
  EXPECT_FALSE(saver->Form().Visible());
  Click(kOk);
  EXPECT_TRUE(dialog->Ended());
  EXPECT_TRUE(view.ended);
  EXPECT_EQ(Saved().speed, 6);
  const int presents = view.presents;
  dialog->PointerMoved(Point{5, 5});
  dialog->CloseBox();
  EXPECT_EQ(view.presents, presents) << "nothing runs after the dialog closed";
}

TEST_F(ConfigureRun, AnErrorInAHandlerIsReportedAndTheDialogGoesOn) {
  dialog->Start();
  Click(kOwn);
  TempFolder dir;
  const std::string path = dir / "not-a-picture.jpg";
  // The file exists but holds plain text, so the failure comes from its contents and not from a
  // missing file.
  std::ofstream(path) << "text";
  view.pictureAnswers.push_back(std::vector<std::string>{path});
  dialog->ButtonClicked(DialogControl::Button1);
  dialog->ListSelectionChanged(0);
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_NE(host.errors[0].find("not-a-picture.jpg"), std::string::npos);
  EXPECT_EQ(view.selection, 0);
  EXPECT_FALSE(dialog->Ended());
}

}  // namespace
}  // namespace vesmar
