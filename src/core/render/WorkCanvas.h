// The work canvas: the saver's off-screen picture, the screen plus Margin on
// every side, covered with speckled grout on which the tiles are laid.
#pragma once

#include "core/render/Grout.h"
#include "core/render/Program.h"

namespace vesmar {

// What a reset leaves on the work canvas: the grout the saver lays its tiles
// on, or no pixels at all, for a run that never shows the canvas (the
// preview). Without pixels the canvas stays empty, yet the grout's random
// draws are taken all the same, so that every draw after them is the one the
// saver would make.
enum class WorkCanvasPixels { Grout, None };

// Sizes the work canvas and the tile buffer for the screen and tile size,
// grows fresh grout (or, with WorkCanvasPixels::None, takes only its draws),
// fetches the first picture and resets the pattern state.
// An error loading the picture is rethrown after the geometry is complete, so
// the caller can report it and still run.
void ResetWorkCanvas(Program& program, WorkCanvasPixels pixels = WorkCanvasPixels::Grout);

// Repaints the whole work canvas with grout (see Grout.h).
inline void GrowGrout(Program& program) {
  GrowGrout(program.Work.WorkCanvas, program.Work.Margin, program.Random);
}

}  // namespace vesmar
