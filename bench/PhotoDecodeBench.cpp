// The new picture paths at camera size: a 6000 x 4000 PNG decoded (as a
// screenshot or an exported photo may be), and a 6000 x 4000 JPEG loaded
// from a file whose EXIF block says it was taken upright, so it is turned.
// vs_memset stands each beside a memset over the decoded picture.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "Memset.h"
#include "PhotoLike.h"
#include "TempFolder.h"
#include "core/codecs/Jpeg.h"
#include "core/codecs/PictureFile.h"
#include "core/codecs/PngDecode.h"
#include "core/gfx/Orientation.h"
#include "core/png/Png.h"

namespace vesmar {
namespace {

constexpr int kWidth = 6000, kHeight = 4000;
constexpr size_t kDecodedBytes = size_t{kWidth} * kHeight * 3;

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_DecodePng6000x4000(benchmark::State& state) {
  const std::vector<uint8_t> png = EncodePng(PhotoLike(kWidth, kHeight));
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    Bitmap b = DecodePng(png, "bench.png");
    seconds += Since(start);
    benchmark::DoNotOptimize(b.ScanLine(0));
  }
  ReportVsMemset(state, seconds, kDecodedBytes);
}
BENCHMARK(BM_DecodePng6000x4000)->Unit(benchmark::kMillisecond);

// An EXIF block saying "turn right" (orientation 6), after the JPEG's start.
std::vector<uint8_t> Upright(const std::vector<uint8_t>& jpeg) {
  const std::vector<uint8_t> exif = {0xFF, 0xE1, 0, 36, 'E', 'x', 'i', 'f', 0,    0, 'I', 'I',
                                     42,   0,    8, 0,  0,   0,   1,   0,   0x12, 1, 3,   0,
                                     1,    0,    0, 0,  6,   0,   0,   0,   0,    0, 0,   0};
  std::vector<uint8_t> out(jpeg.begin(), jpeg.begin() + 2);
  out.insert(out.end(), exif.begin(), exif.end());
  out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
  return out;
}

// range(0): 1 loads the file as taken (no EXIF), 6 the same file upright.
void BM_LoadJpegFile6000x4000(benchmark::State& state) {
  const TempFolder folder;
  const std::string path = folder.File("photo.jpg");
  std::vector<uint8_t> jpeg = EncodeJpeg(PhotoLike(kWidth, kHeight), 90);
  if (state.range(0) == 6) jpeg = Upright(jpeg);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    Bitmap b = LoadPictureFile(path);
    seconds += Since(start);
    if (b.Width() != (state.range(0) == 6 ? kHeight : kWidth)) state.SkipWithError("not turned");
    benchmark::DoNotOptimize(b.ScanLine(0));
  }
  ReportVsMemset(state, seconds, kDecodedBytes);
}
BENCHMARK(BM_LoadJpegFile6000x4000)->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vesmar
