/*
 * Breaks a label's caption into lines and paints them over what the target already shows.
 * PaintLabel draws the lines on a scratch copy of the background and puts only the visible part
 * back. Line breaks and alignment are measured with the same font that draws the text, so they
 * agree with the result.
 */
#include "core/forms/LabelText.h"

#include "core/gfx/Canvas.h"

namespace vesmar {

namespace {

std::string_view TrimTrailingSpaces(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::string_view SkipLeadingSpaces(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

// Negative when a centred or right-aligned line is wider than the label: a centred line of 130 in
// a width of 120 starts at -5 and is clipped at both ends.
int LineLeft(LabelAlignment alignment, int labelWidth, int lineWidth) {
  switch (alignment) {
    case LabelAlignment::Centre: return (labelWidth - lineWidth) / 2;
    case LabelAlignment::Right: return labelWidth - lineWidth;
    case LabelAlignment::Left: break;
  }
  return 0;
}

}  // namespace

std::vector<std::string> LabelLines(FontEngine& fonts, const Font& font, std::string_view caption,
                                    int width, bool wordWrap) {
  if (!wordWrap) return {std::string(caption)};
  std::vector<std::string> lines;
  std::string_view rest = caption;
  while (!rest.empty()) {
    // A line that fits keeps its trailing spaces, as the last line does.
    if (fonts.TextWidth(font, rest) <= width) {
      lines.emplace_back(rest);
      break;
    }
    // Ends up at the last space whose preceding text still fits: if DEFAULT IMAGES is too wide as
    // a whole but DEFAULT fits, the cut is 7.
    size_t cut = std::string_view::npos;
    for (size_t space = rest.find(' '); space != std::string_view::npos;
         space = rest.find(' ', space + 1)) {
      const std::string_view head = TrimTrailingSpaces(rest.substr(0, space));
      // Leading spaces leave an empty head; a cut there would add a blank line.
      if (head.empty()) continue;
      const bool fits = fonts.TextWidth(font, head) <= width;
      if (!fits && cut != std::string_view::npos) break;
      cut = space;
      if (!fits) break;  // the first word alone is too wide
    }
    // Without a space to break at, the rest goes out whole, even if it is too wide.
    if (cut == std::string_view::npos) {
      lines.emplace_back(rest);
      break;
    }
    lines.emplace_back(TrimTrailingSpaces(rest.substr(0, cut)));
    rest = SkipLeadingSpaces(rest.substr(cut));
  }
  return lines;
}

void PaintLabel(Bitmap& target, Point origin, const DialogLabel& label, FontEngine& fonts) {
  const Rect place = Offset(label.Bounds, Point{-origin.X, -origin.Y});
  const Rect visible = Intersect(place, target.Bounds());
  if (visible.IsEmpty()) return;

  // The label draws on a copy of what lies under it, which clips the text
  // to the label's rectangle.
  Bitmap cell(place.Width(), place.Height());
  Canvas canvas(cell, &fonts);
  canvas.CopyRect(cell.Bounds(), target, place);
  canvas.font = label.Font;
  canvas.brush.Style = BrushStyle::Clear;
  const int lineHeight = fonts.CellHeight(label.Font);
  int y = 0;
  for (const std::string& line :
       LabelLines(fonts, label.Font, label.Caption, place.Width(), label.WordWrap)) {
    if (y >= place.Height()) break;
    canvas.TextOut(LineLeft(label.Alignment, place.Width(), fonts.TextWidth(label.Font, line)), y,
                   line);
    y += lineHeight;
  }
  // The offset turns target coordinates into cell coordinates: a label placed at x -10 is visible
  // from 0, which is column 10 of the cell.
  Canvas(target).CopyRect(visible, cell, Offset(visible, Point{-place.Left, -place.Top}));
}

}  // namespace vesmar
