#include "platform/wayland/OutputSaver.h"

#include <gtk-layer-shell/gtk-layer-shell.h>

#include <variant>

#include "platform/gtk/Dialogs.h"
#include "platform/gtk/Monitor.h"
#include "platform/wayland/LayerShell.h"

namespace vesmar {

namespace {

// How long after a change of the outputs pointer moves are not the user's.
constexpr guint kSettleMs = 500;

// A toplevel never shows above an overlay surface: the dialogs over the
// saver are overlay surfaces themselves, on the output of the window they
// are over, and take the keyboard while they show.
void RaiseOnOverlay(GtkWindow* dialog, GtkWindow* parent) {
  gtk_layer_init_for_window(dialog);
  gtk_layer_set_namespace(dialog, "vesmar-dialog");
  gtk_layer_set_layer(dialog, GTK_LAYER_SHELL_LAYER_OVERLAY);
  gtk_layer_set_keyboard_mode(dialog, GTK_LAYER_SHELL_KEYBOARD_MODE_EXCLUSIVE);
  if (parent != nullptr && gtk_layer_is_layer_window(parent)) {
    gtk_layer_set_monitor(dialog, gtk_layer_get_monitor(parent));
  }
}

}  // namespace

OutputSaver::OutputSaver(MainLoop& loop, Program& program, bool isMainForm,
                         OnceReporter::Show showError)
    : loop_(loop),
      display_(gdk_display_get_default()),
      layered_(LayerShellOffered(display_)),
      first_(*this, loop, OutputWindowRole::First),
      monitors_(program, first_, *this, isMainForm),
      errors_(std::move(showError)) {
  if (layered_) SetDialogRaiser(first_.Window(), &RaiseOnOverlay);
  added_ =
      g_signal_connect(display_, "monitor-added", G_CALLBACK(&OutputSaver::OnOutputsChanged), this);
  removed_ = g_signal_connect(display_, "monitor-removed",
                              G_CALLBACK(&OutputSaver::OnOutputsChanged), this);
  WatchOutputs();
}

OutputSaver::~OutputSaver() {
  g_signal_handler_disconnect(display_, added_);
  g_signal_handler_disconnect(display_, removed_);
  UnwatchOutputs();
  for (guint* source : {&follow_, &drop_, &settle_}) {
    if (*source != 0) g_source_remove(*source);
  }
}

std::vector<Rect> OutputSaver::Outputs() const {
  std::vector<Rect> areas = MonitorAreasPrimaryFirst(display_);
  // An output whose size is not known yet has no window.
  std::erase_if(areas, [](const Rect& area) { return area.IsEmpty(); });
  return areas;
}

GdkMonitor* OutputSaver::MonitorAt(const Rect& area) const {
  const int index = MonitorIndexAt(display_, area);
  return index >= 0 ? gdk_display_get_monitor(display_, index) : nullptr;
}

void OutputSaver::WatchOutputs() {
  // An output's size and place come after it is announced, and change
  // with the compositor's layout.
  for (int i = 0; i < gdk_display_get_n_monitors(display_); ++i) {
    GdkMonitor* monitor = gdk_display_get_monitor(display_, i);
    watched_.emplace_back(
        GDK_MONITOR(g_object_ref(monitor)),
        g_signal_connect(monitor, "notify::geometry", G_CALLBACK(&OutputSaver::OnGeometry), this));
  }
}

void OutputSaver::UnwatchOutputs() {
  for (auto& [monitor, handler] : watched_) {
    g_signal_handler_disconnect(monitor, handler);
    g_object_unref(monitor);
  }
  watched_.clear();
}

void OutputSaver::Show() {
  errors_.Forget();
  active_ = true;
  pointerKnown_ = false;
  std::vector<Rect> outputs = Outputs();
  // A compositor without outputs yet (one just started): the first run
  // waits on the screen size start-up saw.
  if (outputs.empty()) outputs.push_back(Rect{0, 0, 1, 1});
  monitors_.Show(outputs);
}

std::unique_ptr<MonitorWindow> OutputSaver::Open(const Rect&) {
  auto window = std::make_unique<OutputWindow>(*this, loop_, OutputWindowRole::Other);
  if (layered_) SetDialogRaiser(window->Window(), &RaiseOnOverlay);
  return window;
}

void OutputSaver::RunModal(OutputWindow& over,
                           const std::function<void(const DialogParent& parent)>& dialog) {
  ModalOpened();
  dialog(over.Window());
  ModalClosed();
}

void OutputSaver::ModalOpened() {
  if (modalDepth_++ > 0) return;
  first_.ReleaseKeyboard();
  for (OutputWindow* window : windows_) window->MakeRoomAbove(true);
}

void OutputSaver::ModalClosed() {
  if (--modalDepth_ > 0) return;
  // The pointer was the dialog's: where it is now is learnt when it next
  // enters or moves over a window of the saver's.
  pointerKnown_ = false;
  for (OutputWindow* window : windows_) window->MakeRoomAbove(false);
  first_.TakeKeyboard();
  if (followAfterModal_) FollowSoon();
}

void OutputSaver::PointerAt(Point desktop) {
  if (ModalRunning()) return;
  const bool known = std::exchange(pointerKnown_, true);
  pointer_ = desktop;
  if (!known || settle_ != 0) {
    // The first place the saver learns is where moves count from.
    for (std::size_t i = 0; i < monitors_.Count(); ++i) monitors_.RunAt(i).ResetStartCursorPos();
    return;
  }
  Input(PointerMoved{desktop});
}

void OutputSaver::Input(const InputEvent& event) {
  if (ModalRunning()) return;
  if (settle_ != 0 && std::holds_alternative<PointerMoved>(event)) return;
  monitors_.Input(event, pointer_);
}

void OutputSaver::RunHidden(const SaverRun& run) {
  active_ = false;
  monitors_.RunClosed(run);
  DropRetiredSoon();
}

void OutputSaver::OnOutputsChanged(GdkDisplay*, GdkMonitor*, gpointer self) {
  auto* saver = static_cast<OutputSaver*>(self);
  saver->UnwatchOutputs();
  saver->WatchOutputs();
  saver->OutputsChanging();
}

void OutputSaver::OnGeometry(GObject*, GParamSpec*, gpointer self) {
  static_cast<OutputSaver*>(self)->OutputsChanging();
}

void OutputSaver::OutputsChanging() {
  // The compositor may move the pointer meanwhile (off an output that
  // goes): no move of the user's. Moves count again from where it is once
  // the outputs settle.
  if (settle_ != 0) g_source_remove(settle_);
  settle_ = g_timeout_add(kSettleMs, &OutputSaver::SettledIdle, this);
  FollowSoon();
}

gboolean OutputSaver::SettledIdle(gpointer self) {
  auto* saver = static_cast<OutputSaver*>(self);
  saver->settle_ = 0;
  saver->pointerKnown_ = false;
  return G_SOURCE_REMOVE;
}

void OutputSaver::FollowSoon() {
  // After the signals, and once for a series of them.
  if (follow_ == 0) follow_ = g_idle_add(&OutputSaver::FollowIdle, this);
}

gboolean OutputSaver::FollowIdle(gpointer self) {
  auto* saver = static_cast<OutputSaver*>(self);
  saver->follow_ = 0;
  if (!saver->Showing() || saver->monitors_.Ended() || saver->loop_.QuitRequested()) {
    return G_SOURCE_REMOVE;
  }
  // A window may not go while a dialog over it runs.
  saver->followAfterModal_ = saver->ModalRunning();
  if (saver->followAfterModal_) return G_SOURCE_REMOVE;
  const std::vector<Rect> outputs = saver->Outputs();
  if (!outputs.empty()) saver->monitors_.Follow(outputs);
  saver->DropRetiredSoon();
  return G_SOURCE_REMOVE;
}

void OutputSaver::DropRetiredSoon() {
  // Not at once: one of the windows may be handling the event that took it
  // away.
  if (drop_ == 0) drop_ = g_idle_add(&OutputSaver::DropIdle, this);
}

gboolean OutputSaver::DropIdle(gpointer self) {
  auto* saver = static_cast<OutputSaver*>(self);
  saver->drop_ = 0;
  saver->monitors_.DropRetired();
  return G_SOURCE_REMOVE;
}

}  // namespace vesmar
