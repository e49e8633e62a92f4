// libFuzzer entry point: every input goes to each picture decoder (see
// DecoderFuzzEntry.h for what counts as a finding).
#include <cstddef>
#include <cstdint>
#include <span>

#include "DecoderFuzzEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vesmar::fuzzing::DecodeWithEachDecoder(std::span<const uint8_t>(data, size));
  return 0;
}
