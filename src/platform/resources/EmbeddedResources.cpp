/*
 * Copies a built-in picture's bytes into a vector the caller owns, taking an empty span to mean an
 * unknown id.
 */
#include "platform/resources/EmbeddedResources.h"

#include <span>
#include <string>

#include "EmbeddedPictures.h"
#include "core/base/Errors.h"

namespace vesmar {

std::vector<uint8_t> ReadEmbeddedResource(int id) {
  const std::span<const uint8_t> bytes = EmbeddedPicture(id);
  if (bytes.empty()) throw Error("There is no built-in picture " + std::to_string(id) + ".");
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

}  // namespace vesmar
