#include "platform/linux/Dialogs.h"

#include <algorithm>
#include <memory>

#include "core/base/Files.h"
#include "core/base/Strings.h"
#include "platform/linux/Monitor.h"

namespace vesmar {

namespace {

constexpr const char* kSaveTitle = "Save As";
constexpr const char* kBitmapFilter = "Bitmaps (*.bmp)";
constexpr const char* kDefaultExtension = ".bmp";

struct WidgetDeleter {
  void operator()(GtkWidget* w) const { gtk_widget_destroy(w); }
};
using DialogPtr = std::unique_ptr<GtkWidget, WidgetDeleter>;

// Keeps the dialog within most of the work area of its parent's monitor
// (where the parent is the full-screen saver window, a window manager's
// frame needs room too): a file chooser asks for a size from the font and
// from what it remembers, which may be more than the monitor has, and
// centred on the parent it would then reach above the monitor's top.
void FitOnMonitor(GtkWindow* dialog, GtkWindow* parent) {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(dialog));
  GdkWindow* parentWindow = parent != nullptr ? gtk_widget_get_window(GTK_WIDGET(parent)) : nullptr;
  GdkMonitor* monitor = parentWindow != nullptr ? gdk_display_get_monitor_at_window(display, parentWindow)
                                                : PrimaryMonitor(display);
  if (monitor == nullptr) return;
  GdkRectangle area{};
  gdk_monitor_get_workarea(monitor, &area);
  GdkGeometry limits{};
  limits.max_width = std::max(1, area.width * 9 / 10);
  limits.max_height = std::max(1, area.height * 9 / 10);
  gtk_window_set_geometry_hints(dialog, nullptr, &limits, GDK_HINT_MAX_SIZE);
  gtk_window_set_position(dialog, parent != nullptr ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);
}

// A dialog over the full-screen saver window, which stays on top of others.
void RaiseOver(GtkWidget* dialog, GtkWindow* parent) {
  if (parent != nullptr) gtk_window_set_transient_for(GTK_WINDOW(dialog), parent);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
  FitOnMonitor(GTK_WINDOW(dialog), parent);
}

// Runs the dialog modally. A quit of the loop ends it as a closed window
// would, and once a quit was asked for, it does not open at all.
int RunModal(MainLoop& loop, GtkWidget* dialog) {
  if (loop.QuitRequested()) return GTK_RESPONSE_DELETE_EVENT;
  GtkDialog* d = GTK_DIALOG(dialog);
  const MainLoop::ModalScope modal(loop, [d] { gtk_dialog_response(d, GTK_RESPONSE_DELETE_EVENT); });
  return gtk_dialog_run(d);
}

bool ConfirmReplace(MainLoop& loop, GtkWindow* parent, const std::string& path) {
  DialogPtr box(gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION,
                                       GTK_BUTTONS_YES_NO, "%s already exists.\nDo you want to replace it?",
                                       path.c_str()));
  gtk_window_set_title(GTK_WINDOW(box.get()), "Confirm Save As");
  RaiseOver(box.get(), parent);
  return RunModal(loop, box.get()) == GTK_RESPONSE_YES;
}

}  // namespace

std::string PlainLineEnds(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

void RunMessageBox(MainLoop& loop, GtkWindow* parent, const std::string& title,
                   const std::string& text, MessageKind kind) {
  DialogPtr box(gtk_message_dialog_new(
      parent, GTK_DIALOG_MODAL, kind == MessageKind::Error ? GTK_MESSAGE_ERROR : GTK_MESSAGE_INFO,
      GTK_BUTTONS_OK, "%s", PlainLineEnds(text).c_str()));
  gtk_window_set_title(GTK_WINDOW(box.get()), title.c_str());
  RaiseOver(box.get(), parent);
  RunModal(loop, box.get());
}

std::optional<std::string> RunBitmapSaveDialog(MainLoop& loop, GtkWindow* parent) {
  DialogPtr dialog(gtk_file_chooser_dialog_new(kSaveTitle, parent, GTK_FILE_CHOOSER_ACTION_SAVE,
                                               "_Cancel", GTK_RESPONSE_CANCEL, "_Save",
                                               GTK_RESPONSE_ACCEPT, nullptr));
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog.get());
  GtkFileFilter* filter = gtk_file_filter_new();  // owned by the chooser
  gtk_file_filter_set_name(filter, kBitmapFilter);
  gtk_file_filter_add_pattern(filter, "*.bmp");
  gtk_file_filter_add_pattern(filter, "*.BMP");
  gtk_file_chooser_add_filter(chooser, filter);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  gtk_window_set_resizable(GTK_WINDOW(dialog.get()), TRUE);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog.get()), GTK_RESPONSE_ACCEPT);
  RaiseOver(dialog.get(), parent);

  while (RunModal(loop, dialog.get()) == GTK_RESPONSE_ACCEPT) {
    char* name = gtk_file_chooser_get_filename(chooser);
    if (name == nullptr) continue;
    std::string path = name;
    g_free(name);
    if (!ExtractFileExt(path).empty()) return path;
    // The chooser asked about the name as typed; the name with the default
    // extension is a different file, so ask about that one here.
    path += kDefaultExtension;
    if (!FileExists(path) || ConfirmReplace(loop, GTK_WINDOW(dialog.get()), path)) return path;
  }
  return std::nullopt;
}

}  // namespace vesmar
