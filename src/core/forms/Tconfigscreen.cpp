/*
 * Runs the configuration dialog on the program's Settings: it fills the controls from them, turns
 * pointer, key and control events into handler calls, and draws the background, frame and labels
 * itself. Construction paints the artwork and must come before Show loads the settings, because
 * the painting overwrites the tile size. Handlers write each choice straight into the shared
 * Settings, and only the TEST and O K handlers carry them on to the stored profile. What changes
 * the look of a label or the frame updates its state first and then calls Repaint, which rebuilds
 * the touched rectangle from that state.
 */
#include "core/forms/Tconfigscreen.h"

#include <initializer_list>
#include <utility>

#include "core/base/Files.h"
#include "core/base/Strings.h"
#include "core/codecs/PictureFile.h"
#include "core/forms/LabelText.h"
#include "core/forms/ProductInfo.h"
#include "core/gfx/Canvas.h"
#include "core/settings/Settings.h"

namespace vesmar {

namespace {

constexpr Rect ClientRect{0, 0, DialogClientSize, DialogClientSize};
// The frame's left edge for picture source 0 (built-in) and 1 (own).
constexpr int ShapeLeft(int impat) { return impat * 136 + 28; }

// Turns a place and a size into edges: Box(28, 225, 128, 48) gives left 28, top 225, right 156,
// bottom 273.
Rect Box(int left, int top, int width, int height) {
  return Rect{left, top, left + width, top + height};
}

}  // namespace

// Members are built in the order the class declares them, and program_ and view_ come after the
// controls, so the initialisers use the parameters instead. Both are kept as references and must
// outlive the form.
Tconfigscreen::Tconfigscreen(Program& program, ConfigDialogView& view)
    : Labels(program.host.Fonts()),
      Shape1{Box(ShapeLeft(0), 225, 128, 48)},
      ScrollBar1(view, DialogControl::ScrollBar1, 0, 12, 1, 2, 1),
      ScrollBar2(view, DialogControl::ScrollBar2, 0, 8, 1, 2, 4),
      Panel1(view, DialogControl::Panel1, /*visible=*/false),
      ListBox1(view),
      RadioButton1(view, DialogControl::RadioButton1, true),
      RadioButton2(view, DialogControl::RadioButton2, false),
      Button1(view, DialogControl::Button1),
      Button2(view, DialogControl::Button2, true, /*enabled=*/false),
      Button3(view, DialogControl::Button3),
      Button4(view, DialogControl::Button4, true, /*enabled=*/false),
      Button5(view, DialogControl::Button5, true, /*enabled=*/false),
      Panel2(view, DialogControl::Panel2),
      Image2(view, DialogControl::Image2),
      program_(program),
      view_(view) {
  // Runs in the body because it uses program_, view_ and surface_, which are the last members to
  // be built.
  FormCreate();
}

void Tconfigscreen::FormCreate() {
  surface_.Resize(DialogClientSize, DialogClientSize);
  view_.SetClientSize(DialogClientSize, DialogClientSize);
  view_.SetCaption(DialogCaption);
  ringStarts_ = PaintDialogArtwork(program_, DialogArtwork);
  // Repaint takes its background from Image1, so FormClose can empty DialogArtwork without
  // touching what is drawn.
  Image1 = DialogArtwork;
  // The labels that are placed when the dialog is shown start where they
  // will stand, so that nothing depends on their places before that.
  for (const LabelGroupLayout& group : LabelGroups()) {
    Labels.PlaceShadows(group.id, *group.shadows);
  }
}

// visible_ is set only after FormShow, so the many Repaint calls made while the controls are
// filled return at once and the client area is drawn a single time at the end.
void Tconfigscreen::Show() {
  if (visible_) return;
  FormShow();
  visible_ = true;
  Repaint(ClientRect);
}

// Saves nothing itself, so CANCEL and Escape drop what was not yet saved. The view is told last,
// when the form's own state already says that it has ended.
void Tconfigscreen::Close() {
  FormClose();
  visible_ = false;
  applicationEnded_ = true;
  view_.EndApplication();
}

void Tconfigscreen::FormShow() {
  Settings& s = program_.Settings;
  LabelColour = ShownLabelColour;
  for (const LabelGroupLayout& group : LabelGroups()) {
    // Only the main label turns light; its four shadows keep their colour, and that contrast makes
    // the text look embossed.
    SetLabelColour(MainLabelOf(group.id), LabelColour);
  }
  Shape1.PenColour = LabelColour;

  // Has to precede the filling of the controls: until now Settings.size holds the 16 that the
  // artwork painting left there.
  program_.LoadSettings();

  // The list is emptied first so that it matches Settings.images exactly even if the form is shown
  // again.
  ListBox1.Clear();
  ListBox1.Add(s.images);

  if (s.fixedOrder) {
    if (RadioButton1.Check(RadioButton2)) RadioButton1Click();
  } else {
    if (RadioButton2.Check(RadioButton1)) RadioButton1Click();
  }

  // A position set here runs the change handler only when it moves the bar,
  // which clamps the stored values into what the bars can show.
  if (ScrollBar1.SetPosition(s.speed)) ScrollBar1Change();
  // Inverse of ScrollBar2Change: size 20 gives position 6, and 6 * 2 + 8 is 20 again. Widening to
  // 64 bits before the subtraction keeps a very low stored size from overflowing.
  if (ScrollBar2.SetPosition((static_cast<int64_t>(s.size) - 8) / 2)) ScrollBar2Change();

  // Source 0 puts the frame at x 28 and source 1 at x 164; its right edge is then 164 + 128 = 292,
  // again 28 from the border.
  MoveShape(ShapeLeft(s.impat));
  ShowPatternName();

  Labels.SetLeft(MainLabelOf(LabelGroupId::Test), 16);
  const auto centred = [](int width) { return (DialogClientSize - width) / 2; };
  const int cancel = MainLabelOf(LabelGroupId::Cancel);
  Labels.SetLeft(cancel, centred(Labels[cancel].Bounds.Width()));
  const int ok = MainLabelOf(LabelGroupId::Ok);
  Labels.SetLeft(ok, DialogClientSize - Labels[ok].Bounds.Width() - 16);
  const int website = MainLabelOf(LabelGroupId::Website);
  Labels.SetLeft(website, centred(Labels[website].Bounds.Width()));
  // Shadows are placed relative to their main label, so this must follow the SetLeft calls above.
  // The groups not listed keep the places FormCreate gave them.
  for (LabelGroupId group :
       {LabelGroupId::Test, LabelGroupId::Cancel, LabelGroupId::Ok, LabelGroupId::SpeedCaption,
        LabelGroupId::TileSizeCaption, LabelGroupId::Website, LabelGroupId::Title}) {
    Labels.PlaceShadows(group, ShownShadowOffsets);
  }
}

void Tconfigscreen::FormClose() { DialogArtwork = Bitmap(); }

DialogHit Tconfigscreen::HitTest(Point p) const {
  using Kind = DialogHit::Kind;
  if (!Contains(ClientRect, p)) return {};
  // The windowed controls lie above every label, the panel topmost.
  for (const WindowedControl* control :
       std::initializer_list<const WindowedControl*>{&Panel1, &ScrollBar2, &ScrollBar1}) {
    // A hidden control is passed over, so the labels beneath a closed panel receive the pointer
    // again.
    if (control->Visible() && Contains(control->Bounds(), p)) return {Kind::WindowedControl, 0};
  }
  if (const DialogLabel* label = Labels.TopmostAt(p)) return {Kind::Label, label->Number};
  if (Contains(Shape1.Bounds, p)) return {Kind::Shape, 0};
  return {Kind::Form, 0};
}

// Over a windowed control, the frame or a label without a hover handler nothing happens, so a lit
// label stays lit until the pointer reaches the bare artwork or another label that has the
// handler.
void Tconfigscreen::MouseMove(Point p) {
  const DialogHit hit = HitTest(p);
  if (hit.kind == DialogHit::Kind::Form) {
    LabelMouseMove(FormSender);
  } else if (hit.kind == DialogHit::Kind::Label && Labels[hit.label].HoverHandler) {
    LabelMouseMove(hit.label);
  }
}

void Tconfigscreen::MouseDown(Point p, MouseButton button) {
  if (button != MouseButton::Left) return;
  const DialogHit hit = HitTest(p);
  pressed_ = hit.kind == DialogHit::Kind::Label ? hit.label : 0;
}

void Tconfigscreen::MouseUp(Point p, MouseButton button) {
  if (button != MouseButton::Left || pressed_ == 0) return;
  const DialogLabel& label = Labels[pressed_];
  // Cleared before the handler runs, so input that arrives while the handler is busy finds no
  // press pending.
  pressed_ = 0;
  // A click is a release over the label that was pressed, wherever it lies
  // in the stack.
  if (Contains(label.Bounds, p)) Click(label.Click);
}

void Tconfigscreen::Click(LabelClick handler) {
  switch (handler) {
    case LabelClick::Label4Click: return Label4Click();
    case LabelClick::Label5Click: return Label5Click();
    case LabelClick::Label6Click: return Label6Click();
    case LabelClick::Label30Click: return Label30Click();
    case LabelClick::Label35Click: return Label35Click();
    case LabelClick::Label40Click: return Label40Click();
    case LabelClick::Label45Click: return Label45Click();
    case LabelClick::Nothing: return;
  }
}

void Tconfigscreen::UserScrolled(DialogControl bar, int64_t position) {
  if (bar == ScrollBar1.Id()) {
    if (ScrollBar1.SetPosition(position)) ScrollBar1Change();
  } else if (bar == ScrollBar2.Id()) {
    if (ScrollBar2.SetPosition(position)) ScrollBar2Change();
  }
}

// Works out the target position and hands it to UserScrolled, so a step that cannot move the bar
// runs no change handler.
void Tconfigscreen::UserStepped(DialogControl bar, ScrollStep step) {
  for (const ScrollBarControl* control : {&ScrollBar1, &ScrollBar2}) {
    if (control->Id() == bar) UserScrolled(bar, control->PositionAfter(step));
  }
}

// With three entries, -1 to 2 are accepted. Selecting the current entry again is ignored, so its
// preview is not loaded twice.
void Tconfigscreen::UserSelected(int index) {
  if (index < -1 || index >= ListBox1.Count() || index == ListBox1.ItemIndex()) return;
  ListBox1.SetItemIndex(index);
  ListBox1Click();
}

bool Tconfigscreen::AnswersKey(Key key) { return key == Key::Escape || key == Key::Return; }

void Tconfigscreen::KeyDown(Key key) {
  if (key == Key::Escape) {
    Label4Click();
  } else if (key == Key::Return) {
    Label5Click();
  }
}

void Tconfigscreen::UserChecked(DialogControl radio) {
  if (radio == RadioButton1.Id()) {
    if (RadioButton1.Check(RadioButton2)) RadioButton1Click();
  } else if (radio == RadioButton2.Id()) {
    if (RadioButton2.Check(RadioButton1)) RadioButton1Click();
  }
}

// Pairs each button with its handler and calls the one whose id matches. Clicks count only while
// Panel1 is visible.
void Tconfigscreen::UserClicked(DialogControl button) {
  // A disabled button takes no clicks.
  for (auto [control, handler] : {std::pair{&Button1, &Tconfigscreen::Button1Click},
                                  {&Button2, &Tconfigscreen::Button2Click},
                                  {&Button3, &Tconfigscreen::Button3Click},
                                  {&Button4, &Tconfigscreen::Button4Click},
                                  {&Button5, &Tconfigscreen::Button5Click}}) {
    if (control->Id() == button && control->Enabled() && Panel1.Visible()) (this->*handler)();
  }
}

// Visits each reactive label, lighting the sender and resetting the rest. A sender outside the
// list, such as FormSender, lights none.
void Tconfigscreen::LabelMouseMove(int sender) {
  for (int label : ReactiveLabels) SetHoverColour(label, sender);
}

// Only labels whose colour really changes are redrawn: moving from CANCEL (10) to O K (15) resets
// label 10, lights label 15 and leaves the other five alone.
void Tconfigscreen::SetHoverColour(int label, int sender) {
  if (label == sender) {
    SetLabelColour(label, HoverColour);
  } else if (Labels[label].Font.Color != LabelColour) {
    SetLabelColour(label, LabelColour);
  }
}

void Tconfigscreen::SaveSettings() {
  // The qualifier is needed because the member function of the same name hides the free one.
  vesmar::SaveSettings(program_.host.Profile(), program_.Settings, ListBox1.Items());
}

// Settings and flag are both in place before the saver window is asked for. The dialog stays open,
// and a later CANCEL does not take back what was saved here.
void Tconfigscreen::Label6Click() {
  SaveSettings();
  program_.Flags.TestRun = true;
  view_.ShowSaverWindow();
}

void Tconfigscreen::Label5Click() {
  SaveSettings();
  Close();
}

void Tconfigscreen::Label4Click() { Close(); }

void Tconfigscreen::Label30Click() {
  program_.Settings.impat = 0;
  MoveShape(ShapeLeft(0));
}

void Tconfigscreen::Label35Click() {
  program_.Settings.impat = 1;
  MoveShape(ShapeLeft(1));
  // Placed before it is made visible, so it appears at its final position.
  Panel1.SetLeft(20);
  Panel1.SetVisible(true);
}

void Tconfigscreen::Label40Click() {
  uint8_t& patmode = program_.Settings.patmode;
  // Steps 0, 1, 2, 3 and back to 0, since (3 + 1) & 3 is 0. The mask also brings a larger stored
  // value into range: 6 becomes 7 & 3, which is 3.
  patmode = static_cast<uint8_t>((patmode + 1) & 3);
  ShowPatternName();
}

void Tconfigscreen::Label45Click() { view_.OpenUrl(WebAddress()); }

void Tconfigscreen::ScrollBar1Change() { program_.Settings.speed = ScrollBar1.Position(); }

void Tconfigscreen::ScrollBar2Change() { program_.Settings.size = ScrollBar2.Position() * 2 + 8; }

// Serves both radio buttons: it stores whether RadioButton1 is checked, so choosing RadioButton2
// stores false.
void Tconfigscreen::RadioButton1Click() { program_.Settings.fixedOrder = RadioButton1.Checked(); }

// Moving up needs an entry above and moving down one below, so a sole entry enables neither. If
// the file no longer exists, the preview stays as it was.
void Tconfigscreen::ListBox1Click() {
  const int k = ListBox1.ItemIndex();
  if (k < 0) return;
  Button2.SetEnabled(true);
  Button4.SetEnabled(k > 0);
  Button5.SetEnabled(k < ListBox1.Count() - 1);
  const std::string& path = ListBox1.Items()[static_cast<size_t>(k)];
  if (FileExists(path)) LoadPreview(path);
}

void Tconfigscreen::Button1Click() {
  const std::optional<std::vector<std::string>> chosen =
      view_.RunOpenPictureDialog(program_.Settings.dir);
  // A cancelled or empty choice leaves the list and the remembered folder unchanged.
  if (!chosen || chosen->empty()) return;
  ListBox1.Add(*chosen);
  program_.Settings.dir = ExtractFilePath(chosen->front());
  RebuildImages();
}

void Tconfigscreen::Button2Click() {
  int k = ListBox1.ItemIndex();
  // With nothing selected there is nothing to remove (REMOVE stays enabled
  // after the list has been emptied or refilled).
  if (ListBox1.Count() == 0 || k < 0) return;
  ListBox1.Delete(k);
  const int n = ListBox1.Count();
  // The selection stays at the same index, or moves to the new last entry: removing index 2 of
  // three leaves n = 2 and k = 1. Removing the sole entry gives k = -1, and nothing is selected.
  if (k > n - 1) k = n - 1;
  // Done before the preview, whose loading may throw; the settings then already match the list.
  RebuildImages();
  if (k >= 0) {
    ListBox1.SetItemIndex(k);
    const std::string& path = ListBox1.Items()[static_cast<size_t>(k)];
    if (FileExists(path)) LoadPreview(path);
  }
}

void Tconfigscreen::Button3Click() { Panel1.SetVisible(false); }

// Swaps the entry with the one above and lets the selection follow it. Afterwards there is an
// entry below it, so moving down is possible.
void Tconfigscreen::Button4Click() {
  const int k = ListBox1.ItemIndex();
  if (k < 1) return;
  ListBox1.Exchange(k - 1, k);
  ListBox1.SetItemIndex(k - 1);
  if (k - 1 == 0) Button4.SetEnabled(false);
  Button5.SetEnabled(true);
  RebuildImages();
}

void Tconfigscreen::Button5Click() {
  const int k = ListBox1.ItemIndex();
  const int n = ListBox1.Count();
  // Rejects no selection and the last entry. With n = 3 and k = 1 the entry moves to index 2, the
  // new last place, and Button5 is disabled.
  if (k < 0 || k > n - 2) return;
  ListBox1.Exchange(k, k + 1);
  ListBox1.SetItemIndex(k + 1);
  if (k + 1 == n - 1) Button5.SetEnabled(false);
  Button4.SetEnabled(true);
  RebuildImages();
}

// Must follow each edit of the list's entries. FormShow does not need it, as it fills the list
// from these same settings.
void Tconfigscreen::RebuildImages() { program_.Settings.images = ListBox1.Items(); }

void Tconfigscreen::LoadPreview(const std::string& path) {
  // If loading throws, SetPicture is not reached and Image2 keeps its former picture.
  Image2.SetPicture(LoadPictureFile(path));
}

void Tconfigscreen::SetLabelColour(int label, Colour colour) {
  DialogLabel& l = Labels[label];
  if (l.Font.Color == colour) return;
  l.Font.Color = colour;
  Repaint(l.Bounds);
}

void Tconfigscreen::ShowPatternName() {
  // A stored pattern beyond the table shows the one the saver lays for it.
  const char* name = PatternNames[EffectivePattern(program_.Settings.patmode)];
  // The shadows repeat the caption, so all five labels change. Their bounds are not measured
  // again, so repainting the same rectangle erases the old name as well.
  for (int label : LabelSet::Numbers(LabelGroupId::PatternName)) {
    Labels[label].Caption = name;
    Repaint(Labels[label].Bounds);
  }
}

void Tconfigscreen::MoveShape(int left) {
  const Rect before = Shape1.Bounds;
  // Bounds change before either Repaint, because Repaint draws the frame where it now stands: the
  // first call then wipes the old place and the second shows the new one.
  Shape1.Bounds = Offset(before, Point{left - before.Left, 0});
  Repaint(before);
  Repaint(Shape1.Bounds);
}

void Tconfigscreen::Repaint(const Rect& area) {
  // Nothing is drawn before the window is shown; showing draws it all.
  if (!visible_) return;
  const Rect r = Intersect(area, ClientRect);
  if (r.IsEmpty()) return;
  FontEngine& fonts = program_.host.Fonts();
  // The area is composed in a bitmap of its own and copied in one go, so the surface never holds a
  // half-drawn state. Drawing is shifted by the area's corner: for an area at (164, 225), that
  // client point lands on pixel (0, 0).
  Bitmap region(r.Width(), r.Height());
  Canvas canvas(region);
  canvas.Draw(-r.Left, -r.Top, Image1);

  // The frame: a pen of width 2 along the inside of the shape's bounds.
  const Rect frame = Offset(Shape1.Bounds, Point{-r.Left, -r.Top});
  const int w = Shape1.PenWidth;
  canvas.brush.Color = Shape1.PenColour;
  canvas.brush.Style = BrushStyle::Solid;
  // Four strips instead of one filled rectangle, so the artwork inside the frame stays visible.
  // With width 2 and top 225 the upper strip covers rows 225 and 226.
  canvas.FillRect(Rect{frame.Left, frame.Top, frame.Right, frame.Top + w});
  canvas.FillRect(Rect{frame.Left, frame.Bottom - w, frame.Right, frame.Bottom});
  canvas.FillRect(Rect{frame.Left, frame.Top, frame.Left + w, frame.Bottom});
  canvas.FillRect(Rect{frame.Right - w, frame.Top, frame.Right, frame.Bottom});

  const Point origin{r.Left, r.Top};
  // Each label that touches the area is drawn again, not just the one that changed, because the
  // background was renewed under all of them; stacking order keeps light text above its shadows.
  for (const DialogLabel& label : Labels.InStackingOrder()) {
    if (!Intersect(label.Bounds, r).IsEmpty()) PaintLabel(region, origin, label, fonts);
  }
  Canvas(surface_.Pixels()).Draw(r.Left, r.Top, region);
}

}  // namespace vesmar
