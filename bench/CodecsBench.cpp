// Picture decoding speed: a large camera-sized JPEG, as a user's picked
// picture may be, and the bitmap and PNG paths for comparison.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "PhotoLike.h"
#include "core/codecs/Bmp.h"
#include "core/codecs/Jpeg.h"
#include "core/gfx/Bitmap.h"
#include "core/png/Png.h"

namespace vesmar {
namespace {

// Shown as Mpx=<megapixels per second>/s.
void SetPixelRate(benchmark::State& state, int w, int h) {
  state.counters["Mpx"] = benchmark::Counter(static_cast<double>(state.iterations()) * w * h / 1e6,
                                             benchmark::Counter::kIsRate);
}

void BM_DecodeJpeg6000x4000(benchmark::State& state) {
  constexpr int w = 6000, h = 4000;
  const std::vector<uint8_t> jpeg = EncodeJpeg(PhotoLike(w, h), 90);
  for (auto _ : state) {
    Bitmap b = DecodeJpeg(jpeg, "bench.jpg");
    benchmark::DoNotOptimize(b.ScanLine(0));
  }
  SetPixelRate(state, w, h);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * jpeg.size()));
}
BENCHMARK(BM_DecodeJpeg6000x4000)->Unit(benchmark::kMillisecond);

void BM_DecodeBmp6000x4000(benchmark::State& state) {
  constexpr int w = 6000, h = 4000;
  const std::vector<uint8_t> bmp = EncodeBmp(PhotoLike(w, h));
  for (auto _ : state) {
    Bitmap b = DecodeBmp(bmp, "bench.bmp");
    benchmark::DoNotOptimize(b.ScanLine(0));
  }
  SetPixelRate(state, w, h);
}
BENCHMARK(BM_DecodeBmp6000x4000)->Unit(benchmark::kMillisecond);

// One headless frame at a common screen size.
void BM_EncodePng1920x1080(benchmark::State& state) {
  constexpr int w = 1920, h = 1080;
  const Bitmap frame = PhotoLike(w, h);
  for (auto _ : state) {
    std::vector<uint8_t> png = EncodePng(frame);
    benchmark::DoNotOptimize(png.data());
  }
  SetPixelRate(state, w, h);
}
BENCHMARK(BM_EncodePng1920x1080)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vesmar
