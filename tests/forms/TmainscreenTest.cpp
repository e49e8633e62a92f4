/*
 * Runs the saver window against a fake host and a fake view and checks how it shows, paints,
 * ticks, takes screenshots and closes. A test usually builds the program and form, shows and
 * paints the window, calls the timer or input handlers by hand, then reads the results from the
 * view's recorded state, the program's flags and the window's pixels. Order matters: Show records
 * the start position and installs the input filter, and the first paint after it starts the timer.
 * No real timer or dialog is involved, so each tick and each dialog answer comes from the test.
 */
#include "core/forms/Tmainscreen.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/codecs/Bmp.h"
#include "core/gfx/DrawingHelpers.h"
#include "host/Dispatch.h"
#include "support/FakeHost.h"
#include "support/PixelCompare.h"

namespace vesmar {
namespace {

using testing::FakeHost;
using testing::FakePasswords;
using testing::FakeSaverView;

class SaverWindow : public ::testing::Test {
 protected:
  // Can be called again within a test to start over. Whatever was written to host.profile outlives
  // the rebuild, so the new program loads it. The form gets a raw pointer to application and is
  // therefore dropped before application is replaced. Without isMainForm that pointer is null, and
  // closing then hides the window instead of ending the saver.
  void Build(RunMode mode, bool isMainForm) {
    program = std::make_unique<Program>(host);
    program->Mode = mode;
    CreateSharedObjects(*program, 1234u);
    program->LoadSettings();
    form.reset();
    application = isMainForm ? std::make_unique<ApplicationEnd>(view) : nullptr;
    form = std::make_unique<Tmainscreen>(*program, view, application.get());
  }
  void SetUp() override { Build(rmSaver, true); }

  void ShowAndPaint() {
    form->Show();
    form->FormPaint();
  }
  // Goes through Input and so depends on the installed filter: before Show or after FormHide a
  // move has no effect.
  void Move(int x, int y) { form->Input(PointerMoved{Point{x, y}}); }
  // Refers to the live pixels. A test that compares before and after must copy them into a Bitmap
  // first.
  Bitmap& Window() { return form->Surface().Pixels(); }

