// The current picture in its frame: a frame of Width() x Height() pixels,
// the picture lying wholly inside it at (Left(), Top()) and every other pixel
// of the frame white. Only the picture's own pixels are stored, so that a
// 23000 x 1 picture in its 23000 x 17250 frame takes the 69 KB of the
// picture, not the 1.2 GB of the frame.
#pragma once

#include "core/pixels/Bitmap.h"
#include "core/pixels/Colour.h"

namespace vesmar {

class FramedPicture {
 public:
  // No pixels at all.
  FramedPicture() = default;
  // The bitmap as its own frame, without bands.
  explicit FramedPicture(Bitmap picture);
  // `picture` at (left, top) in a frameWidth x frameHeight frame. Throws
  // Error when the picture does not lie wholly inside the frame.
  FramedPicture(Bitmap picture, int frameWidth, int frameHeight, int left, int top);

  // The frame's size.
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Where the picture lies in the frame.
  int Left() const { return left_; }
  int Top() const { return top_; }
  const Bitmap& Picture() const { return picture_; }
  // Moves the picture out, so that the next picture can be decoded into its
  // memory; the frame is then empty.
  Bitmap TakePicture();

  // One pixel of the frame: the picture's, or white beyond it. Unchecked, as
  // Bitmap::GetPixel: callers stay inside 0..Width-1, 0..Height-1.
  Colour GetPixel(int x, int y) const {
    x -= left_;
    y -= top_;
    if (x < 0 || y < 0 || x >= picture_.Width() || y >= picture_.Height()) return ClWhite;
    return picture_.GetPixel(x, y);
  }

  // The top-left width x height pixels of the frame as a bitmap, white where
  // they reach beyond it: what resizing a bitmap that held the whole frame
  // would leave.
  Bitmap TopLeft(int width, int height) const;

 private:
  Bitmap picture_;
  int width_ = 0;
  int height_ = 0;
  int left_ = 0;
  int top_ = 0;
};

}  // namespace vesmar
