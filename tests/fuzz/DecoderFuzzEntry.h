// What the decoder fuzz target does with one input, shared with the test that
// replays the seeds so that both run the same code: each picture decoder tries
// the bytes, whole and a few rows a step, and a DecodeError is an answer like
// a picture. Anything else (a crash, a sanitizer report, another exception,
// a stepped decode whose picture or error is not the whole one's) is a
// finding.
#pragma once

#include <cstdint>
#include <span>

namespace vesmar::fuzzing {

// Which decoders turned the bytes into a picture.
struct Decoded {
  bool Bmp = false;
  bool Jpeg = false;
  bool Png = false;
};

Decoded DecodeWithEachDecoder(std::span<const uint8_t> bytes);

}  // namespace vesmar::fuzzing
