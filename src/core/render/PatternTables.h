// Values the circle and wave patterns take again and again: sines and cosines
// of whole half-degrees and of the angles between them, and the sine of the
// wave at whole x. Each is computed by the same expression as before, once,
// the first time it is asked for, so every rounding that follows is the same.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/base/Rounding.h"

namespace vesmar {

// Values of one expression at the whole numbers 0, 1, 2, ..., each computed
// the first time it is asked for; a negative argument is computed every time.
class WholeNumberMemo {
 public:
  template <typename F>
  Real At(int32_t k, F&& compute) {
    if (k < 0) return compute(k);
    const auto i = static_cast<size_t>(k);
    if (i >= known_.size()) {
      known_.resize(i + 1, false);
      values_.resize(i + 1);
    }
    if (!known_[i]) {
      values_[i] = compute(k);
      known_[i] = true;
    }
    return values_[i];
  }
  void Clear() {
    known_.clear();
    values_.clear();
  }

 private:
  std::vector<Real> values_;
  std::vector<bool> known_;
};

class PatternTables {
 public:
  // sin and cos of `angle` half-degrees.
  Real SinHalfDegrees(int32_t angle) {
    return halfSin_.At(angle, [](int32_t k) { return std::sin(HalfDegrees(k)); });
  }
  Real CosHalfDegrees(int32_t angle) {
    return halfCos_.At(angle, [](int32_t k) { return std::cos(HalfDegrees(k)); });
  }
  // sin and cos of the angle halfway between two angles in half-degrees
  // whose sum is `sum`.
  Real SinBetween(int32_t sum) {
    return midSin_.At(sum, [](int32_t k) { return std::sin(Between(k)); });
  }
  Real CosBetween(int32_t sum) {
    return midCos_.At(sum, [](int32_t k) { return std::cos(Between(k)); });
  }
  // sin(x / period), for the wave of that period.
  Real WaveSin(int32_t x, int32_t period) {
    if (period != wavePeriod_) {
      waveSin_.Clear();
      wavePeriod_ = period;
    }
    return waveSin_.At(x, [period](int32_t k) {
      return std::sin(static_cast<Real>(k) / static_cast<Real>(period));
    });
  }

 private:
  static Real HalfDegrees(int32_t angle) { return static_cast<Real>(angle) * Pi / 360.0L; }
  static Real Between(int32_t sum) { return static_cast<Real>(sum) * Pi / 720.0L; }

  WholeNumberMemo halfSin_, halfCos_, midSin_, midCos_, waveSin_;
  int32_t wavePeriod_ = 0;
};

}  // namespace vesmar
