#include "core/codecs/PictureFile.h"

#include "core/base/Errors.h"
#include "core/base/Strings.h"
#include "core/codecs/Bmp.h"
#include "core/codecs/Jpeg.h"

namespace vesmar {

PictureFileType PictureFileTypeOf(std::string_view path) {
  const std::string ext = UpperCase(ExtractFileExt(path));
  if (ext == ".BMP") return PictureFileType::Bmp;
  if (ext == ".JPG" || ext == ".JPEG") return PictureFileType::Jpeg;
  return PictureFileType::Other;
}

Bitmap LoadPictureFile(const std::string& path) {
  switch (PictureFileTypeOf(path)) {
    case PictureFileType::Bmp: return LoadBmpFile(path);
    case PictureFileType::Jpeg: return LoadJpegFile(path);
    case PictureFileType::Other: break;
  }
  throw DecodeError("Cannot show " + path +
                    ": only bitmaps (.bmp) and JPEG pictures (.jpg, .jpeg) can be shown");
}

}  // namespace vesmar
