#include "core/app/Startup.h"

#include <gtest/gtest.h>

#include "support/FakeHost.h"

namespace vesmar {
namespace {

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

// Records which mode ran and with what.
class FakePlatform : public AppPlatform {
 public:
  testing::FakeHost host;
  std::string ran;
  uint32_t parent = 0;
  std::string passwordArgument;
  std::vector<std::string> applicationErrors;
  int settingsSpeedSeen = -1;
  uint32_t stateSeen = 0;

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
  int RunPreview(Program& program, uint32_t window) override {
    Seen(program, "preview");
    parent = window;
    return 0;
  }
  int RunSaver(Program& program) override {
    Seen(program, "saver");
    return 0;
  }
  int RunConfigure(Program& program) override {
    Seen(program, "configure");
    return 0;
  }
  void ShowApplicationError(const std::string& message) override {
    applicationErrors.push_back(message);
  }
  void ReportAlreadyRunning() override { ++alreadyRunningReports; }
  int alreadyRunningReports = 0;

 private:
  void Seen(Program& program, const char* what) {
    ran = what;
    settingsSpeedSeen = program.Settings.speed;
    stateSeen = program.Random.State();
  }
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
    EXPECT_EQ(platform.settingsSpeedSeen, 7);
    EXPECT_EQ(platform.stateSeen, 99u) << "seeded once, nothing drawn before the mode runs";
    EXPECT_EQ(platform.host.instanceNames.size(), c.guarded ? 1u : 0u);
    if (c.guarded) {
      EXPECT_EQ(platform.host.instanceNames[0], "VesmarSemaphore");
    }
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
    if (*bad) args.push_back(bad);
    EXPECT_EQ(RunVesmar(args, platform), 1);
    ASSERT_EQ(platform.applicationErrors.size(), 1u);
    EXPECT_EQ(platform.applicationErrors[0],
              std::string("'") + shown + "' is not a valid integer value");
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
  EXPECT_EQ(RunVesmar({"/s"}, platform), 0);
  EXPECT_EQ(platform.ran, "saver");
  EXPECT_EQ(platform.alreadyRunningReports, 0);
}

TEST(RunVesmar, RefusesScreensOf256ColoursOrFewer) {
  struct Case {
    int depth;
    bool refused;
  };
  for (const Case& c :
       {Case{1, true}, {4, true}, {8, true}, {15, false}, {16, false}, {24, false}, {32, false}}) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"/s"}, {"/c"}, {"/p", "77"}}) {
      FakePlatform platform;
      platform.host.depth = c.depth;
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
