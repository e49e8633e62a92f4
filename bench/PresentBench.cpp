// The Linux present path for a whole 3840 x 2160 frame (a picture change, a
// full repaint): the rectangles planned through the staging image and
// converted into it batch by batch, as the presenter does before each send,
// and the same conversion into one window-sized buffer of 32-bit words.
// Both write four bytes a pixel; vs_memset is set against that many bytes.
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "Memset.h"
#include "core/pixels/Bitmap.h"
#include "platform/linux/PixelCopy.h"
#include "platform/linux/PresentPlan.h"

namespace vesmar {
namespace {

constexpr int kWidth = 3840;
constexpr int kHeight = 2160;
constexpr size_t kFrameBytes = size_t{kWidth} * kHeight * 4;

Bitmap Frame() {
  Bitmap b(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y) {
    uint8_t* row = b.ScanLine(y);
    for (int i = 0; i < 3 * kWidth; ++i) row[i] = static_cast<uint8_t>(i * 7 + y);
  }
  return b;
}

// A staging image as the server's common true-colour visual has it.
struct Staging {
  explicit Staging(Size size) : data(size_t{4} * size.Width * size.Height) {
    image.width = size.Width;
    image.height = size.Height;
    image.format = ZPixmap;
    image.byte_order = LSBFirst;
    image.bitmap_unit = 32;
    image.bitmap_bit_order = LSBFirst;
    image.bitmap_pad = 32;
    image.depth = 24;
    image.bits_per_pixel = 32;
    image.bytes_per_line = 4 * size.Width;
    image.red_mask = 0xFF0000;
    image.green_mask = 0xFF00;
    image.blue_mask = 0xFF;
    image.data = reinterpret_cast<char*>(data.data());
    XInitImage(&image);
  }
  std::vector<uint8_t> data;
  XImage image{};
};

template <class Body>
void RunFrames(benchmark::State& state, Body&& body) {
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) body();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFrameBytes));
  ReportVsMemset(state, seconds, kFrameBytes);
}

void BM_PresentStaged_3840x2160(benchmark::State& state) {
  const Bitmap frame = Frame();
  const Size size = StagingSize(Size{kWidth, kHeight}, 4);
  Staging staging(size);
  const Rect all[] = {frame.Bounds()};
  RunFrames(state, [&] {
    for (const StagedBatch& batch : PlanPresent(all, frame.Bounds(), size)) {
      for (const StagedArea& a : batch) CopyToImage(frame, a.Source, staging.image, a.At);
      benchmark::DoNotOptimize(staging.data.data());
      benchmark::ClobberMemory();
    }
  });
}
BENCHMARK(BM_PresentStaged_3840x2160)->Unit(benchmark::kMillisecond);

void BM_CopyToXrgb32_3840x2160(benchmark::State& state) {
  const Bitmap frame = Frame();
  std::vector<uint8_t> target(kFrameBytes);
  RunFrames(state, [&] {
    CopyToXrgb32(frame, frame.Bounds(), target.data(), 4 * kWidth);
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  });
}
BENCHMARK(BM_CopyToXrgb32_3840x2160)->Unit(benchmark::kMillisecond);

void BM_Memset_Xrgb32Frame_3840x2160(benchmark::State& state) { Memset(state, kFrameBytes); }
BENCHMARK(BM_Memset_Xrgb32Frame_3840x2160)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vesmar
