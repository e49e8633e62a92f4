// The settings fuzzer's seed corpus, replayed without the fuzzer: real
// settings files, each read in memory with every invariant checked, and from
// disk through the POSIX store, into the record each file is stated to hold.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "SettingsTestSupport.h"
#include "core/base/Errors.h"
#include "fuzz/SettingsReaderChecks.h"
#include "platform/posix/IniFileStore.h"

namespace vesmar {
namespace {

std::vector<std::string> HundredHolidayPictures() {
  std::vector<std::string> images;
  for (int n = 1; n <= 100; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "/pics/holiday %03d.jpg", n);
    images.emplace_back(name);
  }
  return images;
}

// A record as LoadSettings leaves it: the count is the pictures found.
Settings Record(int32_t speed, int32_t size, uint8_t impat, uint8_t patmode, bool fixedOrder,
                std::string dir, std::vector<std::string> images) {
  Settings s;
  s.speed = speed;
  s.size = size;
  s.impat = impat;
  s.patmode = patmode;
  s.fixedOrder = fixedOrder;
  s.dir = std::move(dir);
  s.imageCount = static_cast<int32_t>(images.size());
  s.images = std::move(images);
  return s;
}

constexpr bool Fixed = true;
constexpr bool RandomOrder = false;

// What each seed holds, by the profile rules: the first of repeated keys and
// sections wins, values are trimmed and lose one pair of quotes, "0x" is
// hexadecimal, anything that is no 32-bit integer is the key's default
// (speed 1, size 16, impat 0, patmode 1, fixed order), an integer keeps its
// low 8 bits where the field has 8, a string is cut to the profile buffer,
// and the picture keys are read up to the count, closing up over the empty
// ones.
const std::map<std::string, Settings>& Expected() {
  static const std::map<std::string, Settings> expected = {
      {"gaps.ini", Record(1, 16, 0, pmCircle, Fixed, "", {"/g/a.jpg", "/g/g.bmp", "/g/i.jpg"})},
      {"garbage-values.ini", Record(1, 16, 1, 255, Fixed, std::string(MaxProfileValue, 'd'), {})},
      {"hand-edited.ini", Record(12, 24, 0, pmWaves, Fixed, "",
                                 {"/srv/photos/a.jpg", "/srv/photos/with  blanks.jpg"})},
      {"highest-key.ini", Record(1, 16, 0, pmCircle, Fixed, "", {"/first.jpg", "/x.jpg"})},
      {"hundred-pictures.ini",
       Record(6, 8, 1, pmWaves, RandomOrder, "/pics/", HundredHolidayPictures())},
      {"linux-saved.ini",
       Record(4, 12, 1, pmRectangle, Fixed, "/home/ana/Pictures/trips/",
              {"/home/ana/Pictures/trips/harbour.jpg", "/home/ana/Pictures/trips/old town.JPEG",
               "/home/ana/Pictures/scans/map.bmp"})},
      {"mac-line-ends.ini", Record(2, 10, 1, pmCircle, Fixed, "", {})},
      {"mixed-line-ends.ini", Record(5, 14, 0, pmCircle, Fixed, "/m/", {"/m/x.jpg"})},
      {"repeated.ini", Record(3, 16, 0, pmCircle, Fixed, "", {"/a.jpg"})},
      {"shrunk-list.ini", Record(2, 20, 1, pmRandom, RandomOrder, "/p/", {"/p/1.jpg", "/p/2.jpg"})},
      {"windows-control.ini",
       Record(1, 16, 0, pmCircle, RandomOrder,
              R"(C:\Documents and Settings\Owner\My Documents\My Pictures\)",
              {R"(C:\Documents and Settings\Owner\My Documents\My Pictures\Sunset.jpg)",
               R"(C:\WINDOWS\Web\Wallpaper\Bliss.bmp)"})},
  };
  return expected;
}

std::set<std::string> SeedNames() {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(VESMAR_SETTINGS_SEEDS)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// A seed added to the corpus says what it holds before it counts.
TEST(SettingsSeeds, EverySeedHasItsStatedRecord) {
  std::set<std::string> stated;
  for (const auto& [name, settings] : Expected()) stated.insert(name);
  EXPECT_EQ(SeedNames(), stated);
}

class SettingsSeed : public testing::TestWithParam<std::string> {
 protected:
  std::string path = std::string(VESMAR_SETTINGS_SEEDS) + "/" + GetParam();
};

TEST_P(SettingsSeed, KeepsTheReadersInvariants) {
  const std::string text = ReadText(path);
  ASSERT_FALSE(text.empty());
  EXPECT_NO_THROW(CheckSettingsReader(text));
}

TEST_P(SettingsSeed, ReadsFromMemoryAndDiskIntoItsRecord) {
  const Settings& expected = Expected().at(GetParam());
  const std::string text = ReadText(path);
  MemoryProfileStore memory(text);
  Settings fromMemory;
  LoadSettings(memory, fromMemory);
  EXPECT_EQ(fromMemory, expected);

  EXPECT_EQ(ReadSettingsFile(path), text);
  IniFileStore store(path);
  Settings fromDisk;
  LoadSettings(store, fromDisk);
  EXPECT_EQ(fromDisk, expected);
}

INSTANTIATE_TEST_SUITE_P(Corpus, SettingsSeed, testing::ValuesIn(SeedNames()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace vesmar
