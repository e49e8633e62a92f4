// Picture decoding speed: a large camera-sized JPEG, as a user's picked
// picture may be, and the bitmap and PNG paths for comparison. vs_memset
// stands each beside a memset over the decoded (or encoded) picture.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "Memset.h"
#include "PhotoLike.h"
#include "core/codecs/Bmp.h"
#include "core/codecs/Jpeg.h"
#include "core/pixels/Bitmap.h"
#include "core/png/Png.h"

namespace vesmar {
namespace {

using Clock = std::chrono::steady_clock;

// Shown as Mpx=<megapixels per second>/s, and vs_memset against the
// picture's bytes; `start` is when the timed loop began.
void SetPixelRate(benchmark::State& state, int w, int h, Clock::time_point start) {
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  state.counters["Mpx"] = benchmark::Counter(static_cast<double>(state.iterations()) * w * h / 1e6,
                                             benchmark::Counter::kIsRate);
  ReportVsMemset(state, seconds, size_t{3} * static_cast<size_t>(w) * static_cast<size_t>(h));
}

void BM_DecodeJpeg6000x4000(benchmark::State& state) {
  constexpr int w = 6000, h = 4000;
  const std::vector<uint8_t> jpeg = EncodeJpeg(PhotoLike(w, h), 90);
  const Clock::time_point start = Clock::now();
  for (auto _ : state) {
    Bitmap b = DecodeJpeg(jpeg, "bench.jpg");
    benchmark::DoNotOptimize(b.ScanLine(0));
  }
  SetPixelRate(state, w, h, start);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * jpeg.size()));
}
BENCHMARK(BM_DecodeJpeg6000x4000)->Unit(benchmark::kMillisecond);

void BM_DecodeBmp6000x4000(benchmark::State& state) {
  constexpr int w = 6000, h = 4000;
  const std::vector<uint8_t> bmp = EncodeBmp(PhotoLike(w, h));
  const Clock::time_point start = Clock::now();
  for (auto _ : state) {
    Bitmap b = DecodeBmp(bmp, "bench.bmp");
    benchmark::DoNotOptimize(b.ScanLine(0));
  }
  SetPixelRate(state, w, h, start);
}
BENCHMARK(BM_DecodeBmp6000x4000)->Unit(benchmark::kMillisecond);

// One headless frame at a common screen size.
void BM_EncodePng1920x1080(benchmark::State& state) {
  constexpr int w = 1920, h = 1080;
  const Bitmap frame = PhotoLike(w, h);
  const Clock::time_point start = Clock::now();
  for (auto _ : state) {
    std::vector<uint8_t> png = EncodePng(frame);
    benchmark::DoNotOptimize(png.data());
  }
  SetPixelRate(state, w, h, start);
}
BENCHMARK(BM_EncodePng1920x1080)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vesmar
