/*
 * Drives the settings dialog without a window system: a fake view records what the dialog tells
 * its controls, and an in-memory profile stands in for the settings file. Open loads the settings
 * from a given text, builds the dialog and shows it; the tests then press, move, scroll and pick
 * as a user would. Results are read in four places: the live settings, the dialog's own controls,
 * the view's record of them and the pixels of the surface. Saving is judged by loading the profile
 * again into fresh settings.
 */
#include "core/forms/Tconfigscreen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/base/Errors.h"
#include "core/base/Files.h"
#include "core/codecs/Bmp.h"
#include "core/forms/ProductInfo.h"
#include "core/gfx/DrawingHelpers.h"
#include "core/png/Png.h"
#include "host/Dispatch.h"
#include "support/FakeDialogView.h"
#include "support/FakeHost.h"
#include "support/TempFolder.h"

namespace vesmar {
namespace {

using testing::FakeDialogView;
using testing::FakeHost;
using enum DialogControl;

// A settings store whose writes fail, as a read-only file's do.
class ReadOnlyStore : public ProfileStore {
 public:
  // Keeps only a reference, so the inner store must outlive this one. Reads pass through, which
  // lets the dialog load its settings normally and fail only when it saves.
  explicit ReadOnlyStore(ProfileStore& inner) : inner_(inner) {}
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view fallback) override {
    return inner_.ReadString(section, key, fallback);
  }
  void WriteString(std::string_view, std::string_view, std::string_view) override {
    throw WriteError("Unable to write to " + FileName());
  }
  std::string FileName() const override { return "control.ini"; }

 private:
  ProfileStore& inner_;
};

class ReadOnlyHost : public FakeHost {
 public:
  // Refers to the base class's profile, which is built before it. Open assigns new contents to
  // that same object, so this reference stays good and sees them.
  ReadOnlyStore readOnly{profile};
  ProfileStore& Profile() override { return readOnly; }
};

template <class HostType>
class DialogTest : public ::testing::Test {
 protected:
  // The order matters: the profile must be filled before the settings are loaded, and the settings
  // loaded before the dialog is built, since it takes its starting state from them. Tests that
  // need the state between building and showing go through these steps themselves.
  void Open(const std::string& ini = "") {
    host.profile = MemoryProfileStore(ini);
    program = std::make_unique<Program>(host);
    program->Mode = rmConfigure;
    CreateSharedObjects(*program, 1234u);
    program->LoadSettings();
    form = std::make_unique<Tconfigscreen>(*program, view);
    form->Show();
  }

