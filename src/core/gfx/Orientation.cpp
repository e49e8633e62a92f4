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

namespace {

// When the sides swap, a stored row becomes a shown column: the pixels are
// moved in square tiles of this many, so that the rows read and the rows
// written for one tile stay in the caches.
constexpr int kSwapTile = 32;

void CopyPixel(const uint8_t* in, uint8_t* out) {
  out[0] = in[0];
  out[1] = in[1];
  out[2] = in[2];
}

// The stored rows from .. to - 1 of a picture `h` rows high, held in `rows`
// from its row 0 on for stored row `offset`.
struct StoredRows {
  const Bitmap& rows;
  int offset;
  int h;
  const uint8_t* ScanLine(int sy) const { return rows.ScanLine(sy - offset); }
};

// Orientations 1 to 4: each stored row is a shown row, maybe reversed.
void OrientRowsUnswapped(const StoredRows& stored, int from, int to, Orientation orientation,
                         Bitmap& shown) {
  const int w = stored.rows.Width();
  const int h = stored.h;
  const bool flipX =
      orientation == Orientation::MirrorLeftRight || orientation == Orientation::Turn180;
  const bool flipY =
      orientation == Orientation::Turn180 || orientation == Orientation::MirrorTopBottom;
  for (int sy = from; sy < to; ++sy) {
    const uint8_t* in = stored.ScanLine(sy);
    uint8_t* out = shown.ScanLine(flipY ? h - 1 - sy : sy);
    if (!flipX) {
      std::memcpy(out, in, 3 * static_cast<size_t>(w));
      continue;
    }
    out += 3 * static_cast<ptrdiff_t>(w - 1);
    for (int sx = 0; sx < w; ++sx, in += 3, out -= 3) CopyPixel(in, out);
  }
}

// Orientations 5 to 8: stored column sx becomes shown row sx (or w - 1 - sx),
// stored row sy shown column sy (or h - 1 - sy).
void OrientRowsSwapped(const StoredRows& stored, int from, int to, Orientation orientation,
                       Bitmap& shown) {
  const int w = stored.rows.Width();
  const int h = stored.h;
  const bool flipX =
      orientation == Orientation::TurnRight || orientation == Orientation::Transverse;
  const bool flipY = orientation == Orientation::Transverse || orientation == Orientation::TurnLeft;
  for (int band = from; band < to; band += kSwapTile) {
    const int bandEnd = std::min(band + kSwapTile, to);
    for (int column = 0; column < w; column += kSwapTile) {
      const int columnEnd = std::min(column + kSwapTile, w);
      for (int sx = column; sx < columnEnd; ++sx) {
        uint8_t* row = shown.ScanLine(flipY ? w - 1 - sx : sx);
        for (int sy = band; sy < bandEnd; ++sy) {
          const int tx = flipX ? h - 1 - sy : sy;
          CopyPixel(stored.ScanLine(sy) + 3 * static_cast<ptrdiff_t>(sx),
                    row + 3 * static_cast<ptrdiff_t>(tx));
        }
      }
    }
  }
}

}  // namespace

namespace {

void OrientStoredRows(const StoredRows& stored, int from, int to, Orientation orientation,
                      Bitmap& shown) {
  if (!(Size{shown.Width(), shown.Height()} ==
        OrientedSize(stored.rows.Width(), stored.h, orientation))) {
    throw Error("OrientRows: the target does not have the picture's turned size");
  }
  if (SwapsSides(orientation)) {
    OrientRowsSwapped(stored, from, to, orientation, shown);
  } else {
    // Anything else than 2 to 4 is taken as stored.
    OrientRowsUnswapped(stored, from, to, orientation, shown);
  }
}

}  // namespace

void OrientRows(const Bitmap& stored, int firstRow, int rowCount, Orientation orientation,
                Bitmap& shown) {
  const int h = stored.Height();
  const int from = std::max(firstRow, 0);
  const int to = std::min(firstRow + std::max(rowCount, 0), h);
  OrientStoredRows(StoredRows{stored, 0, h}, from, to, orientation, shown);
}

void OrientBand(const Bitmap& band, int firstRow, int rowCount, int storedHeight,
                Orientation orientation, Bitmap& shown) {
  const int from = std::max(firstRow, 0);
  const int to = std::min(firstRow + std::clamp(rowCount, 0, band.Height()), storedHeight);
  OrientStoredRows(StoredRows{band, firstRow, storedHeight}, from, to, orientation, shown);
}

Bitmap Oriented(Bitmap stored, Orientation orientation) {
  if (SwapsSides(orientation)) {
    const Size size = OrientedSize(stored.Width(), stored.Height(), orientation);
    Bitmap shown(size.Width, size.Height);
    OrientRows(stored, 0, stored.Height(), orientation, shown);
    return shown;
  }
  // The other turns keep the size: done in the picture itself, without a
  // second picture's memory.
  const int w = stored.Width();
  const int h = stored.Height();
  if (orientation == Orientation::MirrorTopBottom || orientation == Orientation::Turn180) {
    for (int y = 0; y < h / 2; ++y) {
      std::swap_ranges(stored.ScanLine(y), stored.ScanLine(y) + stored.RowBytes(),
                       stored.ScanLine(h - 1 - y));
    }
  }
  if (orientation == Orientation::MirrorLeftRight || orientation == Orientation::Turn180) {
    for (int y = 0; y < h; ++y) {
      uint8_t* left = stored.ScanLine(y);
      uint8_t* right = left + 3 * static_cast<ptrdiff_t>(w - 1);
      for (; left < right; left += 3, right -= 3) std::swap_ranges(left, left + 3, right);
    }
  }
  return stored;
}

}  // namespace vesmar
