// The picture change with a user's camera picture: a 6000 x 4000 JPEG
// fetched as the next picture on a 1920 x 1080 and a 3840 x 2160 screen.
// The saver does this inside one timer tick, so the time is that tick's
// length. peak_rss_mib is the process's peak resident memory, meaningful
// when the benchmark runs alone (--benchmark_filter=PictureChange/1920 and
// /3840 one at a time); rss_before_mib is that peak before the first change,
// after making the test file, so a peak above it is the picture change's;
// vs_memset stands the time beside a memset over the decoded picture.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "Memset.h"
#include "PhotoLike.h"
#include "TempFolder.h"
#include "core/codecs/Jpeg.h"
#include "core/render/PictureSource.h"
#include "core/render/Program.h"
#include "core/render/WorkCanvas.h"
#include "core/settings/MemoryProfileStore.h"
#include "core/settings/Settings.h"
#include "platform/headless/HeadlessHost.h"

namespace vesmar {
namespace {

// A JPEG file in a folder of its own that goes with it.
class TempJpeg {
 public:
  TempJpeg(int w, int h) : path_(folder_.File("photo.jpg")) {
    const std::vector<uint8_t> jpeg = EncodeJpeg(PhotoLike(w, h), 90);
    std::ofstream(path_, std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg.data()),
               static_cast<std::streamsize>(jpeg.size()));
  }
  const std::string& Path() const { return path_; }

 private:
  TempFolder folder_;
  std::string path_;
};

double PeakRssMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void BM_PictureChange_6000x4000Jpeg(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  const TempJpeg photo(6000, 4000);
  MemoryProfileStore store("");
  Settings settings;
  settings.impat = 1;
  settings.fixedOrder = true;
  settings.imageCount = 1;
  SaveSettings(store, settings, {photo.Path()});
  HeadlessHost host(width, height, store);
  Program program(host);
  CreateSharedObjects(program, 1u);
  program.LoadSettings();
  ResetWorkCanvas(program);

  const double before = PeakRssMiB();
  double seconds = 0;
  double longest = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    NextPicture(program);
    const double s =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    seconds += s;
    longest = std::max(longest, s);
  }
  const Bitmap& picture = program.Work.SourcePicture.Picture();
  state.counters["longest_ms"] = longest * 1e3;
  state.counters["peak_rss_mib"] = PeakRssMiB();
  state.counters["rss_before_mib"] = before;
  ReportVsMemset(state, seconds, picture.RowBytes() * static_cast<size_t>(picture.Height()));
}
BENCHMARK(BM_PictureChange_6000x4000Jpeg)
    ->Args({1920, 1080})
    ->Args({3840, 2160})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vesmar
