// The store that puts a run's own settings in front of the settings file:
// the overridden keys answered whatever the file says, everything else and
// every write passed through.
#include "core/settings/SettingsOverrides.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/settings/MemoryProfileStore.h"
#include "core/settings/Settings.h"

namespace vesmar {
namespace {

// An override belongs to one section and matches names without regard to case: size under [Vesmar]
// answers 8, while size under [Other] still gives the file's 5. A key that is neither overridden
// nor in the file gets the caller's fallback, as missing does here.
TEST(SettingsOverridesTest, AnswersItsKeysAndPassesTheRestThrough) {
  MemoryProfileStore inner("[Vesmar]\nsize=20\nspeed=3\ndir=/d\n[Other]\nsize=5\n");
  SettingsOverrides store(inner);
  store.OverrideTileSize(8);
  EXPECT_EQ(store.ReadString("Vesmar", "size", "x"), "8");
  EXPECT_EQ(store.ReadString("vesmar", "SIZE", "x"), "8");
  EXPECT_EQ(store.ReadString("Vesmar", "speed", "x"), "3");
  EXPECT_EQ(store.ReadString("Vesmar", "missing", "x"), "x");
  EXPECT_EQ(store.ReadString("Other", "size", "x"), "5");
  EXPECT_TRUE(store.IsOverridden("Size"));
  EXPECT_FALSE(store.IsOverridden("speed"));

  // The write goes to the inner store and leaves the override in force: inner now holds 12, while
  // reading through store still gives 8.
  store.WriteString("Vesmar", "size", "12");
  EXPECT_EQ(inner.ReadString("Vesmar", "size", ""), "12");
  EXPECT_EQ(store.ReadString("Vesmar", "size", ""), "8");
  EXPECT_EQ(store.FileName(), inner.FileName());
}

TEST(SettingsOverridesTest, PictureReplacesThePickedListForLoadSettings) {
  // The file lists its keys, and has no "image#1": the override must still
  // be read.
  MemoryProfileStore inner(
      "[Vesmar]\nimpat=0\nnumber of images=3\nimage#2=/b.jpg\nimage#3=/c.jpg\norder=1\n");
  SettingsOverrides store(inner);
  store.OverridePicture("/only.bmp");
  store.OverridePattern(pmWaves);
  store.OverrideSpeed(7);
  Settings s;
  LoadSettings(store, s);
  // The picture override touches three keys at once: impat goes from 0 to 1, the count from 3 to
  // 1, and image#1 appears. With a count of 1 the file's image#2 and image#3 are out of range, so
  // they drop out without being removed. order has no override, so the file's 1 still gives
  // fixedOrder false.
  EXPECT_EQ(s.impat, 1);
  EXPECT_EQ(s.imageCount, 1);
  EXPECT_EQ(s.images, std::vector<std::string>{"/only.bmp"});
  EXPECT_EQ(s.patmode, pmWaves);
  EXPECT_EQ(s.speed, 7);
  EXPECT_FALSE(s.fixedOrder);

  const auto names = store.ReadKeyNames("Vesmar");
  ASSERT_TRUE(names.has_value());
  EXPECT_EQ(std::count(names->begin(), names->end(), "image#1"), 1);
  EXPECT_EQ(std::count_if(names->begin(), names->end(),
                          [](const std::string& n) { return n == "impat"; }),
            1)
      << "a key the file has is not listed twice";
}

TEST(SettingsOverridesTest, ApplyOverridesOnlyWhatIsGiven) {
  MemoryProfileStore inner("[Vesmar]\nspeed=3\nsize=20\npatmode=2\nimpat=0\n");
  SettingsOverrides store(inner);
  // pmRandom is 0, so this checks that a field given as zero still counts as given and replaces
  // the file's 2. speed and impat are left out and keep the file's values.
  store.Apply({.tileSize = 8, .pattern = pmRandom});
  Settings s;
  LoadSettings(store, s);
  EXPECT_EQ(s.speed, 3);
  EXPECT_EQ(s.size, 8);
  EXPECT_EQ(s.patmode, pmRandom);
  EXPECT_EQ(s.impat, 0);
  EXPECT_FALSE(store.IsOverridden("impat"));

  store.Apply({.speed = 12, .picture = "/photos"});
  LoadSettings(store, s);
  EXPECT_EQ(s.speed, 12);
  EXPECT_EQ(s.size, 8) << "an earlier override stays";
  EXPECT_EQ(s.images, std::vector<std::string>{"/photos"});
  EXPECT_EQ(inner.Text(), "[Vesmar]\nspeed=3\nsize=20\npatmode=2\nimpat=0\n")
      << "the file is never written";
}

}  // namespace
}  // namespace vesmar
