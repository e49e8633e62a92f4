/*
 * Sets up a program's shared state and gives the limits that settings values are held to when
 * used.
 */
#include "core/render/Program.h"

#include <algorithm>

namespace vesmar {

void CreateSharedObjects(Program& program, std::optional<uint32_t> seed) {
  if (seed) {
    program.Random.Seed(*seed);
  } else {
    program.Random.Randomize();
  }
  program.Work.SourcePicture = FramedPicture();
  program.Work.WorkCanvas = Bitmap();
  program.Work.TileBuffer = Bitmap();
  program.Settings.images.clear();
}

Size Program::ScreenSize() const {
  if (WindowScreen) return *WindowScreen;
  return Size{host.ScreenWidth(), host.ScreenHeight()};
}

int32_t EffectiveTileSize(int32_t size) { return std::clamp(size, 8, 24); }
int32_t EffectiveSpeed(int32_t speed) { return std::clamp(speed, 0, 12); }
// The value is unsigned, so an upper bound is enough: 7 becomes pmWaves, and 0 stays 0.
uint8_t EffectivePattern(uint8_t patmode) { return std::min<uint8_t>(patmode, pmWaves); }

}  // namespace vesmar
