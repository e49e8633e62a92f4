#include "platform/linux/SaverScreens.h"

#include <algorithm>
#include <utility>
#include <variant>

#include "core/app/Startup.h"
#include "core/base/Random.h"
#include "host/Dispatch.h"
#include "platform/linux/Monitor.h"

namespace vesmar {

namespace {

// How long after a change of the monitors pointer moves are not the user's.
constexpr guint kSettleMs = 500;

bool Contains(const GdkRectangle& area, Point p) {
  return p.X >= area.x && p.X < area.x + area.width && p.Y >= area.y && p.Y < area.y + area.height;
}

}  // namespace

SaverScreens::SaverScreens(Host& host, MainLoop& loop, Program& first, bool isMainForm,
                           OnceReporter::Show showError)
    : host_(host),
      loop_(loop),
      program_(first),
      isMainForm_(isMainForm),
      first_(std::make_unique<SaverWindow>(loop, *this, SaverWindowRole::First)),
      firstRun_(first, *first_, isMainForm),
      display_(gtk_widget_get_display(GTK_WIDGET(first_->Window()))),
      errors_(std::move(showError)) {
  first_->Attach(firstRun_);
  added_ = g_signal_connect(display_, "monitor-added", G_CALLBACK(&SaverScreens::OnMonitorsChanged),
                            this);
  removed_ = g_signal_connect(display_, "monitor-removed",
                              G_CALLBACK(&SaverScreens::OnMonitorsChanged), this);
}

SaverScreens::~SaverScreens() {
  g_signal_handler_disconnect(display_, added_);
  g_signal_handler_disconnect(display_, removed_);
  if (follow_ != 0) g_source_remove(follow_);
  if (dropOthers_ != 0) g_source_remove(dropOthers_);
  if (settle_ != 0) g_source_remove(settle_);
  others_.clear();
}

void SaverScreens::ForEach(const std::function<void(SaverWindow&, SaverRun&)>& action) {
  action(*first_, firstRun_);
  for (Screen& s : others_) action(*s.window, *s.run);
}

bool SaverScreens::IsSaverWindow(unsigned long xid) const {
  if (first_->Xid() == xid) return true;
  return std::any_of(others_.begin(), others_.end(),
                     [xid](const Screen& s) { return s.window->Xid() == xid; });
}

void SaverScreens::Opening(SaverWindow& window) {
  if (&window != first_.get()) return;
  // A fresh saver (another test run): the windows of the last one go, and
  // what it reported may be reported again.
  if (dropOthers_ != 0) g_source_remove(dropOthers_);
  dropOthers_ = 0;
  others_.clear();
  errors_.Forget();
  active_ = true;
}

void SaverScreens::Shown(SaverWindow& window) {
  if (&window == first_.get()) FollowMonitors();
}

void SaverScreens::Input(const InputEvent& event) {
  if (ModalRunning() || Ending() || closing_) return;
  if (settle_ != 0 && std::holds_alternative<PointerMoved>(event)) return;
  // Wherever the window system delivered it (the grab sends all of it to
  // the first window), the event is the monitor's under the pointer.
  const Point at = std::holds_alternative<PointerMoved>(event)
                       ? std::get<PointerMoved>(event).position
                       : first_->CursorPos();
  SaverRun* target = &firstRun_;
  if (!Contains(MonitorArea(first_->Monitor()), at)) {
    for (Screen& s : others_) {
      if (s.window->Showing() && Contains(MonitorArea(s.window->Monitor()), at)) {
        target = s.run.get();
        break;
      }
    }
  }
  target->Input(event);
}

void SaverScreens::RunModal(SaverWindow& over,
                            const std::function<void(GtkWindow* parent)>& dialog) {
  ModalOpened();
  dialog(over.Window());
  ModalClosed(over);
}

void SaverScreens::ModalOpened() {
  first_->ReleaseInput();
  ++modalDepth_;
}

void SaverScreens::ModalClosed(SaverWindow& over) {
  --modalDepth_;
  if (ModalRunning()) return;
  // The pointer was the dialog's: the runs that did not ask for it measure
  // moves from where it is now, as the one that did does by itself.
  ForEach([&](SaverWindow& window, SaverRun& run) {
    if (&window != &over && window.Showing()) run.ResetStartCursorPos();
  });
  first_->RegainInput();
  if (followAfterModal_) FollowMonitorsSoon();
}

bool SaverScreens::Ending() const {
  return firstRun_.Ended() || std::any_of(others_.begin(), others_.end(),
                                          [](const Screen& s) { return s.run->Ended(); });
}

void SaverScreens::Ended(SaverWindow& window) {
  // Each run that ends tells this again; one that has ended stops no more.
  ForEach([&](SaverWindow& other, SaverRun& run) {
    if (&other != &window && !run.Ended()) run.Stop();
  });
}

void SaverScreens::Hidden(SaverWindow& window) {
  active_ = false;
  if (closing_) return;
  closing_ = true;
  ForEach([&](SaverWindow& other, SaverRun& run) {
    if (&other != &window && other.Showing()) run.Stop();
  });
  closing_ = false;
  // Not here: one of them is still on the stack that hid it.
  if (dropOthers_ == 0) dropOthers_ = g_idle_add(&SaverScreens::DropOthersIdle, this);
}

gboolean SaverScreens::DropOthersIdle(gpointer self) {
  auto* screens = static_cast<SaverScreens*>(self);
  screens->dropOthers_ = 0;
  screens->others_.clear();
  return G_SOURCE_REMOVE;
}

void SaverScreens::OnMonitorsChanged(GdkDisplay*, GdkMonitor*, gpointer self) {
  auto* screens = static_cast<SaverScreens*>(self);
  screens->MonitorsChanging();
  screens->FollowMonitorsSoon();
}

void SaverScreens::MonitorsChanging() {
  // While the server lays the monitors out anew it may move the pointer
  // (off a monitor that goes, or onto one that stays): no move of the
  // user's. Moves count again from where it is once the layout settles.
  if (settle_ != 0) g_source_remove(settle_);
  settle_ = g_timeout_add(kSettleMs, &SaverScreens::SettledIdle, this);
}

gboolean SaverScreens::SettledIdle(gpointer self) {
  auto* screens = static_cast<SaverScreens*>(self);
  screens->settle_ = 0;
  if (!screens->ModalRunning()) {
    screens->ForEach([](SaverWindow& window, SaverRun& run) {
      if (window.Showing()) run.ResetStartCursorPos();
    });
  }
  return G_SOURCE_REMOVE;
}

void SaverScreens::FollowMonitorsSoon() {
  // After the signal, and once for a series of them.
  if (follow_ == 0) follow_ = g_idle_add(&SaverScreens::FollowIdle, this);
}

gboolean SaverScreens::FollowIdle(gpointer self) {
  auto* screens = static_cast<SaverScreens*>(self);
  screens->follow_ = 0;
  screens->FollowMonitors();
  return G_SOURCE_REMOVE;
}

void SaverScreens::FollowMonitors() {
  if (!Showing() || Ending() || loop_.QuitRequested()) return;
  // A window may not go while a dialog over it runs.
  followAfterModal_ = ModalRunning();
  if (followAfterModal_) return;
  std::erase_if(others_,
                [&](const Screen& s) { return MonitorIndex(display_, s.window->Monitor()) < 0; });
  const std::vector<GdkMonitor*> monitors = MonitorsPrimaryFirst(display_);
  if (MonitorIndex(display_, first_->Monitor()) < 0) {
    // The program's own run goes on, on another monitor, in place of the
    // window that covered that one.
    if (!others_.empty()) {
      GdkMonitor* next = others_.front().window->Monitor();
      g_object_ref(next);
      others_.erase(others_.begin());
      first_->Cover(next);
      g_object_unref(next);
    } else if (!monitors.empty()) {
      first_->Cover(monitors.front());
    }
  }
  for (GdkMonitor* monitor : monitors) {
    const bool covered = first_->Monitor() == monitor ||
                         std::any_of(others_.begin(), others_.end(), [monitor](const Screen& s) {
                           return s.window->Monitor() == monitor;
                         });
    if (!covered) AddScreen(monitor);
  }
}

uint32_t SaverScreens::NextSeed() {
  RandomGenerator clock;
  clock.Randomize();
  // Apart from the first run's seed, also within the same millisecond.
  return clock.State() + ++seeds_ * 0x9E3779B9u;
}

void SaverScreens::AddScreen(GdkMonitor* monitor) {
  Screen s;
  s.program = std::make_unique<Program>(host_);
  s.program->Mode = program_.Mode;
  bool started = false;
  Dispatch(host_, [&] {
    StartProgram(*s.program, NextSeed());
    started = true;
  });
  if (!started) return;
  s.window = std::make_unique<SaverWindow>(loop_, *this, SaverWindowRole::Other, monitor);
  s.run = std::make_unique<SaverRun>(*s.program, *s.window, isMainForm_);
  s.window->Attach(*s.run);
  others_.push_back(std::move(s));
  others_.back().window->Show();
}

}  // namespace vesmar
