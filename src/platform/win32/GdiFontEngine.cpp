/*
 * Measures and draws text through one memory device context, into which each method selects a
 * cached font for the length of its call. Render first asks TextWidth and CellHeight for the
 * mask's size, then draws the text into a temporary 24-bit bitmap and reduces each pixel to one
 * coverage byte.
 */
#include "platform/win32/GdiFontEngine.h"

#include <algorithm>
#include <cstring>

#include "core/base/Errors.h"

namespace vesmar::win32 {

GdiFontEngine::GdiFontEngine() : dc_(::CreateCompatibleDC(nullptr)) {
  if (!dc_) throw FontError("Cannot make a device context for text.");
}

int GdiFontEngine::TextWidth(const Font& font, std::string_view text) {
  // The destructor puts the previous font back, so the context holds none of the cached fonts when
  // fonts_ deletes them.
  const Selection chosen(dc_.Get(), fonts_.For(font));
  SIZE size = {};
  if (!text.empty()) {
    ::GetTextExtentPoint32A(dc_.Get(), text.data(), static_cast<int>(text.size()), &size);
  }
  return size.cx;
}

int GdiFontEngine::CellHeight(const Font& font) {
  const Selection chosen(dc_.Get(), fonts_.For(font));
  TEXTMETRICA metrics = {};
  ::GetTextMetricsA(dc_.Get(), &metrics);
  return metrics.tmHeight;
}

TextMask GdiFontEngine::Render(const Font& font, std::string_view text) {
  TextMask mask;
  mask.Width = TextWidth(font, text);
  mask.Height = CellHeight(font);
  mask.Coverage.assign(static_cast<size_t>(mask.Width) * static_cast<size_t>(mask.Height), 0);
  // Empty text has width 0 and leaves here with empty coverage, as GDI makes no bitmap without an
  // area.
  if (mask.Width <= 0 || mask.Height <= 0) return mask;

  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = mask.Width;
  info.bmiHeader.biHeight = -mask.Height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  UniqueGdiObject dib(::CreateDIBSection(dc_.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!dib || bits == nullptr) throw FontError("Cannot make a bitmap for text.");
  // DIB rows are padded to four bytes: a width of 5 needs 15 bytes and takes 16.
  const int stride = (3 * mask.Width + 3) & ~3;
  // The text is drawn with a transparent background, so pixels outside the glyphs keep this zero
  // and count as no coverage.
  std::memset(bits, 0, static_cast<size_t>(stride) * static_cast<size_t>(mask.Height));
  {
    // Both selections end with this block, before dib is destroyed, because GDI does not delete a
    // bitmap that is still selected.
    const Selection target(dc_.Get(), dib.Get());
    const Selection chosen(dc_.Get(), fonts_.For(font));
    ::SetTextColor(dc_.Get(), RGB(255, 255, 255));
    ::SetBkMode(dc_.Get(), TRANSPARENT);
    ::SetTextAlign(dc_.Get(), TA_LEFT | TA_TOP | TA_NOUPDATECP);
    ::TextOutA(dc_.Get(), 0, 0, text.data(), static_cast<int>(text.size()));
    ::GdiFlush();
  }
  const auto* rows = static_cast<const uint8_t*>(bits);
  for (int y = 0; y < mask.Height; ++y) {
    const uint8_t* row = rows + static_cast<size_t>(y) * static_cast<size_t>(stride);
    for (int x = 0; x < mask.Width; ++x) {
      // Grey smoothing gives three equal bytes; sub-pixel smoothing, where the
      // system forces it, gives three: their mean is the pixel's coverage.
      const int sum = row[3 * x] + row[3 * x + 1] + row[3 * x + 2];
      mask.Coverage[static_cast<size_t>(y) * static_cast<size_t>(mask.Width) +
                    static_cast<size_t>(x)] = static_cast<uint8_t>(sum / 3);
    }
  }
  return mask;
}

}  // namespace vesmar::win32
