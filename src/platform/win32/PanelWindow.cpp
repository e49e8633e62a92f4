/*
 * Sets up a child window on the button-face brush and answers its own painting, while control
 * notifications pass through it to the parent.
 */
#include "platform/win32/PanelWindow.h"

namespace vesmar::win32 {

PanelWindow::PanelWindow(Host& host, HWND parent, const Rect& bounds) : Window(host) {
  // WS_EX_CONTROLPARENT lets the dialog's keyboard navigation step into the controls on the panel.
  Create(Style{"VesmarPanel", "", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT,
               parent, bounds, ::GetSysColorBrush(COLOR_BTNFACE)});
}

LRESULT PanelWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = ::BeginPaint(Handle(), &ps);
      RECT edge;
      ::GetClientRect(Handle(), &edge);
      ::DrawEdge(dc, &edge, BDR_SUNKENOUTER, BF_RECT);
      ::EndPaint(Handle(), &ps);
      return 0;
    }
    // Controls notify their direct parent, which is this panel; the parameters go on unchanged,
    // and the parent's result goes back to the control.
    case WM_COMMAND:
    case WM_HSCROLL: return ::SendMessageA(::GetParent(Handle()), message, wParam, lParam);
    default: return Default(message, wParam, lParam);
  }
}

}  // namespace vesmar::win32
