// The dialog's preview: a child window showing a core bitmap at its own
// size (the form hands it the picture already stretched to the box), the
// button face before there is one.
#pragma once

#include "core/pixels/Bitmap.h"
#include "platform/win32/DibBlit.h"
#include "platform/win32/Window.h"

namespace vesmar::win32 {

class PictureWindow : public Window {
 public:
  // Hidden until shown.
  PictureWindow(Host& host, HWND parent, const Rect& bounds);

  void SetPicture(const Bitmap& picture);

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  Bitmap picture_;
  DibBlitter blitter_;
};

}  // namespace vesmar::win32
