// Puts rectangles of the core's 24-bit window bitmaps into an X window, in
// the server's own pixel format: the window bitmap is the only full copy of
// the picture, and only the rectangles that changed are converted and sent.
//
// Flow: Present plans the rectangles into batches for a staging image as
// wide as the window and a few rows high (PresentPlan), converts a batch
// into it and sends its pieces, one request each, then flushes once. The
// staging image is shared memory where the server has MIT-SHM (ShmImage);
// it is filled again only once the server has read it, which the completion
// event of each batch's last request tells: the batches that follow (a whole
// frame takes several) are sent from the main loop as those events arrive,
// so a tick never waits for the server. Without MIT-SHM, or when the server
// cannot attach the segment (a remote display), plain XPutImage sends every
// batch over the connection at once instead. A new window size makes a new
// staging image. X errors (a foreign window vanishing under us) are trapped
// and ignored.
#pragma once

#include <X11/Xlib.h>
#include <gdk/gdk.h>

#include <memory>
#include <span>
#include <vector>

#include "core/pixels/Bitmap.h"
#include "core/pixels/Geometry.h"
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
  // window. `pixels` has the window's size, and must outlive the presenter
  // or the next Present: what the server is not ready for yet is read from
  // it later.
  void Present(const Bitmap& pixels, std::span<const Rect> areas);
  // Whether rectangles handed over wait for the server (the main loop sends
  // them on).
  bool Busy() const { return !pending_.empty(); }

  // Whether the pixels go through shared memory (known after the first
  // Present).
  bool SharesMemory() const { return shared_ != nullptr; }

 private:
  static GdkFilterReturn Filter(GdkXEvent* xevent, GdkEvent*, gpointer self);
  // Sends what waits, as far as the staging image is free.
  void Send();
  void EnsureStaging(Size window);
  // Whether the server has handled the last batch's requests.
  bool StagingFree() const;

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
  // The server's event that a shared put is done; -1 without MIT-SHM.
  int completionEvent_ = -1;
  // What waits to be sent, and where from.
  const Bitmap* source_ = nullptr;
  std::vector<Rect> pending_;
};

}  // namespace vesmar
