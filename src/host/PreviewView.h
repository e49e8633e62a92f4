// What the preview needs of its window (the preview box that the program is
// given), and the preview's entry points that the window's timer and events
// call.
#pragma once

#include "core/pixels/Geometry.h"
#include "host/SurfacePresenter.h"

namespace vesmar {

// What the view's timer and events call: the preview's entry points.
class PreviewEvents {
 public:
  virtual ~PreviewEvents() = default;
  // One tick of the view's timer.
  virtual void Tick() = 0;
  // The window was hidden, shown or destroyed.
  virtual void WindowChanged() = 0;
};

enum class PreviewWindowState { Gone, Hidden, Visible };

class PreviewView : public SurfacePresenter {
 public:
  // The preview the view's timer and events go to.
  virtual void Attach(PreviewEvents& preview) = 0;
  // Whether the window is gone (or never was one), hidden or visible. Asked
  // before every cell, so it must not cost a round trip to the window
  // system.
  virtual PreviewWindowState WindowState() = 0;
  // Makes what the preview draws on, once the window is visible; the
  // window's rectangle, right and bottom edges excluded.
  virtual Rect Open() = 0;
  virtual void SetTimerInterval(int milliseconds) = 0;
  virtual void SetTimerEnabled(bool enabled) = 0;
  // Ends the message loop: the preview is over.
  virtual void EndPreview() = 0;
};

}  // namespace vesmar
