// The built-in resources of the Linux and headless programs, as the Host
// serves them.
#pragma once

#include <cstdint>
#include <vector>

namespace vesmar {

// The bytes of built-in picture `id`; throws Error for an unknown id.
std::vector<uint8_t> ReadEmbeddedResource(int id);

}  // namespace vesmar