  // Members are destroyed in reverse order, so the form goes first, while the application,
  // program, view and host it was built on still exist.
  FakeHost host;
  FakeSaverView view;
  std::unique_ptr<Program> program;
  std::unique_ptr<ApplicationEnd> application;
  std::unique_ptr<Tmainscreen> form;
};

TEST_F(SaverWindow, ShowCoversTheScreenAndPreparesTheRun) {
  // Set beforehand to prove that Show clears it; a flag left over from an earlier run would make
  // the window ignore input.
  program->Flags.Saving = true;
  view.cursor = Point{40, 50};
  form->Show();
  EXPECT_EQ(view.bounds, (Rect{0, 0, 320, 240}));
  EXPECT_EQ(Window().Width(), 320);
  EXPECT_FALSE(program->Flags.Saving);
  EXPECT_EQ(view.interval, 100);  // speed 1
  EXPECT_EQ(program->Flags.StartCursorPos, (Point{40, 50}));
  EXPECT_TRUE(form->FilterInstalled());
  EXPECT_EQ(form->Cursor().Count(), -1);
  EXPECT_FALSE(view.cursorShown);
  EXPECT_FALSE(view.timer) << "only the first paint starts the timer";
  EXPECT_FALSE(program->Flags.Stopped);
}

TEST(TimerInterval, FollowsTheSpeedTable) {
  // The interval falls by 20 per speed step and stays at 40 from speed 4 on: speed 3 gives 60,
  // speed 4 gives 40. Speeds outside the table are clamped, so -3 counts as 0 and 20 gives the
  // same as 12.
  const int expected[13] = {120, 100, 80, 60, 40, 40, 40, 40, 40, 40, 40, 40, 40};
  for (int speed = 0; speed <= 12; ++speed) EXPECT_EQ(TimerInterval(speed), expected[speed]);
  EXPECT_EQ(TimerInterval(-3), 120);
  EXPECT_EQ(TimerInterval(20), 40);
}

TEST_F(SaverWindow, PaintShowsTheMiddleOfTheWorkCanvasAndStartsTheTimer) {
  ShowAndPaint();
  // The work canvas is larger than the window by a margin, so window pixel (0, 0) is canvas pixel
  // (m, m). The two opposite corners and the centre would reveal a wrong offset.
  const int m = program->Work.Margin;
  for (Point p : {Point{0, 0}, Point{319, 239}, Point{160, 120}}) {
    EXPECT_EQ(Window().GetPixel(p.X, p.Y), program->Work.WorkCanvas.GetPixel(p.X + m, p.Y + m));
  }
  EXPECT_TRUE(view.timer);
}

TEST_F(SaverWindow, PaintWhileSavingDoesNotStartTheTimer) {
  form->Show();
  // Must follow Show, which resets the flag.
  program->Flags.Saving = true;
  form->FormPaint();
  EXPECT_FALSE(view.timer);
}

TEST_F(SaverWindow, MovesOfFivePixelsKeepTheSaverAndSixEndIt) {
  struct Case {
    int dx, dy;
    bool ends;
  };
  // Each axis is compared on its own. A move of (5, 5) covers about 7 pixels diagonally and still
  // keeps the saver, while (6, 0) ends it.
  const Case cases[] = {{5, 5, false}, {-5, -5, false}, {6, 0, true},   {0, 6, true},
                        {-6, 0, true}, {0, -6, true},   {5, -5, false}, {0, 0, false}};
  for (const Case& c : cases) {
    view = FakeSaverView();
    Build(rmSaver, true);
    // Has to be set before Show, which copies it as the start position.
    view.cursor = Point{100, 100};
    ShowAndPaint();
    Move(100 + c.dx, 100 + c.dy);
    EXPECT_EQ(view.ended, c.ends) << c.dx << "," << c.dy;
  }
}

TEST_F(SaverWindow, SmallMovesNeverAddUp) {
  ShowAndPaint();
  // x runs from 95 to 105 and y from 97 to 103. Between i = 10 and i = 11 x jumps from 105 back to
  // 95, ten pixels at once, which is harmless because distance is measured from the start position
  // and not from the previous event.
  for (int i = 0; i < 200; ++i) Move(100 + (i % 11) - 5, 100 - (i % 7) + 3);
  EXPECT_FALSE(view.ended);
}

TEST_F(SaverWindow, ActivationChangesEndTheSaverOtherFilteredEventsDoNot) {
  for (bool active : {false, true}) {
    view = FakeSaverView();
    Build(rmSaver, true);
    ShowAndPaint();
    form->AppMessage(ActivationChanged{active});
    EXPECT_TRUE(view.ended) << active;
  }
  view = FakeSaverView();
  Build(rmSaver, true);
  ShowAndPaint();
  for (const InputEvent& e : {InputEvent{ButtonPressed{}}, InputEvent{KeyPressed{Key::Escape}},
                              InputEvent{PointerMoved{Point{100, 100}}}}) {
    form->AppMessage(e);
  }
  EXPECT_FALSE(view.ended) << "the filter leaves clicks and keys to their handlers";
}

TEST_F(SaverWindow, EventsPassTheFilterOnlyWhileItIsInstalled) {
  ShowAndPaint();
  form->FormHide();  // removes the filter, as a hidden window has none
  form->Input(PointerMoved{Point{300, 200}});
  form->Input(ActivationChanged{false});
  EXPECT_FALSE(view.ended);
  form->Input(KeyPressed{Key::Escape});
  EXPECT_TRUE(view.ended) << "a key still reaches the window's own handler";
}

TEST_F(SaverWindow, ClicksAndKeysOtherThanSEndTheSaver) {
  ShowAndPaint();
  form->FormClick();
  EXPECT_TRUE(view.ended);
  view = FakeSaverView();
  Build(rmSaver, true);
  ShowAndPaint();
  form->FormKeyDown(FunctionKey(4));
  EXPECT_TRUE(view.ended);
}

TEST_F(SaverWindow, CloseStopsTheRunAndReloadsTheSettings) {
  host.profile.WriteString("Vesmar", "patmode", "0");
  program->LoadSettings();
  ShowAndPaint();
  // With patmode 0 the tick writes the drawn pattern over the setting in memory. The profile still
  // holds 0, so reloading on close is what brings RANDOM back for the next run.
  form->Timer1Timer();
  ASSERT_NE(program->Settings.patmode, 0) << "the tick draws a pattern for RANDOM";
  form->FormClick();
  EXPECT_TRUE(program->Flags.Stopped);
  EXPECT_FALSE(view.timer);
  EXPECT_EQ(program->Settings.patmode, 0);

  // Paints after the close draw nothing and do not restart the timer.
  FillBitmap(Window(), Rgb(1, 2, 3));
  form->FormPaint();
  EXPECT_EQ(Window().GetPixel(10, 10), Rgb(1, 2, 3));
  EXPECT_FALSE(view.timer);
}

TEST_F(SaverWindow, ScreenshotSavesWhatTheWindowShowsAndRunsOn) {
  const auto dir = std::filesystem::temp_directory_path() / "vesmar-shot-test";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "shot.bmp").string();
  // Removes the file of an earlier run, so that loading it below proves this run wrote it.
  std::filesystem::remove(path);
  ShowAndPaint();
  for (int i = 0; i < 5; ++i) form->Timer1Timer();
  view.saveAnswer = path;
  view.cursor = Point{10, 20};
  const Bitmap before = Window();
  form->FormKeyDown(Key::S);

