// Text through GDI with the fonts of the system: widths and cell heights
// that follow the text and the size, rendered cells whose coverage matches
// them, the family GDI picks for each face where the face is missing (the
// test prefix has no Times New Roman), and the dialog's captions inside
// their labels with the fonts GDI picks.
#include "platform/win32/GdiFontEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/forms/LabelGroups.h"
#include "core/forms/LabelText.h"
#include "core/forms/Tconfigscreen.h"
#include "platform/win32/GdiFonts.h"

namespace vesmar::win32 {
namespace {

// Measures and renders with whatever fonts the system supplies, so the checks are relations and
// bounds, not exact pixel counts that would change with the fonts. Widths and heights are first
// compared with each other across texts and sizes. Render is then held to TextWidth and
// CellHeight, which must report the size of the mask for the same font and text.
Font MakeFont(const char* name, int height, bool bold = false) {
  Font f;
  f.Name = name;
  f.Height = height;
  f.Bold = bold;
  return f;
}

TEST(GdiFontEngine, WidthsGrowWithTheTextAndTheSize) {
  GdiFontEngine fonts;
  for (const char* name : {"Times New Roman", "Arial", "MS Sans Serif"}) {
    const Font small = MakeFont(name, 11);
    const Font large = MakeFont(name, 85, /*bold=*/true);
    EXPECT_EQ(fonts.TextWidth(small, ""), 0) << name;
    EXPECT_GT(fonts.TextWidth(small, "W"), 0) << name;
    EXPECT_GT(fonts.TextWidth(small, "WW"), fonts.TextWidth(small, "W")) << name;
    // The heights 85 and 11 are about 7.7 to 1, so the factors 4 here and 5 for the cell height
    // leave room for fonts that do not scale evenly.
    EXPECT_GT(fonts.TextWidth(large, "FOUND"), 4 * fonts.TextWidth(small, "FOUND")) << name;
    EXPECT_GE(fonts.CellHeight(small), 11) << name;
    EXPECT_GT(fonts.CellHeight(large), 5 * fonts.CellHeight(small)) << name;
  }
}

TEST(GdiFontEngine, BoldTextIsAtLeastAsWideAsRegular) {
  GdiFontEngine fonts;
  EXPECT_GE(fonts.TextWidth(MakeFont("Arial", 40, true), "NOT FOUND"),
            fonts.TextWidth(MakeFont("Arial", 40), "NOT FOUND"));
}

TEST(GdiFontEngine, TheRenderedCellHasTheMeasuredSizeAndInkInside) {
  GdiFontEngine fonts;
  const Font font = MakeFont("Arial", 40, true);
  const TextMask mask = fonts.Render(font, "FILE");
  EXPECT_EQ(mask.Width, fonts.TextWidth(font, "FILE"));
  EXPECT_EQ(mask.Height, fonts.CellHeight(font));
  ASSERT_EQ(mask.Coverage.size(), static_cast<size_t>(mask.Width * mask.Height));
  // Counts only the two extremes; partly covered pixels at the edges of strokes fall into neither
  // number.
  const auto full = std::count(mask.Coverage.begin(), mask.Coverage.end(), uint8_t{255});
  const auto none = std::count(mask.Coverage.begin(), mask.Coverage.end(), uint8_t{0});
  // More solid pixels than one row of the cell can hold, so a single filled line is not enough to
  // pass.
  EXPECT_GT(full, mask.Width) << "the strokes are solid";
  EXPECT_GT(none, static_cast<long>(mask.Coverage.size()) / 3) << "the cell is mostly empty";
  // The top row of the cell lies above the capitals: nothing there.
  EXPECT_TRUE(std::all_of(mask.Coverage.begin(), mask.Coverage.begin() + mask.Width,
                          [](uint8_t c) { return c == 0; }));
}

TEST(GdiFontEngine, EmptyTextRendersAnEmptyCell) {
  GdiFontEngine fonts;
  const TextMask mask = fonts.Render(MakeFont("Times New Roman", 11), "");
  // The height is left unchecked, so an empty cell may have any.
  EXPECT_EQ(mask.Width, 0);
  EXPECT_TRUE(mask.Coverage.empty());
}

TEST(GdiFonts, EachFaceAsksForItsFamilySoThatAStandInIsOfThatFamily) {
  struct Case {
    const char* face;
    BYTE family;
  };
  UniqueMemoryDc dc(::CreateCompatibleDC(nullptr));
  ASSERT_TRUE(dc);
  GdiFonts fonts(ANTIALIASED_QUALITY);
  for (const Case c : {Case{"Times New Roman", FF_ROMAN}, Case{"times new roman", FF_ROMAN},
                       Case{"Arial", FF_SWISS}, Case{"MS Sans Serif", FF_SWISS}}) {
    EXPECT_EQ(PitchAndFamilyOf(c.face) & 0xF0, c.family) << c.face;
    const Selection chosen(dc.Get(), fonts.For(MakeFont(c.face, 24)));
    TEXTMETRICA metrics = {};
    ASSERT_TRUE(::GetTextMetricsA(dc.Get(), &metrics));
    char face[LF_FACESIZE] = {};
    ::GetTextFaceA(dc.Get(), LF_FACESIZE, face);
    EXPECT_EQ(metrics.tmPitchAndFamily & 0xF0, c.family) << c.face << " stood in by " << face;
  }
  EXPECT_EQ(PitchAndFamilyOf("Wingdings"), DEFAULT_PITCH | FF_DONTCARE);
}

TEST(GdiFonts, AFontIsMadeOncePerFaceSizeAndWeight) {
  GdiFonts fonts(DEFAULT_QUALITY);
  const HFONT regular = fonts.For(MakeFont("Arial", 13));
  EXPECT_EQ(fonts.For(MakeFont("Arial", 13)), regular);
  EXPECT_NE(fonts.For(MakeFont("Arial", 13, true)), regular);
  EXPECT_NE(fonts.For(MakeFont("Arial", 16)), regular);
  EXPECT_NE(fonts.For(MakeFont("Times New Roman", 13)), regular);
}

// The width of the ink in `columns` columns whose `inked(x)` says whether
// column x has ink: from the first such column to the last.
template <class Inked>
int InkWidth(int columns, Inked inked) {
  int first = columns;
  int end = 0;
  for (int x = 0; x < columns; ++x) {
    if (!inked(x)) continue;
    first = std::min(first, x);
    end = x + 1;
  }
  return std::max(0, end - first);
}

// How many columns of the ink of `line` its label cuts off, painted as the
// label paints it: the ink of the line unclipped, less the ink the label
// shows. Ink is at least half cover, so that the smoothed fringe of a
// stroke does not count.
int CutColumns(FontEngine& fonts, const DialogLabel& label, const std::string& line) {
  const TextMask mask = fonts.Render(label.Font, line);
  const int unclipped = InkWidth(mask.Width, [&](int x) {
    for (int y = 0; y < mask.Height; ++y) {
      if (mask.Coverage[static_cast<size_t>(y * mask.Width + x)] >= 128) return true;
    }
    return false;
  });
  DialogLabel white = label;
  white.Caption = line;
  white.Font.Color = ClWhite;
  Bitmap shown(label.Bounds.Width(), label.Bounds.Height(), ClBlack);
  PaintLabel(shown, Point{label.Bounds.Left, label.Bounds.Top}, white, fonts);
  const int visible = InkWidth(shown.Width(), [&](int x) {
    for (int y = 0; y < shown.Height(); ++y) {
      if (RedOf(shown.GetPixel(x, y)) >= 128) return true;
    }
    return false;
  });
  return unclipped - visible;
}

// Every caption within its label with the fonts GDI gives for the faces:
// no more lines than the label is high (one where it holds one), each as
// wide as the label at most, and no glyph cut by more than the face itself
// cuts it. The layout was made for Times New Roman, whose metrics put the
// edge of a stroke or a serif up to two pixels past a label ("TILE SIZE ~",
// "RECTANGLE"); a stand-in of another family cuts whole strokes and wraps
// "PATTERN ~".
TEST(GdiFontEngine, TheDialogsCaptionsFitTheirLabels) {
  constexpr int kFaceOverhang = 2;
  GdiFontEngine fonts;
  const LabelSet labels(fonts);
  for (const DialogLabel& label : labels.InStackingOrder()) {
    if (!label.Main) continue;
    std::vector<std::string> captions{label.Caption};
    if (label.Group == LabelGroupId::PatternName) {
      captions.assign(PatternNames.begin(), PatternNames.end());
    }
    const int width = label.Bounds.Width();
    const int lineHeight = fonts.CellHeight(label.Font);
    const size_t room = static_cast<size_t>(std::max(1, label.Bounds.Height() / lineHeight));
    for (const std::string& caption : captions) {
      const std::vector<std::string> lines =
          LabelLines(fonts, label.Font, caption, width, label.WordWrap);
      ASSERT_FALSE(lines.empty()) << '"' << caption << '"';
      EXPECT_LE(lines.size(), room) << '"' << caption << "\" in " << lines.size() << " lines";
      if (lines.size() == 1) {
        EXPECT_LE(CutColumns(fonts, label, lines[0]), 2 * kFaceOverhang) << '"' << caption << '"';
      } else {
        for (const std::string& line : lines) {
          EXPECT_LE(fonts.TextWidth(label.Font, line), width) << '"' << line << '"';
        }
      }
    }
  }
}

}  // namespace
}  // namespace vesmar::win32
