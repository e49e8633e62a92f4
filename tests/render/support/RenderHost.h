// The shared fake host with two additions the renderer tests need: a font
// engine whose text cells keep a blank border around box-shaped glyphs (so a
// test can tell the white cell from the black letters), and stand-ins for
// the built-in pictures.
#pragma once

#include <map>
#include <string_view>
#include <vector>

#include "host/FontEngine.h"
#include "support/FakeHost.h"

namespace vesmar::rendertest {

// Every letter is a box: an advance of Height / 2 (one more when bold) and a
// cell of Height rows. The glyph covers the letter's columns 1 .. advance-2
// and the rows from Height/4 up to 3*Height/4. Records the fonts asked for.
class GlyphBoxFonts : public FontEngine {
 public:
  static int Advance(const Font& font) { return font.Height / 2 + (font.Bold ? 1 : 0); }
  static int GlyphTop(const Font& font) { return font.Height / 4; }
  static int GlyphBottom(const Font& font) { return font.Height * 3 / 4; }  // exclusive

  int TextWidth(const Font& font, std::string_view text) override {
    fontsAsked.push_back(font);
    return Advance(font) * static_cast<int>(text.size());
  }
  int CellHeight(const Font& font) override { return font.Height; }
  TextMask Render(const Font& font, std::string_view text) override {
    fontsAsked.push_back(font);
    TextMask mask;
    mask.Width = Advance(font) * static_cast<int>(text.size());
    mask.Height = font.Height;
    mask.Coverage.assign(static_cast<size_t>(mask.Width) * static_cast<size_t>(mask.Height), 0);
    for (int letter = 0; letter < static_cast<int>(text.size()); ++letter) {
      for (int y = GlyphTop(font); y < GlyphBottom(font); ++y) {
        for (int x = 1; x < Advance(font) - 1; ++x) {
          mask.Coverage[static_cast<size_t>(y) * mask.Width +
                        static_cast<size_t>(letter) * Advance(font) + x] = 255;
        }
      }
    }
    return mask;
  }

  std::vector<Font> fontsAsked;
};

class RenderHost : public testing::FakeHost {
 public:
  FontEngine& Fonts() override { return glyphs; }
  std::vector<uint8_t> ReadResource(int id) override {
    if (auto it = resources.find(id); it != resources.end()) return it->second;
    return FakeHost::ReadResource(id);
  }

  GlyphBoxFonts glyphs;
  // Bytes served in place of the built-in picture with that id.
  std::map<int, std::vector<uint8_t>> resources;
};

}  // namespace vesmar::rendertest
