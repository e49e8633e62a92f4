// A font engine with known metrics, so that tests can predict every pixel of
// text: each letter is `defaultWidth` wide unless `widths` says otherwise, the
// cell is `cellHeight` tall, and a letter's glyph is a full-coverage column at
// its left edge followed by a half-coverage column. `kerning` narrows the
// width of a whole text by that much for each pair of neighbouring letters,
// which makes the width of a text differ from the sum of its letters.
#pragma once

#include <map>
#include <string_view>

#include "host/FontEngine.h"

namespace vesmar::gfxtest {

class FakeFontEngine : public FontEngine {
 public:
  std::map<char, int> widths;
  int defaultWidth = 10;
  int cellHeight = 12;
  int kerning = 0;

  int LetterWidth(char c) const {
    auto it = widths.find(c);
    return it == widths.end() ? defaultWidth : it->second;
  }

  int TextWidth(const Font&, std::string_view text) override {
    int w = 0;
    for (char c : text) w += LetterWidth(c);
    if (text.size() > 1) w -= kerning * static_cast<int>(text.size() - 1);
    return w;
  }

  int CellHeight(const Font&) override { return cellHeight; }

  TextMask Render(const Font& font, std::string_view text) override {
    TextMask m;
    m.Width = TextWidth(font, text);
    m.Height = cellHeight;
    m.Coverage.assign(static_cast<size_t>(m.Width) * m.Height, 0);
    int x = 0;
    for (char c : text) {
      for (int y = 0; y < m.Height; ++y) {
        Put(m, x, y, 255);
        Put(m, x + 1, y, 128);
      }
      x += LetterWidth(c) - kerning;
    }
    return m;
  }

 private:
  static void Put(TextMask& m, int x, int y, uint8_t value) {
    if (x >= 0 && x < m.Width) m.Coverage[static_cast<size_t>(y) * m.Width + x] = value;
  }
};

}  // namespace vesmar::gfxtest
