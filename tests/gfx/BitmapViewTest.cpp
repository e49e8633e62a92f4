// A view over part of another bitmap: the pixels are shared both ways, the
// changes are the view's own, and copies between the two read each pixel
// before it is overwritten, whichever way they overlap.
#include <gtest/gtest.h>

#include <stdexcept>

#include "GfxTestSupport.h"
#include "core/gfx/Canvas.h"
#include "core/pixels/Bitmap.h"

namespace vesmar {
namespace {

using namespace gfxtest;

TEST(BitmapView, SharesThePixelsOfItsRectangleBothWays) {
  Bitmap parent = Numbered(10, 8);
  Bitmap view = Bitmap::View(parent, Rect{3, 2, 8, 6});
  ASSERT_TRUE(view.IsView());
  ASSERT_EQ(view.Width(), 5);
  ASSERT_EQ(view.Height(), 4);
  EXPECT_EQ(view.GetPixel(0, 0), parent.GetPixel(3, 2));
  EXPECT_EQ(view.GetPixel(4, 3), parent.GetPixel(7, 5));

  view.SetTrackChanges(true);
  Canvas(view).FillRect(Rect{-2, 1, 2, 9});
  const Bitmap drawn = parent;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 10; ++x) {
      const bool inside = x >= 3 && x < 5 && y >= 3 && y < 6;
      EXPECT_EQ(drawn.GetPixel(x, y), inside ? ClWhite : Numbered(10, 8).GetPixel(x, y))
          << x << "," << y;
    }
  }
  EXPECT_EQ(view.TakeChanges(), std::vector<Rect>{(Rect{0, 1, 2, 4})}) << "clipped to the view";

  parent.SetPixel(7, 5, ClBlack);
  EXPECT_EQ(view.GetPixel(4, 3), ClBlack);
}

TEST(BitmapView, IsClippedToTheBitmapAndCannotBeResized) {
  Bitmap parent(6, 4);
  const Bitmap view = Bitmap::View(parent, Rect{4, -3, 9, 2});
  EXPECT_EQ(view.Width(), 2);
  EXPECT_EQ(view.Height(), 2);
  EXPECT_EQ(Bitmap::View(parent, Rect{7, 0, 9, 2}).Width(), 0);

  Bitmap resized = Bitmap::View(parent, Rect{0, 0, 3, 3});
  EXPECT_THROW(resized.SetSize(4, 4), std::logic_error);
  EXPECT_THROW(resized.SetSizeUnfilled(4, 4), std::logic_error);
}

TEST(BitmapView, ACopyOwnsItsPixelsPacked) {
  Bitmap parent = Numbered(9, 7);
  const Bitmap view = Bitmap::View(parent, Rect{2, 1, 7, 5});
  Bitmap copy = view;
  EXPECT_FALSE(copy.IsView());
  EXPECT_EQ(copy.Pitch(), copy.RowBytes());
  EXPECT_TRUE(SamePixels(copy, Crop(parent, 2, 1, 5, 4)));
  copy.SetPixel(0, 0, ClBlack);
  EXPECT_NE(parent.GetPixel(2, 1), ClBlack);
  copy.SetSize(3, 3);  // its own pixels can be resized
  EXPECT_EQ(copy.GetPixel(2, 2), Numbered(9, 7).GetPixel(4, 3));

  Bitmap assigned(2, 2);
  assigned = view;
  EXPECT_TRUE(SamePixels(assigned, Crop(parent, 2, 1, 5, 4)));
}

// Copies between a view and the bitmap it shows, which overlap in memory
// whichever way the pixels go, against the same copy from a separate
// bitmap.
TEST(BitmapView, CopiesBetweenItAndItsBitmapReadTheOriginalPixels) {
  struct Case {
    const char* name;
    Rect area;    // the view's rectangle of the parent
    bool toView;  // the parent drawn onto the view, or the view onto the parent
    Point at;     // where the source goes on the target
  };
  const Case cases[] = {
      {"the parent onto its own middle, in place", {2, 2, 8, 6}, true, {-2, -2}},
      {"the parent onto the view, down and right", {2, 2, 8, 6}, true, {-1, -1}},
      {"the parent onto the view, up and left", {2, 2, 8, 6}, true, {-3, -3}},
      {"the parent onto the view, right within rows", {2, 2, 8, 6}, true, {-1, -2}},
      {"the view onto the parent, down", {1, 0, 7, 5}, false, {1, 2}},
      {"the view onto the parent, up and left", {3, 3, 9, 7}, false, {0, 0}},
      {"the view onto the parent, in place", {3, 3, 9, 7}, false, {3, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bitmap parent = Numbered(10, 8);
    const Bitmap original = parent;
    Bitmap expected = original;
    const Bitmap separate =
        Crop(original, c.area.Left, c.area.Top, c.area.Width(), c.area.Height());
    Bitmap view = Bitmap::View(parent, c.area);
    view.SetTrackChanges(true);
    if (c.toView) {
      Bitmap expectedView = separate;
      Canvas(expectedView).Draw(c.at.X, c.at.Y, original);
      Canvas(expected).Draw(c.area.Left, c.area.Top, expectedView);
      Canvas(view).Draw(c.at.X, c.at.Y, parent);
      EXPECT_EQ(view.TakeChanges(), std::vector<Rect>{view.Bounds()}) << "counted as drawn";
    } else {
      Canvas(expected).Draw(c.at.X, c.at.Y, separate);
      Canvas(parent).Draw(c.at.X, c.at.Y, view);
    }
    EXPECT_TRUE(SamePixels(parent, expected));
  }
}

}  // namespace
}  // namespace vesmar
