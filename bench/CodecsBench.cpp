// Picture decoding speed: a large camera-sized JPEG, as a user's picked
// picture may be, and the bitmap and PNG paths for comparison.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "core/codecs/Bmp.h"
#include "core/codecs/Jpeg.h"
#include "core/png/Png.h"
#include "core/gfx/Bitmap.h"

namespace vesmar {
namespace {

// Smooth ramps with a fine texture, so that the entropy-coded data is about
// as dense as a photograph's rather than a flat colour's.
Bitmap PhotoLike(int w, int h) {
  Bitmap b(w, h);
  uint32_t seed = 12345;
  for (int y = 0; y < h; ++y) {
    uint8_t* row = b.ScanLine(y);
    for (int x = 0; x < w; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const int grain = static_cast<int>(seed >> 28);  // 0..15
      row[3 * x] = static_cast<uint8_t>((x * 255 / w + grain) & 0xFF);
      row[3 * x + 1] = static_cast<uint8_t>((y * 255 / h + grain) & 0xFF);
      row[3 * x + 2] = static_cast<uint8_t>(((x + y) * 127 / (w + h) + 64 + grain) & 0xFF);
    }
  }
  return b;
}

// Shown as Mpx=<megapixels per second>/s.
void SetPixelRate(benchmark::State& state, int w, int h) {
  state.counters["Mpx"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * w * h / 1e6, benchmark::Counter::kIsRate);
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
