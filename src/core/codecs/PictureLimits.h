// What the picture decoders share: the size limit, the size a header claims,
// and the form of their error messages.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/base/Errors.h"

namespace vesmar {

// The largest picture Vesmar takes, in pixels: the decoders refuse a larger
// header before anything that size is allocated, and vesmar-render refuses a
// larger screen.
inline constexpr int64_t MaxPicturePixels = 100'000'000;

// Width and height as a picture's header gives them.
struct PictureSize {
  int Width = 0;
  int Height = 0;
  friend bool operator==(const PictureSize&, const PictureSize&) = default;
};

// "Cannot read the <kind> "<name>": <reason>". The decoders throw it.
DecodeError PictureDecodeError(std::string_view kind, std::string_view name,
                               std::string_view reason);

// Throws PictureDecodeError when a header's size has no pixels or more than
// MaxPicturePixels. Takes 64-bit sizes so that a caller never has to narrow
// a header field before it has been checked.
void CheckPictureSize(std::string_view kind, std::string_view name, int64_t width, int64_t height);

}  // namespace vesmar
