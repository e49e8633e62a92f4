// The text renderer behind Canvas::TextOut and Canvas::TextWidth. Glyph
// rasterisation is the one thing that comes from the platform (FreeType and
// fontconfig for the Linux and headless back ends).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/pixels/Colour.h"

namespace vesmar {

// A font as the canvas asks for it. Height is the character height in pixels
// (the em size); "Times New Roman" 8 points at 96 dpi is Height 11.
struct Font {
  std::string Name = "MS Sans Serif";
  int Height = 11;
  bool Bold = false;
  Colour Color = ClBlack;
  friend bool operator==(const Font&, const Font&) = default;
};

// Coverage of rendered text: Width x Height bytes, 0 (none) to 255 (full),
// rows from the top. The origin is the top-left corner of the text cell.
struct TextMask {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Coverage;
};

class FontEngine {
 public:
  virtual ~FontEngine() = default;
  // Advance width in pixels of the text in this font.
  virtual int TextWidth(const Font& font, std::string_view text) = 0;
  // Height of the text cell (ascent plus descent) in pixels.
  virtual int CellHeight(const Font& font) = 0;
  // The text rendered into its cell: width TextWidth, height CellHeight,
  // glyphs placed on the baseline at the font's ascent. Throws FontError when
  // no usable face can be found.
  virtual TextMask Render(const Font& font, std::string_view text) = 0;
};

}  // namespace vesmar
