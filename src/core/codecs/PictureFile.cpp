/*
 * Maps a path's extension to a picture type and decodes the file through the matching opener; its
 * contents play no part in that choice.
 */
#include "core/codecs/PictureFile.h"

#include "core/base/Strings.h"
#include "core/codecs/PictureDecoder.h"

namespace vesmar {

PictureFileType PictureFileTypeOf(std::string_view path) {
  // Upper-casing makes "a.JpEg" compare as ".JPEG", dot included.
  const std::string ext = UpperCase(ExtractFileExt(path));
  if (ext == ".BMP") return PictureFileType::Bmp;
  if (ext == ".JPG" || ext == ".JPEG") return PictureFileType::Jpeg;
  if (ext == ".PNG") return PictureFileType::Png;
  return PictureFileType::Other;
}

DecodeError UnknownPictureType(std::string_view path) {
  return DecodeError("Cannot show " + std::string(path) +
                     ": only bitmaps (.bmp), JPEG pictures (.jpg, .jpeg) and PNG pictures (.png) "
                     "can be shown");
}

Bitmap LoadPictureFile(const std::string& path) {
  Bitmap picture;
  // The temporary decoder lives until this statement ends, so it outlasts every step.
  DecodeWhole(*OpenPictureFile(path), picture);
  return picture;
}

}  // namespace vesmar
