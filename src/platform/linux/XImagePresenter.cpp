#include "platform/linux/XImagePresenter.h"

#include <X11/Xutil.h>
#include <gdk/gdkx.h>

#include <cstdlib>

#include "platform/linux/PixelCopy.h"
#include "platform/linux/PresentPlan.h"

namespace vesmar {

void XImagePresenter::ImageDeleter::operator()(XImage* image) const { XDestroyImage(image); }

XImagePresenter::XImagePresenter(GdkDisplay* display, Window window, Visual* visual, int depth)
    : display_(display),
      x_(gdk_x11_display_get_xdisplay(display)),
      window_(window),
      visual_(visual),
      depth_(depth) {
  gdk_x11_display_error_trap_push(display_);
  gc_ = XCreateGC(x_, window_, 0, nullptr);
  gdk_x11_display_error_trap_pop_ignored(display_);
}

XImagePresenter::~XImagePresenter() {
  shared_.reset();
  plain_.reset();
  gdk_x11_display_error_trap_push(display_);
  if (gc_ != nullptr) XFreeGC(x_, gc_);
  XFlush(x_);
  gdk_x11_display_error_trap_pop_ignored(display_);
}

void XImagePresenter::EnsureStaging(Size window) {
  if ((shared_ || plain_) && stagedFor_ == window) return;
  // The old image goes first: the two are never held at once.
  shared_.reset();
  plain_.reset();
  lastPut_ = 0;
  stagedFor_ = window;
  const Size staging = StagingSize(window, 4);
  if (mayShare_) {
    shared_ = ShmImage::Create(display_, visual_, depth_, staging.Width, staging.Height);
    mayShare_ = shared_ != nullptr;
    if (shared_) return;
  }
  XImage* image = XCreateImage(x_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0, nullptr,
                               static_cast<unsigned>(staging.Width),
                               static_cast<unsigned>(staging.Height), 32, 0);
  if (image == nullptr) return;
  image->data = static_cast<char*>(
      std::calloc(static_cast<size_t>(image->bytes_per_line), static_cast<size_t>(staging.Height)));
  if (image->data == nullptr) {
    XDestroyImage(image);
    return;
  }
  plain_.reset(image);
}

void XImagePresenter::WaitForServer() {
  // XPutImage has copied its pixels into the request by the time it returns.
  if (!shared_ || lastPut_ == 0) return;
  if (LastKnownRequestProcessed(x_) < lastPut_) XSync(x_, False);
  lastPut_ = 0;
}

void XImagePresenter::Present(const Bitmap& pixels, std::span<const Rect> areas) {
  if (gc_ == nullptr || areas.empty() || pixels.Bounds().IsEmpty()) return;
  EnsureStaging(Size{pixels.Width(), pixels.Height()});
  XImage* staging = shared_ ? &shared_->Image() : plain_.get();
  if (staging == nullptr) return;
  gdk_x11_display_error_trap_push(display_);
  const std::vector<StagedBatch> batches =
      PlanPresent(areas, pixels.Bounds(), Size{staging->width, staging->height});
  for (const StagedBatch& batch : batches) {
    WaitForServer();
    for (const StagedArea& a : batch) CopyToImage(pixels, a.Source, *staging, a.At);
    for (size_t i = 0; i < batch.size(); ++i) {
      const StagedArea& a = batch[i];
      if (shared_) {
        shared_->Put(window_, gc_, a.At.X, a.At.Y, a.Source.Left, a.Source.Top, a.Source.Width(),
                     a.Source.Height(), i + 1 == batch.size());
      } else {
        XPutImage(x_, window_, gc_, staging, a.At.X, a.At.Y, a.Source.Left, a.Source.Top,
                  static_cast<unsigned>(a.Source.Width()),
                  static_cast<unsigned>(a.Source.Height()));
      }
    }
    if (shared_) lastPut_ = NextRequest(x_) - 1;
  }
  XFlush(x_);
  gdk_x11_display_error_trap_pop_ignored(display_);
}

}  // namespace vesmar
