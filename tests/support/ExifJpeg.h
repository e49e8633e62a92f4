// JPEG streams with EXIF blocks, for the tests of turned pictures.
#pragma once

#include <cstdint>
#include <vector>

namespace vesmar::testing {

// `jpeg` with the APP1 segments right after its start marker.
inline std::vector<uint8_t> WithApp1(const std::vector<uint8_t>& jpeg,
                                     const std::vector<std::vector<uint8_t>>& segments) {
  std::vector<uint8_t> out;
  out.insert(out.end(), jpeg.begin(), jpeg.begin() + 2);
  for (const std::vector<uint8_t>& s : segments) {
    const size_t length = s.size() + 2;
    const uint8_t marker[4] = {0xFF, 0xE1, static_cast<uint8_t>(length >> 8),
                               static_cast<uint8_t>(length)};
    out.insert(out.end(), marker, marker + sizeof marker);
    out.insert(out.end(), s.begin(), s.end());
  }
  out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
  return out;
}

// `jpeg` with an EXIF block (little-endian, one directory entry) whose
// orientation tag is `value`.
inline std::vector<uint8_t> WithOrientation(const std::vector<uint8_t>& jpeg, uint8_t value) {
  const std::vector<uint8_t> exif = {'E', 'x', 'i',   'f', 0, 0,    'I', 'I', 42, 0, 8,
                                     0,   0,   0,     1,   0, 0x12, 1,   3,   0,  1, 0,
                                     0,   0,   value, 0,   0, 0,    0,   0,   0,  0};
  return WithApp1(jpeg, {exif});
}

}  // namespace vesmar::testing
