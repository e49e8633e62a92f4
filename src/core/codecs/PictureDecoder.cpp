/*
 * Chooses an opener by the path's extension and drives a decoder through repeated steps to its
 * end.
 */
#include "core/codecs/PictureDecoder.h"

#include <limits>

#include "core/base/Errors.h"
#include "core/codecs/Bmp.h"
#include "core/codecs/Jpeg.h"
#include "core/codecs/PictureFile.h"
#include "core/codecs/PngDecode.h"

namespace vesmar {

void DecodeWhole(PictureDecoder& decoder, Bitmap& target) {
  // Even this largest request may not finish in one step, so only a true result ends the loop.
  while (!decoder.Step(target, std::numeric_limits<int>::max())) {
  }
}

std::unique_ptr<PictureDecoder> OpenPictureFile(const std::string& path) {
  switch (PictureFileTypeOf(path)) {
    case PictureFileType::Jpeg: return OpenJpegFile(path);
    case PictureFileType::Bmp: return OpenBmpFile(path);
    case PictureFileType::Png: return OpenPngFile(path);
    case PictureFileType::Other: break;
  }
  throw UnknownPictureType(path);
}

}  // namespace vesmar
