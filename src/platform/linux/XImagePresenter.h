// Puts rectangles of the core's 24-bit window bitmaps into an X window, in
// the server's own pixel format: the window bitmap is the only full copy of
// the picture, and only the rectangles that changed are converted and sent.
//
// Flow: the pixels go through a staging image as wide as the window and a
// few rows high. Where the server has MIT-SHM (ShmImage) the image is
// shared memory in two halves, and each Present packs its rectangles into
// the current half after those of the presents before it (a tick's few
// tiles take a sliver of it) and sends a small request for each; the pixels
// never pass through the connection. Only when a half is full does the
// presenter ask the server to report (a completion event) once it has read
// that half, and move on to the other half, which must be reported read
// from its last use: so a tick costs one short write to the server and wakes
// the saver no more, and a whole frame goes half after half as the reports
// come in, from the main loop, so that a tick never waits for the server.
// Without MIT-SHM, or when the server cannot attach the segment (a remote
// display), plain XPutImage sends every batch over the connection at once
// instead. What is sent goes out with the main loop's next flush of the
// connection. A new window size makes a new staging image. X errors (a
// foreign window vanishing under us) are trapped and ignored.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/pixels/Bitmap.h"
#include "core/pixels/Geometry.h"
#include "platform/linux/PresentPlan.h"
#include "platform/linux/ShmImage.h"
#include "platform/linux/XConnection.h"

namespace vesmar {

class XImagePresenter : private XConnection::Listener {
 public:
  // For `window` on `connection`, whose pixels are of `visual` and `depth`.
  XImagePresenter(XConnection& connection, Window window, Visual* visual, int depth);
  ~XImagePresenter() override;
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
  // How many times the server was asked to report that it has read the
  // shared image: once a half of it is full, not once a present.
  uint64_t ReportsAsked() const { return reportsAsked_; }

 private:
  void OnXEvent(const XEvent& event) override;
  // Sends what waits, as far as the staging image is free.
  void Send();
  void SendPlain(const Bitmap& pixels, XImage& staging);
  void SendShared(const Bitmap& pixels);
  void EnsureStaging(Size window);
  // The halves of the shared image (one for an image a row high).
  int Halves() const;
  Size HalfSize() const;
  // Asks the server to report once it has read the current half.
  void CloseHalf();
  bool HalfFree(int half) const;

  struct ImageDeleter {
    void operator()(XImage* image) const;
  };

  XConnection& connection_;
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
  // The half of the shared image being filled, where in it, whether it is
  // closed, and what was put from it last (source in the image, place in
  // the window).
  int half_ = 0;
  ShelfPacker packer_{Size{}};
  bool closed_ = false;
  Point lastFrom_;
  Point lastTo_;
  // For each half, the request after which the server reports it read
  // (0: nothing out).
  unsigned long readAfter_[2] = {0, 0};
  uint64_t reportsAsked_ = 0;
  // The server's event that a shared put is done; -1 without MIT-SHM.
  int completionEvent_ = -1;
  // What waits to be sent, and where from.
  const Bitmap* source_ = nullptr;
  std::vector<Rect> pending_;
};

}  // namespace vesmar
