#include "core/base/Random.h"

#include <chrono>

namespace vesmar {

void RandomGenerator::Randomize() {
  // Milliseconds since the epoch, folded to 32 bits: different each start.
  auto now = std::chrono::system_clock::now().time_since_epoch();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
  state_ = static_cast<uint32_t>(ms) ^ static_cast<uint32_t>(static_cast<uint64_t>(ms) >> 32);
}

void RandomGenerator::NextStates(std::span<uint32_t> out) {
  // Eight interleaved sequences, each stepping eight draws at a time:
  // independent multiplies the compiler can put side by side.
  constexpr size_t Lanes = 8;
  uint32_t jumpMul = 1;
  uint32_t jumpAdd = 0;
  for (size_t k = 0; k < Lanes; ++k) {
    jumpMul *= Multiplier;
    jumpAdd = jumpAdd * Multiplier + 1u;
  }
  const size_t head = out.size() < Lanes ? out.size() : Lanes;
  for (size_t k = 0; k < head; ++k) {
    state_ = state_ * Multiplier + 1u;
    out[k] = state_;
  }
  for (size_t k = Lanes; k < out.size(); ++k) out[k] = out[k - Lanes] * jumpMul + jumpAdd;
  if (!out.empty()) state_ = out.back();
}

}  // namespace vesmar
