// The program's one random generator: the run-time library's 32-bit linear
// congruential generator. Each draw advances the state as
//   state := state * 134775813 + 1  (mod 2^32)
// and returns the high 32 bits of the 64-bit product of the new state and n.
// The program object owns one instance; tests build as many as they like.
#pragma once

#include <cstdint>
#include <span>

namespace vesmar {

class RandomGenerator {
 public:
  explicit RandomGenerator(uint32_t seed = 0) : state_(seed) {}

  // Seeds the state from the wall clock (the run-time's Randomize).
  void Randomize();
  void Seed(uint32_t seed) { state_ = seed; }
  uint32_t State() const { return state_; }

  // A value in 0..n-1; Random(0) is 0. A negative n also yields 0 (no
  // caller passes one; the range would otherwise be meaningless).
  int32_t Random(int32_t n) {
    state_ = state_ * Multiplier + 1u;
    return Scale(state_, n);
  }

  // The value Random(n) returns when the draw leaves the state `state`.
  static int32_t Scale(uint32_t state, int32_t n) {
    if (n <= 0) return 0;
    return static_cast<int32_t>((static_cast<uint64_t>(state) * static_cast<uint32_t>(n)) >> 32);
  }

  // The states that the next out.size() draws would leave, in order; the
  // generator ends at the last. The sequence of states does not depend on the
  // ranges drawn, so a hot loop can take its draws in blocks and Scale them.
  void NextStates(std::span<uint32_t> out);

 private:
  static constexpr uint32_t Multiplier = 134775813u;
  uint32_t state_;
};

}  // namespace vesmar
