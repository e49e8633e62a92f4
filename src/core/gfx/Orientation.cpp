#include "core/gfx/Orientation.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

#include "core/base/Errors.h"

namespace vesmar {

bool SwapsSides(Orientation orientation) {
  return orientation >= Orientation::Transpose && orientation <= Orientation::TurnLeft;
}

Size OrientedSize(int storedWidth, int storedHeight, Orientation orientation) {
  if (SwapsSides(orientation)) return Size{storedHeight, storedWidth};
  return Size{storedWidth, storedHeight};
}

void OrientRows(const Bitmap& stored, int firstRow, int rowCount, Orientation orientation,
                Bitmap& shown) {
  const int w = stored.Width();
  const int h = stored.Height();
  if (!(Size{shown.Width(), shown.Height()} == OrientedSize(w, h, orientation))) {
    throw Error("OrientRows: the target does not have the picture's turned size");
  }
  const int from = std::max(firstRow, 0);
  const int to = std::min(firstRow + std::max(rowCount, 0), h);
  const ptrdiff_t stride = static_cast<ptrdiff_t>(shown.RowBytes());
  for (int sy = from; sy < to; ++sy) {
    const uint8_t* in = stored.ScanLine(sy);
    // Where stored pixel 0 of this row goes, and how far on each next one.
    int tx = 0;
    int ty = 0;
    ptrdiff_t step = 3;
    switch (orientation) {
      case Orientation::MirrorLeftRight: tx = w - 1, ty = sy, step = -3; break;
      case Orientation::Turn180: tx = w - 1, ty = h - 1 - sy, step = -3; break;
      case Orientation::MirrorTopBottom:
        std::memcpy(shown.ScanLine(h - 1 - sy), in, stored.RowBytes());
        continue;
      case Orientation::Transpose: tx = sy, ty = 0, step = stride; break;
      case Orientation::TurnRight: tx = h - 1 - sy, ty = 0, step = stride; break;
      case Orientation::Transverse: tx = h - 1 - sy, ty = w - 1, step = -stride; break;
      case Orientation::TurnLeft: tx = sy, ty = w - 1, step = -stride; break;
      default: std::memcpy(shown.ScanLine(sy), in, stored.RowBytes()); continue;
    }
    uint8_t* out = shown.ScanLine(ty) + 3 * static_cast<ptrdiff_t>(tx);
    for (int sx = 0; sx < w; ++sx, in += 3, out += step) {
      out[0] = in[0];
      out[1] = in[1];
      out[2] = in[2];
    }
  }
}

Bitmap Oriented(Bitmap stored, Orientation orientation) {
  if (orientation == Orientation::Normal) return stored;
  const Size size = OrientedSize(stored.Width(), stored.Height(), orientation);
  Bitmap shown(size.Width, size.Height);
  OrientRows(stored, 0, stored.Height(), orientation, shown);
  return shown;
}

}  // namespace vesmar
