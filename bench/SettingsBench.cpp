// Loading the settings of a long picture list from the file, as the saver
// does at every change of picture: 100,000 picture keys. "vs_memset" is the
// load's time over that of a memset of the file's bytes.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "Memset.h"
#include "TempFolder.h"
#include "core/settings/Settings.h"
#include "platform/posix/IniFileStore.h"

namespace vesmar {
namespace {

// A settings file as the dialog saves it, in a folder of its own that goes
// with it.
class SettingsFile {
 public:
  explicit SettingsFile(int pictures) : path_(folder_.File("control.ini")) {
    std::ofstream out(path_, std::ios::binary);
    out << "[Vesmar]\nspeed=1\nsize=16\nimpat=1\npatmode=1\norder=1\ndir=/home/u/Pictures/\n"
        << "number of images=" << pictures << '\n';
    for (int n = 1; n <= pictures; ++n) {
      out << ImageKey(n) << "=/home/u/Pictures/2019/holiday/IMG_" << n << ".jpg\n";
    }
  }
  const std::string& Path() const { return path_; }
  size_t Bytes() const { return static_cast<size_t>(std::filesystem::file_size(path_)); }

 private:
  TempFolder folder_;
  std::string path_;
};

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

}  // namespace
}  // namespace vesmar
