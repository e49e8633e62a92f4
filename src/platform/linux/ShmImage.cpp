#include "platform/linux/ShmImage.h"

#include <X11/Xutil.h>

#include <sys/ipc.h>
#include <sys/shm.h>

namespace vesmar {

ShmImage::ShmImage(XConnection& connection) : connection_(connection), x_(connection.X()) {
  segment_.shmid = -1;
}

std::unique_ptr<ShmImage> ShmImage::Create(XConnection& connection, Visual* visual, int depth,
                                           int width, int height) {
  std::unique_ptr<ShmImage> self(new ShmImage(connection));
  Display* x = self->x_;
  if (XShmQueryExtension(x) == False) return nullptr;
  self->image_ =
      XShmCreateImage(x, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &self->segment_,
                      static_cast<unsigned>(width), static_cast<unsigned>(height));
  if (self->image_ == nullptr) return nullptr;
  const size_t bytes =
      static_cast<size_t>(self->image_->bytes_per_line) * static_cast<size_t>(height);
  self->segment_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (self->segment_.shmid < 0) return nullptr;
  void* address = shmat(self->segment_.shmid, nullptr, 0);
  // Whatever follows, the segment goes when the last side detaches; the
  // server can still attach it until then.
  const bool mapped = address != reinterpret_cast<void*>(-1);
  if (mapped) {
    self->segment_.shmaddr = static_cast<char*>(address);
    self->image_->data = self->segment_.shmaddr;
    // The server only reads the pixels.
    self->segment_.readOnly = True;
    connection.TrapErrors();
    XShmAttach(x, &self->segment_);
    // A server on another machine refuses the segment (BadAccess); the end
    // of the trap waits for its answer.
    self->attached_ = !connection.UntrapErrors();
  }
  shmctl(self->segment_.shmid, IPC_RMID, nullptr);
  if (!self->attached_) return nullptr;
  return self;
}

ShmImage::~ShmImage() {
  if (attached_) {
    connection_.TrapErrors();
    XShmDetach(x_, &segment_);
    XFlush(x_);
    connection_.UntrapErrorsIgnored();
  }
  if (image_ != nullptr) {
    image_->data = nullptr;  // the segment's, not Xlib's to free
    XDestroyImage(image_);
  }
  if (segment_.shmaddr != nullptr) shmdt(segment_.shmaddr);
}

void ShmImage::Put(Drawable drawable, GC gc, int fromX, int fromY, int toX, int toY, int width,
                   int height, bool notify) {
  XShmPutImage(x_, drawable, gc, image_, fromX, fromY, toX, toY, static_cast<unsigned>(width),
               static_cast<unsigned>(height), notify ? True : False);
}

}  // namespace vesmar
