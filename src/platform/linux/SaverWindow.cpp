#include "platform/linux/SaverWindow.h"

#include <algorithm>
#include <cstdio>

#include "platform/linux/ForeignWindow.h"
#include "platform/linux/SaverScreens.h"
#include "platform/linux/XKeys.h"

namespace vesmar {

namespace {

// How often the first window tries again to hold the focus and the keyboard
// while it does not (another program may hold a grab, a busy window manager
// may be slow to hand over the focus, or lose the request), and how long
// before it says so. It never gives up: keys typed meanwhile would reach the
// program behind the saver.
constexpr guint kInputRetryMs = 50;
constexpr gint64 kInputPatienceUs = 3'000'000;
// How long a window manager has to give the focus it was asked for before
// the window asks again, and then takes it itself.
constexpr gint64 kFocusRequestUs = 500'000;
constexpr gint64 kFocusGraceUs = 1'500'000;

constexpr long kSaverEvents =
    ExposureMask | KeyPressMask | ButtonPressMask | PointerMotionMask | FocusChangeMask;
constexpr unsigned kPointerEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;

}  // namespace

SaverWindow::SaverWindow(MainLoop& loop, XConnection& connection, SaverScreens& screens,
                         SaverWindowRole role, const Rect& area)
    : loop_(loop),
      connection_(connection),
      x_(connection.X()),
      screens_(screens),
      role_(role),
      area_(area),
      // The first window holds the focus for all: no window manager gives it
      // to another one, whose going away would then take it from the saver.
      toplevel_(connection, "mainscreen", area, kSaverEvents, role == SaverWindowRole::First),
      presenter_(connection, toplevel_.Id(), toplevel_.WindowVisual(), toplevel_.Depth()),
      timer_([this] {
        if (Running() && run_->Tick()) timer_.MarkPictureChange();
      }) {
  connection_.AddListener(*this);
  screens_.Opened(*this);
}

SaverWindow::~SaverWindow() {
  timer_.SetEnabled(false);
  ReleaseInput();
  screens_.Closed(*this);
  if (focusCheck_ != 0) g_source_remove(focusCheck_);
  connection_.RemoveListener(*this);
}

void SaverWindow::Cover(const Rect& area) {
  area_ = area;
  if (!Running() || !Showing()) return;
  const Program& program = run_->GetProgram();
  if (area.Width() == program.Work.ScreenWidth && area.Height() == program.Work.ScreenHeight) {
    // Moved only: the mosaic goes on where it is.
    SetBounds(0, 0, area.Width(), area.Height());
  } else {
    // The run covers the monitor's new size anew, and places the window.
    run_->Reshape(area.Width(), area.Height());
  }
}

void SaverWindow::Show(SaverRun& run, const Rect& area) {
  run_ = &run;
  area_ = area;
  // Shown again for another test run: its first activation is again no
  // change.
  activated_ = false;
  active_ = true;
  framed_ = false;
  toplevel_.SetBlackBackground(true);
  run.Start(Size{area.Width(), area.Height()});
  // The focus and the grab follow once the window is mapped.
  shown_ = true;
  toplevel_.Map();
}

void SaverWindow::ResetStartCursorPos() {
  if (Running() && Showing()) run_->ResetStartCursorPos();
}

void SaverWindow::OnXEvent(const XEvent& e) {
  if (e.xany.window != toplevel_.Id()) return;
  switch (e.type) {
    case Expose:
      exposed_.push_back(Rect{e.xexpose.x, e.xexpose.y, e.xexpose.x + e.xexpose.width,
                              e.xexpose.y + e.xexpose.height});
      if (e.xexpose.count == 0) RedrawExposed();
      break;
    case MapNotify:
      mapped_ = true;
      if (!screens_.ModalRunning()) TakeInput();
      break;
    case UnmapNotify: mapped_ = false; break;
    case FocusIn:
    case FocusOut:
      // The focus moving between the saver's windows is no deactivation:
      // the first window judges it for all.
      screens_.FocusChanged();
      break;
    case MotionNotify:
      // Screen coordinates, as CursorPos gives them.
      if (Running()) screens_.Input(PointerMoved{Point{e.xmotion.x_root, e.xmotion.y_root}});
      break;
    case ButtonPress:
      if (Running()) screens_.Input(ButtonPressed{});
      break;
    case KeyPress:
      if (Running()) screens_.Input(KeyPressed{KeyOfXEvent(x_, e.xkey)});
      break;
    case ClientMessage:
      if (toplevel_.AnswerPing(e)) break;
      if (toplevel_.IsCloseRequest(e) && Running()) run_->Stop();
      break;
    default: break;
  }
}

void SaverWindow::RedrawExposed() {
  std::vector<Rect> areas;
  areas.swap(exposed_);
  if (run_ == nullptr) return;  // black, the window's own colour
  // What the run's bitmap does not cover (a window larger for a moment) is
  // black.
  const Rect shown = run_->Screen().Bounds();
  presenter_.Present(run_->Screen(), areas);
  GC gc = DefaultGC(x_, DefaultScreen(x_));
  XSetForeground(x_, gc, BlackPixel(x_, DefaultScreen(x_)));
  for (const Rect& r : areas) {
    if (r.Right > shown.Right) {
      XFillRectangle(x_, toplevel_.Id(), gc, shown.Right, r.Top,
                     static_cast<unsigned>(r.Right - shown.Right),
                     static_cast<unsigned>(r.Height()));
    }
    if (r.Bottom > shown.Bottom) {
      XFillRectangle(x_, toplevel_.Id(), gc, r.Left, shown.Bottom, static_cast<unsigned>(r.Width()),
                     static_cast<unsigned>(r.Bottom - shown.Bottom));
    }
  }
  if (Running()) run_->Paint();
}

void SaverWindow::TakeInput() {
  if (role_ != SaverWindowRole::First || !Running() || loop_.QuitRequested()) return;
  inputSince_ = g_get_monotonic_time();
  complained_ = false;
  RequestFocus();
  if (!HoldInput() && inputRetry_ == 0) {
    inputRetry_ = g_timeout_add(kInputRetryMs, &SaverWindow::RetryInput, this);
  }
}

void SaverWindow::RequestFocus() {
  // A window manager gives the focus to a window presented with a time
  // later than the user's last action elsewhere; without one, it is set.
  toplevel_.Activate(toplevel_.ServerTime());
  focusRequested_ = g_get_monotonic_time();
}

bool SaverWindow::HoldInput() {
  TryGrab();
  return grabbed_ && HoldsFocus();
}

bool SaverWindow::TryGrab() {
  if (grabbed_) return true;
  // The window's own cursor (hidden or not) stays in force over it.
  const Window w = toplevel_.Id();
  if (XGrabKeyboard(x_, w, False, GrabModeAsync, GrabModeAsync, CurrentTime) != GrabSuccess) {
    return false;
  }
  if (XGrabPointer(x_, w, False, kPointerEvents, GrabModeAsync, GrabModeAsync, None, None,
                   CurrentTime) != GrabSuccess) {
    XUngrabKeyboard(x_, CurrentTime);
    XFlush(x_);
    return false;
  }
  grabbed_ = true;
  return true;
}

gboolean SaverWindow::RetryInput(gpointer self) {
  auto* view = static_cast<SaverWindow*>(self);
  if (!view->Running() || !view->Showing() || view->screens_.ModalRunning() ||
      view->loop_.QuitRequested()) {
    view->inputRetry_ = 0;
    return G_SOURCE_REMOVE;
  }
  view->TryGrab();
  const bool focused = view->HoldsFocus();  // one round trip a try
  if (view->grabbed_ && focused) {
    if (view->complained_) std::fprintf(stderr, "vesmar: The saver has the keyboard now.\n");
    view->inputRetry_ = 0;
    return G_SOURCE_REMOVE;
  }
  const gint64 now = g_get_monotonic_time();
  if (view->mapped_ && !focused) {
    if (now - view->inputSince_ >= kFocusGraceUs) {
      view->toplevel_.SetFocus(view->toplevel_.ServerTime());
    } else if (now - view->focusRequested_ >= kFocusRequestUs) {
      view->RequestFocus();
    }
  }
  if (!view->complained_ && now - view->inputSince_ >= kInputPatienceUs) {
    view->complained_ = true;
    std::fprintf(stderr,
                 view->grabbed_
                     ? "vesmar: The saver cannot take the keyboard focus; it keeps trying.\n"
                     : "vesmar: Another program holds the keyboard or the pointer; the "
                       "saver keeps trying.\n");
  }
  return G_SOURCE_CONTINUE;
}

void SaverWindow::ReleaseInput() {
  if (inputRetry_ != 0) g_source_remove(inputRetry_);
  inputRetry_ = 0;
  if (!grabbed_) return;
  grabbed_ = false;
  XUngrabPointer(x_, CurrentTime);
  XUngrabKeyboard(x_, CurrentTime);
  XFlush(x_);
}

void SaverWindow::RunModal(const std::function<void(const DialogParent& parent)>& dialog) {
  screens_.RunModal(*this, dialog);
}

void SaverWindow::RegainInput() {
  // The dialog took the activation; the window takes it back, as an owner
  // does when its modal dialog closes, and that is no change of its own.
  activated_ = false;
  active_ = true;
  if (mapped_) TakeInput();
}

// The monitor's origin stands for the screen's.
void SaverWindow::SetBounds(int left, int top, int width, int height) {
  const Rect bounds{area_.Left + left, area_.Top + top, area_.Left + left + std::max(width, 1),
                    area_.Top + top + std::max(height, 1)};
  toplevel_.Place(bounds, bounds == area_);
}

void SaverWindow::Present(const Bitmap& pixels, std::span<const Rect> changed) {
  presenter_.Present(pixels, changed);
  // The map request has gone before, so the server has shown the window
  // black before this frame.
  if (!framed_ && mapped_) {
    framed_ = true;
    toplevel_.SetBlackBackground(false);
  }
}

bool SaverWindow::HoldsFocus() {
  connection_.TrapErrors();
  Window focus = None;
  int revert = 0;
  XGetInputFocus(x_, &focus, &revert);
  // The focus may be on any of the saver's windows, or inside one.
  bool holds = false;
  if (focus != PointerRoot) {
    for (Window w = focus; w != None && !holds; w = ParentOf(x_, w)) {
      holds = screens_.IsSaverWindow(w);
    }
  }
  connection_.UntrapErrorsIgnored();
  return holds;
}

void SaverWindow::CheckActivationSoon() {
  // X reports a change of focus as a series of events that may pass
  // through states the window never settles in: judge the state once
  // they are all read.
  if (role_ == SaverWindowRole::First && focusCheck_ == 0) {
    focusCheck_ = g_idle_add(&SaverWindow::CheckActivation, this);
  }
}

gboolean SaverWindow::CheckActivation(gpointer self) {
  auto* view = static_cast<SaverWindow*>(self);
  view->focusCheck_ = 0;
  const bool active = view->HoldsFocus();
  // The first activation of the freshly shown window is no change, nor is
  // anything before it: only from then on does a change count.
  if (!view->activated_) {
    view->activated_ = active;
    return G_SOURCE_REMOVE;
  }
  if (active != view->active_) {
    view->active_ = active;
    if (view->Running()) view->screens_.Input(ActivationChanged{active});
  }
  return G_SOURCE_REMOVE;
}

Point SaverWindow::CursorPos() {
  Window root = None;
  Window child = None;
  int x = 0;
  int y = 0;
  int wx = 0;
  int wy = 0;
  unsigned mask = 0;
  XQueryPointer(x_, DefaultRootWindow(x_), &root, &child, &x, &y, &wx, &wy, &mask);
  return Point{x, y};
}

std::optional<std::string> SaverWindow::RunSaveDialog() {
  Toolkit* toolkit = screens_.DialogToolkit();
  if (toolkit == nullptr) return std::nullopt;  // as if cancelled
  std::optional<std::string> path;
  RunModal([&](const DialogParent& parent) { path = toolkit->RunBitmapSaveDialog(loop_, parent); });
  return path;
}

void SaverWindow::Hide() {
  ReleaseInput();
  shown_ = false;
  toplevel_.Unmap();
  if (run_ != nullptr) screens_.Hidden(*this, *run_);
}

void SaverWindow::EndApplication() {
  timer_.SetEnabled(false);
  loop_.Quit();
}

}  // namespace vesmar
