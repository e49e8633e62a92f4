// The orientation tag of a JPEG's EXIF block: an APP1 segment that begins
// "Exif\0\0", then a TIFF header (byte order "II" or "MM", the number 42,
// the offset of the first directory) and the first directory's entries. Tag
// 0x0112, a SHORT, says how the camera was held (1 to 8).
//
// The block is outside input and often damaged by editors; a picture is
// never refused for it. Anything absent, cut short, out of bounds or out of
// range gives Orientation::Normal, so the picture shows as stored.
#pragma once

#include <cstdint>
#include <span>

#include "core/gfx/Orientation.h"

namespace vesmar {

// `segment` is an APP1 segment's data, after its length field. True when it
// begins "Exif\0\0" (other APP1 segments hold XMP and the like).
bool IsExifSegment(std::span<const uint8_t> segment);

// The orientation the EXIF segment gives; Normal when it gives none.
Orientation ExifOrientation(std::span<const uint8_t> segment);

}  // namespace vesmar
