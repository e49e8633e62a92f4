#include "core/codecs/ExifOrientation.h"

#include <cstring>

namespace vesmar {

namespace {

constexpr uint8_t kExifHeader[6] = {'E', 'x', 'i', 'f', 0, 0};
constexpr uint16_t kOrientationTag = 0x0112;
constexpr uint16_t kShortType = 3;
constexpr size_t kEntryBytes = 12;

// Reads numbers from the TIFF data in its byte order; every read is checked
// against the data's end.
class TiffReader {
 public:
  TiffReader(std::span<const uint8_t> tiff, bool bigEndian) : tiff_(tiff), big_(bigEndian) {}

  bool Fits(uint64_t at, uint64_t count) const {
    return at <= tiff_.size() && count <= tiff_.size() - at;
  }
  uint16_t U16(size_t at) const {
    const unsigned a = tiff_[at], b = tiff_[at + 1];
    return static_cast<uint16_t>(big_ ? (a << 8 | b) : (b << 8 | a));
  }
  uint32_t U32(size_t at) const {
    const uint32_t high = U16(at), low = U16(at + 2);
    return big_ ? (high << 16 | low) : (low << 16 | high);
  }

 private:
  std::span<const uint8_t> tiff_;
  bool big_;
};

}  // namespace

bool IsExifSegment(std::span<const uint8_t> segment) {
  return segment.size() >= sizeof kExifHeader &&
         std::memcmp(segment.data(), kExifHeader, sizeof kExifHeader) == 0;
}

Orientation ExifOrientation(std::span<const uint8_t> segment) {
  if (!IsExifSegment(segment)) return Orientation::Normal;
  const std::span<const uint8_t> tiff = segment.subspan(sizeof kExifHeader);
  if (tiff.size() < 8) return Orientation::Normal;
  bool bigEndian;
  if (tiff[0] == 'I' && tiff[1] == 'I') {
    bigEndian = false;
  } else if (tiff[0] == 'M' && tiff[1] == 'M') {
    bigEndian = true;
  } else {
    return Orientation::Normal;
  }
  const TiffReader r(tiff, bigEndian);
  if (r.U16(2) != 42) return Orientation::Normal;
  const uint32_t directory = r.U32(4);
  if (!r.Fits(directory, 2)) return Orientation::Normal;
  const uint16_t entries = r.U16(directory);
  // The entries that lie inside the data; a directory cut short keeps those.
  for (uint32_t n = 0; n < entries; ++n) {
    const uint64_t at = uint64_t{directory} + 2 + uint64_t{n} * kEntryBytes;
    if (!r.Fits(at, kEntryBytes)) break;
    const auto entry = static_cast<size_t>(at);
    if (r.U16(entry) != kOrientationTag) continue;
    // One SHORT lies in the first two bytes of the value field.
    if (r.U16(entry + 2) != kShortType || r.U32(entry + 4) < 1) return Orientation::Normal;
    const uint16_t value = r.U16(entry + 8);
    if (value < 1 || value > 8) return Orientation::Normal;
    return static_cast<Orientation>(value);
  }
  return Orientation::Normal;
}

}  // namespace vesmar
