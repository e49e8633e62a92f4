/*
 * Draw clips the requested area, has CopyToDibRows repack it into rows_, and hands that buffer to
 * GDI, so a blitter reuses its memory from call to call.
 */
#include "platform/win32/DibBlit.h"

#include <cstring>

namespace vesmar::win32 {

// Rounds three bytes per pixel up to a multiple of four: width 5 gives 15 + 3 = 18, and clearing
// the two low bits leaves 16.
int DibStride(int width) { return (3 * width + 3) & ~3; }

void CopyToDibRows(const Bitmap& pixels, const Rect& area, std::vector<uint8_t>& rows) {
  const int stride = DibStride(area.Width());
  rows.assign(static_cast<size_t>(stride) * static_cast<size_t>(area.Height()), 0);
  const size_t bytes = static_cast<size_t>(area.Width()) * 3;
  for (int y = area.Top; y < area.Bottom; ++y) {
    std::memcpy(rows.data() + static_cast<size_t>(y - area.Top) * static_cast<size_t>(stride),
                pixels.ScanLine(y) + static_cast<size_t>(area.Left) * 3, bytes);
  }
}

void DibBlitter::Draw(HDC dc, const Bitmap& pixels, const Rect& area) {
  // CopyToDibRows does no bounds check of its own, so the clipping must come first.
  const Rect r = Intersect(area, pixels.Bounds());
  if (r.IsEmpty() || dc == nullptr) return;
  CopyToDibRows(pixels, r, rows_);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = r.Width();
  info.bmiHeader.biHeight = -r.Height();  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  ::SetDIBitsToDevice(dc, r.Left, r.Top, static_cast<DWORD>(r.Width()),
                      static_cast<DWORD>(r.Height()), 0, 0, 0, static_cast<UINT>(r.Height()),
                      rows_.data(), &info, DIB_RGB_COLORS);
}

}  // namespace vesmar::win32
