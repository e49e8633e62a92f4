#include "core/codecs/PictureLimits.h"

#include <string>

namespace vesmar {

DecodeError PictureDecodeError(std::string_view kind, std::string_view name,
                               std::string_view reason) {
  std::string message = "Cannot read the ";
  message += kind;
  message += " \"";
  message += name;
  message += "\": ";
  message += reason;
  return DecodeError(message);
}

void CheckPictureSize(std::string_view kind, std::string_view name, int64_t width, int64_t height) {
  const std::string size = std::to_string(width) + " x " + std::to_string(height);
  if (width <= 0 || height <= 0) {
    throw PictureDecodeError(kind, name, "the picture size " + size + " has no pixels");
  }
  // Both factors are below 2^32 for every header field we read, so the
  // product cannot overflow; larger values are refused first anyway.
  if (width > MaxPicturePixels || height > MaxPicturePixels || width * height > MaxPicturePixels) {
    throw PictureDecodeError(kind, name,
                             "the picture is " + size + " pixels, more than the " +
                                 std::to_string(MaxPicturePixels) + " pixels supported");
  }
}

}  // namespace vesmar
