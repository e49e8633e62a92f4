// The modal GTK dialogs of the Linux back end: message boxes and the save
// dialog for screenshots.
#pragma once

#include <gtk/gtk.h>

#include <optional>
#include <string>

namespace vesmar {

enum class MessageKind { Information, Error };

// A modal message box with one OK button; `parent` may be null. The text's
// Windows line ends ("\r\n") become plain line ends.
void RunMessageBox(GtkWindow* parent, const std::string& title, const std::string& text,
                   MessageKind kind);

// The save dialog for bitmaps: the filter "Bitmaps (*.bmp)", the extension
// ".bmp" added to a name that has none, and a question before an existing
// file is replaced. The chosen path, or empty when cancelled.
std::optional<std::string> RunBitmapSaveDialog(GtkWindow* parent);

}  // namespace vesmar
