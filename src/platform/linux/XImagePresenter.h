// Puts rectangles of the core's 24-bit window bitmaps into an X window, in
// the server's own pixel format: the window bitmap is the only full copy of
// the picture, and only the rectangles that changed are converted and sent.
//
// Flow: Present plans the rectangles into batches for a staging image as
// wide as the window and a few rows high (PresentPlan), converts each batch
// into it and sends its pieces, one request each, then flushes once. The
// staging image is shared memory where the server has MIT-SHM (ShmImage);
// it is reused only once the server has read it, which the completion event
// of each batch's last request tells without a round trip. Without MIT-SHM,
// or when the server cannot attach the segment (a remote display), plain
// XPutImage sends the pixels over the connection instead. A new window size
// makes a new staging image. X errors (a foreign window vanishing under us)
// are trapped and ignored.
#pragma once

#include <X11/Xlib.h>
#include <gdk/gdk.h>

#include <memory>
#include <span>

#include "core/gfx/Bitmap.h"
#include "core/gfx/Geometry.h"
#include "platform/linux/ShmImage.h"

namespace vesmar {

class XImagePresenter {
 public:
  // For `window` on the connection of `display`, whose pixels are of
  // `visual` and `depth`.
  XImagePresenter(GdkDisplay* display, Window window, Visual* visual, int depth);
  ~XImagePresenter();
  XImagePresenter(const XImagePresenter&) = delete;
  XImagePresenter& operator=(const XImagePresenter&) = delete;

  // Copies `areas` of `pixels` (clipped to it) to the same place in the
  // window. `pixels` has the window's size.
  void Present(const Bitmap& pixels, std::span<const Rect> areas);

  // Whether the pixels go through shared memory (known after the first
  // Present).
  bool SharesMemory() const { return shared_ != nullptr; }

 private:
  void EnsureStaging(Size window);
  // Waits until the server has read the staging image of the last batch.
  void WaitForServer();

  struct ImageDeleter {
    void operator()(XImage* image) const;
  };

  GdkDisplay* display_;
  Display* x_;
  Window window_;
  Visual* visual_;
  int depth_;
  GC gc_ = nullptr;
  // The staging image: shared, or else plain; made for windows of stagedFor_.
  std::unique_ptr<ShmImage> shared_;
  std::unique_ptr<XImage, ImageDeleter> plain_;
  Size stagedFor_;
  // Once the server has refused to share memory it is not asked again.
  bool mayShare_ = true;
  // The request number of the last batch's last shared put.
  unsigned long lastPut_ = 0;
};

}  // namespace vesmar
