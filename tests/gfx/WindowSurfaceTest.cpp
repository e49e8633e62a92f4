/*
 * Checks that a surface passes its presenter the rectangles recorded as changed. The tests resize
 * a surface, draw on its pixels and call PresentTo with a presenter that counts calls and keeps
 * the latest list. Presenting uses up the record, so a second call with nothing new must not reach
 * the presenter.
 */
#include "core/gfx/WindowSurface.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/gfx/Canvas.h"

namespace vesmar {
namespace {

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
  // Neither SetPixel nor the resize to the same size records a change, so the count stays at 1.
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
  // The resize marked the full area as changed; without this the next call would present it.
  surface.DiscardChanges();
  surface.PresentTo(presenter);
  EXPECT_EQ(presenter.calls, 0);

  Canvas canvas(surface.Pixels());
  canvas.FillRect(Rect{2, 3, 5, 7});
  // Reaches past the 30 x 20 surface, so it is recorded cut to {25, 15, 30, 20}.
  canvas.FillRect(Rect{25, 15, 40, 40});
  surface.PresentTo(presenter);
  EXPECT_EQ(presenter.calls, 1);
  EXPECT_EQ(presenter.rects, (std::vector<Rect>{Rect{2, 3, 5, 7}, Rect{25, 15, 30, 20}}));
  surface.PresentTo(presenter);
  EXPECT_EQ(presenter.calls, 1);
}

}  // namespace
}  // namespace vesmar
