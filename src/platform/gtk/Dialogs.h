// The modal GTK dialogs of the Linux back end: message boxes, the save
// dialog for screenshots and the open dialog for the dialog's pictures. Each
// runs in a modal scope of the main loop, so that SIGTERM ends it like a
// closed window, and none opens once the program was asked to end. Each is
// sized and placed within the monitor of its parent.
#pragma once

#include <gtk/gtk.h>

#include <chrono>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/codecs/PictureFile.h"
#include "platform/linux/DialogParent.h"
#include "platform/linux/ErrorBoxes.h"
#include "platform/linux/GlibLoop.h"

namespace vesmar {

// What makes a dialog show over `parent` where being its transient is not
// enough (a saver window on a layer above every toplevel): set on a window,
// it is run on every dialog raised over that window, and on the dialogs
// over those, before they show.
using DialogRaiser = void (*)(GtkWindow* dialog, GtkWindow* parent);
void SetDialogRaiser(GtkWindow* window, DialogRaiser raise);

// Waits `time` (for a lock that another process holds): with the toolkit
// up, the windows keep drawing and answering the window system but take no
// input meanwhile, so that a click does not start a second save, or close
// the dialog, under the save that waits. False once the program was asked
// to end.
bool WaitTakingNoInput(MainLoop& loop, bool toolkitUp, std::chrono::milliseconds time);

// A modal message box with one OK button, over `parent` (or nothing). The
// text's Windows line ends become plain line ends.
void RunMessageBox(MainLoop& loop, const DialogParent& parent, const std::string& title,
                   const std::string& text, MessageKind kind);

// The same box, run by the main loop as any window is rather than in a loop
// of its own: whoever opens it goes on at once (a timer that met an error
// keeps ticking), while the box takes the program's input until it is
// answered; then `answered` runs, which may destroy the box. Destroying it
// first closes it unanswered.
class MessageBoxWindow {
 public:
  MessageBoxWindow(const DialogParent& parent, const std::string& title, const std::string& text,
                   MessageKind kind, std::function<void()> answered);
  ~MessageBoxWindow();
  MessageBoxWindow(const MessageBoxWindow&) = delete;
  MessageBoxWindow& operator=(const MessageBoxWindow&) = delete;

 private:
  static void OnResponse(GtkDialog*, gint, gpointer self);

  GtkWidget* box_;
  gulong response_;
  std::function<void()> answered_;
};

// The save dialog for bitmaps: it opens in the user's pictures folder
// (PicturesFolder), offers the filter "Bitmaps (*.bmp)", adds the extension
// ".bmp" to a name that has none and asks before an existing file is
// replaced. The chosen path, or empty when cancelled.
std::optional<std::string> RunBitmapSaveDialog(MainLoop& loop, const DialogParent& parent);

// A filter of the open dialog for pictures: its name and the files it shows
// (by extension, in any letter case).
struct PictureFilter {
  const char* name;
  PictureFileType type;
};

// "JPEG Image File (*.jpg, *.jpeg)", "Bitmaps (*.bmp)", "PNG Image File
// (*.png)", in that order.
std::span<const PictureFilter> PictureOpenFilters();

// The open dialog for pictures: several files may be chosen; it starts in
// `folder` (when that names one), offers the PictureOpenFilters in their
// order, previews the highlighted picture and takes a typed name of a file
// that does not exist as it is. The chosen paths in the
// dialog's order, or empty when cancelled.
std::optional<std::vector<std::string>> RunOpenPicturesDialog(MainLoop& loop, GtkWindow* parent,
                                                              const std::string& folder);

}  // namespace vesmar
