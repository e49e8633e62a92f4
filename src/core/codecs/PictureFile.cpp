#include "core/codecs/PictureFile.h"

#include "core/base/Errors.h"
#include "core/base/Strings.h"
#include "core/codecs/Bmp.h"
#include "core/codecs/Jpeg.h"
#include "core/codecs/PngDecode.h"

namespace vesmar {

PictureFileType PictureFileTypeOf(std::string_view path) {
  const std::string ext = UpperCase(ExtractFileExt(path));
  if (ext == ".BMP") return PictureFileType::Bmp;
  if (ext == ".JPG" || ext == ".JPEG") return PictureFileType::Jpeg;
  if (ext == ".PNG") return PictureFileType::Png;
  return PictureFileType::Other;
}

Bitmap LoadPictureFile(const std::string& path) {
  switch (PictureFileTypeOf(path)) {
    case PictureFileType::Bmp: return LoadBmpFile(path);
    case PictureFileType::Jpeg: return LoadJpegFile(path);
    case PictureFileType::Png: return LoadPngFile(path);
    case PictureFileType::Other: break;
  }
  throw DecodeError("Cannot show " + path +
                    ": only bitmaps (.bmp), JPEG pictures (.jpg, .jpeg) and PNG pictures (.png) "
                    "can be shown");
}

}  // namespace vesmar
