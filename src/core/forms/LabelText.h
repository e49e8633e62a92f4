// How a dialog label draws its caption: transparent, from the top of its
// rectangle, one line (or, with word wrap, as many words on each line as
// fit its width), each line aligned left, centred or right, and nothing
// outside the rectangle.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/forms/LabelGroups.h"
#include "core/pixels/Bitmap.h"
#include "core/pixels/Geometry.h"
#include "host/FontEngine.h"

namespace vesmar {

// The lines of `caption` in a label `width` pixels wide. With word wrap a
// line ends before the word that would make it wider (the spaces there are
// dropped); a word wider than the label stands alone on its line.
std::vector<std::string> LabelLines(FontEngine& fonts, const Font& font, std::string_view caption,
                                    int width, bool wordWrap);

// Draws the label's caption in its font over what `target` holds; pixel
// (0, 0) of `target` is the client point `origin`.
void PaintLabel(Bitmap& target, Point origin, const DialogLabel& label, FontEngine& fonts);

}  // namespace vesmar
