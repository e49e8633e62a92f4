// The picture change as the saver's timer runs it, a whole pause at speed
// 12: with a user's 6000 x 4000 camera picture (JPEG, PNG or bitmap) on a
// 1920 x 1080 and a 3840 x 2160 screen, and with the built-in pictures at
// 3840 x 2160.
// longest_tick_ms is the longest timer tick of the change (the tick that
// finishes a picture and the ticks of its pause), the stall a user would see.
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
#include "core/codecs/Bmp.h"
#include "core/codecs/Jpeg.h"
#include "core/png/Png.h"
#include "core/render/PatternEngine.h"
#include "core/render/Program.h"
#include "core/render/WorkCanvas.h"
#include "core/settings/MemoryProfileStore.h"
#include "core/settings/Settings.h"
#include "platform/headless/HeadlessHost.h"

namespace vesmar {
namespace {

// A picture file in a folder of its own that goes with it.
class TempPicture {
 public:
  TempPicture(const std::string& name, const std::vector<uint8_t>& bytes)
      : path_(folder_.File(name)) {
    std::ofstream(path_, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  const std::string& Path() const { return path_; }

 private:
  TempFolder folder_;
  std::string path_;
};

// The process's resident memory at its peak since the last ResetPeakRss,
// in MiB (VmHWM); the peak of the whole run where it cannot be reset.
double PeakRssMiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// Starts the peak over from the memory in use now, so that making the test
// picture does not count.
void ResetPeakRss() { std::ofstream("/proc/self/clear_refs") << "5"; }

// A saver's program at speed 12 on a headless screen, its first picture
// shown.
struct ChangeRig {
  ChangeRig(int width, int height, const Settings& settings, const std::vector<std::string>& images)
      : store(""), host(width, height, store), program(host) {
    Settings copy = settings;
    copy.speed = 12;
    SaveSettings(store, copy, images);
    CreateSharedObjects(program, 1u);
    program.LoadSettings();
    ResetWorkCanvas(program);
    window.SetSize(width, height);
  }

  // One whole picture change as the timer runs it: the tick that finishes a
  // picture, then every tick of the pause. The longest tick, in seconds.
  // The next picture goes into fresh memory, as the first large picture of
  // a run does: the change itself touches its pages first.
  double Change() {
    program.Work.SourcePicture = FramedPicture(Bitmap(4, 3));
    double longest = 0;
    const auto timed = [&](auto&& tick) {
      const auto start = std::chrono::steady_clock::now();
      tick();
      longest = std::max(
          longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    };
    timed([&] { FinishPicture(program); });
    while (program.Pattern.PauseCount > 0) timed([&] { EngineTick(program, window); });
    return longest;
  }

  MemoryProfileStore store;
  HeadlessHost host;
  Program program;
  Bitmap window;
};

// Runs whole changes for the benchmark and reports the longest tick, the
// peak memory and the time of a change beside a memset over the picture.
void RunChanges(benchmark::State& state, ChangeRig& rig) {
  double seconds = 0;
  double longest = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    longest = std::max(longest, rig.Change());
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["longest_tick_ms"] = longest * 1e3;
  state.counters["peak_rss_mib"] = PeakRssMiB();
  const Bitmap& picture = rig.program.Work.SourcePicture.Picture();
  ReportVsMemset(state, seconds, picture.RowBytes() * static_cast<size_t>(picture.Height()));
}

// The pause after a picture with the next one `photo`, a camera-sized
// picture that is every picture of the list, its file made before (so that
// the bytes that made it are gone). peak_rss_mib is the peak from
// the first picture on (meaningful when the benchmark runs alone, as
// --benchmark_filter=PictureChange_6000x4000Png/1920 and each other one at a
// time); vs_memset stands a whole change beside a memset over the decoded
// picture.
void ChangeTo(benchmark::State& state, const TempPicture& photo) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  ResetPeakRss();
  Settings settings;
  settings.impat = 1;
  settings.fixedOrder = true;
  settings.imageCount = 1;
  ChangeRig rig(width, height, settings, {photo.Path()});
  RunChanges(state, rig);
}

constexpr int kPhotoWidth = 6000, kPhotoHeight = 4000;

// A 1920 x 1080 and a 3840 x 2160 screen.
void OnBothScreens(benchmark::internal::Benchmark* b) {
  b->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMillisecond);
}

void BM_PictureChange_6000x4000Jpeg(benchmark::State& state) {
  const TempPicture photo("photo.jpg", EncodeJpeg(PhotoLike(kPhotoWidth, kPhotoHeight), 90));
  ChangeTo(state, photo);
}
BENCHMARK(BM_PictureChange_6000x4000Jpeg)->Apply(OnBothScreens);

// A PNG as a screenshot or an exported photo is: no transparency, not
// interlaced.
void BM_PictureChange_6000x4000Png(benchmark::State& state) {
  const TempPicture photo("photo.png", EncodePng(PhotoLike(kPhotoWidth, kPhotoHeight)));
  ChangeTo(state, photo);
}
BENCHMARK(BM_PictureChange_6000x4000Png)->Apply(OnBothScreens);

// A 24-bit uncompressed bitmap, 72 MB of file.
void BM_PictureChange_6000x4000Bmp(benchmark::State& state) {
  const TempPicture photo("photo.bmp", EncodeBmp(PhotoLike(kPhotoWidth, kPhotoHeight)));
  ChangeTo(state, photo);
}
BENCHMARK(BM_PictureChange_6000x4000Bmp)->Apply(OnBothScreens);

// The same with the built-in pictures: the grout dominates.
void BM_PictureChange_Builtin(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  Settings settings;
  settings.impat = 0;
  ChangeRig rig(width, height, settings, {});
  RunChanges(state, rig);
}
BENCHMARK(BM_PictureChange_Builtin)->Args({3840, 2160})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vesmar
