// A picture list for the saver's tests of damaged pictures: a good one,
// all red, and two files that are no pictures, in a folder of the test's.
#pragma once

#include <fstream>
#include <string>

#include "core/codecs/Bmp.h"
#include "core/gfx/DrawingHelpers.h"
#include "core/pixels/Bitmap.h"

namespace vesmar::xtest {

inline constexpr Colour kGoodPictureColour = Rgb(200, 30, 30);

struct DamagedPictures {
  explicit DamagedPictures(const std::string& folder)
      : good(folder + "/good.bmp"), first(folder + "/first.jpg"), second(folder + "/second.bmp") {
    Bitmap red(160, 120);
    FillBitmap(red, kGoodPictureColour);
    SaveBmpFile(red, good);
    std::ofstream(first) << "not a picture";
    std::ofstream(second) << "not a picture either";
  }

  std::string good;
  std::string first;
  std::string second;
};

}  // namespace vesmar::xtest
