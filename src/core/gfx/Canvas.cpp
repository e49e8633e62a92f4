// The canvas is the GDI-like face of the raster: it holds the pen, brush and
// font for as long as it lives, turns each call into raster operations on
// its bitmap and reports the rectangle each one changed. The coverage rules
// are those of Raster.h.
#include "core/gfx/Canvas.h"

#include <cstdint>

#include "core/base/Errors.h"
#include "core/gfx/Raster.h"
#include "core/pixels/Bitmap.h"

namespace vesmar {

namespace {

FontEngine& RequireEngine(FontEngine* engine) {
  if (engine == nullptr) {
    throw FontError("Text cannot be drawn: no font engine has been set up for this canvas");
  }
  return *engine;
}

int64_t Span(int lo, int hi) { return static_cast<int64_t>(hi) - lo; }

}  // namespace

void Canvas::FillRect(const Rect& r) {
  if (brush.Style == BrushStyle::Clear) return;
  Target().MarkChanged(raster::FillRect(Target(), r, brush.Color));
}

void Canvas::Polygon(std::span<const Point> points) {
  for (const Point& p : points) {
    if (!raster::InRange(p)) return;
  }
  Rect touched;
  if (brush.Style == BrushStyle::Solid) {
    touched = raster::FillPolygon(Target(), points, brush.Color);
  }
  // Each vertex starts one segment, so every vertex pixel is covered although
  // a segment's end point is not.
  for (size_t k = 0; k < points.size(); ++k) {
    const Point& from = points[k];
    const Point& to = points[(k + 1) % points.size()];
    touched = Union(touched, raster::StrokeLine(Target(), from, to, pen.Width, pen.Color));
  }
  Target().MarkChanged(touched);
}

void Canvas::LineTo(int x, int y) {
  const Point to{x, y};
  Target().MarkChanged(raster::StrokeLine(Target(), penPos_, to, pen.Width, pen.Color));
  penPos_ = to;
}

void Canvas::CopyRect(const Rect& dest, const Bitmap& from, const Rect& src) {
  if (Span(dest.Left, dest.Right) == Span(src.Left, src.Right) &&
      Span(dest.Top, dest.Bottom) == Span(src.Top, src.Bottom)) {
    if (dest.IsEmpty()) return;
    Target().MarkChanged(raster::CopyOneToOne(Target(), dest.Left, dest.Top, from, src));
    return;
  }
  Target().MarkChanged(raster::CopyNearest(Target(), dest, from, src));
}

void Canvas::Draw(int x, int y, const Bitmap& bitmap) {
  Target().MarkChanged(raster::CopyOneToOne(Target(), x, y, bitmap, bitmap.Bounds()));
}

void Canvas::StretchDraw(const Rect& dest, const Bitmap& bitmap) {
  if (Span(dest.Left, dest.Right) == bitmap.Width() &&
      Span(dest.Top, dest.Bottom) == bitmap.Height()) {
    Draw(dest.Left, dest.Top, bitmap);
    return;
  }
  Target().MarkChanged(raster::Resample(Target(), dest, bitmap));
}

void Canvas::TextOut(int x, int y, std::string_view text) {
  FontEngine& engine = RequireEngine(fonts_);
  const TextMask mask = engine.Render(font, text);
  if (mask.Width < 0 || mask.Height < 0 ||
      mask.Coverage.size() != static_cast<size_t>(mask.Width) * static_cast<size_t>(mask.Height)) {
    throw FontError("The text renderer returned a damaged picture of the text \"" +
                    std::string(text) + "\"");
  }
  const int64_t right = static_cast<int64_t>(x) + mask.Width;
  const int64_t bottom = static_cast<int64_t>(y) + mask.Height;
  const Rect cell = raster::ClipToBitmap(Target(), x, y, right, bottom);
  if (cell.IsEmpty()) return;
  if (brush.Style == BrushStyle::Solid) raster::FillRect(Target(), cell, brush.Color);
  raster::BlendMask(Target(), x, y, mask, font.Color);
  Target().MarkChanged(cell);
}

int Canvas::TextWidth(std::string_view text) { return RequireEngine(fonts_).TextWidth(font, text); }

int Canvas::TextHeight(std::string_view /*text*/) { return RequireEngine(fonts_).CellHeight(font); }

Colour Canvas::Pixel(int x, int y) const {
  const Bitmap& b = Target();
  if (x < 0 || y < 0 || x >= b.Width() || y >= b.Height()) return ClBlack;
  return b.GetPixel(x, y);
}

}  // namespace vesmar
