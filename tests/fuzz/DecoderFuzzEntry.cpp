#include "DecoderFuzzEntry.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/base/Errors.h"
#include "core/codecs/Bmp.h"
#include "core/codecs/Jpeg.h"
#include "core/codecs/PictureDecoder.h"
#include "core/codecs/PngDecode.h"
#include "core/gfx/Orientation.h"

namespace vesmar::fuzzing {

namespace {

// A few bytes of RLE or a bare JPEG header can claim up to 100 megapixels,
// which decodes correctly but only slows the search down.
constexpr int64_t kMaxFuzzPixels = 4'000'000;

// Rows a step for the stepped decode: few, and prime, so that steps end
// inside RLE rows, interlace periods and JPEG's blocks of rows.
constexpr int kRowsPerStep = 7;

bool SmallEnough(PictureSize size) { return int64_t{size.Width} * size.Height <= kMaxFuzzPixels; }

// What a decode gave: the picture, or the message of its DecodeError.
struct Outcome {
  Bitmap picture;
  std::string error;
};

template <class Decode>
Outcome OutcomeOf(Decode&& decode) {
  Outcome outcome;
  try {
    outcome.picture = decode();
  } catch (const DecodeError& e) {
    outcome.error = e.what();
  }
  return outcome;
}

Bitmap InSteps(PictureDecoder& decoder) {
  Bitmap picture;
  while (!decoder.Step(picture, kRowsPerStep)) {
  }
  return picture;
}

bool SameOutcome(const Outcome& a, const Outcome& b) {
  if (a.error != b.error) return false;
  if (!a.error.empty()) return true;
  const Bitmap& p = a.picture;
  const Bitmap& q = b.picture;
  return p.Width() == q.Width() && p.Height() == q.Height() &&
         (p.Height() == 0 || std::memcmp(p.ScanLine(0), q.ScanLine(0),
                                         p.RowBytes() * static_cast<size_t>(p.Height())) == 0);
}

// Decoding in steps must give what decoding whole gives, pixel for pixel or
// error for error; anything else is a finding. True when it decoded.
bool DecodesAlikeInSteps(const Outcome& whole, const Outcome& stepped) {
  if (!SameOutcome(whole, stepped)) std::abort();
  return whole.error.empty();
}

}  // namespace

Decoded DecodeWithEachDecoder(std::span<const uint8_t> bytes) {
  Decoded decoded;
  try {
    if (SmallEnough(ProbeBmpSize(bytes, "fuzz.bmp"))) {
      MemoryReader reader(bytes);
      decoded.Bmp =
          DecodesAlikeInSteps(OutcomeOf([&] { return DecodeBmp(bytes, "fuzz.bmp"); }),
                              OutcomeOf([&] { return InSteps(*OpenBmp(reader, "fuzz.bmp")); }));
    }
  } catch (const DecodeError&) {
  }
  try {
    if (SmallEnough(ProbeJpegSize(bytes, "fuzz.jpg"))) {
      MemoryReader reader(bytes);
      Orientation orientation = Orientation::Normal;
      const Outcome whole = OutcomeOf([&] { return DecodeJpeg(reader, "fuzz.jpg", &orientation); });
      decoded.Jpeg = DecodesAlikeInSteps(
          whole, OutcomeOf([&] {
            return InSteps(*OpenJpeg(std::vector<uint8_t>(bytes.begin(), bytes.end()), "fuzz.jpg"));
          }));
      // Turned as a file is, so that the EXIF block and the turn are tried too.
      if (decoded.Jpeg) Oriented(whole.picture, orientation);
    }
  } catch (const DecodeError&) {
  }
  try {
    if (SmallEnough(ProbePngSize(bytes, "fuzz.png"))) {
      MemoryReader reader(bytes);
      decoded.Png =
          DecodesAlikeInSteps(OutcomeOf([&] { return DecodePng(bytes, "fuzz.png"); }),
                              OutcomeOf([&] { return InSteps(*OpenPng(reader, "fuzz.png")); }));
    }
  } catch (const DecodeError&) {
  }
  return decoded;
}

}  // namespace vesmar::fuzzing
