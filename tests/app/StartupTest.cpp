/*
 * Tests start-up from the command line to the end of the run. ClassifyArgument picks the mode from
 * the first argument, and RunVesmar then checks the screen and the instance guard, opens the
 * mode's views through AppPlatform and runs the message loop. FakePlatform takes the place of a
 * real back end: it writes openings, showings and closings into one log, and its loop calls the
 * preview's Tick for as long as the preview keeps its timer on. Most tests build a new platform
 * for each case, as its records only add up.
 */
#include "core/app/Startup.h"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>

#include "core/app/DialogRun.h"
#include "core/app/Preview.h"
#include "host/ConfigDialogView.h"
#include "support/FakeDialogView.h"
#include "support/FakeHost.h"
#include "support/TempFolder.h"

namespace vesmar {
namespace {

// One leading "/" or "-" is skipped and the next letter decides: C configures, P previews, A
// changes the password, and anything else runs the saver. An empty argument configures, but a lone
// "/" or "-" is the saver. Only the front counts, so "X/P" is the saver too. The cases are in
// upper case because RunVesmar converts the arguments before they are classified.
TEST(ClassifyArgument, FirstArgumentChoosesTheMode) {
  struct Case {
    const char* arg;
    RunMode mode;
  };
  const Case cases[] = {
      {"", rmConfigure},        {"/C", rmConfigure},
      {"/C:1234", rmConfigure}, {"-C", rmConfigure},
      {"CONFIG", rmConfigure},  {"C", rmConfigure},
      {"/S", rmSaver},          {"-S", rmSaver},
      {"S", rmSaver},           {"/", rmSaver},
      {"-", rmSaver},           {"/X", rmSaver},
      {"HELLO", rmSaver},       {"X/P", rmSaver},
      {"/P", rmPreview},        {"-P", rmPreview},
      {"P", rmPreview},         {"-PREVIEW", rmPreview},
      {"PXYZ", rmPreview},      {"/A", rmChangePassword},
      {"-A", rmChangePassword}, {"ALL", rmChangePassword},
      {"A", rmChangePassword},
  };
  for (const Case& c : cases) EXPECT_EQ(ClassifyArgument(c.arg), c.mode) << '"' << c.arg << '"';
}

// Records which mode ran, with what and in which order; its views are
// working fakes, and its loop ticks the preview until it ends.
class FakePlatform : public AppPlatform {
 public:
  // The destructor writes to the log as well, which lets a test check the order in which the views
  // are destroyed.
  class Dialog : public testing::FakeDialogViewOf<DialogWindowView> {
   public:
    explicit Dialog(FakePlatform& platform) : platform_(platform) {}
    ~Dialog() override { platform_.log.push_back("dialog closed"); }
    void Attach(DialogRun& run) override {
      run_ = &run;
      platform_.log.push_back("dialog attached");
    }
    void Show() override {
      platform_.log.push_back("dialog shown");
      // Start is what puts the loaded settings into the controls, so the scroll bar's position is
      // read only after it.
      if (run_ != nullptr) run_->Start();
      platform_.speedShown = positions[DialogControl::ScrollBar1];
    }

   private:
    FakePlatform& platform_;
    DialogRun* run_ = nullptr;
  };

  class Screens : public SaverScreensView {
   public:
    Screens(FakePlatform& platform, const char* what) : platform_(platform), what_(what) {}
    ~Screens() override { platform_.log.push_back(what_ + " closed"); }
    void Show() override { platform_.log.push_back(what_ + " shown"); }

   private:
    FakePlatform& platform_;
    std::string what_;
  };

  // The preview window: gone, hidden or visible as scripted, one state for
  // each time it is asked while the preview waits (the last one for ever).
  class PreviewWindow : public PreviewView {
   public:
    explicit PreviewWindow(FakePlatform& platform) : platform_(platform) {}
    void Attach(PreviewEvents& preview) override {
      platform_.preview = &preview;
      platform_.log.push_back("preview attached");
    }
    PreviewWindowState WindowState() override {
      // Each question uses up one state until a single one is left, which then answers for good:
      // {Hidden, Visible, Gone} gives Hidden, Visible, Gone, Gone and so on. The script must hold
      // at least one state, because front() on an empty deque is undefined.
      std::deque<PreviewWindowState>& states = platform_.previewStates;
      const PreviewWindowState state = states.front();
      if (states.size() > 1) states.pop_front();
      return state;
    }
    Rect Open() override { return Rect{0, 0, 40, 30}; }
    void SetTimerInterval(int milliseconds) override { platform_.timerInterval = milliseconds; }
    void SetTimerEnabled(bool enabled) override { platform_.timerEnabled = enabled; }
    void EndPreview() override { platform_.log.push_back("preview ended"); }
    void Present(const Bitmap&, std::span<const Rect>) override { ++platform_.presents; }

