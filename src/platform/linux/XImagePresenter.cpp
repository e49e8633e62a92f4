/*
 * Queues changed rectangles and drains the queue into an X window through a staging image. Present
 * adds to pending_ and calls Send, which OnXEvent calls again when the server reports a shared put
 * done. SendPlain empties the queue in one go, while SendShared stops at the first piece that must
 * wait for a half and leaves the rest in pending_. The bitmap is read only at sending time, so a
 * rectangle that waited shows what the bitmap holds by then.
 */
#include "platform/linux/XImagePresenter.h"

#include <X11/Xutil.h>

#include <cstdlib>

#include "platform/linux/PixelCopy.h"
#include "platform/linux/PresentPlan.h"

namespace vesmar {

namespace {

// Tested after new rectangles are added: 256 waiting ones stay as they are, 257 become one.
constexpr size_t kMostPending = 256;

}  // namespace

// XDestroyImage also frees the pixel buffer with free, which is why EnsureStaging allocates it
// with calloc.
void XImagePresenter::ImageDeleter::operator()(XImage* image) const { XDestroyImage(image); }

XImagePresenter::XImagePresenter(XConnection& connection, Window window, Visual* visual, int depth)
    : connection_(connection), x_(connection.X()), window_(window), visual_(visual), depth_(depth) {
  connection_.TrapErrors();
  gc_ = XCreateGC(x_, window_, 0, nullptr);
  connection_.UntrapErrorsIgnored();
  // The server assigns extension event numbers at run time, so the base must be asked for; no
  // event has type -1.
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
  // With neither image made, the same size does not return here, so each Send tries again.
  if ((shared_ || plain_) && stagedFor_ == window) return;
  // The old image goes first: the two are never held at once.
  shared_.reset();
  plain_.reset();
  // The request numbers belonged to the old image; the new one starts with both halves free.
  half_ = 0;
  closed_ = false;
  readAfter_[0] = readAfter_[1] = 0;
  stagedFor_ = window;
  const Size staging = StagingSize(window, 4);
  if (mayShare_) {
    shared_ = ShmImage::Create(connection_, visual_, depth_, staging.Width, staging.Height);
    mayShare_ = shared_ != nullptr;
    if (shared_) {
      packer_ = ShelfPacker(HalfSize());
      return;
    }
  }
  // Given 0 bytes per line, Xlib works out the line length itself, and the buffer is then sized
  // from it.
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

int XImagePresenter::Halves() const { return shared_->Image().height >= 2 ? 2 : 1; }

// An image 5 rows high gives two halves of 2 rows, and its last row stays unused.
Size XImagePresenter::HalfSize() const {
  const XImage& image = shared_->Image();
  return Size{image.width, image.height / Halves()};
}

bool XImagePresenter::HalfFree(int half) const {
  // Reading the completion event (or any later answer) tells Xlib so.
  return readAfter_[half] == 0 || LastKnownRequestProcessed(x_) >= readAfter_[half];
}

void XImagePresenter::CloseHalf() {
  closed_ = true;
  // An empty half has nothing to be read, so its readAfter_ stays 0 and it counts as free.
  if (packer_.Empty()) return;
  // The last pixel put from the half, put once more with a report asked:
  // the same pixel to the same place, after everything else from the half.
  shared_->Put(window_, gc_, lastFrom_.X, lastFrom_.Y, lastTo_.X, lastTo_.Y, 1, 1, true);
  // The serial of the put just made: if that was request 120, NextRequest gives 121.
  readAfter_[half_] = NextRequest(x_) - 1;
  ++reportsAsked_;
}

void XImagePresenter::OnXEvent(const XEvent& event) {
  // A completion of some other put does no harm to the order, as SendShared checks HalfFree for
  // itself.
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
  connection_.TrapErrors();
  if (shared_) {
    SendShared(pixels);
  } else if (plain_) {
    SendPlain(pixels, *plain_);
  } else {
    pending_.clear();
  }
  connection_.UntrapErrorsIgnored();
}

void XImagePresenter::SendPlain(const Bitmap& pixels, XImage& staging) {
  const std::vector<StagedBatch> batches =
      PlanPresent(pending_, pixels.Bounds(), Size{staging.width, staging.height});
  pending_.clear();
  // XPutImage copies the pixels into the request at once, so the image is
  // free again straight away.
  for (const StagedBatch& batch : batches) {
    for (const StagedArea& a : batch) {
      CopyToImage(pixels, a.Source, staging, a.At);
      XPutImage(x_, window_, gc_, &staging, a.At.X, a.At.Y, a.Source.Left, a.Source.Top,
                static_cast<unsigned>(a.Source.Width()), static_cast<unsigned>(a.Source.Height()));
    }
  }
}

void XImagePresenter::SendShared(const Bitmap& pixels) {
  XImage& staging = shared_->Image();
  const Size half = HalfSize();
  // No piece may exceed a half, because the Place after Clear below is taken to succeed.
  const std::vector<Rect> pieces = CutToFit(pending_, pixels.Bounds(), half);
  pending_.clear();
  for (size_t i = 0; i < pieces.size(); ++i) {
    const Rect& r = pieces[i];
    const Size size{r.Width(), r.Height()};
    // A closed half takes nothing more, even if there is room: its report would not cover a later
    // put.
    std::optional<Point> at = closed_ ? std::nullopt : packer_.Place(size);
    if (!at) {
      if (!closed_) CloseHalf();
      // Two halves alternate; a single one follows itself and so waits for its own report.
      const int next = (half_ + 1) % Halves();
      if (!HalfFree(next)) {
        // The rest waits for the server's report on that half.
        pending_.assign(pieces.begin() + static_cast<std::ptrdiff_t>(i), pieces.end());
        return;
      }
      half_ = next;
      readAfter_[half_] = 0;
      closed_ = false;
      packer_.Clear();
      at = packer_.Place(size);
    }
    // Places are relative to the half: row 3 in half 1, with halves of 40 rows, is image row 43.
    const Point from{at->X, at->Y + half_ * half.Height};
    CopyToImage(pixels, r, staging, from);
    shared_->Put(window_, gc_, from.X, from.Y, r.Left, r.Top, r.Width(), r.Height(), false);
    lastFrom_ = from;
    lastTo_ = Point{r.Left, r.Top};
  }
}

}  // namespace vesmar
