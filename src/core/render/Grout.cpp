#include "core/render/Grout.h"

#include <algorithm>
#include <cstring>

#include "core/gfx/DrawingHelpers.h"
#include "core/gfx/Raster.h"
#include "core/render/Program.h"

namespace vesmar {

namespace {

// The speckle stores, as whole words. For a bright lift f (32..95) and its
// half: the six bytes of the bright pixel and the half-bright pixel right of
// it; and the bytes of the half-bright pixel below followed by the blue byte
// of plain grout (the pixel right of it is still plain then).
class SpeckleWords {
 public:
  static constexpr int FirstLift = 32;
  static constexpr int Lifts = 64;

  SpeckleWords() {
    for (int i = 0; i < Lifts; ++i) {
      const int f = FirstLift + i;
      uint8_t pair[8] = {};
      PutLifted(pair, f);
      PutLifted(pair + 3, f / 2);
      std::memcpy(&pair_[i], pair, 8);
      uint8_t below[4] = {};
      PutLifted(below, f / 2);
      below[3] = static_cast<uint8_t>(BlueOf(GroutColour));
      std::memcpy(&below_[i], below, 4);
    }
  }
  uint64_t Pair(int f) const { return pair_[f - FirstLift]; }
  uint32_t Below(int f) const { return below_[f - FirstLift]; }

 private:
  // The grout colour lightened by `lift` in every channel, written as the
  // bytes of one pixel. No channel leaves 0..255 for the lifts used.
  static void PutLifted(uint8_t* p, int lift) {
    p[0] = static_cast<uint8_t>(BlueOf(GroutColour) + lift);
    p[1] = static_cast<uint8_t>(GreenOf(GroutColour) + lift);
    p[2] = static_cast<uint8_t>(RedOf(GroutColour) + lift);
  }

  uint64_t pair_[Lifts];
  uint32_t below_[Lifts];
};

const SpeckleWords& Words() {
  static const SpeckleWords words;  // constant tables, made once
  return words;
}

// The generator's step taken k times at once: state * Jump<k>::mul + add.
template <int K>
struct Jump {
  static constexpr uint32_t Multiplier = 134775813u;
  static constexpr uint32_t mul = Jump<K - 1>::mul * Multiplier;
  static constexpr uint32_t add = Jump<K - 1>::add * Multiplier + 1u;
  static uint32_t From(uint32_t state) { return state * mul + add; }
};
template <>
struct Jump<0> {
  static constexpr uint32_t mul = 1;
  static constexpr uint32_t add = 0;
};

// One row pair's speckles from x = from while x < end: each takes Random(64)
// for its lift, then Random(3) for the step to the next. Returns the state
// after the row's last draw. Four speckles' states are jumped to from the
// same start, so that their multiplies do not wait on one another.
template <bool Write>
uint32_t SpeckleRow(uint32_t state, int from, int end, uint8_t* row, uint8_t* below) {
  const SpeckleWords& words = Words();
  int x = from;
  // Lays the speckle at x with the lift drawn as `lift`, then steps by the
  // draw left as `step`; false once the row is done.
  const auto speckle = [&](uint32_t lift, uint32_t step) {
    if constexpr (Write) {
      const int f = RandomGenerator::Scale(lift, 64) + 32;
      // Six bytes as a word and a half-word, straight from the register.
      const uint64_t pair = words.Pair(f);
      const uint32_t low = static_cast<uint32_t>(pair);
      const uint16_t high = static_cast<uint16_t>(pair >> 32);
      uint8_t* p = row + 3 * static_cast<size_t>(x);
      std::memcpy(p, &low, 4);
      std::memcpy(p + 4, &high, 2);
      const uint32_t under = words.Below(f);
      std::memcpy(below + 3 * static_cast<size_t>(x), &under, 4);
    }
    x += RandomGenerator::Scale(step, 3) + 2;
    return x < end;
  };
  if (x >= end) return state;
  for (;;) {
    const uint32_t s = state;
    const uint32_t b0 = Jump<2>::From(s), b1 = Jump<4>::From(s);
    const uint32_t b2 = Jump<6>::From(s), b3 = Jump<8>::From(s);
    uint32_t a0 = 0, a1 = 0, a2 = 0, a3 = 0;
    if constexpr (Write) {
      a0 = Jump<1>::From(s), a1 = Jump<3>::From(s), a2 = Jump<5>::From(s), a3 = Jump<7>::From(s);
    }
    if (!speckle(a0, b0)) return b0;
    if (!speckle(a1, b1)) return b1;
    if (!speckle(a2, b2)) return b2;
    if (!speckle(a3, b3)) return b3;
    state = b3;
  }
}

// Whether the canvas has room for speckles and the row below them.
bool Speckled(int width, int height, int margin) { return margin >= 1 && width > 0 && height > 0; }

}  // namespace

GroutGrower::GroutGrower(Bitmap& workCanvas, int margin, uint32_t state)
    : canvas_(workCanvas),
      width_(workCanvas.Width()),
      height_(workCanvas.Height()),
      margin_(margin),
      state_(state) {}

bool GroutGrower::Unchanged() const {
  return canvas_.Width() == width_ && canvas_.Height() == height_;
}

int GroutGrower::RowsLeft() const { return Unchanged() ? height_ - row_ : 0; }

bool GroutGrower::Grow(int rows) {
  if (!Unchanged()) return true;
  const int W = width_;
  const int H = height_;
  const int M = margin_;
  if (row_ >= H) return true;
  if (!Speckled(W, H, M)) {
    FillBitmap(canvas_, GroutColour);
    row_ = H;
    return true;
  }
  // Row 0 lies in the margin and is never speckled: it is the plain row the
  // others are copied from. Each row is made plain just before the speckles
  // of the row above reach it, so the canvas is written once while it is in
  // the cache, in the same order of writes as plain first, speckles after.
  if (row_ == 0) raster::FillRect(canvas_, Rect{0, 0, W, 1}, GroutColour);
  const uint8_t* plain = canvas_.ScanLine(0);
  const size_t rowBytes = canvas_.RowBytes();
  const int last = H - M - 1;  // the last row that starts a speckle pair
  const int stop = static_cast<int>(std::min<int64_t>(H, static_cast<int64_t>(row_) + rows));
  for (; row_ < stop; ++row_) {
    const int y = row_;
    if (y == 0) continue;
    if (y <= M || y > last + 1) {
      // Above the speckles, or below the row under the last pair.
      std::memcpy(canvas_.ScanLine(y), plain, rowBytes);
      continue;
    }
    // Row y is the lower row of pair y - 1: plain, then that pair's speckles.
    uint8_t* below = canvas_.ScanLine(y);
    std::memcpy(below, plain, rowBytes);
    state_ = SpeckleRow<true>(state_, M, W - 1 - M, canvas_.ScanLine(y - 1), below);
  }
  if (row_ < H) return false;
  canvas_.MarkChanged(canvas_.Bounds());
  return true;
}

uint32_t GroutDrawsEnd(int width, int height, int margin, uint32_t state) {
  if (!Speckled(width, height, margin)) return state;
  for (int y = margin; y <= height - margin - 1; ++y) {
    state = SpeckleRow<false>(state, margin, width - 1 - margin, nullptr, nullptr);
  }
  return state;
}

void GrowGrout(Bitmap& workCanvas, int margin, RandomGenerator& random) {
  GroutGrower grower(workCanvas, margin, random.State());
  grower.Grow(workCanvas.Height());
  random.Seed(grower.State());
}

}  // namespace vesmar
