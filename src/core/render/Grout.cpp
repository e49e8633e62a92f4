#include "core/render/Grout.h"

#include <algorithm>
#include <array>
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

// The generator's step taken k times at once: state * Mul[k] + Add[k].
constexpr uint32_t kMultiplier = 134775813u;
constexpr int kLanes = 4;  // speckles whose draws are worked out side by side

struct Jumps {
  std::array<uint32_t, 2 * kLanes + 1> mul{};
  std::array<uint32_t, 2 * kLanes + 1> add{};
  constexpr Jumps() {
    mul[0] = 1;
    add[0] = 0;
    for (int k = 1; k <= 2 * kLanes; ++k) {
      mul[k] = mul[k - 1] * kMultiplier;
      add[k] = add[k - 1] * kMultiplier + 1u;
    }
  }
};
constexpr Jumps kJumps;

// One row pair's speckles from x = from while x < end: each takes Random(64)
// for its lift, then Random(3) for the step to the next. Returns the state
// after the row's last draw. The states of kLanes speckles are jumped to
// from the same start, so their multiplies do not wait on each other.
template <bool Write>
uint32_t SpeckleRow(uint32_t state, int from, int end, uint8_t* row, uint8_t* below) {
  const SpeckleWords& words = Words();
  int x = from;
  while (x < end) {
    uint32_t lift[kLanes];
    uint32_t step[kLanes];
    for (int j = 0; j < kLanes; ++j) {
      if constexpr (Write) lift[j] = state * kJumps.mul[2 * j + 1] + kJumps.add[2 * j + 1];
      step[j] = state * kJumps.mul[2 * j + 2] + kJumps.add[2 * j + 2];
    }
    for (int j = 0; j < kLanes; ++j) {
      if constexpr (Write) {
        const int f = RandomGenerator::Scale(lift[j], 64) + 32;
        const uint64_t pair = words.Pair(f);
        std::memcpy(row + 3 * static_cast<size_t>(x), &pair, 6);
        const uint32_t under = words.Below(f);
        std::memcpy(below + 3 * static_cast<size_t>(x), &under, 4);
      }
      x += RandomGenerator::Scale(step[j], 3) + 2;
      if (x >= end) return step[j];
    }
    state = step[kLanes - 1];
  }
  return state;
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
