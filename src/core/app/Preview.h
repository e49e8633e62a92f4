// The preview: the five built-in pictures one after another, each stretched
// over the preview window and cut into bevelled 4 x 4 cells, revealed as a
// disc growing from the centre; the next picture grows over the last.
//
// Flow: Run waits until the window is visible, prepares the first picture and
// then makes passes over the cells until the window goes away; the back end
// only supplies the window (PreviewView) and shows what each pass drew on the
// preview's window surface.
#pragma once

#include <cstdint>

#include "core/gfx/Bitmap.h"
#include "core/gfx/WindowSurface.h"
#include "core/render/Program.h"

namespace vesmar {

class PreviewView : public SurfacePresenter {
 public:
  // Waits until the preview window is visible, handling the program's own
  // messages meanwhile; false when it will never be (it does not exist).
  virtual bool WaitUntilVisible() = 0;
  // Whether the window still exists and is visible. Called before every
  // cell, so it must not cost a round trip to the window system.
  virtual bool IsWindowVisible() = 0;
  // The window's rectangle, right and bottom edges excluded.
  virtual Rect WindowRect() = 0;
  virtual void Sleep(int milliseconds) = 0;
};

// Lightens the top and left edge of every 4 x 4 cell and darkens the bottom
// and right edge, directly on the rows.
void BevelCells(Bitmap& picture);

class Preview {
 public:
  Preview(Program& program, PreviewView& view) : program_(program), view_(view) {}

  // The whole preview; returns the exit code when the window has gone.
  int Run();

  // The steps of Run, for tests.
  bool Start();  // false when the window never became visible
  bool Pass();   // one pass over the cells; false once the window is gone
  void BevelPicture(int n);

  int32_t PreviewPicture = 1;
  int32_t RevealRadius = 1;
  int Width() const { return width_; }
  int Height() const { return height_; }
  // What the window shows, at the window's own size.
  const WindowSurface& Surface() const { return surface_; }

 private:
  Program& program_;
  PreviewView& view_;
  WindowSurface surface_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace vesmar
