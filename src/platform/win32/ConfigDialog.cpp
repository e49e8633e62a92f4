/*
 * Carries traffic both ways between the attached run and a window full of native controls.
 * Building the controls fills handles_, which the setters read from control to handle and the
 * scroll and Enter handling read backwards through ControlOf. Window messages enter at
 * HandleMessage, which passes input on while Running holds, so a run must be attached before Show
 * and input stops reaching it once EndApplication has set ended_. Painting goes by another path:
 * Present marks areas as stale, and a later WM_PAINT copies them from the run's surface. The
 * remembered focus_ ties activation, hiding and disabling together, so that the keyboard keeps a
 * control to go to.
 */
#include "platform/win32/ConfigDialog.h"

#include <commctrl.h>
#include <shellapi.h>

#include "core/base/Errors.h"
#include "platform/win32/DpiAwareness.h"
#include "platform/win32/FileDialogs.h"

namespace vesmar::win32 {

namespace {

constexpr DWORD kDialogStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kDialogExStyle = 0;
constexpr DWORD kChildStyle = WS_CHILD | WS_CLIPSIBLINGS;

// Control identifiers: the control's number from 100, clear of IDOK and
// IDCANCEL, which the dialog-message handling sends for Enter and Escape.
constexpr int kFirstControlId = 100;
// Command undoes this by subtracting the same constant: value 4 travels as identifier 104 and
// comes back as 4.
int IdOf(DialogControl control) { return static_cast<int>(control) + kFirstControlId; }

RECT ToRect(const Rect& r) { return RECT{r.Left, r.Top, r.Right, r.Bottom}; }

// Runs for each dialog constructed; the effect of InitCommonControlsEx is cumulative, so a repeat
// does no harm.
void InitCommonControlsOnce() {
  INITCOMMONCONTROLSEX init = {};
  init.dwSize = sizeof init;
  init.dwICC = ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES;
  ::InitCommonControlsEx(&init);
}

HWND CreateControl(const char* className, const WindowedControlLayout& layout, DWORD style,
                   DWORD exStyle, HWND parent) {
  const Rect& b = layout.bounds;
  // The copy gives CreateWindowExA a null-terminated string that lives through the call.
  const std::string caption(layout.caption);
  // For a child window the menu argument carries the control's identifier, which WM_COMMAND later
  // brings back in the low word of wParam.
  HWND made = ::CreateWindowExA(exStyle, className, caption.c_str(), kChildStyle | style, b.Left,
                                b.Top, b.Width(), b.Height(), parent,
                                reinterpret_cast<HMENU>(static_cast<intptr_t>(IdOf(layout.id))),
                                ::GetModuleHandleA(nullptr), nullptr);
  if (made == nullptr) throw Error("Cannot create the control " + std::string(layout.name) + ".");
  return made;
}

}  // namespace

// A window larger than the screen overhangs both sides alike: 700 wide on 640 gives a left edge of
// -30.
Rect CentredDialogWindow(int width, int height, int screenWidth, int screenHeight) {
  RECT frame{0, 0, width, height};
  ::AdjustWindowRectEx(&frame, kDialogStyle, FALSE, kDialogExStyle);
  // The adjustment moves the left and top edges below zero, so the outer size is the difference of
  // the edges, not the right and bottom values.
  const int w = frame.right - frame.left;
  const int h = frame.bottom - frame.top;
  const int left = (screenWidth - w) / 2;
  const int top = (screenHeight - h) / 2;
  return Rect{left, top, left + w, top + h};
}

ConfigDialog::ConfigDialog(Host& host) : Window(host) {
  InitCommonControlsOnce();
  // Must stand before the first window is made: a window takes its awareness from the thread at
  // creation and keeps it.
  const ThreadDpiAwareness unaware = ThreadDpiAwareness::Unaware();
  // The size is zero here; SetClientSize gives the window its real rectangle.
  Create(Style{"Tconfigscreen", "", kDialogStyle, kDialogExStyle, nullptr, Rect{0, 0, 0, 0},
               ::GetSysColorBrush(COLOR_BTNFACE)});
  // A parent has to come before its children in this list, because Build looks it up in handles_
  // and the lookup throws when it is missing.
  for (const WindowedControlLayout& layout : WindowedControls()) Build(layout);
  // The control of tab order 0 has the focus when the dialog opens.
  focus_ = Of(DialogControl::ScrollBar1);
  // The panel lies above the scroll bars, which it covers when open.
  ::SetWindowPos(Of(DialogControl::Panel1), HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

ConfigDialog::~ConfigDialog() {
  // The run goes before its window: nothing reaches it from here on.
  run_ = nullptr;
  // With both pointers cleared, Running is false and ShowSaverWindow does nothing while the
  // members and the base window are torn down.
  saver_ = nullptr;
}

void ConfigDialog::Build(const WindowedControlLayout& layout) {
  const HWND parent = layout.parent ? Of(*layout.parent) : Handle();
  HWND made = nullptr;
  switch (layout.kind) {
    case ControlKind::ScrollBar:
      made = CreateControl("SCROLLBAR", layout, SBS_HORZ | WS_TABSTOP, 0, parent);
      // This entry marks the control as a scroll bar: SetScrollRange throws without it, and
      // Scrolled ignores a bar that has none.
      scrollSteps_[layout.id] = ScrollSteps{};
      break;
    case ControlKind::Panel: {
      auto panel = std::make_unique<PanelWindow>(host_, parent, layout.bounds);
      // Read before the move below empties the pointer; panels_ owns the window, handles_ only
      // refers to it.
      made = panel->Handle();
      panels_[layout.id] = std::move(panel);
      break;
    }
    case ControlKind::ListBox:
      // LBS_NOTIFY is what makes the list send the LBN_SELCHANGE that Command waits for, and
      // LBS_NOINTEGRALHEIGHT keeps the height of the layout instead of rounding it to whole items.
      made = CreateControl("LISTBOX", layout,
                           WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                           WS_EX_CLIENTEDGE, parent);
      ::SendMessageA(made, LB_SETITEMHEIGHT, 0, ListItemHeight);
      break;
    case ControlKind::RadioButton:
      // Not an automatic radio button: the form checks and clears them.
      made = CreateControl("BUTTON", layout, BS_RADIOBUTTON | WS_TABSTOP, 0, parent);
      break;
    case ControlKind::Button:
      made = CreateControl("BUTTON", layout, BS_PUSHBUTTON | WS_TABSTOP, 0, parent);
      break;
    case ControlKind::Image:
      preview_ = std::make_unique<PictureWindow>(host_, parent, layout.bounds);
      made = preview_->Handle();
      break;
  }
  // The list box has text to draw in its items even when its caption is empty, so it is named
  // separately.
  if (!layout.caption.empty() || layout.kind == ControlKind::ListBox) {
    ::SendMessageA(made, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.For(layout.font)), FALSE);
  }
  handles_[layout.id] = made;
}

// A window that is not in handles_, such as the dialog itself, gives no control.
std::optional<DialogControl> ConfigDialog::ControlOf(HWND child) const {
  for (const auto& [control, handle] : handles_) {
    if (handle == child) return control;
  }
  return std::nullopt;
}

void ConfigDialog::Show() {
  if (run_ == nullptr) return;
  // Started before the window is visible, so that what the run changes here is in place for the
  // first paint. It may also move focus_, which is read afterwards.
  run_->Start();
  ::ShowWindow(Handle(), SW_SHOW);
  ::SetForegroundWindow(Handle());
  ::SetFocus(focus_);
  ::UpdateWindow(Handle());
}

void ConfigDialog::EnterKey() {
  // A focused push button takes Enter as its click, as in any dialog.
  if (const std::optional<DialogControl> focused = ControlOf(::GetFocus());
      focused && ControlLayout(*focused).kind == ControlKind::Button) {
    // The same entry as BN_CLICKED in Command, so Enter and a mouse click run the same handler.
    return run_->ButtonClicked(*focused);
  }
  // Elsewhere Enter is O K, as the form takes it.
  run_->KeyPressed(Key::Return);
}

void ConfigDialog::Activated(WPARAM state) {
  // The focus goes back to the control that had it when the window lost the
  // activation (to TEST's saver, a message box, another program).
  if (LOWORD(state) == WA_INACTIVE) {
    HWND focused = ::GetFocus();
    // IsChild also accepts controls inside the panel but not the dialog window itself, so focus_
    // keeps the last control when the dialog held the focus.
    if (focused != nullptr && ::IsChild(Handle(), focused)) focus_ = focused;
    return;
  }
  // A control inside a hidden panel counts as invisible too, and a null focus_ fails the test
  // while the window is still being made.
  if (::IsWindowVisible(focus_) && ::IsWindowEnabled(focus_)) ::SetFocus(focus_);
}

void ConfigDialog::SetCaption(const std::string& caption) {
  ::SetWindowTextA(Handle(), caption.c_str());
}

void ConfigDialog::SetClientSize(int width, int height) {
  // Makes the screen size below come in 96 DPI units, like the form's pixels: a screen 1920 wide
  // at 150% scaling reads as 1280.
  const ThreadDpiAwareness unaware = ThreadDpiAwareness::Unaware();
  const Rect r = CentredDialogWindow(width, height, ::GetSystemMetrics(SM_CXSCREEN),
                                     ::GetSystemMetrics(SM_CYSCREEN));
  ::SetWindowPos(Handle(), nullptr, r.Left, r.Top, r.Width(), r.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void ConfigDialog::SetBounds(DialogControl control, const Rect& bounds) {
  // The bounds are 96 DPI pixels relative to the control's parent, and MoveWindow reads them in
  // the units of the calling thread.
  const ThreadDpiAwareness unaware = ThreadDpiAwareness::Unaware();
  ::MoveWindow(Of(control), bounds.Left, bounds.Top, bounds.Width(), bounds.Height(), TRUE);
}

void ConfigDialog::SetVisible(DialogControl control, bool visible) {
  ::ShowWindow(Of(control), visible ? SW_SHOWNA : SW_HIDE);
  // Comes after the hiding, because the search for the next tab stop skips controls that are
  // already hidden.
  if (!visible) FocusAwayFrom(Of(control));
}

void ConfigDialog::SetEnabled(DialogControl control, bool enabled) {
  ::EnableWindow(Of(control), enabled ? TRUE : FALSE);
  // As in SetVisible, the control must be disabled first for the search to pass over it.
  if (!enabled) FocusAwayFrom(Of(control));
}

void ConfigDialog::FocusAwayFrom(HWND gone) {
  // A hidden or disabled control keeps the focus (or loses it to nothing),
  // and the keys would go nowhere: the next control in tab order that takes
  // input gets it, as after Tab.
  const auto inside = [gone](HWND w) { return w != nullptr && (w == gone || ::IsChild(gone, w)); };
  const bool focused = inside(::GetFocus());
  // Both are checked because the dialog may be inactive: the real focus is then elsewhere, while
  // focus_ may still name the control that is going.
  if (!focused && !inside(focus_)) return;
  HWND next = ::GetNextDlgTabItem(Handle(), gone, FALSE);
  // The search can come back to where it began when nothing else takes input; the dialog window
  // then takes the focus itself.
  if (next == nullptr || inside(next)) next = Handle();
  focus_ = next;
  // While the dialog is inactive only focus_ changes, and Activated applies it on return, so no
  // focus is taken from another window.
  if (focused) ::SetFocus(next);
}

void ConfigDialog::SetScrollRange(DialogControl bar, int min, int max, int smallChange,
                                  int largeChange) {
  // The native bar stores no step sizes, so they are kept here for Scrolled to work out line and
  // page moves.
  scrollSteps_.at(bar) = ScrollSteps{min, max, smallChange, largeChange};
  SCROLLINFO info = {};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE;
  info.nMin = min;
  info.nMax = max;
  // A page size would lower the highest position the bar can reach: range 0 to 100 with a page of
  // 10 stops at 91.
  info.nPage = 0;
  ::SetScrollInfo(Of(bar), SB_CTL, &info, TRUE);
}

// A native bar does not keep the user's move by itself; the thumb stays at a new place only once
// the position is set here.
void ConfigDialog::SetScrollPosition(DialogControl bar, int position) {
  SCROLLINFO info = {};
  info.cbSize = sizeof info;
  info.fMask = SIF_POS;
  info.nPos = position;
  ::SetScrollInfo(Of(bar), SB_CTL, &info, TRUE);
}

void ConfigDialog::SetChecked(DialogControl radio, bool checked) {
  ::SendMessageA(Of(radio), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

// Emptying the list drops its selection too, so SetListSelection has to follow. Build asks for no
// sorting, so indexes match those of `items`.
void ConfigDialog::SetListItems(const std::vector<std::string>& items) {
  HWND list = Of(DialogControl::ListBox1);
  ::SendMessageA(list, LB_RESETCONTENT, 0, 0);
  for (const std::string& item : items) {
    ::SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
  }
}

// An index of -1 clears the selection.
void ConfigDialog::SetListSelection(int index) {
  ::SendMessageA(Of(DialogControl::ListBox1), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void ConfigDialog::SetPreview(const Bitmap& picture) { preview_->SetPicture(picture); }

std::optional<std::vector<std::string>> ConfigDialog::RunOpenPictureDialog(
    const std::string& initialFolder) {
  return RunPictureOpenDialog(Handle(), initialFolder);
}

void ConfigDialog::OpenUrl(const std::string& url) {
  // What becomes of the address is the shell's business.
  ::ShellExecuteA(Handle(), nullptr, url.c_str(), "", ".", SW_SHOWNORMAL);
}

// Does nothing until SetSaverWindow has been called.
void ConfigDialog::ShowSaverWindow() {
  if (saver_ != nullptr) saver_->Show();
}

void ConfigDialog::EndApplication() {
  // Set first, because hiding the window sends messages at once and queued input can still arrive
  // before the quit message ends the loop; Running then keeps it from the run.
  ended_ = true;
  ::ShowWindow(Handle(), SW_HIDE);
  ::PostQuitMessage(0);
}

// The bitmap goes unused, since Paint reads the run's surface when WM_PAINT comes. Several calls
// before that merge into one update region.
void ConfigDialog::Present(const Bitmap&, std::span<const Rect> changed) {
  for (const Rect& r : changed) {
    const RECT area = ToRect(r);
    ::InvalidateRect(Handle(), &area, FALSE);
  }
}

void ConfigDialog::Paint() {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(Handle(), &ps);
  // Without a run there is nothing to draw, but BeginPaint must still validate the region, or
  // WM_PAINT would keep coming back.
  if (run_ != nullptr) {
    const RECT& p = ps.rcPaint;
    blitter_.Draw(dc, run_->ClientArea(), Rect{p.left, p.top, p.right, p.bottom});
  }
  ::EndPaint(Handle(), &ps);
}

void ConfigDialog::Pointer(const DialogPointer& pointer) {
  switch (pointer.kind) {
    case DialogPointer::Kind::Moved: run_->PointerMoved(pointer.position); break;
    case DialogPointer::Kind::Pressed:
      // The release comes here also when it is beyond the window.
      ::SetCapture(Handle());
      run_->ButtonPressed(pointer.position, pointer.button);
      break;
    case DialogPointer::Kind::Released:
      // Before the click's handler runs, which may show another window.
      if (::GetCapture() == Handle()) ::ReleaseCapture();
      run_->ButtonReleased(pointer.position, pointer.button);
      break;
  }
}

void ConfigDialog::Scrolled(HWND bar, int code) {
  const std::optional<DialogControl> control = ControlOf(bar);
  if (!control || !scrollSteps_.contains(*control)) return;
  SCROLLINFO info = {};
  info.cbSize = sizeof info;
  // The message itself holds the thumb position in 16 bits, where 70000 would arrive as 4464;
  // nTrackPos has the full value.
  info.fMask = SIF_POS | SIF_TRACKPOS;
  ::GetScrollInfo(bar, SB_CTL, &info);
  if (const std::optional<int64_t> position =
          ScrolledPosition(scrollSteps_.at(*control), code, info.nPos, info.nTrackPos)) {
    run_->ScrollBarMoved(*control, *position);
  }
}

void ConfigDialog::Command(int id, int code) {
  if (id == IDCANCEL) return run_->KeyPressed(Key::Escape);  // as CANCEL
  if (id == IDOK) return EnterKey();
  // Checked before the cast, so that a foreign identifier never becomes a DialogControl.
  if (id < kFirstControlId || id > IdOf(DialogControl::Image2)) return;
  const auto control = static_cast<DialogControl>(id - kFirstControlId);
  switch (ControlLayout(control).kind) {
    case ControlKind::ListBox:
      if (code == LBN_SELCHANGE) {
        // With nothing selected this is LB_ERR, -1, and it is passed on as such.
        const auto index = ::SendMessageA(Of(control), LB_GETCURSEL, 0, 0);
        run_->ListSelectionChanged(static_cast<int>(index));
      }
      break;
    case ControlKind::RadioButton:
      if (code == BN_CLICKED) run_->RadioButtonClicked(control);
      break;
    case ControlKind::Button:
      if (code == BN_CLICKED) run_->ButtonClicked(control);
      break;
    // Scroll bars report through WM_HSCROLL instead.
    default: break;
  }
}

// Input cases return 0 even when not Running, so late messages are swallowed rather than given
// default handling.
LRESULT ConfigDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: Paint(); return 0;
    case WM_ERASEBKGND: return 1;  // every pixel is painted from the surface
    case WM_HSCROLL:
      if (Running()) Scrolled(reinterpret_cast<HWND>(lParam), LOWORD(wParam));
      return 0;
    case WM_COMMAND:
      if (Running()) Command(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_ACTIVATE:
      if (HIWORD(wParam) == 0) {  // not while minimised
        Activated(wParam);
        // Default handling of an activation sets the focus to the window itself, which would undo
        // what Activated has just restored.
        if (LOWORD(wParam) != WA_INACTIVE && ::GetFocus() != Handle()) return 0;
      }
      break;
    case WM_CLOSE:
      // The close box: the form decides.
      if (Running()) run_->CloseBox();
      return 0;
    default: break;
  }
  if (const std::optional<DialogPointer> pointer = MapDialogPointer(message, lParam)) {
    if (Running()) Pointer(*pointer);
    return 0;
  }
  return Default(message, wParam, lParam);
}

}  // namespace vesmar::win32
