// What the configuration dialog form needs of its window. The client area's
// pixels are the core's (a WindowSurface holding the artwork, the labels and
// the frame around the picture source); the back end shows what Present hands
// it. Only the windowed controls (the two scroll bars and the picture-list
// panel with everything in it) are the platform's own widgets: the back end
// builds them from the form's control table and mirrors here whatever the
// form sets, never deciding anything about them itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/pixels/Bitmap.h"
#include "core/pixels/Geometry.h"
#include "host/SurfacePresenter.h"

namespace vesmar {

class DialogRun;

// The dialog's windowed controls, by their component names.
enum class DialogControl : uint8_t {
  ScrollBar1,
  ScrollBar2,
  Panel1,
  ListBox1,
  RadioButton1,
  RadioButton2,
  Button1,
  Button2,
  Button3,
  Button4,
  Button5,
  Panel2,
  Image2,
};

class ConfigDialogView : public SurfacePresenter {
 public:
  // The window: its caption and the size of its client area.
  virtual void SetCaption(const std::string& caption) = 0;
  virtual void SetClientSize(int width, int height) = 0;

  // A control's place in its parent (the client area, or Panel1 for what it
  // holds), its visibility and whether it takes input.
  virtual void SetBounds(DialogControl control, const Rect& bounds) = 0;
  virtual void SetVisible(DialogControl control, bool visible) = 0;
  virtual void SetEnabled(DialogControl control, bool enabled) = 0;

  // A scroll bar's range, steps (small for the arrows, large for a click
  // beside the thumb) and position.
  virtual void SetScrollRange(DialogControl bar, int min, int max, int smallChange,
                              int largeChange) = 0;
  virtual void SetScrollPosition(DialogControl bar, int position) = 0;

  // Which of the two radio buttons is selected.
  virtual void SetChecked(DialogControl radio, bool checked) = 0;

  // The list's entries, one path each, and the selected one (-1: none).
  virtual void SetListItems(const std::vector<std::string>& items) = 0;
  virtual void SetListSelection(int index) = 0;

  // The preview picture, already the size of Image2.
  virtual void SetPreview(const Bitmap& picture) = 0;

  // The modal file dialog for pictures: several files may be chosen, it
  // opens in `initialFolder`, offers JPEG files, then bitmaps, and takes a
  // typed name of a file that does not exist. The chosen paths in its
  // order, or empty when the user cancelled.
  virtual std::optional<std::vector<std::string>> RunOpenPictureDialog(
      const std::string& initialFolder) = 0;

  // Opens the address with the desktop's handler; what becomes of it is not
  // the dialog's business.
  virtual void OpenUrl(const std::string& url) = 0;

  // Shows the hidden saver window of the test run above the dialog.
  virtual void ShowSaverWindow() = 0;

  // Ends the application's message loop (the dialog, the main window, has
  // closed).
  virtual void EndApplication() = 0;
};

// The dialog's window as the configure mode asks for it (AppPlatform): the
// view, and what the mode does with the window.
class DialogWindowView : public ConfigDialogView {
 public:
  // The run the window's events go to.
  virtual void Attach(DialogRun& run) = 0;
  // Starts the run and shows the window.
  virtual void Show() = 0;
};

}  // namespace vesmar
