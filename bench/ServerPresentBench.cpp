// A whole window presented to a real X server, as an expose of the whole
// saver window makes it: from Present until the server has drawn every
// batch that went through the staging image (the main loop running between
// batches, as in the program), then one round trip. It needs DISPLAY, a
// server with a screen at least as large as the window (the X server works
// on what is visible only), e.g.
//
//   xvfb-run -s "-screen 0 3840x2160x24" build/bench/vesmar_bench --benchmark_filter=ServerPresent
//
// Counters: staging_kib, the staging image's size; batches, how many fills
// of it a frame takes; vs_memset against four bytes a pixel of the window.
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <glib.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "Memset.h"
#include "core/base/Errors.h"
#include "core/pixels/Bitmap.h"
#include "platform/linux/PresentPlan.h"
#include "platform/linux/XConnection.h"
#include "platform/linux/XImagePresenter.h"

namespace vesmar {
namespace {

Bitmap Frame(int width, int height, int seed) {
  Bitmap b(width, height);
  for (int y = 0; y < height; ++y) {
    uint8_t* row = b.ScanLine(y);
    for (int i = 0; i < 3 * width; ++i) row[i] = static_cast<uint8_t>(i * 7 + y + seed);
  }
  return b;
}

// A mapped window of the given size at the top left of the screen, past any
// window manager.
Window MappedWindow(Display* x, int width, int height) {
  XSetWindowAttributes a{};
  a.override_redirect = True;
  a.event_mask = ExposureMask;
  const Window w = XCreateWindow(x, DefaultRootWindow(x), 0, 0, static_cast<unsigned>(width),
                                 static_cast<unsigned>(height), 0, CopyFromParent, InputOutput,
                                 CopyFromParent, CWOverrideRedirect | CWEventMask, &a);
  XMapRaised(x, w);
  XEvent e;
  XWindowEvent(x, w, ExposureMask, &e);
  return w;
}

void BM_ServerPresent(benchmark::State& state, int width, int height) {
  if (std::getenv("DISPLAY") == nullptr) {
    state.SkipWithError("needs DISPLAY (an X server)");
    return;
  }
  std::unique_ptr<OwnXConnection> connection;
  try {
    connection = std::make_unique<OwnXConnection>();
  } catch (const Error& e) {
    state.SkipWithError(e.what());
    return;
  }
  Display* x = connection->X();
  const int screen = DefaultScreen(x);
  if (DisplayWidth(x, screen) < width || DisplayHeight(x, screen) < height) {
    state.SkipWithError("the screen is smaller than the window");
    return;
  }
  const Window w = MappedWindow(x, width, height);
  const Bitmap frames[] = {Frame(width, height, 0), Frame(width, height, 1)};
  const Rect all[] = {frames[0].Bounds()};
  double seconds = 0;
  {
    XImagePresenter presenter(*connection, w, DefaultVisual(x, screen), DefaultDepth(x, screen));
    int n = 0;
    for (auto _ : state) {
      const auto start = std::chrono::steady_clock::now();
      presenter.Present(frames[n++ % 2], all);
      while (presenter.Busy()) g_main_context_iteration(nullptr, TRUE);
      XSync(x, False);
      seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
  }
  XDestroyWindow(x, w);
  XSync(x, False);
  const Size staging = StagingSize(Size{width, height}, 4);
  const size_t bytes = size_t{4} * width * height;
  state.counters["staging_kib"] = 4.0 * staging.Width * staging.Height / 1024;
  // A batch a half of the shared image (all of one a row high); the last
  // one may be a shorter band.
  const int rows = staging.Height >= 2 ? staging.Height / 2 : staging.Height;
  const int batches = (height + rows - 1) / rows;
  state.counters["batches"] = batches;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  ReportVsMemset(state, seconds, bytes);
}
BENCHMARK_CAPTURE(BM_ServerPresent, 1920x1080, 1920, 1080)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_ServerPresent, 3840x2160, 3840, 2160)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace vesmar
