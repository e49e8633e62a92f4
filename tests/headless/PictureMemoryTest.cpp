// The memory of a picture change, counted on the heap of a run in the test's
// own process: while the next picture decodes, the last one's bitmap is
// where it goes, so a large picture is held once, never twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>

#include "core/png/Png.h"
#include "headless/HeadlessTestSupport.h"
#include "platform/headless/HeadlessRun.h"
#include "support/HeapBytes.h"

namespace vesmar {
namespace {

using namespace headlesstest;

// As found: a 1 KB RLE bitmap of 10000 x 10000 and a 312 KB PNG each took
// twice their pixels: the next picture was decoded into a bitmap of its own
// while the last one was still held. Between any two ticks of a run that
// changes the picture, the heap holds the picture once.
TEST(PictureMemory, ALargePictureIsHeldOnceAcrossAPictureChange) {
  constexpr int Width = 3000, Height = 2250;
  constexpr double PictureBytes = Width * Height * 3.0;
  TempFolder dir;
  WriteFileBytes(dir / "large.bmp", EmptyRle8Bitmap(Width, Height));
  SavePngFile(Bitmap(Width, Height, Rgb(0, 90, 200)), dir / "large.png");
  for (const char* name : {"large.bmp", "large.png"}) {
    RenderOptions options;
    options.screenWidth = 64;
    options.screenHeight = 48;
    options.seed = 1;
    options.tileSize = 24;
    options.picture = dir / name;
    // Past the first picture's finish, into the pause in which the next one
    // decodes: the run would stop at the finish.
    options.ticks = 1'000'000;
    const size_t before = LiveHeapBytes();
    size_t most = 0;
    bool changed = false;
    {
      HeadlessRun run(options, SettingsFile());
      int pauseTicks = 0;
      while (run.Tick() && pauseTicks < 400) {
        most = std::max(most, LiveHeapBytes());
        if (run.PictureFinished()) ++pauseTicks;
      }
      changed = pauseTicks == 400;
      EXPECT_TRUE(run.Errors().empty()) << run.Errors().front();
    }
    ASSERT_TRUE(changed) << name << ": the run did not reach the next picture";
    const double extra = static_cast<double>(most) - static_cast<double>(before);
    EXPECT_GT(extra, 0.9 * PictureBytes) << name << ": the picture was not decoded";
    EXPECT_LT(extra, 1.5 * PictureBytes) << name << ": the picture was held more than once";
  }
}

}  // namespace
}  // namespace vesmar
