// An XImage whose pixels live in a System V shared-memory segment that the
// X server has attached (MIT-SHM), so that XShmPutImage sends no pixels over
// the connection.
//
// The segment is marked for removal as soon as the server has attached it:
// the kernel frees it when the last of the two detaches, so nothing is left
// behind however the process ends. Destroying the image detaches both sides.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <memory>

#include "platform/linux/XConnection.h"

namespace vesmar {

class ShmImage {
 public:
  // An image of `width` x `height` pixels in the format of `visual` and
  // `depth`; null when the server cannot share memory with this process (no
  // MIT-SHM, a display on another machine) or no segment can be had.
  static std::unique_ptr<ShmImage> Create(XConnection& connection, Visual* visual, int depth,
                                          int width, int height);
  ~ShmImage();
  ShmImage(const ShmImage&) = delete;
  ShmImage& operator=(const ShmImage&) = delete;

  XImage& Image() { return *image_; }
  // Sends `width` x `height` pixels from (`fromX`, `fromY`) of the image to
  // (`toX`, `toY`) of `drawable`. `notify`: the server reports when it has
  // read them (a completion event), which lets the client learn it without a
  // round trip.
  void Put(Drawable drawable, GC gc, int fromX, int fromY, int toX, int toY, int width, int height,
           bool notify);

 private:
  explicit ShmImage(XConnection& connection);

  XConnection& connection_;
  Display* x_;
  XShmSegmentInfo segment_{};
  XImage* image_ = nullptr;
  bool attached_ = false;
};

}  // namespace vesmar
