// Loading the settings of a long picture list from the file, as the saver
// does at every change of picture: 100,000 picture keys; and saving them, as
// the dialog's O K does, over a file that holds as many: 10,000 and 100,000
// keys, one locked replacement of the file with its syncs. "vs_memset" is
// each one's time over that of a memset of the file's bytes.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <string>
#include <vector>

#include "Memset.h"
#include "SettingsFile.h"
#include "core/settings/Settings.h"
#include "platform/posix/IniFileStore.h"

namespace vesmar {
namespace {

void BM_LoadSettings_100000Pictures(benchmark::State& state) {
  constexpr int Pictures = 100000;
  const SettingsFile file(Pictures);
  IniFileStore store(file.Path());
  Settings settings;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    LoadSettings(store, settings);
    benchmark::DoNotOptimize(settings.images.data());
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (settings.imageCount != Pictures) state.SkipWithError("the load lost pictures");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.Bytes()));
  ReportVsMemset(state, seconds, file.Bytes());
}
BENCHMARK(BM_LoadSettings_100000Pictures)->Unit(benchmark::kMillisecond);

void BM_Memset_SettingsFile_100000Pictures(benchmark::State& state) {
  Memset(state, SettingsFile(100000).Bytes());
}
BENCHMARK(BM_Memset_SettingsFile_100000Pictures)->Unit(benchmark::kMillisecond);

void BM_SaveSettings(benchmark::State& state) {
  const int pictures = static_cast<int>(state.range(0));
  const SettingsFile file(pictures);
  IniFileStore store(file.Path());
  Settings settings;
  LoadSettings(store, settings);
  const std::vector<std::string> paths = PicturePaths(pictures);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    // A setting the user changed, so each save changes the file.
    settings.speed = (settings.speed + 1) % 13;
    SaveSettings(store, settings, paths);
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  Settings saved;
  LoadSettings(store, saved);
  if (saved.images != paths || saved.speed != settings.speed) {
    state.SkipWithError("the save lost settings");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.Bytes()));
  ReportVsMemset(state, seconds, file.Bytes());
}
BENCHMARK(BM_SaveSettings)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vesmar
