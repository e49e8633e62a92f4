// PNG writing for headless output: the rows deflated with libdeflate, in
// PNG's chunks.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/pixels/Bitmap.h"

namespace vesmar {

// An 8-bit RGB PNG of the bitmap. Throws WriteError for an empty bitmap or
// one too large for the encoder.
std::vector<uint8_t> EncodePng(const Bitmap& bitmap);
// An 8-bit RGBA PNG: `alpha` holds each pixel's opacity, row by row from the
// top. Throws WriteError as above, and for an alpha of another size.
std::vector<uint8_t> EncodePng(const Bitmap& bitmap, std::span<const uint8_t> alpha);
// Throws WriteError when the file cannot be written.
void SavePngFile(const Bitmap& bitmap, const std::string& path);

}  // namespace vesmar
