#include "core/base/Random.h"

#include <chrono>

namespace vesmar {

void RandomGenerator::Randomize() {
  // Milliseconds since the epoch, folded to 32 bits: different each start.
  auto now = std::chrono::system_clock::now().time_since_epoch();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
  state_ = static_cast<uint32_t>(ms) ^ static_cast<uint32_t>(static_cast<uint64_t>(ms) >> 32);
}

}  // namespace vesmar
