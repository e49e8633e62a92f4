// Puts rectangles of a core bitmap on a device context through a 24-bit
// top-down DIB. The core's rows are packed; a DIB's rows are padded to four
// bytes, so each rectangle is copied into rows of that kind first.
#pragma once

#include <cstdint>
#include <vector>

#include "core/pixels/Bitmap.h"
#include "core/pixels/Geometry.h"
#include "platform/win32/Win32Api.h"

namespace vesmar::win32 {

// Bytes per row of a 24-bit DIB `width` pixels wide.
int DibStride(int width);

// The pixels of `area` (inside `pixels`) as the rows of a 24-bit DIB, top
// row first, written into `rows`.
void CopyToDibRows(const Bitmap& pixels, const Rect& area, std::vector<uint8_t>& rows);

class DibBlitter {
 public:
  // SetDIBitsToDevice of `area` of `pixels` at the same place on `dc`;
  // `area` is clipped to the bitmap.
  void Draw(HDC dc, const Bitmap& pixels, const Rect& area);

 private:
  std::vector<uint8_t> rows_;
};

}  // namespace vesmar::win32
