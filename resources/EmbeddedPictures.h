// The five built-in pictures compiled into the Linux and headless programs
// (the Windows build carries the same files as RCDATA resources 1 to 5).
#pragma once

#include <cstdint>
#include <span>

namespace vesmar {

// The JPEG bytes of built-in picture `id` (1..5); empty for any other id.
std::span<const uint8_t> EmbeddedPicture(int id);

}  // namespace vesmar
