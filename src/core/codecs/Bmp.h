// Windows bitmap files. Reading takes what such files hold in practice (1, 4,
// 8, 16, 24 and 32 bits per pixel; BI_RGB, BI_BITFIELDS, RLE4, RLE8;
// bottom-up and top-down rows; the OS/2 header) and checks every header field
// against the data. Writing makes 24-bit uncompressed files, rows padded to
// four bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/gfx/Bitmap.h"

namespace vesmar {

// Throws DecodeError naming `name` for anything malformed.
Bitmap DecodeBmp(std::span<const uint8_t> bytes, std::string_view name);
Bitmap LoadBmpFile(const std::string& path);

std::vector<uint8_t> EncodeBmp(const Bitmap& bitmap);
// Throws WriteError when the file cannot be written.
void SaveBmpFile(const Bitmap& bitmap, const std::string& path);

}  // namespace vesmar
