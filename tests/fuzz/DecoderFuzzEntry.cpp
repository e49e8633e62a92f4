#include "DecoderFuzzEntry.h"

#include "core/base/Errors.h"
#include "core/codecs/Bmp.h"
#include "core/codecs/Jpeg.h"
#include "core/codecs/PngDecode.h"
#include "core/gfx/Orientation.h"

namespace vesmar::fuzzing {

namespace {

// A few bytes of RLE or a bare JPEG header can claim up to 100 megapixels,
// which decodes correctly but only slows the search down.
constexpr int64_t kMaxFuzzPixels = 4'000'000;

bool SmallEnough(PictureSize size) { return int64_t{size.Width} * size.Height <= kMaxFuzzPixels; }

}  // namespace

Decoded DecodeWithEachDecoder(std::span<const uint8_t> bytes) {
  Decoded decoded;
  try {
    if (SmallEnough(ProbeBmpSize(bytes, "fuzz.bmp"))) {
      DecodeBmp(bytes, "fuzz.bmp");
      decoded.Bmp = true;
    }
  } catch (const DecodeError&) {
  }
  try {
    if (SmallEnough(ProbeJpegSize(bytes, "fuzz.jpg"))) {
      // Turned as a file is, so that the EXIF block and the turn are tried too.
      MemoryReader reader(bytes);
      Orientation orientation = Orientation::Normal;
      Oriented(DecodeJpeg(reader, "fuzz.jpg", &orientation), orientation);
      decoded.Jpeg = true;
    }
  } catch (const DecodeError&) {
  }
  try {
    if (SmallEnough(ProbePngSize(bytes, "fuzz.png"))) {
      DecodePng(bytes, "fuzz.png");
      decoded.Png = true;
    }
  } catch (const DecodeError&) {
  }
  return decoded;
}

}  // namespace vesmar::fuzzing