  EXPECT_EQ(view.saveDialogs, 1);
  EXPECT_FALSE(view.timerDuringDialog);
  EXPECT_FALSE(view.ended);
  EXPECT_TRUE(view.timer);
  EXPECT_FALSE(program->Flags.Saving);
  // The start position is taken anew after the dialog, so the later move to (12, 22) counts as two
  // pixels.
  EXPECT_EQ(program->Flags.StartCursorPos, (Point{10, 20}));
  EXPECT_EQ(form->Cursor().Count(), -1);
  EXPECT_FALSE(view.cursorShown);
  const Bitmap saved = LoadBmpFile(path);
  ASSERT_EQ(saved.Width(), 320);
  ASSERT_EQ(saved.Height(), 240);
  for (int y = 0; y < 240; y += 7) {
    for (int x = 0; x < 320; x += 5) ASSERT_EQ(saved.GetPixel(x, y), before.GetPixel(x, y));
  }
  // The move made in the dialog does not end the saver.
  Move(12, 22);
  EXPECT_FALSE(view.ended);
  std::filesystem::remove_all(dir);
}

// The window is the work canvas's middle, which keeps the finished picture
// through the pause: a screenshot then saves the picture, and the tick that
// ends the pause shows the fresh grout.
TEST_F(SaverWindow, ThePauseKeepsTheFinishedPictureUntilItsLastTick) {
  const auto dir = std::filesystem::temp_directory_path() / "vesmar-pause-shot-test";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "shot.bmp").string();
  host.profile.WriteString("Vesmar", "speed", "12");
  // SetUp has already loaded the settings, so the new speed takes effect only through a second
  // load.
  program->LoadSettings();
  ShowAndPaint();
  const Bitmap grout = Window();
  // The share of the pixels in which the two differ.
  const auto changed = [](const Bitmap& a, const Bitmap& b) {
    int differ = 0;
    for (int y = 0; y < a.Height(); ++y) {
      for (int x = 0; x < a.Width(); ++x) differ += a.GetPixel(x, y) != b.GetPixel(x, y);
    }
    return static_cast<double>(differ) / (a.Width() * a.Height());
  };
  // A PauseCount above zero marks the finished picture. The limit of 5000 ticks keeps the test
  // from hanging if that never happens.
  for (int n = 0; n < 5000 && program->Pattern.PauseCount == 0; ++n) form->Timer1Timer();
  ASSERT_GT(program->Pattern.PauseCount, 0);
  const Bitmap finished = Window();
  ASSERT_GT(changed(grout, finished), 0.5) << "tiles cover the screen";

