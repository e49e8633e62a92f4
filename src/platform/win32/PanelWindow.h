// A panel of the configuration dialog: a child window in the button-face
// colour with a one-pixel lowered bevel drawn inside its edge, so that what
// it holds is placed in the panel's own coordinates. The notifications of
// the controls it holds go on to its parent, where the dialog takes them.
#pragma once

#include "platform/win32/Window.h"

namespace vesmar::win32 {

class PanelWindow : public Window {
 public:
  // Hidden until shown.
  PanelWindow(Host& host, HWND parent, const Rect& bounds);

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
};

}  // namespace vesmar::win32
