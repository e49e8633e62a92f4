// A GDI-like software canvas: a short-lived painter bound to one Bitmap for
// as long as it lives, with a pen (colour, width), a brush (colour, solid or
// clear) and a font of its own. Each canvas starts with the default pen,
// brush and font, so no setting passes from one user of a bitmap to the
// next; make one where the drawing happens and let it go.
//
// Right and bottom edges of rectangles are exclusive and a line's last point
// is not drawn, as on GDI. Every operation clips to the bitmap and reports
// the rectangle it changed to the bitmap's change recording. Which pixels a
// line or polygon covers is described in Raster.h.
#pragma once

#include <span>
#include <string_view>

#include "core/pixels/Bitmap.h"
#include "core/pixels/Colour.h"
#include "core/pixels/Geometry.h"
#include "host/FontEngine.h"

namespace vesmar {

enum class BrushStyle { Solid, Clear };

struct Pen {
  Colour Color = ClBlack;
  int Width = 1;
};

struct Brush {
  Colour Color = ClWhite;
  BrushStyle Style = BrushStyle::Solid;
};

class Canvas {
 public:
  // Text needs a font engine; without one TextOut, TextWidth and TextHeight
  // throw FontError. The bitmap and the engine outlive the canvas.
  explicit Canvas(Bitmap& target, FontEngine* fonts = nullptr) : target_(target), fonts_(fonts) {}
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  Pen pen;
  Brush brush;
  Font font;

  Bitmap& Target() { return target_; }
  const Bitmap& Target() const { return target_; }

  // Fills the rectangle with the brush colour; a clear brush fills nothing,
  // like a hollow brush.
  void FillRect(const Rect& r);
  // Interior in the brush colour (unless the brush is clear; even-odd rule,
  // pixel (x, y) is inside when the point (x, y) is), then the closed
  // outline through the points with the pen, each segment drawn as by
  // LineTo. The pen position does not move.
  void Polygon(std::span<const Point> points);
  void MoveTo(int x, int y) { penPos_ = Point{x, y}; }
  // A line of the pen's width and colour from the pen position to (x, y),
  // the end point excluded; (x, y) becomes the pen position.
  void LineTo(int x, int y);
  Point PenPos() const { return penPos_; }

  // Copies src of the source bitmap to dest here: one to one when the sizes
  // match (clipped to both bitmaps), scaled by nearest neighbour otherwise.
  // Source pixels outside the source bitmap are not copied. The source may be
  // this canvas's own bitmap, with overlapping rectangles.
  void CopyRect(const Rect& dest, const Bitmap& source, const Rect& src);
  // The whole bitmap at its own size with its top-left at (x, y), clipped.
  void Draw(int x, int y, const Bitmap& bitmap);
  // The whole bitmap scaled to fill dest: area-averaged along an axis that
  // shrinks, bilinear along one that grows.
  void StretchDraw(const Rect& dest, const Bitmap& bitmap);

  // The text with the top-left of its cell at (x, y) in the font colour; a
  // solid brush fills the text cell with the brush colour first, a clear
  // brush leaves all but the glyphs. The cell is TextWidth x TextHeight.
  void TextOut(int x, int y, std::string_view text);
  int TextWidth(std::string_view text);
  int TextHeight(std::string_view text);

  // The pixel at (x, y); black outside the bitmap.
  Colour Pixel(int x, int y) const;

 private:
  Bitmap& target_;
  FontEngine* fonts_;
  Point penPos_{};
};

}  // namespace vesmar