  for (int n = 0; n < 15; ++n) form->Timer1Timer();
  ASSERT_GT(program->Pattern.PauseCount, 0) << "half-way through the pause";
  view.saveAnswer = path;
  form->FormKeyDown(Key::S);
  const Bitmap saved = LoadBmpFile(path);
  EXPECT_TRUE(SamePixels(saved, finished)) << "the screenshot in the pause";
  EXPECT_TRUE(SamePixels(Window(), finished));

  while (program->Pattern.PauseCount > 0) form->Timer1Timer();
  // The loop ends right after the tick that brings PauseCount to zero, and that same tick must
  // already have replaced the picture.
  EXPECT_GT(changed(finished, Window()), 0.5) << "the pause's last tick shows fresh grout";
  EXPECT_GT(changed(grout, Window()), 0.5) << "the grout of the next picture";
  std::filesystem::remove_all(dir);
}

TEST_F(SaverWindow, CancelledOrFailedScreenshotReturnsToRunning) {
  ShowAndPaint();
  view.saveAnswer.reset();
  form->FormKeyDown(Key::S);
  EXPECT_TRUE(host.errors.empty());
  EXPECT_TRUE(view.timer);

  view.saveAnswer = "/nonexistent-dir/sub/shot.bmp";
  form->FormKeyDown(Key::S);
  // The handler is called directly and not through Dispatch, so it has to report the failed write
  // itself. A cancelled dialog, by contrast, reports nothing.
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_TRUE(view.timer);
  EXPECT_FALSE(program->Flags.Saving);
  EXPECT_EQ(form->Cursor().Count(), -1);
  EXPECT_FALSE(view.cursorShown);
  form->FormClick();
  EXPECT_TRUE(view.ended) << "input is not ignored for good after a failed write";
}

TEST_F(SaverWindow, InputWhileSavingIsIgnored) {
  ShowAndPaint();
  program->Flags.Saving = true;
  Move(200, 200);
  form->Input(ActivationChanged{false});
  form->RequestClose();
  EXPECT_FALSE(view.ended);
}

TEST_F(SaverWindow, PasswordOutcomes) {
  struct Case {
    const char* name;
    bool opens;
    bool required;
    std::optional<bool> verdict;
    bool closes;
  };
  // Only an explicit refusal keeps the saver running. A setting that cannot be opened, or a
  // missing verifier, lets it close, so the user is not locked in.
  const Case cases[] = {
      {"setting cannot be opened", false, true, false, true},
      {"no password asked", true, false, false, true},
      {"no verifier", true, true, std::nullopt, true},
      {"accepted", true, true, true, true},
      {"declined", true, true, false, false},
  };
  for (const Case& c : cases) {
    FakePasswords passwords;
    passwords.opens = c.opens;
    passwords.required = c.required;
    passwords.verdict = c.verdict;
    host.passwords = &passwords;
    view = FakeSaverView();
    Build(rmSaver, true);
    ShowAndPaint();
    form->FormClick();
    EXPECT_EQ(view.ended, c.closes) << c.name;
    EXPECT_EQ(passwords.openCount, 0) << c.name << ": the setting is released";
    EXPECT_EQ(form->Cursor().Count(), -1) << c.name << ": the cursor is hidden again";
    EXPECT_FALSE(view.cursorShown) << c.name;
    // The host holds a plain pointer to a local of this loop, so it is cleared before that object
    // goes away.
    host.passwords = nullptr;
  }
}

