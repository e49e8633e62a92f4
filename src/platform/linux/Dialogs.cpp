#include "platform/linux/Dialogs.h"

#include <memory>

#include "core/base/Files.h"
#include "core/base/Strings.h"

namespace vesmar {

namespace {

constexpr const char* kSaveTitle = "Save As";
constexpr const char* kBitmapFilter = "Bitmaps (*.bmp)";
constexpr const char* kDefaultExtension = ".bmp";

std::string PlainLineEnds(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

struct WidgetDeleter {
  void operator()(GtkWidget* w) const { gtk_widget_destroy(w); }
};
using DialogPtr = std::unique_ptr<GtkWidget, WidgetDeleter>;

// A dialog over the full-screen saver window, which stays on top of others.
void RaiseOver(GtkWidget* dialog, GtkWindow* parent) {
  if (parent != nullptr) gtk_window_set_transient_for(GTK_WINDOW(dialog), parent);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
  gtk_window_set_position(GTK_WINDOW(dialog),
                          parent != nullptr ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);
}

bool ConfirmReplace(GtkWindow* parent, const std::string& path) {
  DialogPtr box(gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION,
                                       GTK_BUTTONS_YES_NO, "%s already exists.\nDo you want to replace it?",
                                       path.c_str()));
  gtk_window_set_title(GTK_WINDOW(box.get()), "Confirm Save As");
  RaiseOver(box.get(), parent);
  return gtk_dialog_run(GTK_DIALOG(box.get())) == GTK_RESPONSE_YES;
}

}  // namespace

void RunMessageBox(GtkWindow* parent, const std::string& title, const std::string& text,
                   MessageKind kind) {
  DialogPtr box(gtk_message_dialog_new(
      parent, GTK_DIALOG_MODAL, kind == MessageKind::Error ? GTK_MESSAGE_ERROR : GTK_MESSAGE_INFO,
      GTK_BUTTONS_OK, "%s", PlainLineEnds(text).c_str()));
  gtk_window_set_title(GTK_WINDOW(box.get()), title.c_str());
  RaiseOver(box.get(), parent);
  gtk_dialog_run(GTK_DIALOG(box.get()));
}

std::optional<std::string> RunBitmapSaveDialog(GtkWindow* parent) {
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
  RaiseOver(dialog.get(), parent);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog.get()), GTK_RESPONSE_ACCEPT);

  while (gtk_dialog_run(GTK_DIALOG(dialog.get())) == GTK_RESPONSE_ACCEPT) {
    char* name = gtk_file_chooser_get_filename(chooser);
    if (name == nullptr) continue;
    std::string path = name;
    g_free(name);
    if (!ExtractFileExt(path).empty()) return path;
    // The chooser asked about the name as typed; the name with the default
    // extension is a different file, so ask about that one here.
    path += kDefaultExtension;
    if (!FileExists(path) || ConfirmReplace(GTK_WINDOW(dialog.get()), path)) return path;
  }
  return std::nullopt;
}

}  // namespace vesmar
