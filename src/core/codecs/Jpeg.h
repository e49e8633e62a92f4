// JPEG decoding through libjpeg (libjpeg-turbo), at full size to 24-bit
// colour. Decoding from memory is the primitive; the file form is a wrapper.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/gfx/Bitmap.h"

namespace vesmar {

// Pictures above this many pixels are refused before anything that size is
// allocated.
inline constexpr int64_t MaxPicturePixels = 100'000'000;

// Decodes baseline or progressive JPEG; greyscale and CMYK become colour.
// `name` (usually the file name) appears in error messages. Throws
// DecodeError carrying the decoder's message. Warnings on a damaged but
// decodable stream do not fail.
Bitmap DecodeJpeg(std::span<const uint8_t> bytes, std::string_view name);
Bitmap LoadJpegFile(const std::string& path);

// Baseline JPEG of the bitmap, for our own tools and tests.
std::vector<uint8_t> EncodeJpeg(const Bitmap& bitmap, int quality);

}  // namespace vesmar