TEST_F(SaverWindow, DeclinedPasswordKeepsStartPositionAndAsksAgain) {
  FakePasswords passwords;
  host.passwords = &passwords;
  view.cursor = Point{100, 100};
  ShowAndPaint();
  Move(120, 100);
  EXPECT_EQ(passwords.verifyCalls, 1);
  EXPECT_FALSE(view.ended);
  EXPECT_TRUE(view.timer) << "the timer runs on during the check";
  // Three pixels from the start at 100, but 17 from the last position at 120. No new question
  // proves that the declined attempt did not move the start; x = 94 is six away and asks again.
  Move(103, 100);
  EXPECT_EQ(passwords.verifyCalls, 1);
  Move(94, 100);
  EXPECT_EQ(passwords.verifyCalls, 2);
  host.passwords = nullptr;
}

TEST_F(SaverWindow, TestRunAndConfigureModeCloseAtOnceAndOnlyHide) {
  FakePasswords passwords;
  host.passwords = &passwords;
  // Either condition alone is enough to skip the password: configure mode without a test run, or
  // saver mode with one. TestRun is set after Build, since Build creates a new program.
  for (auto [mode, testRun] : {std::pair{rmConfigure, false}, std::pair{rmSaver, true}}) {
    view = FakeSaverView();
    Build(mode, false);
    program->Flags.TestRun = testRun;
    ShowAndPaint();
    form->FormKeyDown(Key::Escape);
    EXPECT_EQ(passwords.verifyCalls, 0);
    EXPECT_FALSE(program->Flags.TestRun);
    EXPECT_TRUE(view.hidden);
    EXPECT_FALSE(view.ended);
    EXPECT_FALSE(form->Visible());
    EXPECT_FALSE(form->FilterInstalled()) << "no filter is left installed";
    EXPECT_FALSE(view.timer);
    EXPECT_EQ(form->Cursor().Count(), 0);
    EXPECT_TRUE(view.cursorShown);
  }
  host.passwords = nullptr;
}

TEST_F(SaverWindow, TestRunCanBeShownAgain) {
  Build(rmConfigure, false);
  ShowAndPaint();
  form->FormClick();
  ASSERT_TRUE(view.hidden);
  view.hidden = false;
  form->Show();
  // Closing set Stopped, and a paint in that state starts no timer. Show has to clear it for the
  // second run to move.
  EXPECT_FALSE(program->Flags.Stopped);
  form->FormPaint();
  EXPECT_TRUE(view.timer);
  EXPECT_TRUE(form->FilterInstalled());
}

TEST_F(SaverWindow, AnUnreadablePictureIsReportedAndTheSaverStillRuns) {
  host.profile.WriteString("Vesmar", "impat", "1");
  host.profile.WriteString("Vesmar", "number of images", "1");
  const auto path = std::filesystem::temp_directory_path() / "vesmar-damaged.jpg";
  {
    std::FILE* f = std::fopen(path.string().c_str(), "wb");
    std::fputs("not a jpeg at all", f);
    std::fclose(f);
  }
  host.profile.WriteString("Vesmar", "image#1", path.string());
  Build(rmSaver, true);
  // One error reaches the host, yet the checks below require that Show's remaining work is done:
  // the filter, the bounds and a usable tile size. Without the filter the final move could not end
  // the saver.
  Dispatch(host, [&] { form->Show(); });
  EXPECT_EQ(host.errors.size(), 1u);
  EXPECT_TRUE(form->FilterInstalled());
  EXPECT_EQ(view.bounds, (Rect{0, 0, 320, 240}));
  EXPECT_GT(program->Work.TileBox, 0);
  form->FormPaint();
  for (int i = 0; i < 3; ++i) form->Timer1Timer();
  Move(150, 150);
  EXPECT_TRUE(view.ended);
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace vesmar
