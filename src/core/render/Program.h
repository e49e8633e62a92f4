// The program-wide state, in a few plain structs owned by one Program object
// and passed by reference. A test builds as many programs as it likes; two
// programs never share anything but what their hosts share.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/base/Random.h"
#include "core/pixels/Bitmap.h"
#include "core/pixels/Colour.h"
#include "core/render/FramedPicture.h"
#include "core/render/PatternTables.h"
#include "core/render/PictureChange.h"
#include "core/render/PictureCollection.h"
#include "core/settings/Settings.h"
#include "host/RunHost.h"

namespace vesmar {

inline constexpr Colour GroutColour = Rgb(144, 128, 112);
inline constexpr Colour TileOutlineColour = Rgb(128, 120, 112);

// Four corners of one tile in work-canvas coordinates. Corners 1 and 2 form
// one edge, 3 and 4 the opposite one; the outline runs 1, 2, 4, 3.
struct TileQuad {
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0, x4 = 0, y4 = 0;
  friend bool operator==(const TileQuad&, const TileQuad&) = default;
};

// The work canvas, the current picture and their geometry.
struct WorkArea {
  Bitmap WorkCanvas;
  FramedPicture SourcePicture;
  Bitmap TileBuffer;
  int32_t ScreenWidth = 0;
  int32_t ScreenHeight = 0;
  int32_t Margin = 0;
  int32_t TileBox = 0;
  int32_t CentreX = 0;
  int32_t CentreY = 0;
  // The tile size the geometry above was computed for. The settings may be
  // reloaded with another size while a run goes on; tiles keep this one until
  // the next reset, so they always fit the margin and the tile buffer.
  int32_t TileSize = 16;
  int32_t PictureIndex = 0;
};

// The pattern engine's state, kept from tick to tick.
//
// The four pattern words are shared by the three patterns. PatternStage 0
// means that the current pattern has not started; its first step sets all
// four, so nothing carries over from one pattern to the next. Otherwise:
//
//   word          circle                   rectangle                waves
//   PatternStage  ring number, from 1      length of the current    1
//                                          straight run, in tiles
//   PatternPhase  the ring's start angle   direction: 0 right,      amplitude A of the
//                 in half-degrees, 0..359  1 down, 2 left, 3 up     wave, in pixels
//   PatternIndex  the ring's next tile,    runs finished at this    period P: the wave
//                 from 0                   length, 0 or 1           is Sin(x / P) * A
//   PatternCount  tiles in the ring        tiles laid in this run   row, from -16
struct PatternState {
  // 0 while tiles are laid; PictureEndPause when a picture is finished, then
  // lowered by the tiles per tick on every tick until the pause is over.
  int32_t PauseCount = 0;
  int32_t PatternStage = 0;
  int32_t PatternPhase = 0;
  int32_t PatternIndex = 0;
  int32_t PatternCount = 0;
  // The tile computed last. The rectangle pattern goes on from corner 1 (the
  // spiral's position, never shaken), the wave pattern from x2 (where the
  // last tile's upper edge ended); the circle pattern computes every corner
  // afresh.
  TileQuad Quad;
  // Cleared by the engine before it looks for the next tile, set by DrawTile
  // when a tile lay wholly on the work canvas and was drawn.
  bool TileDrawn = false;
};

// The saver window's flags.
struct SaverFlags {
  bool Stopped = false;
  bool Saving = false;
  bool TestRun = false;
  Point StartCursorPos;
};

class Program {
 public:
  explicit Program(Host& host) : host(host) {}
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  Host& host;
  RunMode Mode = rmSaver;
  vesmar::Settings Settings;
  RandomGenerator Random;
  WorkArea Work;
  // What Settings.images stands for, folders listed; PictureIndex walks it.
  PictureCollection Pictures;
  PatternState Pattern;
  PatternTables Tables;
  SaverFlags Flags;
  // The picture change still under way in the pause, if any.
  PictureChange Change;

  // The saver covers the host's screen, unless it runs in a window that is
  // not the screen (a screen locker's): then that window's size.
  std::optional<Size> WindowScreen;
  Size ScreenSize() const;

  // Told by the engine each time a pattern has covered the screen, before
  // the pause and the next picture begin.
  std::function<void()> OnPictureFinished;
  // Told when a picture has been decoded as far as its file goes but lacks
  // something (PictureDecoder::Shortfall). The saver shows such a picture
  // without a word, as it always has; a render reports it.
  std::function<void(const std::string& shortfall)> OnPictureShortfall;

  // Re-reads the settings file into Settings.
  void LoadSettings() { vesmar::LoadSettings(host.Profile(), Settings); }
};

// Seeds the generator (from the clock, or with `seed` for reproducible runs)
// and makes the shared bitmaps and the picture list empty.
void CreateSharedObjects(Program& program, std::optional<uint32_t> seed = std::nullopt);

// The values the renderer works with where the settings file holds one
// outside the settings' ranges: the nearest value inside.
int32_t EffectiveTileSize(int32_t size);    // 8..24
int32_t EffectiveSpeed(int32_t speed);      // 0..12
uint8_t EffectivePattern(uint8_t patmode);  // 0..3

}  // namespace vesmar
