// One program on a fake host with a window bitmap of the screen's size, and
// the few steps every renderer test takes: store settings, reset, tick.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "RenderHost.h"
#include "core/gfx/DrawingHelpers.h"
#include "core/render/PatternEngine.h"
#include "core/render/PictureChange.h"
#include "core/render/Program.h"
#include "core/render/WorkCanvas.h"
#include "core/settings/Settings.h"

namespace vesmar::rendertest {

// Settings for a run with the built-in pictures, in the given pattern.
inline Settings BuiltinSettings(uint8_t patmode, int32_t size = 16, int32_t speed = 1) {
  Settings s;
  s.patmode = patmode;
  s.size = size;
  s.speed = speed;
  s.impat = 0;
  return s;
}

// Settings for a run over picked files.
inline Settings PickedSettings(std::vector<std::string> images, bool fixedOrder,
                               uint8_t patmode = pmCircle) {
  Settings s;
  s.patmode = patmode;
  s.impat = 1;
  s.fixedOrder = fixedOrder;
  s.imageCount = static_cast<int32_t>(images.size());
  s.images = std::move(images);
  return s;
}

class RenderRig {
 public:
  RenderRig(int screenWidth, int screenHeight, uint32_t seed = 1) {
    host.width = screenWidth;
    host.height = screenHeight;
    CreateSharedObjects(program, seed);
  }

  // Writes the settings into the store (the finish of a picture reloads
  // them from there) and loads them.
  void Store(const Settings& settings) {
    Settings copy = settings;
    SaveSettings(host.profile, copy, settings.images);
    program.LoadSettings();
  }
  void StoreKey(const std::string& key, const std::string& value) {
    host.profile.WriteString(SettingsSection, key, value);
  }

  // ResetWorkCanvas, and a window of the screen's size filled with `fill`.
  void Reset(Colour fill = Rgb(1, 2, 3)) {
    window.SetSize(host.width, host.height);
    FillBitmap(window, fill);
    ResetWorkCanvas(program);
  }

  void Tick() { EngineTick(program, window); }
  // Does what the picture change has left to do in the pause, as a repaint
  // would; throws the picture's error.
  void FinishChange() {
    if (const std::exception_ptr error = FinishPictureChange(program)) {
      std::rethrow_exception(error);
    }
  }
  Bitmap& Window() { return window; }

  // Ticks until a picture is finished (PauseCount set); the number of ticks,
  // or -1 when none finished within `limit`.
  int TicksToFinish(int limit) {
    for (int n = 1; n <= limit; ++n) {
      Tick();
      if (program.Pattern.PauseCount > 0) return n;
    }
    return -1;
  }

  void SetSourcePicture(const Bitmap& picture) {
    program.Work.SourcePicture = FramedPicture(picture);
  }
  // The whole frame of the current picture as a bitmap, bands included.
  Bitmap SourceFrame() const {
    const FramedPicture& p = program.Work.SourcePicture;
    return p.TopLeft(p.Width(), p.Height());
  }

  WorkArea& Work() { return program.Work; }
  PatternState& Pattern() { return program.Pattern; }

  RenderHost host;
  Program program{host};
  Bitmap window;
};

}  // namespace vesmar::rendertest
