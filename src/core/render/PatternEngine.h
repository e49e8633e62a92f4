// The saver's animation. Each timer tick lays up to TilesPerTick visible
// tiles, each placed by the current pattern (rings, a square spiral or sine
// wave rows); a pattern is a small state machine whose step computes and
// draws one tile. When a pattern has covered the screen the picture is
// finished: a pause of 320 starts, the grout is regrown, the settings are
// re-read and the next picture is loaded; the tick that ends the pause shows
// the fresh grout.
#pragma once

#include "core/pixels/Bitmap.h"
#include "core/render/Program.h"

namespace vesmar {

inline constexpr int32_t PictureEndPause = 320;

// The number of tiles a tick lays at a speed.
int32_t TilesPerTick(int32_t speed);

// One tick of the engine; `window` is the saver window's bitmap. An error of
// the next picture leaves the tick at that point (the finish before it stays
// done); one found while decoding during the pause leaves that tick.
void EngineTick(Program& program, Bitmap& window);

// Samples the tile's colour and draws it (the same for every pattern).
void LayTile(Program& program, const TileQuad& q, Bitmap& window);

// Pause, fresh grout, reloaded settings, next picture, in that order; the
// grout's rows and the picture's decoding are spread over the pause (see
// PictureChange.h).
void FinishPicture(Program& program);

// The centre tile of the circle and rectangle patterns, drawn.
void LayCentreTile(Program& program, Bitmap& window);

// One step of each pattern.
void CircleStep(Program& program, Bitmap& window);
void RectangleStep(Program& program, Bitmap& window);
void WaveStep(Program& program, Bitmap& window);

// How far the current pattern has come toward covering the screen, 0..1: a
// rough share for a progress bar, judged by each pattern from its own finish
// rule (0 before its first step).
double PictureProgress(const Program& program);
double CircleProgress(const Program& program);
double RectangleProgress(const Program& program);
double WaveProgress(const Program& program);

}  // namespace vesmar