  Settings& S() { return program->Settings; }
  const DialogLabel& L(int number) { return form->Labels[number]; }
  Point Middle(int label) {
    const Rect& r = L(label).Bounds;
    return Point{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
  void Click(Point p) {
    form->MouseDown(p, MouseButton::Left);
    form->MouseUp(p, MouseButton::Left);
  }
  void ClickLabel(int number) { Click(Middle(number)); }
  void Move(Point p) { form->MouseMove(p); }
  // Handlers run as the back end runs them: an error is reported.
  void Act(const std::function<void()>& handler) { Dispatch(host, handler); }
  // Adds the files through ADD with the panel open.
  void Add(const std::vector<std::string>& paths) {
    // The answer is queued first because the click asks the view for pictures straight away.
    view.pictureAnswers.push_back(paths);
    form->UserClicked(Button1);
  }
  // The list exists three times: in the settings, in the dialog's list box and in the view. Every
  // change has to reach all of them, and the selected index has to agree as well.
  void ExpectImagesAreTheList() {
    EXPECT_EQ(S().images, form->ListBox1.Items());
    EXPECT_EQ(view.items, form->ListBox1.Items());
    EXPECT_EQ(view.selection, form->ListBox1.ItemIndex());
  }
  Colour Pixel(Point p) { return form->Surface().Pixels().GetPixel(p.X, p.Y); }
  // A bitmap file of one colour in the test's folder.
  std::string WritePicture(const std::string& name, Colour colour) {
    Bitmap picture(40, 10);
    FillBitmap(picture, colour);
    std::string path = dir / name;
    SaveBmpFile(picture, path);
    return path;
  }
  std::string WriteText(const std::string& name, std::string_view text) {
    std::string path = dir / name;
    WriteFileBytes(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    return path;
  }

  // Members are destroyed in reverse order, so the form goes before the program and the view it
  // was built on, and the program before its host.
  HostType host;
  FakeDialogView view;
  std::unique_ptr<Program> program;
  std::unique_ptr<Tconfigscreen> form;
  TempFolder dir;
};

using Dialog = DialogTest<FakeHost>;

// The label numbers of the main labels.
constexpr int kTest = 5, kCancel = 10, kOk = 15, kBuiltIn = 30, kOwn = 35, kWebsite = 45,
              kPatternName = 50, kPatternCaption = 40, kTitle = 70;

std::string Ini(const std::string& keys) { return "[Vesmar]\n" + keys; }

// Building the dialog paints the artwork with tiles of size 16, which overwrites the stored 12
// until Show puts it back. The bar then stands at (12 - 8) / 2 = 2.
TEST_F(Dialog, CreationPaintsTheArtworkAndForcesTheTileSizeUntilShown) {
  host.profile = MemoryProfileStore(Ini("size=12\n"));
  program = std::make_unique<Program>(host);
  CreateSharedObjects(*program, 1u);
  program->LoadSettings();
  form = std::make_unique<Tconfigscreen>(*program, view);
  EXPECT_EQ(view.caption, "Vesmar v1.1b");
  EXPECT_EQ(view.clientSize, (Size{320, 320}));
  EXPECT_EQ(S().size, 16);
  EXPECT_EQ(form->Image1.GetPixel(160, 160), CentreTileColour);
  EXPECT_EQ(Pixel(Point{160, 160}), ClBlack) << "nothing is drawn before the dialog shows";
  form->Show();
  EXPECT_EQ(Pixel(Point{160, 160}), CentreTileColour);
  EXPECT_EQ(S().size, 12);
  EXPECT_EQ(form->ScrollBar2.Position(), 2);
}

TEST_F(Dialog, ShowColoursTheLabelsAndPlacesThem) {
  Open();
  EXPECT_EQ(form->LabelColour, ShownLabelColour);
  for (const LabelGroupLayout& g : LabelGroups()) {
    EXPECT_EQ(L(MainLabelOf(g.id)).Font.Color, ShownLabelColour) << g.caption;
    // The first label of a group is a shadow and stays black while the main label takes the
    // colour.
    EXPECT_EQ(L(g.firstLabel).Font.Color, ClBlack) << g.caption;
  }
  EXPECT_EQ(form->Shape1.PenColour, ShownLabelColour);
  EXPECT_EQ(L(kTest).Bounds.Left, 16);
  EXPECT_EQ(L(kCancel).Bounds.Left, 112);
  EXPECT_EQ(L(kOk).Bounds.Left, 208);
  // The website labels take the size of their text: 17 letters of 10 px.
  EXPECT_EQ(L(kWebsite).Bounds, (Rect{75, 92, 245, 112}));
  // A group is four shadows followed by its main label, so main - 4 + k is shadow k; for the
  // website, labels 41 to 44 are the shadows of 45. Some groups are placed with the first set of
  // offsets when the dialog shows, others keep the second set.
  const Point shown[4] = {{-1, -1}, {1, -1}, {-1, 1}, {3, 3}};
  const Point fixed[4] = {{2, 2}, {1, -1}, {-1, -1}, {-1, 1}};
  for (auto [main, offsets] : {std::pair{kWebsite, shown},
                               {kTitle, shown},
                               {kOk, shown},
                               {kBuiltIn, fixed},
                               {kPatternName, fixed}}) {
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(L(main - 4 + k).Bounds, Offset(L(main).Bounds, offsets[k])) << main << "/" << k;
    }
  }
}

TEST_F(Dialog, TheWholeClientAreaIsDrawnWhenShownWithTheLabelsInTheirColours) {
  Open();
  // The fake font fills each letter's cell: "O K" is 30 px wide, centred.
  EXPECT_EQ(Pixel(Point{255, 290}), ShownLabelColour);
  // The text starts at (241, 282), the last shadow is shifted by 3 both ways, and 19 is the bottom
  // row of a 20 px letter. Row 304 is thus below the main text, which ends at 301.
  EXPECT_EQ(Pixel(Point{241 + 3, 282 + 3 + 19}), ClBlack) << "the lowest shadow shows below";
  // The frame's two-pixel pen runs along the inside of its bounds.
  EXPECT_EQ(Pixel(Point{28, 250}), ShownLabelColour);
  EXPECT_EQ(Pixel(Point{29, 250}), ShownLabelColour);
  EXPECT_EQ(Pixel(Point{30, 250}), form->Image1.GetPixel(30, 250));
  EXPECT_EQ(Pixel(Point{27, 250}), form->Image1.GetPixel(27, 250));
}

TEST_F(Dialog, ScrollBarsClampTheStoredSpeedAndWriteItBack) {
  struct Case {
    const char* stored;
    int bar;
    int speed;
  };
  const Case cases[] = {{"20", 12, 12}, {"-3", 0, 0}, {"1", 1, 1}, {"0", 0, 0}, {"12", 12, 12}};
  for (const Case& c : cases) {
    Open(Ini(std::string("speed=") + c.stored + "\n"));
    EXPECT_EQ(form->ScrollBar1.Position(), c.bar) << c.stored;
    EXPECT_EQ(view.positions[ScrollBar1], c.bar) << c.stored;
    EXPECT_EQ(S().speed, c.speed) << c.stored;
  }
}

// Position p stands for size 8 + 2p, with p from 0 to 8, and the bar starts at 4. A stored 17
// gives (17 - 8) / 2 = 4, so the bar does not move, no handler runs and the odd 17 survives. A
// stored 19 gives 5, the bar moves and 18 is written back. The lowest int must end at position 0,
// which a subtraction that wrapped round would miss.
TEST_F(Dialog, TheSizeBarWritesBackOnlyWhenItMovesFromItsStart) {
  struct Case {
    const char* stored;
    int bar;
    int size;
  };
  const Case cases[] = {{"16", 4, 16}, {"17", 4, 17}, {"19", 5, 18},        {"7", 0, 8},
                        {"30", 8, 24}, {"8", 0, 8},   {"-2147483648", 0, 8}};
  for (const Case& c : cases) {
    Open(Ini(std::string("size=") + c.stored + "\n"));
    EXPECT_EQ(form->ScrollBar2.Position(), c.bar) << c.stored;
    EXPECT_EQ(S().size, c.size) << c.stored;
  }
}

TEST_F(Dialog, MovingTheBarsSetsSpeedAndSize) {
  Open();
  form->UserScrolled(ScrollBar1, 7);
  // 40 is beyond the last position, 8, so the size becomes 8 + 2 * 8 = 24.
  form->UserScrolled(ScrollBar2, 40);
  EXPECT_EQ(S().speed, 7);
  EXPECT_EQ(S().size, 24);
  EXPECT_EQ(view.positions[ScrollBar2], 8) << "the bar shows the clamped position";
  EXPECT_EQ(view.ranges[ScrollBar1].max, 12);
  EXPECT_EQ(view.ranges[ScrollBar2].largeChange, 2);
}

TEST_F(Dialog, ArrowsTroughKeysAndWheelStepTheBarsThroughTheirHandlers) {
  struct Case {
    ScrollStep step;
    int speed;  // from 6
    int size;   // from 16, position 4
  };
  // A line is one position and a page is two. For the size that means 2 and 4 px: a page back from
  // 16 goes from position 4 to 2, which is size 12.
  const Case cases[] = {{ScrollStep::LineBack, 5, 14}, {ScrollStep::LineForward, 7, 18},
                        {ScrollStep::PageBack, 4, 12}, {ScrollStep::PageForward, 8, 20},
                        {ScrollStep::First, 0, 8},     {ScrollStep::Last, 12, 24}};
  for (const Case& c : cases) {
    Open(Ini("speed=6\nsize=16\n"));
    form->UserStepped(ScrollBar1, c.step);
    form->UserStepped(ScrollBar2, c.step);
    EXPECT_EQ(S().speed, c.speed) << static_cast<int>(c.step);
    EXPECT_EQ(S().size, c.size) << static_cast<int>(c.step);
    EXPECT_EQ(view.positions[ScrollBar1], c.speed) << "the bar shows where it stepped to";
  }
}

TEST_F(Dialog, AStepBeyondAnEndStaysThereAndRunsNoHandler) {
  // Speed 12 is already the last position. Size 9 gives (9 - 8) / 2 = 0, the first one, and moving
  // there from 4 has already turned the size into 8.
  Open(Ini("speed=12\nsize=9\n"));
  S().speed = 99;  // what a handler run would overwrite
  form->UserStepped(ScrollBar1, ScrollStep::PageForward);
  form->UserStepped(ScrollBar2, ScrollStep::LineBack);
  EXPECT_EQ(S().speed, 99);
  EXPECT_EQ(S().size, 8);
  EXPECT_EQ(form->ScrollBar2.Position(), 0);
}

TEST(ScrollKeys, StepAsADesktopsBarsDo) {
  struct Case {
    Key key;
    std::optional<ScrollStep> step;
  };
  const Case cases[] = {{Key::Left, ScrollStep::LineBack},
                        {Key::Up, ScrollStep::LineBack},
                        {Key::Right, ScrollStep::LineForward},
                        {Key::Down, ScrollStep::LineForward},
                        {Key::PageUp, ScrollStep::PageBack},
                        {Key::PageDown, ScrollStep::PageForward},
                        {Key::Home, ScrollStep::First},
                        {Key::End, ScrollStep::Last},
                        {Key::Tab, std::nullopt},
                        {Key::Return, std::nullopt},
                        {Key::Space, std::nullopt},
                        {Key::A, std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(ScrollStepOfKey(c.key), c.step) << static_cast<int>(c.key);
}

TEST_F(Dialog, EscapeClosesAsCancelAndReturnKeepsAsOk) {
  const std::string text = "[Vesmar]\nspeed=2\n";
  for (const Key key : {Key::Escape, Key::Return}) {
    // A fresh record for each key; otherwise the end noted in the first round would make the
    // second one pass by itself.
    view = FakeDialogView();
    Open(text);
    EXPECT_TRUE(Tconfigscreen::AnswersKey(key));
    form->UserScrolled(ScrollBar1, 11);
    form->KeyDown(key);
    EXPECT_TRUE(view.ended) << static_cast<int>(key);
    Settings saved;
    // Read back from the profile, not from the live settings, which hold 11 in both rounds: only
    // Return may have written it.
    LoadSettings(host.profile, saved);
    EXPECT_EQ(saved.speed, key == Key::Return ? 11 : 2) << static_cast<int>(key);
  }
}

TEST_F(Dialog, OtherKeysLeaveTheDialogAlone) {
  for (const Key key : {Key::Space, Key::Tab, Key::Left, Key::Delete, Key::A, Key::Other}) {
    EXPECT_FALSE(Tconfigscreen::AnswersKey(key)) << static_cast<int>(key);
  }
}

TEST_F(Dialog, ThePatternNameCyclesThroughTheFourPatterns) {
  Open(Ini("patmode=0\n"));
  const char* expected[] = {"CIRCLE", "RECTANGLE", "WAVES", "RANDOM"};
  for (const char* name : expected) {
    ClickLabel(kPatternName);
    // The four shadows must carry the new name too, or the old one would show from behind the main
    // label.
    for (int label = 46; label <= 50; ++label) EXPECT_EQ(L(label).Caption, name);
  }
  EXPECT_EQ(S().patmode, pmRandom);
}

TEST_F(Dialog, OnlyTheMainPatternNameLabelCycles) {
  Open();
  // The first shadow sticks out two pixels right of the main label.
  Click(Point{L(kPatternName).Bounds.Right + 1, 200});
  ClickLabel(kPatternCaption);
  EXPECT_EQ(S().patmode, pmCircle);
  EXPECT_EQ(L(kPatternName).Caption, "CIRCLE");
}

TEST_F(Dialog, AStoredPatternBeyondTheTableShowsTheOneLaidAndAClickWrapsIntoRange) {
  // 7 is shown as the last name, WAVES. The click does not count on to 8 but wraps to RANDOM, so
  // one click is enough to bring the setting back into range.
  Open(Ini("patmode=7\n"));
  EXPECT_EQ(L(kPatternName).Caption, "WAVES");
  ClickLabel(kPatternName);
  EXPECT_EQ(S().patmode, pmRandom);
}

// A stored choice of own pictures moves the frame but does not open the panel. Only a click on the
// label shows it and brings it from left 308 to 20. Closing it hides it and leaves it where it
// was.
TEST_F(Dialog, OwnPicturesPutTheFrameRightAndTheListStaysHiddenUntilPicked) {
  Open(Ini("impat=1\n"));
  EXPECT_EQ(form->Shape1.Bounds.Left, 164);
  EXPECT_FALSE(form->Panel1.Visible());
  EXPECT_FALSE(view.visible[Panel1]);
  EXPECT_EQ(view.bounds[Panel1].Left, 308);
  ClickLabel(kOwn);
  EXPECT_TRUE(view.visible[Panel1]);
  EXPECT_EQ(view.bounds[Panel1], (Rect{20, 44, 308, 276}));
  form->UserClicked(Button3);
  EXPECT_FALSE(view.visible[Panel1]);
  EXPECT_EQ(view.bounds[Panel1].Left, 20);
}

TEST_F(Dialog, AClickOnAShadowEdgeThatSticksOutChoosesThePictureSource) {
  Open(Ini("impat=1\n"));
  // Only the first built-in shadow (+2, +2) reaches x 153; x 30 is the
  // frame's, left of every built-in label.
  Click(Point{30, 250});
  EXPECT_EQ(S().impat, 1);
  // The main label ends at x 152, exclusive, so a shift of 2 covers 153 and a shift of 1 does not.
  Click(Point{153, 250});
  EXPECT_EQ(S().impat, 0);
  EXPECT_EQ(form->Shape1.Bounds.Left, 28);
  EXPECT_FALSE(form->Panel1.Visible()) << "DEFAULT IMAGES leaves the panel alone";
  Click(Point{289, 275});
  EXPECT_EQ(S().impat, 1);
  EXPECT_TRUE(form->Panel1.Visible());
}

TEST_F(Dialog, TheOpenPanelCoversTheMiddleLabels) {
  Open();
  ClickLabel(kOwn);
  // Both labels lie under the panel, which covers 20..308 by 44..276, so these two clicks must
  // change nothing. CANCEL lies below 276 and still answers.
  ClickLabel(kBuiltIn);
  ClickLabel(kPatternName);
  EXPECT_EQ(S().impat, 1);
  EXPECT_EQ(S().patmode, pmCircle);
  EXPECT_EQ(form->HitTest(Point{150, 130}).kind, DialogHit::Kind::WindowedControl);
  ClickLabel(kCancel);
  EXPECT_TRUE(view.ended) << "the bottom commands stay usable";
}

TEST_F(Dialog, WhereShadowsOfNeighbouringGroupsOverlapTheLaterGroupTakesThePointer) {
  Open();
  // The tile-size caption's last shadow reaches y 186, where the pattern
  // caption (later in the stack) begins.
  const DialogHit hit = form->HitTest(Point{100, 186});
  EXPECT_EQ(hit.kind, DialogHit::Kind::Label);
  EXPECT_EQ(hit.label, kPatternCaption);
  EXPECT_EQ(form->HitTest(Point{154, 185}).label, 24);
  EXPECT_EQ(form->HitTest(Point{200, 130}).kind, DialogHit::Kind::WindowedControl);
  EXPECT_EQ(form->HitTest(Point{5, 200}).kind, DialogHit::Kind::Form);
  // The client area is 320 px wide, so its last column is 319 and x 320 is already outside.
  EXPECT_EQ(form->HitTest(Point{320, 5}).kind, DialogHit::Kind::Outside);
}

TEST_F(Dialog, HoverMovesFromOkToCancelAndOffOntoTheArtwork) {
  Open();
  Move(Middle(kOk));
  EXPECT_EQ(L(kOk).Font.Color, HoverColour);
  EXPECT_EQ(Pixel(Point{255, 290}), HoverColour);
  // Drops the changes recorded so far, so that those taken below come only from the move between
  // the two labels.
  form->Surface().DiscardChanges();
  Move(Point{150, 290});
  EXPECT_EQ(L(kCancel).Font.Color, HoverColour);
  EXPECT_EQ(L(kOk).Font.Color, ShownLabelColour);
  EXPECT_EQ(Pixel(Point{150, 290}), HoverColour);
  EXPECT_EQ(Pixel(Point{255, 290}), ShownLabelColour);
  // Only the two labels were drawn again.
  const Rect both = Union(L(kCancel).Bounds, L(kOk).Bounds);
  for (const Rect& r : form->Surface().Pixels().TakeChanges()) {
    // A rectangle equal to its own intersection with the area lies wholly inside it.
    EXPECT_EQ(Intersect(r, both), r);
  }
  Move(Point{5, 200});
  EXPECT_EQ(L(kCancel).Font.Color, ShownLabelColour);
  EXPECT_EQ(Pixel(Point{150, 290}), ShownLabelColour);
}

// Only labels with a hover handler touch the colours. The title, the bare frame and the website's
// shadows have none, so the website stays lit while the pointer crosses them. A shadow of the test
// group does have one, and it resets the lit label without lighting its own.
TEST_F(Dialog, LabelsWithoutTheHoverHandlerLeaveTheColoursAndShadowsWithItResetThem) {
  Open();
  Move(Middle(kWebsite));
  EXPECT_EQ(L(kWebsite).Font.Color, HoverColour);
  Move(Middle(kTitle));
  Move(Point{29, 250});                           // the bare frame
  Move(Point{L(kWebsite).Bounds.Left - 1, 100});  // a website shadow: no handler
  EXPECT_EQ(L(kWebsite).Font.Color, HoverColour);
  Move(Point{50, 316});  // only the test group's last shadow reaches this low
  EXPECT_EQ(L(kWebsite).Font.Color, ShownLabelColour);
  EXPECT_EQ(L(kTest).Font.Color, ShownLabelColour) << "a shadow never lights its main label";
}

TEST_F(Dialog, AClickIsAReleaseOverTheLabelThatWasPressed) {
  Open();
  form->MouseDown(Middle(kCancel), MouseButton::Left);
  form->MouseUp(Middle(kOk), MouseButton::Left);
  EXPECT_FALSE(view.ended);
  form->MouseDown(Middle(kCancel), MouseButton::Right);
  form->MouseUp(Middle(kCancel), MouseButton::Right);
  EXPECT_FALSE(view.ended);
  form->MouseUp(Middle(kCancel), MouseButton::Left);
  EXPECT_FALSE(view.ended) << "a release without a press";
  // Leaving the label while the button is held does not cancel the press: what counts is where the
  // button went down and where it comes up.
  form->MouseDown(Middle(kCancel), MouseButton::Left);
  form->MouseMove(Middle(kOk));
  form->MouseUp(Middle(kCancel), MouseButton::Left);
  EXPECT_TRUE(view.ended);
  EXPECT_TRUE(form->ApplicationEnded());
}

TEST_F(Dialog, VisitWebsiteOpensTheProductPage) {
  Open();
  Click(Point{L(kWebsite).Bounds.Left - 1, 100});  // shadows only: no click of theirs
  EXPECT_TRUE(view.urls.empty());
  ClickLabel(kWebsite);
  EXPECT_EQ(view.urls, (std::vector<std::string>{WebAddress()}));
}

TEST_F(Dialog, OkWritesEverySettingAndTheListInItsOrder) {
  // Every stored value differs from what the steps below choose, so a setting that OK failed to
  // write would show its old value.
  Open(Ini("speed=3\nsize=10\nimpat=0\npatmode=1\nnumber of images=0\norder=0\n"));
  ClickLabel(kPatternName);
  ClickLabel(kOwn);
  form->UserScrolled(ScrollBar1, 9);
  // Position 6 is size 8 + 2 * 6 = 20.
  form->UserScrolled(ScrollBar2, 6);
  form->UserChecked(RadioButton2);
  Add({"/pics/a.jpg", "/pics/b.bmp", "/pics/c.jpeg"});
  // Picks the third picture and moves it up one place, so the saved order must be a, c, b and not
  // the order of adding.
  form->UserSelected(2);
  form->UserClicked(Button4);
  ClickLabel(kOk);
  EXPECT_TRUE(view.ended);
  Settings saved;
  LoadSettings(host.profile, saved);
  EXPECT_EQ(saved.speed, 9);
  EXPECT_EQ(saved.size, 20);
  EXPECT_EQ(saved.impat, 1);
  EXPECT_EQ(saved.patmode, pmRectangle);
  EXPECT_FALSE(saved.fixedOrder);
  EXPECT_EQ(saved.dir, "/pics/");
  EXPECT_EQ(saved.images, (std::vector<std::string>{"/pics/a.jpg", "/pics/c.jpeg", "/pics/b.bmp"}));
}

TEST_F(Dialog, CancelAndTheCloseBoxLeaveTheFileUntouched) {
  // The comment, the foreign section and the out-of-range size would not come through a rewrite
  // unchanged, so comparing the whole text proves that nothing was written.
  const std::string text = "; mine\n[Other]\nx=1\n[Vesmar]\nspeed=2\nsize=99\n";
  for (bool closeBox : {false, true}) {
    view = FakeDialogView();
    Open(text);
    form->UserScrolled(ScrollBar1, 11);
    ClickLabel(kPatternName);
    ClickLabel(kOwn);
    Add({"/x/y.jpg"});
    if (closeBox) {
      form->Close();
    } else {
      ClickLabel(kCancel);
    }
    EXPECT_TRUE(view.ended);
    EXPECT_EQ(host.profile.Text(), text) << closeBox;
    EXPECT_EQ(form->DialogArtwork.Width(), 0) << "closing releases the artwork";
    EXPECT_EQ(form->Image1.Width(), 320);
  }
}

TEST_F(Dialog, TestSavesSetsTestRunAndShowsTheSaverWindow) {
  Open();
  form->UserScrolled(ScrollBar1, 5);
  ClickLabel(kTest);
  EXPECT_EQ(view.saverShows, 1);
  EXPECT_TRUE(program->Flags.TestRun);
  EXPECT_FALSE(view.ended);
  Settings saved;
  LoadSettings(host.profile, saved);
  EXPECT_EQ(saved.speed, 5);
}

using ReadOnlyDialog = DialogTest<ReadOnlyHost>;

// The save comes before anything else that OK and TEST do. When it throws, the dialog is not
// ended, the saver is not shown and the test flag stays unset, while the choices made so far
// remain for another try.
TEST_F(ReadOnlyDialog, AFailedSaveIsReportedAndKeepsTheDialogAndTheChoices) {
  Open();
  form->UserScrolled(ScrollBar1, 4);
  ClickLabel(kPatternName);
  for (int label : {kOk, kTest}) {
    // Through Act, so that the error ends up in the host's list; called directly, it would be
    // thrown out of the click into the test.
    Act([&] { ClickLabel(label); });
  }
  EXPECT_EQ(host.errors, (std::vector<std::string>{"Unable to write to control.ini",
                                                   "Unable to write to control.ini"}));
  EXPECT_FALSE(view.ended);
  EXPECT_EQ(view.saverShows, 0);
  EXPECT_FALSE(program->Flags.TestRun);
  EXPECT_EQ(S().speed, 4);
  EXPECT_EQ(S().patmode, pmRectangle);
  EXPECT_EQ(form->ScrollBar1.Position(), 4);
}

TEST_F(Dialog, StoredOrderSelectsItsRadioButtonAndClicksSetTheOrder) {
  Open(Ini("order=1\n"));
  EXPECT_TRUE(view.checked[RadioButton2]);
  EXPECT_FALSE(view.checked[RadioButton1]);
  EXPECT_FALSE(S().fixedOrder);
  form->UserChecked(RadioButton1);
  EXPECT_TRUE(S().fixedOrder);
  EXPECT_FALSE(view.checked[RadioButton2]);
  // Changed behind the dialog's back: a handler run by the next click would set it to true again.
  S().fixedOrder = false;
  form->UserChecked(RadioButton1);
  EXPECT_FALSE(S().fixedOrder) << "a click on the checked button is no change";
}

TEST_F(Dialog, ShowFillsTheListFromTheSettingsWithNothingSelected) {
  // The keys count from 1, the list box from 0, and -1 means that nothing is selected.
  Open(Ini("impat=1\nnumber of images=2\nimage#1=/a.jpg\nimage#2=/b.jpg\n"));
  EXPECT_EQ(form->ListBox1.Items(), (std::vector<std::string>{"/a.jpg", "/b.jpg"}));
  EXPECT_EQ(form->ListBox1.ItemIndex(), -1);
  ExpectImagesAreTheList();
  for (DialogControl b : {Button2, Button4, Button5}) EXPECT_FALSE(view.enabled[b]);
  EXPECT_TRUE(view.enabled[Button1]);
}

TEST_F(Dialog, AddAppendsInTheDialogsOrderAndTakesTheFolderOfTheFirst) {
  Open(Ini("dir=/start/\n"));
  ClickLabel(kOwn);
  Add({"/p/q/one.jpg", "/p/q/two.bmp"});
  EXPECT_EQ(view.pictureFolders, (std::vector<std::string>{"/start/"}));
  EXPECT_EQ(S().dir, "/p/q/");
  // The second of these is already in the list. It is added again: duplicates are kept, and the
  // remembered folder follows the first path of each batch.
  Add({"/r/three.jpg", "/p/q/one.jpg"});
  EXPECT_EQ(view.pictureFolders.back(), "/p/q/");
  EXPECT_EQ(S().dir, "/r/");
  EXPECT_EQ(form->ListBox1.Items(), (std::vector<std::string>{"/p/q/one.jpg", "/p/q/two.bmp",
                                                              "/r/three.jpg", "/p/q/one.jpg"}));
  ExpectImagesAreTheList();
  EXPECT_EQ(form->ListBox1.ItemIndex(), -1);
  EXPECT_FALSE(view.enabled[Button2]);
  form->UserClicked(Button1);  // cancelled
  EXPECT_EQ(S().dir, "/r/");
  EXPECT_EQ(form->ListBox1.Count(), 4);
}

TEST_F(Dialog, SelectingAnEntryEnablesRemoveAndTheArrowsThatHaveANeighbour) {
  Open();
  ClickLabel(kOwn);
  Add({"/n/1.jpg", "/n/2.jpg", "/n/3.jpg"});
  struct Case {
    int index;
    bool up;
    bool down;
  };
  // The first entry has no neighbour above and the last none below; the arrow that points there is
  // disabled.
  for (const Case& c : {Case{0, false, true}, Case{1, true, true}, Case{2, true, false}}) {
    form->UserSelected(c.index);
    EXPECT_TRUE(view.enabled[Button2]);
    EXPECT_EQ(view.enabled[Button4], c.up) << c.index;
    EXPECT_EQ(view.enabled[Button5], c.down) << c.index;
  }
  EXPECT_FALSE(view.preview.has_value()) << "missing files leave the preview as it was";
  EXPECT_TRUE(host.errors.empty());
}

TEST_F(Dialog, SelectingAPictureShowsItStretchedToThePreview) {
  Open();
  ClickLabel(kOwn);
  Add({WritePicture("red.bmp", Rgb(200, 10, 10))});
  form->UserSelected(0);
  ASSERT_TRUE(view.preview.has_value());
  EXPECT_EQ(view.preview->Width(), 128);
  EXPECT_EQ(view.preview->Height(), 96);
  // The picture is 40 x 10, so its colour in the last corner of 128 x 96 shows that both
  // directions were stretched all the way.
  EXPECT_EQ(view.preview->GetPixel(127, 95), Rgb(200, 10, 10));
}

TEST_F(Dialog, APngIsPreviewedAndAFolderEntryKeepsThePreviewAndIsSavedAsWritten) {
  Open();
  ClickLabel(kOwn);
  const std::string png = dir / "green.PNG";
  SavePngFile(Bitmap(40, 10, Rgb(0, 180, 20)), png);
  const std::string folder = dir / "album";
  std::filesystem::create_directories(folder);
  // Red, unlike the green picture, so that a preview taken from inside the folder would show in
  // the pixel checked below.
  SavePngFile(Bitmap(40, 10, Rgb(250, 0, 0)), folder + "/in.png");
  Add({png, folder});
  form->UserSelected(0);
  ASSERT_TRUE(view.preview.has_value());
  EXPECT_EQ(view.preview->GetPixel(60, 40), Rgb(0, 180, 20));
  form->UserSelected(1);
  EXPECT_EQ(view.preview->GetPixel(60, 40), Rgb(0, 180, 20));
  EXPECT_TRUE(host.errors.empty());
  EXPECT_EQ(S().images, (std::vector<std::string>{png, folder}));
  ClickLabel(kOk);
  EXPECT_EQ(host.profile.ReadString(SettingsSection, "image#2", ""), folder);
}

TEST_F(Dialog, APictureThatCannotBeLoadedIsReportedAndChangesNothingElse) {
  Open();
  ClickLabel(kOwn);
  Add({WritePicture("good.bmp", Rgb(0, 200, 0)), WriteText("damaged.jpg", "not a picture"),
       WriteText("notes.txt", "not a picture either")});
  form->UserSelected(0);
  for (int k : {1, 2}) {
    Act([&] { form->UserSelected(k); });
    // The entry stays selected although its picture failed, so the selection has to be made before
    // the picture is loaded.
    EXPECT_EQ(form->ListBox1.ItemIndex(), k);
    EXPECT_TRUE(view.enabled[Button2]);
  }
  ASSERT_EQ(host.errors.size(), 2u);
  EXPECT_NE(host.errors[0].find("damaged.jpg"), std::string::npos) << host.errors[0];
  EXPECT_NE(host.errors[1].find("notes.txt"), std::string::npos) << host.errors[1];
  EXPECT_EQ(view.preview->GetPixel(60, 40), Rgb(0, 200, 0));
  ExpectImagesAreTheList();
  EXPECT_FALSE(view.ended);
}

TEST_F(Dialog, RemoveOnTheLastEntrySelectsTheNewLast) {
  Open();
  ClickLabel(kOwn);
  Add({"/m/1.jpg", "/m/2.jpg", "/m/3.jpg"});
  form->UserSelected(2);
  form->UserClicked(Button2);
  EXPECT_EQ(form->ListBox1.Items(), (std::vector<std::string>{"/m/1.jpg", "/m/2.jpg"}));
  EXPECT_EQ(form->ListBox1.ItemIndex(), 1);
  ExpectImagesAreTheList();
  // The arrows keep their states: "v" was disabled at the last entry.
  EXPECT_TRUE(view.enabled[Button4]);
  EXPECT_FALSE(view.enabled[Button5]);
}

TEST_F(Dialog, AfterTheUserUnselectsTheEntryRemoveDoesNothing) {
  Open();
  ClickLabel(kOwn);
  Add({"/m/1.jpg", "/m/2.jpg"});
  form->UserSelected(0);
  // -1 is how the view reports that the user took the selection away.
  form->UserSelected(-1);
  EXPECT_EQ(form->ListBox1.ItemIndex(), -1);
  EXPECT_TRUE(view.enabled[Button2]) << "REMOVE keeps its state";
  form->UserClicked(Button2);
  EXPECT_EQ(form->ListBox1.Items(), (std::vector<std::string>{"/m/1.jpg", "/m/2.jpg"}));
  ExpectImagesAreTheList();
}

TEST_F(Dialog, RemoveOnTheOnlyEntryEmptiesTheListAndKeepsThePreview) {
  Open();
  ClickLabel(kOwn);
  Add({WritePicture("blue.bmp", Rgb(0, 0, 200))});
  form->UserSelected(0);
  form->UserClicked(Button2);
  EXPECT_EQ(form->ListBox1.Count(), 0);
  EXPECT_EQ(form->ListBox1.ItemIndex(), -1);
  EXPECT_TRUE(S().images.empty());
  ExpectImagesAreTheList();
  // The preview is not cleared with the list: the blue picture stays although its entry is gone.
  ASSERT_TRUE(view.preview.has_value());
  EXPECT_EQ(view.preview->GetPixel(5, 5), Rgb(0, 0, 200));
  EXPECT_TRUE(view.enabled[Button2]) << "REMOVE keeps its state";
  // Still enabled with a refilled list and nothing selected, it removes
  // nothing.
  Add({"/k/1.jpg", "/k/2.jpg"});
  form->UserClicked(Button2);
  EXPECT_EQ(form->ListBox1.Count(), 2);
  ExpectImagesAreTheList();
}

TEST_F(Dialog, ArrowsMoveTheSelectedEntryAndStopAtTheEnds) {
  Open();
  ClickLabel(kOwn);
  Add({"/a", "/b", "/c"});
  form->UserSelected(1);
  form->UserClicked(Button4);
  EXPECT_EQ(form->ListBox1.Items(), (std::vector<std::string>{"/b", "/a", "/c"}));
  EXPECT_EQ(form->ListBox1.ItemIndex(), 0);
  EXPECT_FALSE(view.enabled[Button4]);
  EXPECT_TRUE(view.enabled[Button5]);
  ExpectImagesAreTheList();
  // The entry /b goes down twice, from index 0 to 2: /a /b /c, then /a /c /b. The selection
  // travels with it, so the second click moves the same entry.
  form->UserClicked(Button5);
  form->UserClicked(Button5);
  EXPECT_EQ(form->ListBox1.Items(), (std::vector<std::string>{"/a", "/c", "/b"}));
  EXPECT_EQ(form->ListBox1.ItemIndex(), 2);
  EXPECT_FALSE(view.enabled[Button5]);
  EXPECT_TRUE(view.enabled[Button4]);
  ExpectImagesAreTheList();
}

TEST_F(Dialog, AnArrowLeftEnabledByRemoveDoesNothingAtTheEnd) {
  Open();
  ClickLabel(kOwn);
  Add({"/a", "/b", "/c"});
  form->UserSelected(1);  // both arrows enabled
  // Removing /b selects the entry that takes its place, /c at index 1, which is why the next click
  // removes that one.
  form->UserClicked(Button2);
  form->UserClicked(Button2);  // removes /c, selects the new last entry /a
  ASSERT_EQ(form->ListBox1.Items(), (std::vector<std::string>{"/a"}));
  EXPECT_TRUE(view.enabled[Button5]);
  // With one entry left there is no neighbour either way, so the handlers must check the ends
  // themselves and not rely on the buttons being disabled.
  form->UserClicked(Button5);
  form->UserClicked(Button4);
  EXPECT_EQ(form->ListBox1.Items(), (std::vector<std::string>{"/a"}));
  EXPECT_EQ(form->ListBox1.ItemIndex(), 0);
  ExpectImagesAreTheList();
}

}  // namespace
}  // namespace vesmar
