// Rows of a core bitmap as the rows of a 24-bit DIB, and drawing them on a
// device context.
#include "platform/win32/DibBlit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/win32/Handles.h"

namespace vesmar::win32 {
namespace {

// Checks row layout and drawing with a bitmap whose pixels name their own place: red holds x,
// green holds y and blue is a fixed 200. A pixel taken from the wrong place or with its channels
// swapped therefore shows in the compared values. The copy test looks at the padded bytes
// themselves, while the drawing tests go through DrawnOn, where a pixel that is still grey was not
// drawn.
Bitmap Numbered(int width, int height) {
  Bitmap b(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) b.SetPixel(x, y, Rgb(x, y, 200));
  }
  return b;
}

TEST(DibRows, EveryRowIsPaddedToFourBytes) {
  // Three bytes per pixel, rounded up to a multiple of four: width 5 needs 15 and takes 16, width
  // 4 needs 12 and takes 12.
  for (const auto& [width, stride] :
       {std::pair{1, 4}, {2, 8}, {3, 12}, {4, 12}, {5, 16}, {7, 24}}) {
    EXPECT_EQ(DibStride(width), stride) << width;
  }
}

TEST(DibRows, ARectangleIsCopiedRowByRowWithZeroPadding) {
  const Bitmap b = Numbered(9, 6);
  // Starts with the wrong size and non-zero bytes, so the copy has to resize the buffer and cannot
  // count on it being clear.
  std::vector<uint8_t> rows(3, 0xAB);
  const Rect area{2, 1, 7, 4};  // 5 wide: 15 bytes and one of padding per row
  CopyToDibRows(b, area, rows);
  ASSERT_EQ(rows.size(), 16u * 3);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) {
      const uint8_t* p = rows.data() + 16 * y + 3 * x;
      EXPECT_EQ(p[0], 200) << x << "," << y;  // blue
      EXPECT_EQ(p[1], 1 + y);                 // green
      EXPECT_EQ(p[2], 2 + x);                 // red
    }
    EXPECT_EQ(rows[16 * y + 15], 0);
  }
}

// Draws `area` of `b` on a DIB section of the bitmap's size, cleared to
// grey, and reads the result back.
Bitmap DrawnOn(const Bitmap& b, const Rect& area) {
  const UniqueMemoryDc dc(::CreateCompatibleDC(nullptr));
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = b.Width();
  // A negative height makes the DIB top-down, so its row 0 is the bitmap's row 0; a positive one
  // would turn the result upside down.
  info.bmiHeader.biHeight = -b.Height();
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  const UniqueGdiObject target(
      ::CreateDIBSection(dc.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  EXPECT_TRUE(target);
  const int stride = DibStride(b.Width());
  std::memset(bits, 0x80, static_cast<size_t>(stride) * b.Height());
  {
    const Selection chosen(dc.Get(), target.Get());
    DibBlitter blitter;
    // GDI may hold drawing calls back in a batch, so the flush after this one must come before
    // bits is read directly.
    blitter.Draw(dc.Get(), b, area);
    ::GdiFlush();
  }
  Bitmap out(b.Width(), b.Height());
  for (int y = 0; y < b.Height(); ++y) {
    const auto* row = static_cast<const uint8_t*>(bits) + static_cast<size_t>(y) * stride;
    for (int x = 0; x < b.Width(); ++x)
      out.SetPixel(x, y, Rgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]));
  }
  return out;
}

TEST(DibBlitter, DrawsExactlyTheRectangleInPlace) {
  // Width 13 takes 39 bytes and one of padding; width 16 takes exactly 48.
  for (int width : {13, 16}) {  // rows with and without padding
    const Bitmap b = Numbered(width, 10);
    const Rect area{3, 2, 9, 7};
    const Bitmap drawn = DrawnOn(b, area);
    for (int y = 0; y < 10; ++y) {
      for (int x = 0; x < width; ++x) {
        const bool inside = x >= area.Left && x < area.Right && y >= area.Top && y < area.Bottom;
        EXPECT_EQ(drawn.GetPixel(x, y), inside ? b.GetPixel(x, y) : Rgb(128, 128, 128))
            << width << ": " << x << "," << y;
      }
    }
  }
}

TEST(DibBlitter, ClipsARectangleThatReachesBeyondTheBitmap) {
  const Bitmap b = Numbered(8, 8);
  // Only 3 x 3 of the 15 x 15 pixels asked for exist. Column 4 lies just left of the area and
  // stays grey.
  const Bitmap drawn = DrawnOn(b, Rect{5, 5, 20, 20});
  EXPECT_EQ(drawn.GetPixel(7, 7), b.GetPixel(7, 7));
  EXPECT_EQ(drawn.GetPixel(4, 7), Rgb(128, 128, 128));
}

}  // namespace
}  // namespace vesmar::win32
