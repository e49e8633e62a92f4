#include "platform/linux/XImagePresenter.h"

#include <X11/Xutil.h>

#include <cstdlib>

#include "platform/linux/PixelCopy.h"
#include "platform/linux/PresentPlan.h"

namespace vesmar {

namespace {

constexpr size_t kMostPending = 256;
// A batch this small goes over the connection even where memory is shared:
// the bytes cost less to send than the server's completion event, which
// wakes the saver once more on every tick, costs to wait for.
constexpr int64_t kSocketBatchPixels = int64_t{64} * 1024;

int64_t PixelsOf(const StagedBatch& batch) {
  int64_t pixels = 0;
  for (const StagedArea& a : batch) {
    pixels += static_cast<int64_t>(a.Source.Width()) * a.Source.Height();
  }
  return pixels;
}

}  // namespace

void XImagePresenter::ImageDeleter::operator()(XImage* image) const { XDestroyImage(image); }

XImagePresenter::XImagePresenter(XConnection& connection, Window window, Visual* visual, int depth)
    : connection_(connection), x_(connection.X()), window_(window), visual_(visual), depth_(depth) {
  connection_.TrapErrors();
  gc_ = XCreateGC(x_, window_, 0, nullptr);
  connection_.UntrapErrorsIgnored();
  if (XShmQueryExtension(x_) != False) completionEvent_ = XShmGetEventBase(x_) + ShmCompletion;
  connection_.AddListener(*this);
}

XImagePresenter::~XImagePresenter() {
  connection_.RemoveListener(*this);
  shared_.reset();
  plain_.reset();
  connection_.TrapErrors();
  if (gc_ != nullptr) XFreeGC(x_, gc_);
  XFlush(x_);
  connection_.UntrapErrorsIgnored();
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
    shared_ = ShmImage::Create(connection_, visual_, depth_, staging.Width, staging.Height);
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

bool XImagePresenter::StagingFree() const {
  // Reading the completion event (or any later answer) tells Xlib so.
  return !shared_ || lastPut_ == 0 || LastKnownRequestProcessed(x_) >= lastPut_;
}

void XImagePresenter::OnXEvent(const XEvent& event) {
  if (event.type == completionEvent_ && event.xany.display == x_) Send();
}

void XImagePresenter::Present(const Bitmap& pixels, std::span<const Rect> areas) {
  source_ = &pixels;
  pending_.insert(pending_.end(), areas.begin(), areas.end());
  // A server that falls far behind gets one rectangle around it all, so
  // that planning stays cheap.
  if (pending_.size() > kMostPending) {
    Rect all;
    for (const Rect& r : pending_) all = Union(all, r);
    pending_.assign(1, all);
  }
  Send();
}

void XImagePresenter::Send() {
  if (pending_.empty() || source_ == nullptr) return;
  const Bitmap& pixels = *source_;
  if (gc_ == nullptr || pixels.Bounds().IsEmpty()) {
    pending_.clear();
    return;
  }
  EnsureStaging(Size{pixels.Width(), pixels.Height()});
  XImage* staging = shared_ ? &shared_->Image() : plain_.get();
  if (staging == nullptr) {
    pending_.clear();
    return;
  }
  if (!StagingFree()) return;
  connection_.TrapErrors();
  const std::vector<StagedBatch> batches =
      PlanPresent(pending_, pixels.Bounds(), Size{staging->width, staging->height});
  pending_.clear();
  // Once a batch went through shared memory, the image is the server's
  // until it has read it: the batches after it wait for its completion.
  bool lent = false;
  for (const StagedBatch& batch : batches) {
    if (lent) {
      for (const StagedArea& a : batch) pending_.push_back(a.Source);
      continue;
    }
    for (const StagedArea& a : batch) CopyToImage(pixels, a.Source, *staging, a.At);
    // XPutImage copies the pixels into the request at once, so the image
    // is free again straight away.
    const bool share = shared_ && PixelsOf(batch) > kSocketBatchPixels;
    for (size_t i = 0; i < batch.size(); ++i) {
      const StagedArea& a = batch[i];
      if (share) {
        shared_->Put(window_, gc_, a.At.X, a.At.Y, a.Source.Left, a.Source.Top, a.Source.Width(),
                     a.Source.Height(), i + 1 == batch.size());
      } else {
        XPutImage(x_, window_, gc_, staging, a.At.X, a.At.Y, a.Source.Left, a.Source.Top,
                  static_cast<unsigned>(a.Source.Width()),
                  static_cast<unsigned>(a.Source.Height()));
      }
    }
    if (share) {
      lastPut_ = NextRequest(x_) - 1;
      lent = true;
    }
  }
  XFlush(x_);
  connection_.UntrapErrorsIgnored();
}

}  // namespace vesmar
