#include "core/codecs/PictureDecoder.h"

#include <limits>
#include <utility>

#include "core/base/Errors.h"
#include "core/codecs/Bmp.h"
#include "core/codecs/Jpeg.h"
#include "core/codecs/PictureFile.h"
#include "core/codecs/PngDecode.h"

namespace vesmar {

namespace {

class Decoded final : public PictureDecoder {
 public:
  explicit Decoded(Bitmap picture)
      : picture_(std::move(picture)), size_{picture_.Width(), picture_.Height()} {}

  PictureSize Size() const override { return size_; }
  bool Step(Bitmap& target, int) override {
    if (!done_) target = std::move(picture_);
    done_ = true;
    return true;
  }
  int64_t RowsLeft() const override { return done_ ? 0 : 1; }

 private:
  Bitmap picture_;
  PictureSize size_;
  bool done_ = false;
};

}  // namespace

std::unique_ptr<PictureDecoder> DecodedPicture(Bitmap picture) {
  return std::make_unique<Decoded>(std::move(picture));
}

void DecodeWhole(PictureDecoder& decoder, Bitmap& target) {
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
