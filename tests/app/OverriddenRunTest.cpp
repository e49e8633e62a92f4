// A saver run under settings given for the run alone (the command line's,
// through a SettingsOverrides): they hold across the reload at each picture
// change while the rest of the file still comes through, and the file is
// never written.
#include <gtest/gtest.h>

#include "core/app/SaverRun.h"
#include "core/settings/SettingsOverrides.h"
#include "support/FakeHost.h"

namespace vesmar {
namespace {

using testing::FakeHost;
using testing::FakeSaverView;

class OverriddenHost : public FakeHost {
 public:
  using FakeHost::FakeHost;
  SettingsOverrides overrides{profile};
  ProfileStore& Profile() override { return overrides; }
};

TEST(OverriddenRun, TheRunsSettingsHoldAcrossThePictureChange) {
  OverriddenHost host{64, 48};
  host.profile.WriteString("Vesmar", "speed", "1");
  host.profile.WriteString("Vesmar", "size", "16");
  host.profile.WriteString("Vesmar", "patmode", "1");
  host.overrides.Apply({.speed = 12, .tileSize = 8, .pattern = pmWaves});
  FakeSaverView view;
  SaverRun run(host, view, 3u);
  Program& program = run.GetProgram();
  int finished = 0;
  program.OnPictureFinished = [&] { ++finished; };
  run.Start();
  run.Paint();
  EXPECT_EQ(program.Settings.speed, 12);
  EXPECT_EQ(program.Settings.size, 8);
  EXPECT_EQ(program.Work.TileSize, 8);

  // The dialog saves other settings while the saver runs.
  host.profile.WriteString("Vesmar", "speed", "2");
  host.profile.WriteString("Vesmar", "patmode", "2");
  host.profile.WriteString("Vesmar", "order", "1");
  const std::string file = host.profile.Text();

  // Speed 12 keeps the pause after the picture short.
  int ticks = 0;
  while ((finished == 0 || program.Pattern.PauseCount > 0 || program.Pattern.PatternStage == 0) &&
         ticks < 20000) {
    run.Tick();
    ++ticks;
  }
  ASSERT_EQ(finished, 1);
  ASSERT_GT(program.Pattern.PatternStage, 0) << "the next picture is being laid";
  EXPECT_EQ(program.Settings.speed, 12);
  EXPECT_EQ(program.Settings.size, 8);
  EXPECT_EQ(program.Settings.patmode, pmWaves);
  EXPECT_FALSE(program.Settings.fixedOrder) << "what the run does not set comes from the file";
  EXPECT_EQ(host.profile.Text(), file) << "the run never writes the file";
}

}  // namespace
}  // namespace vesmar
