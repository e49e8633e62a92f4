// The renderer's costs as the saver meets them: fresh grout on a 4K work
// canvas, one bevelled tile with its carry to the window, and a whole picture
// laid headless at 1920 x 1080 for each pattern. Beside each stands a memset
// over the same number of bytes (the work canvas for the grout and the whole
// pictures, the carried TileBox square for a tile), so the figures read as
// multiples of the cheapest possible pass over that memory.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "Memset.h"
#include "core/pixels/Bitmap.h"
#include "core/render/PatternEngine.h"
#include "core/render/Program.h"
#include "core/render/Tiles.h"
#include "core/render/WorkCanvas.h"
#include "core/settings/MemoryProfileStore.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/headless/HeadlessRun.h"

namespace vesmar {
namespace {

// A program reset for a screen and tile size, with a built-in picture.
struct ProgramRig {
  ProgramRig(int width, int height, int tileSize)
      : store("[Vesmar]\nsize=" + std::to_string(tileSize) + "\n"),
        host(width, height, store),
        program(host) {
    CreateSharedObjects(program, 1u);
    program.LoadSettings();
    ResetWorkCanvas(program);
    window.SetSize(width, height);
  }
  MemoryProfileStore store;
  HeadlessHost host;
  Program program;
  Bitmap window;
};

size_t Bytes(const Bitmap& b) { return b.RowBytes() * static_cast<size_t>(b.Height()); }

// ---- grout ----

size_t WorkCanvasBytes(int width, int height, int tileSize) {
  const ProgramRig rig(width, height, tileSize);
  return Bytes(rig.program.Work.WorkCanvas);
}

void BM_GrowGrout_3840x2160(benchmark::State& state) {
  ProgramRig rig(3840, 2160, 16);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    GrowGrout(rig.program);
    benchmark::DoNotOptimize(rig.program.Work.WorkCanvas.ScanLine(0));
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const size_t bytes = Bytes(rig.program.Work.WorkCanvas);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  ReportVsMemset(state, seconds, bytes);
}
BENCHMARK(BM_GrowGrout_3840x2160)->Unit(benchmark::kMillisecond);

void BM_Memset_WorkCanvas_3840x2160(benchmark::State& state) {
  Memset(state, WorkCanvasBytes(3840, 2160, 16));
}
BENCHMARK(BM_Memset_WorkCanvas_3840x2160)->Unit(benchmark::kMillisecond);

// ---- one tile ----

void BM_DrawTile(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  ProgramRig rig(1024, 768, size);
  const WorkArea& w = rig.program.Work;
  const int h = size / 2;
  // The centre tile, moved over a small grid so that it does not always hit
  // the same cache lines.
  int step = 0;
  for (auto _ : state) {
    const int dx = (step % 16) * size;
    const int dy = ((step / 16) % 16) * size;
    ++step;
    const TileQuad q{w.CentreX - h + dx, w.CentreY - h + dy, w.CentreX + h + dx,
                     w.CentreY - h + dy, w.CentreX - h + dx, w.CentreY + h + dy,
                     w.CentreX + h + dx, w.CentreY + h + dy};
    DrawTile(rig.program, q, Rgb(200, 120, 40), rig.window);
  }
  benchmark::DoNotOptimize(rig.window.ScanLine(0));
  state.counters["TileBox"] = w.TileBox;
}
BENCHMARK(BM_DrawTile)->Arg(8)->Arg(24);

// Every tile one circle (or rectangle) picture lays at 1920 x 1080 with tile
// size 8, drawn again in its order on a fresh rig: the cost of the tiles
// alone, without the pattern's geometry, the sampling or the grout. Beside
// it, a memset of the carried squares' bytes.
std::vector<TileQuad> PictureTiles(uint8_t pattern) {
  ProgramRig rig(1920, 1080, 8);
  rig.program.Settings.patmode = pattern;
  std::vector<TileQuad> tiles;
  PatternState& p = rig.program.Pattern;
  while (p.PauseCount == 0) {
    if (pattern == pmRectangle) {
      RectangleStep(rig.program, rig.window);
    } else {
      CircleStep(rig.program, rig.window);
    }
    tiles.push_back(p.Quad);
  }
  return tiles;
}

void BM_DrawTile_Picture_1920x1080_Tile8(benchmark::State& state) {
  const auto pattern = static_cast<uint8_t>(state.range(0));
  const std::vector<TileQuad> tiles = PictureTiles(pattern);
  ProgramRig rig(1920, 1080, 8);
  const auto start = std::chrono::steady_clock::now();
  uint32_t colour = 0x406080;
  for (auto _ : state) {
    for (const TileQuad& q : tiles) {
      DrawTile(rig.program, q, colour & 0xFFFFFF, rig.window);
      colour = colour * 1103515245u + 12345u;
    }
    benchmark::DoNotOptimize(rig.window.ScanLine(0));
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  state.counters["tiles"] = static_cast<double>(tiles.size());
  ReportVsMemset(state, seconds, tiles.size() * Bytes(rig.program.Work.TileBuffer));
}
BENCHMARK(BM_DrawTile_Picture_1920x1080_Tile8)
    ->ArgName("pattern")
    ->Arg(pmCircle)
    ->Arg(pmRectangle)
    ->Unit(benchmark::kMillisecond);

void BM_Memset_TileBox(benchmark::State& state) {
  const ProgramRig rig(64, 48, static_cast<int>(state.range(0)));
  Memset(state, Bytes(rig.program.Work.TileBuffer));
}
BENCHMARK(BM_Memset_TileBox)->Arg(8)->Arg(24);

// ---- a whole picture ----

void BM_WholePicture_1920x1080_Tile8(benchmark::State& state) {
  const auto pattern = static_cast<uint8_t>(state.range(0));
  int64_t ticks = 0;
  uint32_t seed = 1;
  double seconds = 0;  // in the tick loops only
  for (auto _ : state) {
    state.PauseTiming();
    RenderOptions o;
    o.screenWidth = 1920;
    o.screenHeight = 1080;
    o.seed = seed++;
    o.pattern = pattern;
    o.tileSize = 8;
    o.speed = 1;
    auto run = std::make_unique<HeadlessRun>(o, std::make_unique<MemoryProfileStore>());
    run->Start();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    while (run->Tick()) {
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ticks += run->Ticks();
    benchmark::DoNotOptimize(run->Screen().ScanLine(0));
    state.PauseTiming();
    run.reset();
    state.ResumeTiming();
  }
  state.counters["ticks"] =
      benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kAvgIterations);
  ReportVsMemset(state, seconds, WorkCanvasBytes(1920, 1080, 8));
}
BENCHMARK(BM_WholePicture_1920x1080_Tile8)
    ->ArgName("pattern")
    ->Arg(pmCircle)
    ->Arg(pmRectangle)
    ->Arg(pmWaves)
    ->Unit(benchmark::kMillisecond);

void BM_Memset_WorkCanvas_1920x1080_Tile8(benchmark::State& state) {
  Memset(state, WorkCanvasBytes(1920, 1080, 8));
}
BENCHMARK(BM_Memset_WorkCanvas_1920x1080_Tile8)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vesmar
