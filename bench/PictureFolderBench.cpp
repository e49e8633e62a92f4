// A folder of 10,000 small photos (160 x 120 JPEGs in 20 subfolders of 500)
// as the only picture entry: listing it, the start-up that lists it and
// shows its first picture, and the picture change, which reloads the
// settings and takes the next photo without listing the folder again. The
// same change over a single file entry stands beside it: the folder should
// add nothing there.
//
// vs_memset: listing, against a memset over the listed paths' bytes; the
// start-up and the changes, against a memset over the decoded photo.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Memset.h"
#include "PhotoLike.h"
#include "TempFolder.h"
#include "core/codecs/Jpeg.h"
#include "core/render/PictureCollection.h"
#include "core/render/PictureSource.h"
#include "core/render/Program.h"
#include "core/render/WorkCanvas.h"
#include "core/settings/MemoryProfileStore.h"
#include "core/settings/Settings.h"
#include "platform/headless/HeadlessHost.h"

namespace vesmar {
namespace {

constexpr int kPhotos = 10'000;
constexpr int kPerFolder = 500;
constexpr int kPhotoWidth = 160;
constexpr int kPhotoHeight = 120;
constexpr size_t kPhotoBytes = size_t{kPhotoWidth} * kPhotoHeight * 3;

// The photo folder, made once per benchmark.
class PhotoFolder {
 public:
  PhotoFolder() : root_(folder_.File("photos")) {
    const std::vector<uint8_t> jpeg = EncodeJpeg(PhotoLike(kPhotoWidth, kPhotoHeight), 85);
    for (int n = 0; n < kPhotos; ++n) {
      const std::filesystem::path sub =
          std::filesystem::path(root_) / ("day" + std::to_string(n / kPerFolder));
      if (n % kPerFolder == 0) std::filesystem::create_directories(sub);
      std::ofstream(sub / ("IMG_" + std::to_string(100000 + n) + ".JPG"), std::ios::binary)
          .write(reinterpret_cast<const char*>(jpeg.data()),
                 static_cast<std::streamsize>(jpeg.size()));
    }
  }
  const std::string& Root() const { return root_; }
  std::string FirstPhoto() const { return root_ + "/day0/IMG_100000.JPG"; }

 private:
  TempFolder folder_;
  std::string root_;
};

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ListFolder_10000Photos(benchmark::State& state) {
  const PhotoFolder photos;
  size_t bytes = 0;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const std::vector<std::string> listed = ListPictureFolder(photos.Root());
    seconds += Since(start);
    if (listed.size() != kPhotos) state.SkipWithError("the listing missed photos");
    bytes = 0;
    for (const std::string& path : listed) bytes += path.size();
  }
  ReportVsMemset(state, seconds, bytes);
}
BENCHMARK(BM_ListFolder_10000Photos)->Unit(benchmark::kMillisecond);

// A program over one picture entry, its settings in a memory store.
struct FolderRun {
  explicit FolderRun(const std::string& entry) : store(""), host(1280, 720, store), program(host) {
    Settings settings;
    settings.impat = 1;
    settings.fixedOrder = true;
    SaveSettings(store, settings, {entry});
    CreateSharedObjects(program, 1u);
    program.LoadSettings();
  }
  MemoryProfileStore store;
  HeadlessHost host;
  Program program;
};

// What the saver does when it starts: reset, which lists the folder and
// shows its first photo.
void BM_StartUp_10000PhotoFolder(benchmark::State& state) {
  const PhotoFolder photos;
  FolderRun run(photos.Root());
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    ResetWorkCanvas(run.program);
    seconds += Since(start);
  }
  ReportVsMemset(state, seconds, kPhotoBytes);
}
BENCHMARK(BM_StartUp_10000PhotoFolder)->Unit(benchmark::kMillisecond);

// The picture change: reload the settings, then the next photo.
void PictureChange(benchmark::State& state, const std::string& entry) {
  FolderRun run(entry);
  ResetWorkCanvas(run.program);
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    run.program.LoadSettings();
    NextPicture(run.program);
    seconds += Since(start);
  }
  ReportVsMemset(state, seconds, kPhotoBytes);
}

void BM_PictureChange_10000PhotoFolder(benchmark::State& state) {
  const PhotoFolder photos;
  PictureChange(state, photos.Root());
}
BENCHMARK(BM_PictureChange_10000PhotoFolder)->Unit(benchmark::kMicrosecond);

void BM_PictureChange_OnePhotoEntry(benchmark::State& state) {
  const PhotoFolder photos;
  PictureChange(state, photos.FirstPhoto());
}
BENCHMARK(BM_PictureChange_OnePhotoEntry)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vesmar