   private:
    FakePlatform& platform_;
  };

  testing::FakeHost host;
  // Names the first view opened, or "password". Configure mode opens the dialog and then the
  // screens for its test run, and the empty() checks in the Open methods keep the second from
  // overwriting "configure".
  std::string ran;
  uint32_t parent = 0;
  std::string passwordArgument;
  std::vector<std::string> applicationErrors;
  int settingsSpeedSeen = -1;
  uint32_t stateSeen = 0;
  std::vector<std::string> log;
  std::string title;
  int speedShown = -1;  // by the speed's scroll bar when the dialog showed
  PreviewEvents* preview = nullptr;
  // Gone by default, so a preview without a script ends before the loop makes a single tick.
  std::deque<PreviewWindowState> previewStates{PreviewWindowState::Gone};
  int timerInterval = 0;
  bool timerEnabled = false;
  int ticks = 0;
  int presents = 0;
  // The loop ends after this many ticks of the preview even if it runs on.
  int tickLimit = 1000;

  ProfileStore& Profile() override { return host.Profile(); }
  FontEngine& Fonts() override { return host.Fonts(); }
  std::vector<uint8_t> ReadResource(int id) override { return host.ReadResource(id); }
  int ScreenWidth() override { return host.ScreenWidth(); }
  int ScreenHeight() override { return host.ScreenHeight(); }
  int ColourDepth() override { return host.ColourDepth(); }
  void ShowMessage(const std::string& text) override { host.ShowMessage(text); }
  void ReportError(const std::string& message) override { host.ReportError(message); }
  PasswordService* Passwords() override { return nullptr; }
  InstanceOutcome AcquireInstance(const std::string& name,
                                  std::unique_ptr<InstanceGuard>& guard) override {
    return host.AcquireInstance(name, guard);
  }
  void ChangePassword(const std::string& arg) override {
    ran = "password";
    passwordArgument = arg;
  }
  void SetApplicationTitle(const std::string& text) override { title = text; }
  std::unique_ptr<PreviewView> OpenPreviewWindow(uint32_t window) override {
    if (ran.empty()) ran = "preview";
    parent = window;
    log.push_back("preview opened");
    return std::make_unique<PreviewWindow>(*this);
  }
  std::unique_ptr<DialogWindowView> OpenDialogWindow() override {
    if (ran.empty()) ran = "configure";
    log.push_back("dialog opened");
    return std::make_unique<Dialog>(*this);
  }
  std::unique_ptr<SaverScreensView> OpenSaverScreens(Program& program, bool isMainForm) override {
    const char* what = isMainForm ? "saver" : "test run";
    if (ran.empty()) {
      ran = what;
      // Taken at the moment of opening, before the saver can draw a random number or change a
      // setting.
      settingsSpeedSeen = program.Settings.speed;
      stateSeen = program.Random.State();
    }
    log.push_back(std::string(what) + " opened");
    return std::make_unique<Screens>(*this, what);
  }
  void RunMessageLoop() override {
    log.push_back("loop");
    // Runs only for the preview. Turning the timer off is how the preview leaves the loop; in the
    // other modes no preview is attached and the loop returns at once.
    while (preview != nullptr && timerEnabled && ticks < tickLimit) {
      ++ticks;
      preview->Tick();
    }
  }
  void ShowApplicationError(const std::string& message) override {
    applicationErrors.push_back(message);
  }
  // Kept apart from ShowMessage, so that a test can tell this report from a message box.
  void ReportAlreadyRunning() override { ++alreadyRunningReports; }
  int alreadyRunningReports = 0;
};

TEST(RunVesmar, RunsEachModeWithTheSettingsLoaded) {
  struct Case {
    std::vector<std::string> args;
    const char* ran;
    bool guarded;
  };
  const Case cases[] = {
      {{}, "configure", true},
      {{"/c:1234"}, "configure", true},
      {{"/s"}, "saver", true},
      {{"hello"}, "saver", true},
      {{"/p", "1234"}, "preview", false},
      {{"-P", "1234", "extra"}, "preview", false},
  };
  for (const Case& c : cases) {
    FakePlatform platform;
    platform.host.profile.WriteString("Vesmar", "speed", "7");
    EXPECT_EQ(RunVesmar(c.args, platform, {.seed = 99u}), 0);
    EXPECT_EQ(platform.ran, c.ran);
    // The guard is asked for once by the saver and the dialog, and not at all by previews, several
    // of which may run together.
    EXPECT_EQ(platform.host.instanceNames.size(), c.guarded ? 1u : 0u);
    if (c.guarded) {
      EXPECT_EQ(platform.host.instanceNames[0], "VesmarSemaphore");
    }
  }
  // The saver gets the program as start-up left it; the dialog shows the
  // settings loaded.
  FakePlatform saver;
  saver.host.profile.WriteString("Vesmar", "speed", "7");
  ASSERT_EQ(RunVesmar({"/s"}, saver, {.seed = 99u}), 0);
  EXPECT_EQ(saver.settingsSpeedSeen, 7);
  // The generator's state still equals the seed, which a single drawn number would have changed.
  EXPECT_EQ(saver.stateSeen, 99u) << "seeded once, nothing drawn before the mode runs";
  FakePlatform configure;
  configure.host.profile.WriteString("Vesmar", "speed", "7");
  ASSERT_EQ(RunVesmar({"/c"}, configure, {.seed = 99u}), 0);
  EXPECT_EQ(configure.speedShown, 7);
}

// Each mode makes its views in the same order on every platform, shows what
// it shows and runs the loop; its views go after the loop, the last made
// first.
TEST(RunVesmar, EachModeMakesAndShowsItsViewsInOrder) {
  // In configure mode the screens for the test run are made before the dialog is shown, and closed
  // before the dialog. The title is set for the saver alone.
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> log;
    const char* title;
  };
  const Case cases[] = {
      {{"/s"}, {"saver opened", "saver shown", "loop", "saver closed"}, "Vesmar"},
      {{"/c"},
       {"dialog opened", "dialog attached", "test run opened", "dialog shown", "loop",
        "test run closed", "dialog closed"},
       ""},
      {{"/p", "8"}, {"preview opened", "preview attached", "preview ended", "loop"}, ""},
  };
  for (const Case& c : cases) {
    FakePlatform platform;
    EXPECT_EQ(RunVesmar(c.args, platform, {.seed = 1u}), 0) << c.args[0];
    EXPECT_EQ(platform.log, c.log) << c.args[0];
    EXPECT_EQ(platform.title, c.title) << c.args[0];
  }
}

TEST(RunVesmar, ThePreviewWaitsForItsWindowThenRevealsItUntilItGoes) {
  FakePlatform platform;
  // Hidden at the start and the first tick, visible from the second on
  // (one state per cell once it reveals), gone after a few passes.
  platform.previewStates = {PreviewWindowState::Hidden, PreviewWindowState::Hidden};
  // A pass asks for the window's state at each of its 88 cells, so three passes use 3 * 88 = 264
  // Visible states. The one added below is for the tick that first finds the window visible.
  const int cellsPerPass = 11 * 8;  // 41 x 31 pixels
  platform.previewStates.insert(platform.previewStates.end(), 3 * cellsPerPass + 1,
                                PreviewWindowState::Visible);
  platform.previewStates.push_back(PreviewWindowState::Gone);
  EXPECT_EQ(RunVesmar({"/p", "8"}, platform, {.seed = 1u}), 0);
  // Tick 1 reads the second Hidden, the first having gone to the question at the start. Tick 2
  // finds the window visible, ticks 3 to 5 each make a pass, and tick 6 reads Gone and ends the
  // preview.
  EXPECT_EQ(platform.ticks, 2 + 3 + 1) << "two ticks waiting, three passes, the one that ends";
  EXPECT_EQ(platform.timerInterval, Preview::kPassPauseMs);
  EXPECT_FALSE(platform.timerEnabled);
  EXPECT_EQ(platform.presents, 2) << "the first pass of a 41 x 31 window reveals no cell";
  EXPECT_TRUE(platform.applicationErrors.empty());
}

// The first picture that cannot be read ends the preview with an error of
// the whole run, whether the window showed at the start or at a later tick.
TEST(RunVesmar, ADamagedFirstPictureInThePreviewIsAnApplicationError) {
  TempFolder folder;
  const std::string damaged = folder / "damaged.jpg";
  std::ofstream(damaged) << "not a jpeg at all";
  for (bool late : {false, true}) {
    FakePlatform platform;
    platform.host.profile.WriteString("Vesmar", "impat", "1");
    platform.host.profile.WriteString("Vesmar", "number of images", "1");
    platform.host.profile.WriteString("Vesmar", "image#1", damaged);
    platform.previewStates = {PreviewWindowState::Visible};
    // With Hidden in front, the start finds nothing to draw on and the first tick meets the
    // damaged file, hence one tick. Without it the start itself fails and the loop never ticks.
    if (late) platform.previewStates.push_front(PreviewWindowState::Hidden);
    EXPECT_EQ(RunVesmar({"/p", "8"}, platform, {.seed = 1u}), 1) << late;
    EXPECT_EQ(platform.applicationErrors.size(), 1u) << late;
    EXPECT_FALSE(platform.timerEnabled) << late;
    EXPECT_EQ(platform.ticks, late ? 1 : 0);
  }
}

TEST(RunVesmar, PreviewReadsTheWindowFromTheSecondArgument) {
  FakePlatform platform;
  EXPECT_EQ(RunVesmar({"p", "1234"}, platform), 0);
  EXPECT_EQ(platform.parent, 1234u);
}

TEST(RunVesmar, PreviewWithoutANumberIsAnApplicationError) {
  // The arguments are upper-cased before anything reads them.
  for (auto [bad, shown] : {std::pair{"", ""}, {"12x", "12X"}, {"abc", "ABC"}}) {
    FakePlatform platform;
    std::vector<std::string> args{"/p"};
    // The empty entry stands for a missing second argument, which is reported like a bad number
    // but with nothing between the quotes.
    if (*bad) args.push_back(bad);
    EXPECT_EQ(RunVesmar(args, platform), 1);
    ASSERT_EQ(platform.applicationErrors.size(), 1u);
    EXPECT_EQ(platform.applicationErrors[0],
              std::string("'") + shown + "' is not a valid integer value");
    // The number is read before any window is opened, so a bad one leaves no view behind.
    EXPECT_EQ(platform.ran, "");
  }
}

TEST(RunVesmar, PasswordModeOnlyCallsThePlatform) {
  FakePlatform platform;
  EXPECT_EQ(RunVesmar({"/a", "1234"}, platform), 0);
  EXPECT_EQ(platform.ran, "password");
  EXPECT_EQ(platform.passwordArgument, "1234");
  EXPECT_TRUE(platform.host.instanceNames.empty());
}

TEST(RunVesmar, SecondSaverOrDialogEndsAtOnceShowingNothingAndSaysWhy) {
  for (const char* arg : {"/s", "/c"}) {
    FakePlatform platform;
    platform.host.instance = InstanceOutcome::AlreadyRunning;
    // Being second is no failure: the exit code is 0, and the reason goes through
    // ReportAlreadyRunning, not through a message.
    EXPECT_EQ(RunVesmar({arg}, platform), 0);
    EXPECT_EQ(platform.ran, "");
    EXPECT_TRUE(platform.host.messages.empty());
    EXPECT_EQ(platform.alreadyRunningReports, 1) << arg;
  }
  FakePlatform preview;
  preview.host.instance = InstanceOutcome::AlreadyRunning;
  EXPECT_EQ(RunVesmar({"/p", "5"}, preview), 0);
  EXPECT_EQ(preview.ran, "preview") << "previews run beside a saver";
  EXPECT_EQ(preview.alreadyRunningReports, 0);
}

TEST(RunVesmar, AGuardThatCannotBeMadeLetsTheRunGoOn) {
  FakePlatform platform;
  platform.host.instance = InstanceOutcome::Unavailable;
  // Only AlreadyRunning stops a run; a guard that is Unavailable is treated as if this were the
  // sole instance.
  EXPECT_EQ(RunVesmar({"/s"}, platform), 0);
  EXPECT_EQ(platform.ran, "saver");
  EXPECT_EQ(platform.alreadyRunningReports, 0);
}

TEST(RunVesmar, RefusesScreensOf256ColoursOrFewer) {
  struct Case {
    int depth;
    bool refused;
  };
  // The limit lies between 8 and 15 bits, as 8 bits give 2^8 = 256 colours. Naming Case in the
  // first element fixes the list's type, so the others can be plain braces.
  for (const Case& c :
       {Case{1, true}, {4, true}, {8, true}, {15, false}, {16, false}, {24, false}, {32, false}}) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"/s"}, {"/c"}, {"/p", "77"}}) {
      FakePlatform platform;
      platform.host.depth = c.depth;
      // A refusal also returns 0, so the message and the empty ran are what tell it from a normal
      // run.
      EXPECT_EQ(RunVesmar(args, platform), 0);
      if (c.refused) {
        ASSERT_EQ(platform.host.messages.size(), 1u);
        EXPECT_EQ(platform.host.messages[0],
                  "Your screen is set at 256 colours (or less).\r\n"
                  "This saver only works at hi- or true-color.");
        EXPECT_EQ(platform.ran, "");
      } else {
        EXPECT_TRUE(platform.host.messages.empty());
        EXPECT_NE(platform.ran, "");
      }
    }
  }
}

}  // namespace
}  // namespace vesmar
