// libFuzzer entry point: every input goes to both picture decoders. Any
// outcome but a picture or DecodeError (a crash, a sanitizer report, another
// exception) is a finding.
#include <cstddef>
#include <cstdint>
#include <span>

#include "core/base/Errors.h"
#include "core/codecs/Bmp.h"
#include "core/codecs/Jpeg.h"

namespace {

// A few bytes of RLE or a bare JPEG header can claim up to 100 megapixels,
// which decodes correctly but only slows the search down.
constexpr int64_t kMaxFuzzPixels = 4'000'000;

bool SmallEnough(vesmar::PictureSize size) {
  return int64_t{size.Width} * size.Height <= kMaxFuzzPixels;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  try {
    if (SmallEnough(vesmar::ProbeBmpSize(bytes, "fuzz.bmp"))) vesmar::DecodeBmp(bytes, "fuzz.bmp");
  } catch (const vesmar::DecodeError&) {
  }
  try {
    if (SmallEnough(vesmar::ProbeJpegSize(bytes, "fuzz.jpg"))) {
      vesmar::DecodeJpeg(bytes, "fuzz.jpg");
    }
  } catch (const vesmar::DecodeError&) {
  }
  return 0;
}
