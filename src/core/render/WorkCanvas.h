// The work canvas: the saver's off-screen picture, the screen plus Margin on
// every side, covered with speckled grout on which the tiles are laid.
#pragma once

#include "core/render/Grout.h"
#include "core/render/Program.h"

namespace vesmar {

// Sizes the work canvas and the tile buffer for the screen and tile size,
// grows fresh grout, fetches the first picture and resets the pattern state.
// An error loading the picture is rethrown after the geometry is complete, so
// the caller can report it and still run.
void ResetWorkCanvas(Program& program);

// Repaints the whole work canvas with grout (see Grout.h).
inline void GrowGrout(Program& program) {
  GrowGrout(program.Work.WorkCanvas, program.Work.Margin, program.Random);
}

}  // namespace vesmar
