// Text for the canvas on Linux and headless: fontconfig finds the font file,
// FreeType rasterises the glyphs with hinting and anti-aliasing.
//
// The Windows family names the saver asks for are mapped to their
// metric-compatible Liberation families first ("Times New Roman" to
// Liberation Serif; "Arial" and "MS Sans Serif" to Liberation Sans), so that
// text keeps its width; any other name goes to fontconfig as it is, which
// falls back to a similar installed font. Font::Height is the em size in
// pixels; widths are the sums of the hinted, whole-pixel glyph advances, with
// no kerning. The text cell is ascender + descender of the sized face. Letters
// are single bytes in the Windows Western code page.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/FontEngine.h"

namespace vesmar {

class FreeTypeFontEngine : public FontEngine {
 public:
  // The fonts of the system's fontconfig set-up.
  FreeTypeFontEngine();
  // Only the fonts in these folders (for tests and bundled fonts). Throws
  // FontError when a folder cannot be read.
  explicit FreeTypeFontEngine(const std::vector<std::string>& fontFolders);
  ~FreeTypeFontEngine() override;
  FreeTypeFontEngine(const FreeTypeFontEngine&) = delete;
  FreeTypeFontEngine& operator=(const FreeTypeFontEngine&) = delete;

  int TextWidth(const Font& font, std::string_view text) override;
  int CellHeight(const Font& font) override;
  TextMask Render(const Font& font, std::string_view text) override;

  // Family and style of the face that draws the font, e.g.
  // "Liberation Serif Bold" (a synthesised bold adds " (emboldened)").
  std::string FaceName(const Font& font);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vesmar
