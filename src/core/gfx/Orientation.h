// The eight ways a camera may store a picture relative to how it is meant to
// be seen, numbered as the EXIF orientation tag numbers them, and the
// transform that turns stored rows the right way up. The transform works on
// a band of rows at a time, so that a picture decoded in pieces can be
// turned piece by piece as it comes.
#pragma once

#include <cstdint>

#include "core/pixels/Bitmap.h"
#include "core/pixels/Geometry.h"

namespace vesmar {

// How the stored rows and columns lie in the picture as seen. The names say
// what turns the stored picture the right way up (turns are clockwise).
enum class Orientation : uint8_t {
  Normal = 1,           // row 0 is the top, column 0 the left side
  MirrorLeftRight = 2,  // row 0 is the top, column 0 the right side
  Turn180 = 3,          // row 0 is the bottom, column 0 the right side
  MirrorTopBottom = 4,  // row 0 is the bottom, column 0 the left side
  Transpose = 5,        // row 0 is the left side, column 0 the top
  TurnRight = 6,        // row 0 is the right side, column 0 the top
  Transverse = 7,       // row 0 is the right side, column 0 the bottom
  TurnLeft = 8,         // row 0 is the left side, column 0 the bottom
};

// True for the orientations that swap width and height (5 to 8).
bool SwapsSides(Orientation orientation);

// The size of the picture as seen, from the stored size.
Size OrientedSize(int storedWidth, int storedHeight, Orientation orientation);

// Copies the stored rows firstRow .. firstRow + rowCount - 1 of `stored` to
// where they belong in `shown`, which must already have the OrientedSize of
// `stored`. Calling it over bands that cover every row, in any order, gives
// the whole picture the right way up. Rows outside `stored` are left out.
void OrientRows(const Bitmap& stored, int firstRow, int rowCount, Orientation orientation,
                Bitmap& shown);

// As OrientRows for a picture `storedHeight` rows high of which `band` holds
// only the stored rows firstRow .. firstRow + rowCount - 1 from its own row
// 0 on (rows past the band's or the picture's last are left out): how a
// decoder turns its rows as they come without holding the whole stored
// picture.
void OrientBand(const Bitmap& band, int firstRow, int rowCount, int storedHeight,
                Orientation orientation, Bitmap& shown);

// The whole picture the right way up; the picture itself for Normal.
Bitmap Oriented(Bitmap stored, Orientation orientation);

}  // namespace vesmar
