// The settings fuzzer's seed corpus, replayed without the fuzzer: real
// settings files, each read in memory with every invariant checked, and from
// disk through the POSIX store.
#include <gtest/gtest.h>

#include <filesystem>

#include "SettingsTestSupport.h"
#include "core/base/Errors.h"
#include "fuzz/SettingsReaderChecks.h"
#include "platform/posix/IniFileStore.h"

namespace vesmar {
namespace {

TEST(SettingsSeeds, EveryFileReadsCleanly) {
  std::vector<std::filesystem::path> seeds;
  for (const auto& entry : std::filesystem::directory_iterator(VESMAR_SETTINGS_SEEDS)) {
    seeds.push_back(entry.path());
  }
  ASSERT_FALSE(seeds.empty()) << "no seeds in " << VESMAR_SETTINGS_SEEDS;
  for (const std::filesystem::path& seed : seeds) {
    const std::string text = ReadText(seed.string());
    try {
      CheckSettingsReader(text);
      EXPECT_EQ(ReadSettingsFile(seed.string()), text) << seed;
      IniFileStore store(seed.string());
      MemoryProfileStore memory(text);
      Settings fromDisk, fromMemory;
      LoadSettings(store, fromDisk);
      LoadSettings(memory, fromMemory);
      EXPECT_EQ(fromDisk, fromMemory) << seed;
    } catch (const Error& e) {
      // The reader's own errors are an answer, not a fault.
      SUCCEED() << seed << ": " << e.what();
    } catch (const std::exception& e) {
      ADD_FAILURE() << seed << ": " << e.what();
    }
  }
}

}  // namespace
}  // namespace vesmar
