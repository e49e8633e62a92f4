/*
 * Keeps the last picture set and draws it on each WM_PAINT; setting a picture only invalidates the
 * window, so the drawing follows when the paint message is handled.
 */
#include "platform/win32/PictureWindow.h"

namespace vesmar::win32 {

PictureWindow::PictureWindow(Host& host, HWND parent, const Rect& bounds) : Window(host) {
  Create(Style{"VesmarPicture", "", WS_CHILD | WS_CLIPSIBLINGS, 0, parent, bounds,
               ::GetSysColorBrush(COLOR_BTNFACE)});
}

void PictureWindow::SetPicture(const Bitmap& picture) {
  picture_ = picture;
  ::InvalidateRect(Handle(), nullptr, TRUE);
}

LRESULT PictureWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // Width 0 means no picture, and the paint is then left to Default.
  if (message != WM_PAINT || picture_.Width() == 0) return Default(message, wParam, lParam);
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(Handle(), &ps);
  blitter_.Draw(dc, picture_, picture_.Bounds());
  ::EndPaint(Handle(), &ps);
  return 0;
}

}  // namespace vesmar::win32
