// Text through GDI: the canvas font made with CreateFont (the height is the
// em size, so it is passed negative), measured with GetTextExtentPoint32 and
// GetTextMetrics, and rendered white on black into a DIB section whose grey
// levels are the coverage. Fonts are made once per name, size and weight
// (GdiFonts).
#pragma once

#include <string_view>

#include "host/FontEngine.h"
#include "platform/win32/GdiFonts.h"
#include "platform/win32/Handles.h"

namespace vesmar::win32 {

class GdiFontEngine : public FontEngine {
 public:
  // Throws FontError when no memory device context can be made.
  GdiFontEngine();

  int TextWidth(const Font& font, std::string_view text) override;
  int CellHeight(const Font& font) override;
  TextMask Render(const Font& font, std::string_view text) override;

 private:
  UniqueMemoryDc dc_;
  GdiFonts fonts_{ANTIALIASED_QUALITY};
};

}  // namespace vesmar::win32
