// The configuration dialog on Windows: a window with a fixed single border
// and only the system menu with its close box, centred on the screen, whose
// client area is the core's surface; the scroll bars, the list panel and
// what it holds are native controls (common controls 6) at the form's
// rectangles. The form lays the dialog out in pixels at 96 DPI and never
// rescales it, so the window and its controls are made with the thread
// unaware of DPI: Windows scales them instead of showing them tiny.
//
// Flow: the window and its controls exist from construction, hidden, so
// that the form can size and fill them while it is created. Show starts the
// run and shows the window. The window procedure turns WM_PAINT, the
// pointer messages (through MapDialogPointer), WM_HSCROLL (through
// ScrolledPosition), the controls' notifications and WM_CLOSE into the
// run's entry points. Keys reach the controls through the message loop's
// dialog-message handling (RunMessageLoop with this window): Tab and
// Shift+Tab move the focus in tab order (the scroll bars, then the panel's
// controls), the arrows move the focused bar, Escape comes as IDCANCEL (the
// close box's handler, which is CANCEL's) and Enter as IDOK (a click on
// O K, or on the focused push button). The native controls report only what the user does,
// never what is set from code, so what the form mirrors back needs no
// guard. TEST shows the saver window given to SetSaverWindow.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/app/DialogRun.h"
#include "core/forms/WindowedControls.h"
#include "host/ConfigDialogView.h"
#include "platform/win32/DibBlit.h"
#include "platform/win32/GdiFonts.h"
#include "platform/win32/Handles.h"
#include "platform/win32/MessageInput.h"
#include "platform/win32/PanelWindow.h"
#include "platform/win32/PictureWindow.h"
#include "platform/win32/SaverWindow.h"
#include "platform/win32/Window.h"

namespace vesmar::win32 {

// The dialog window's rectangle for a client area of `width` x `height`
// centred on a screen of `screenWidth` x `screenHeight`, at 96 DPI.
Rect CentredDialogWindow(int width, int height, int screenWidth, int screenHeight);

class ConfigDialog : public DialogWindowView, public Window {
 public:
  explicit ConfigDialog(Host& host);
  ~ConfigDialog() override;

  // The run the window's events go to, and the saver window TEST shows.
  void Attach(DialogRun& run) override { run_ = &run; }
  void SetSaverWindow(SaverWindow& saver) { saver_ = &saver; }
  // Starts the run and shows the window.
  void Show() override;

  void SetCaption(const std::string& caption) override;
  void SetClientSize(int width, int height) override;
  void SetBounds(DialogControl control, const Rect& bounds) override;
  void SetVisible(DialogControl control, bool visible) override;
  void SetEnabled(DialogControl control, bool enabled) override;
  void SetScrollRange(DialogControl bar, int min, int max, int smallChange,
                      int largeChange) override;
  void SetScrollPosition(DialogControl bar, int position) override;
  void SetChecked(DialogControl radio, bool checked) override;
  void SetListItems(const std::vector<std::string>& items) override;
  void SetListSelection(int index) override;
  void SetPreview(const Bitmap& picture) override;
  std::optional<std::vector<std::string>> RunOpenPictureDialog(
      const std::string& initialFolder) override;
  void OpenUrl(const std::string& url) override;
  void ShowSaverWindow() override;
  void EndApplication() override;
  void Present(const Bitmap& pixels, std::span<const Rect> changed) override;

 protected:
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void Build(const WindowedControlLayout& layout);
  HWND Of(DialogControl control) const { return handles_.at(control); }
  // The control a child window or a notification's identifier stands for.
  std::optional<DialogControl> ControlOf(HWND child) const;
  bool Running() const { return run_ != nullptr && !ended_; }
  void Paint();
  void Pointer(const DialogPointer& pointer);
  void Scrolled(HWND bar, int code);
  void Command(int id, int code);
  // Enter where the focused control does not take it (IDOK).
  void EnterKey();
  // Moves the focus on from `gone` (and what it holds) when it has it.
  void FocusAwayFrom(HWND gone);
  // WM_ACTIVATE: keeps the focused control and gives it the focus again.
  void Activated(WPARAM state);

  DialogRun* run_ = nullptr;
  SaverWindow* saver_ = nullptr;
  bool ended_ = false;
  // The control that has the focus while the window is active.
  HWND focus_ = nullptr;
  DibBlitter blitter_;
  GdiFonts fonts_{DEFAULT_QUALITY};
  std::map<DialogControl, ScrollSteps> scrollSteps_;
  // Every control's window; the panels and the preview are windows of ours.
  std::map<DialogControl, HWND> handles_;
  std::map<DialogControl, std::unique_ptr<PanelWindow>> panels_;
  std::unique_ptr<PictureWindow> preview_;
};

}  // namespace vesmar::win32
