#include "platform/linux/SaverScreens.h"

#include <algorithm>
#include <utility>
#include <variant>

namespace vesmar {

namespace {

// How long after a change of the monitors pointer moves are not the user's.
constexpr guint kSettleMs = 500;

}  // namespace

SaverScreens::SaverScreens(MainLoop& loop, XConnection& connection, Program& first, bool isMainForm,
                           OnceReporter::Show showError, std::function<Toolkit*()> toolkit)
    : loop_(loop),
      connection_(connection),
      monitorChanges_(connection.X()),
      toolkit_(std::move(toolkit)),
      // Placed when it shows.
      first_(
          std::make_unique<SaverWindow>(loop, connection, *this, SaverWindowRole::First, Rect{})),
      monitors_(first, *first_, *this, isMainForm),
      errors_(std::move(showError)) {
  connection_.AddListener(*this);
}

SaverScreens::~SaverScreens() {
  connection_.RemoveListener(*this);
  if (follow_ != 0) g_source_remove(follow_);
  if (dropRetired_ != 0) g_source_remove(dropRetired_);
  if (settle_ != 0) g_source_remove(settle_);
}

void SaverScreens::OnXEvent(const XEvent& event) {
  XEvent e = event;
  if (monitorChanges_.Take(e)) {
    MonitorsChanging();
    FollowMonitorsSoon();
  }
}

void SaverScreens::Show() {
  // A fresh saver (another test run): what the last one reported may be
  // reported again.
  errors_.Forget();
  active_ = true;
  monitors_.Show(MonitorRectsPrimaryFirst(connection_.X()));
  DropRetiredSoon();
}

std::unique_ptr<MonitorWindow> SaverScreens::Open(const Rect& area) {
  return std::make_unique<SaverWindow>(loop_, connection_, *this, SaverWindowRole::Other, area);
}

void SaverScreens::Closed(SaverWindow& window) { std::erase(windows_, &window); }

bool SaverScreens::IsSaverWindow(unsigned long xid) const {
  return std::any_of(windows_.begin(), windows_.end(),
                     [xid](const SaverWindow* w) { return w->Xid() == xid; });
}

void SaverScreens::Input(const InputEvent& event) {
  if (ModalRunning()) return;
  if (settle_ != 0 && std::holds_alternative<PointerMoved>(event)) return;
  // Wherever the window system delivered it (the grab sends all of it to
  // the first window), the event is the monitor's under the pointer.
  const Point at = std::holds_alternative<PointerMoved>(event)
                       ? std::get<PointerMoved>(event).position
                       : first_->CursorPos();
  monitors_.Input(event, at);
}

void SaverScreens::RunModal(SaverWindow& over,
                            const std::function<void(const DialogParent& parent)>& dialog) {
  if (toolkit_() == nullptr) return;
  ModalOpened();
  dialog(over.AsParent());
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
  for (SaverWindow* window : windows_) {
    if (window != &over) window->ResetStartCursorPos();
  }
  first_->RegainInput();
  if (followAfterModal_) FollowMonitorsSoon();
}

void SaverScreens::Hidden(const SaverWindow& window, const SaverRun& run) {
  active_ = false;
  monitors_.RunClosed(run);
  DropRetiredSoon();
  if (&window == first_.get() && onHidden_) onHidden_();
}

void SaverScreens::DropRetiredSoon() {
  // Not at once: one of them may still be on the stack that took it away.
  if (dropRetired_ == 0) dropRetired_ = g_idle_add(&SaverScreens::DropRetiredIdle, this);
}

gboolean SaverScreens::DropRetiredIdle(gpointer self) {
  auto* screens = static_cast<SaverScreens*>(self);
  screens->dropRetired_ = 0;
  screens->monitors_.DropRetired();
  return G_SOURCE_REMOVE;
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
    for (SaverWindow* window : screens->windows_) window->ResetStartCursorPos();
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
  if (!Showing() || loop_.QuitRequested()) return;
  // A window may not go while a dialog over it runs.
  followAfterModal_ = ModalRunning();
  if (followAfterModal_) return;
  monitors_.Follow(MonitorRectsPrimaryFirst(connection_.X()));
  DropRetiredSoon();
}

}  // namespace vesmar
