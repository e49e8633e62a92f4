/*
 * Checks what a surface hands to a presenter after drawing. The tests size the surface or lay it
 * over a bitmap, draw through Pixels() or a Canvas, and compare the rectangles a recording
 * presenter received. Presenting uses up the recorded changes, so the order of draw and present
 * calls decides what each expectation sees.
 */
#include "core/gfx/WindowSurface.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/gfx/Canvas.h"

namespace vesmar {
namespace {

// `rects` holds only the latest call, and a skipped present leaves it as it was; `calls` is what
// shows that nothing was presented.
struct RecordingPresenter : SurfacePresenter {
  int calls = 0;
  std::vector<Rect> rects;
  void Present(const Bitmap& pixels, std::span<const Rect> changed) override {
    ++calls;
    EXPECT_TRUE(pixels.TracksChanges());
    rects.assign(changed.begin(), changed.end());
  }
};

TEST(WindowSurface, ANewSizeIsAllBlackAndAllChanged) {
  WindowSurface surface;
  RecordingPresenter presenter;
  surface.Resize(30, 20);
  ASSERT_EQ(surface.Width(), 30);
  ASSERT_EQ(surface.Height(), 20);
  for (Point p : {Point{0, 0}, Point{29, 19}, Point{15, 3}}) {
    EXPECT_EQ(surface.Pixels().GetPixel(p.X, p.Y), ClBlack);
  }
  surface.PresentTo(presenter);
  EXPECT_EQ(presenter.rects, std::vector<Rect>{(Rect{0, 0, 30, 20})});

  // Drawn pixels survive a resize to the same size, and nothing is changed.
  surface.Pixels().SetPixel(3, 4, ClWhite);
  surface.Resize(30, 20);
  EXPECT_EQ(surface.Pixels().GetPixel(3, 4), ClWhite);
  surface.PresentTo(presenter);
  EXPECT_EQ(presenter.calls, 1);

  // Another size starts black again, in the colour asked for.
  surface.Resize(10, 40, ClWhite);
  EXPECT_EQ(surface.Pixels().GetPixel(3, 4), ClWhite);
  EXPECT_EQ(surface.Pixels().GetPixel(9, 39), ClWhite);
}

TEST(WindowSurface, PresentsWhatWasDrawnOnceAndOnlyWhenSomethingWas) {
  WindowSurface surface;
  RecordingPresenter presenter;
  surface.Resize(30, 20);
  // The new size itself counts as a change, so without this the first present would reach the
  // presenter.
  surface.DiscardChanges();
  surface.PresentTo(presenter);
  EXPECT_EQ(presenter.calls, 0);

  Canvas canvas(surface.Pixels());
  canvas.FillRect(Rect{2, 3, 5, 7});
  canvas.FillRect(Rect{25, 15, 40, 40});
  surface.PresentTo(presenter);
  EXPECT_EQ(presenter.calls, 1);
  // The second fill is cut to the 30 x 20 surface before it is recorded, and the two separate
  // areas are not merged into one box.
  EXPECT_EQ(presenter.rects, (std::vector<Rect>{Rect{2, 3, 5, 7}, Rect{25, 15, 30, 20}}));
  surface.PresentTo(presenter);
  EXPECT_EQ(presenter.calls, 1);
}

TEST(WindowSurface, ShowingPartOfABitmapDrawsOnItAndResizeTakesOwnPixelsAgain) {
  Bitmap canvas(12, 10, ClWhite);
  WindowSurface surface;
  RecordingPresenter presenter;
  surface.Show(canvas, Rect{2, 3, 10, 8});
  ASSERT_EQ(surface.Width(), 8);
  ASSERT_EQ(surface.Height(), 5);
  surface.PresentTo(presenter);
  EXPECT_EQ(presenter.rects, std::vector<Rect>{(Rect{0, 0, 8, 5})}) << "all of it is new";

  canvas.SetPixel(4, 4, ClBlack);
  // The view starts at (2, 3), so canvas pixel (4, 4) is surface pixel (2, 1).
  EXPECT_EQ(surface.Pixels().GetPixel(2, 1), ClBlack);
  Canvas drawing(surface.Pixels());
  drawing.brush.Color = Rgb(200, 0, 0);
  drawing.FillRect(Rect{6, 4, 9, 6});
  EXPECT_EQ(canvas.GetPixel(8, 7), Rgb(200, 0, 0));
  EXPECT_EQ(canvas.GetPixel(10, 7), ClWhite) << "clipped to the window";
  surface.PresentTo(presenter);
  // Column 9 is cut to 8, and the pixel set directly on the bitmap is not listed.
  EXPECT_EQ(presenter.rects, std::vector<Rect>{(Rect{6, 4, 8, 5})});

  // Of the same size or not, Resize gives the window pixels of its own.
  surface.Resize(8, 5);
  EXPECT_EQ(surface.Pixels().GetPixel(6, 4), ClBlack);
  surface.Pixels().SetPixel(0, 0, Rgb(9, 9, 9));
  EXPECT_EQ(canvas.GetPixel(2, 3), ClWhite);
  surface.PresentTo(presenter);
  EXPECT_EQ(presenter.rects, std::vector<Rect>{(Rect{0, 0, 8, 5})});
}

}  // namespace
}  // namespace vesmar
