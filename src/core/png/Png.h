// PNG writing for headless output: the rows deflated with libdeflate, in
// PNG's chunks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/gfx/Bitmap.h"

namespace vesmar {

// An 8-bit RGB PNG of the bitmap. Throws WriteError for an empty bitmap or
// one too large for the encoder.
std::vector<uint8_t> EncodePng(const Bitmap& bitmap);
// Throws WriteError when the file cannot be written.
void SavePngFile(const Bitmap& bitmap, const std::string& path);

}  // namespace vesmar
