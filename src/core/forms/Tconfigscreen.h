// The configuration dialog's logic: the settings dialog of the configure run,
// whose whole client area is the tiled artwork with embossed text labels laid
// over it, two scroll bars, and a panel that edits the list of the user's own
// pictures. It edits the program's Settings, saves them on O K and TEST,
// starts the test run of the saver window and opens the product's web page.
//
// Flow: a DialogRun drives the form. Creation runs FormCreate (the artwork);
// Show runs FormShow; pointer input over the client area goes through the
// hit test to the topmost label (shadows included) and from there to the
// hover rule and the click handlers; what the user does to a windowed
// control comes in through the User... entry points, which update the
// control and run its handler as the platform would. The form draws the
// client area on its window surface; the run hands what changed to the view.
//
// Settings.images always holds exactly the entries of ListBox1, in order.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/forms/DialogArtwork.h"
#include "core/forms/LabelGroups.h"
#include "core/forms/WindowedControls.h"
#include "core/gfx/WindowSurface.h"
#include "core/pixels/Bitmap.h"
#include "core/pixels/Colour.h"
#include "core/render/Program.h"
#include "host/ConfigDialogView.h"
#include "host/Input.h"

namespace vesmar {

inline constexpr int DialogClientSize = 320;
// The light labels' colour once the dialog is shown, and a lit label's.
inline constexpr Colour ShownLabelColour = Rgb(255, 240, 224);
inline constexpr Colour HoverColour = Rgb(128, 255, 0);

// The pattern names, by Settings.patmode.
inline constexpr std::array<const char*, 4> PatternNames{"RANDOM", "CIRCLE", "RECTANGLE", "WAVES"};

// The main labels that react to the pointer, in the order the hover rule
// treats them: TEST, CANCEL, O K, DEFAULT IMAGES, PICK IMAGES, VISIT
// WEBSITE, the pattern name.
inline constexpr std::array<int, 7> ReactiveLabels{5, 10, 15, 30, 35, 45, 50};

// The rectangle frame around the chosen picture source.
struct ShapeFrame {
  Rect Bounds;
  Colour PenColour = ClBlack;
  int PenWidth = 2;
};

// What lies topmost under a point of the client area.
struct DialogHit {
  enum class Kind : uint8_t { Outside, WindowedControl, Label, Shape, Form };
  Kind kind = Kind::Outside;
  int label = 0;  // the label's number, for Kind::Label
};

class Tconfigscreen {
 public:
  // The sender of LabelMouseMove when the pointer is over the bare artwork.
  static constexpr int FormSender = 0;

  // Creates the form and its controls and runs FormCreate.
  Tconfigscreen(Program& program, ConfigDialogView& view);
  Tconfigscreen(const Tconfigscreen&) = delete;
  Tconfigscreen& operator=(const Tconfigscreen&) = delete;

  // The window appears: FormShow, then the whole client area is drawn.
  void Show();
  // Closing the main window: FormClose, then the end of the application.
  void Close();

  // The pointer over the client area (windowed controls take their own).
  void MouseMove(Point p);
  void MouseDown(Point p, MouseButton button);
  void MouseUp(Point p, MouseButton button);
  // The user moved a scroll bar to `position`, or by `step` (an arrow, the
  // trough, a key or the wheel).
  void UserScrolled(DialogControl bar, int64_t position);
  void UserStepped(DialogControl bar, ScrollStep step);
  // The user selected list entry `index` (by mouse or keyboard), or
  // unselected the entry (-1).
  void UserSelected(int index);
  // The keys the dialog answers itself where the focused control does not
  // take them: Escape closes it as CANCEL does, Return keeps the choices as
  // O K does.
  static bool AnswersKey(Key key);
  void KeyDown(Key key);
  // The user clicked a radio button or a button.
  void UserChecked(DialogControl radio);
  void UserClicked(DialogControl button);

  DialogHit HitTest(Point p) const;

  // Handlers.
  void FormCreate();
  void FormShow();
  void FormClose();
  void LabelMouseMove(int sender);
  void SetHoverColour(int label, int sender);
  void Label4Click();
  void Label5Click();
  void Label6Click();
  void Label30Click();
  void Label35Click();
  void Label40Click();
  void Label45Click();
  void ScrollBar1Change();
  void ScrollBar2Change();
  void ListBox1Click();
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click();
  void Button5Click();
  void RadioButton1Click();

  WindowSurface& Surface() { return surface_; }
  const WindowSurface& Surface() const { return surface_; }
  bool Visible() const { return visible_; }
  bool ApplicationEnded() const { return applicationEnded_; }
  // The rings' start angles drawn by FormCreate.
  const std::array<int, ArtworkRingCount>& RingStarts() const { return ringStarts_; }

  // Components and state, by their names.
  Colour LabelColour = 0;
  // Released when the form closes; Image1 keeps its own copy.
  Bitmap DialogArtwork;
  Bitmap Image1;
  LabelSet Labels;
  ShapeFrame Shape1;
  ScrollBarControl ScrollBar1;
  ScrollBarControl ScrollBar2;
  WindowedControl Panel1;
  ListBoxControl ListBox1;
  RadioButtonControl RadioButton1;
  RadioButtonControl RadioButton2;
  WindowedControl Button1;
  WindowedControl Button2;
  WindowedControl Button3;
  WindowedControl Button4;
  WindowedControl Button5;
  WindowedControl Panel2;
  ImageControl Image2;

 private:
  void Click(LabelClick handler);
  void SaveSettings();
  // Settings.images := the list's entries.
  void RebuildImages();
  // Loads the picture file into Image2; throws what the loader throws.
  void LoadPreview(const std::string& path);
  void SetLabelColour(int label, Colour colour);
  void ShowPatternName();
  void MoveShape(int left);
  // Draws `area` of the client afresh: the artwork, the frame, then every
  // label over it, bottom to top.
  void Repaint(const Rect& area);

  Program& program_;
  ConfigDialogView& view_;
  WindowSurface surface_;
  std::array<int, ArtworkRingCount> ringStarts_{};
  bool visible_ = false;
  bool applicationEnded_ = false;
  // The label the left button went down on, 0 for none.
  int pressed_ = 0;
};

}  // namespace vesmar
