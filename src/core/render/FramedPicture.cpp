/*
 * Builds a frame around a bitmap moved into it, checking the fit at construction, and later gives
 * the pixels up or draws the frame's top-left part on demand.
 */
#include "core/render/FramedPicture.h"

#include <string>
#include <utility>

#include "core/base/Errors.h"
#include "core/gfx/Canvas.h"

namespace vesmar {

// The size is read from picture_, which is declared first and so already filled, not from the
// moved-from parameter.
FramedPicture::FramedPicture(Bitmap picture)
    : picture_(std::move(picture)), width_(picture_.Width()), height_(picture_.Height()) {}

FramedPicture::FramedPicture(Bitmap picture, int frameWidth, int frameHeight, int left, int top)
    : picture_(std::move(picture)),
      width_(frameWidth),
      height_(frameHeight),
      left_(left),
      top_(top) {
  // Summed in 64 bits, so that a left or top near the int maximum cannot overflow and slip
  // through.
  if (left < 0 || top < 0 || static_cast<int64_t>(left) + picture_.Width() > frameWidth ||
      static_cast<int64_t>(top) + picture_.Height() > frameHeight) {
    throw Error("A picture of " + std::to_string(picture_.Width()) + " x " +
                std::to_string(picture_.Height()) + " pixels at (" + std::to_string(left) + ", " +
                std::to_string(top) + ") does not fit a frame of " + std::to_string(frameWidth) +
                " x " + std::to_string(frameHeight) + " pixels");
  }
}

Bitmap FramedPicture::TakePicture() {
  width_ = height_ = left_ = top_ = 0;
  return std::move(picture_);
}

Bitmap FramedPicture::TopLeft(int width, int height) const {
  Bitmap out(width, height, ClWhite);
  Canvas(out).Draw(left_, top_, picture_);
  return out;
}

}  // namespace vesmar
