#include "core/render/GroutKernels.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define VESMAR_GROUT_X86 1
#endif

#include "core/base/Random.h"
#include "core/render/Program.h"

namespace vesmar {

namespace {

constexpr int FirstLift = 32;
constexpr int FirstStep = 2;
constexpr GeneratorJump OneStep = GeneratorJump::Times(1);

uint32_t LayPortable(uint32_t state, int from, int end, uint8_t* lifts) {
  if (from >= end) return state;
  const bool write = lifts != nullptr;
  if (write) std::memset(lifts + from, 0, static_cast<size_t>(end + 1 - from));
  for (int x = from; x < end;) {
    state = OneStep.From(state);
    const int f = RandomGenerator::Scale(state, 64) + FirstLift;
    state = OneStep.From(state);
    if (write) {
      lifts[x] = static_cast<uint8_t>(f | GroutKernels::Bright);
      lifts[x + 1] = static_cast<uint8_t>(f / 2);
    }
    x += RandomGenerator::Scale(state, 3) + FirstStep;
  }
  return state;
}

void PaintPortable(const uint8_t* lifts, const uint8_t* above, int width, uint8_t* row) {
  const auto blue = static_cast<uint8_t>(BlueOf(GroutColour));
  const auto green = static_cast<uint8_t>(GreenOf(GroutColour));
  const auto red = static_cast<uint8_t>(RedOf(GroutColour));
  for (int x = 0; x < width; ++x, row += 3) {
    const uint8_t below = (above[x] & GroutKernels::Bright) != 0 ? above[x + 1] : 0;
    const uint8_t lift = lifts[x] != 0 ? lifts[x] & ~GroutKernels::Bright : below;
    row[0] = static_cast<uint8_t>(blue + lift);
    row[1] = static_cast<uint8_t>(green + lift);
    row[2] = static_cast<uint8_t>(red + lift);
  }
}

#ifdef VESMAR_GROUT_X86

// The vector form draws eight speckles a vector, two groups of four (a
// vector half each). A group is laid with one byte shuffle a row, by the
// table entry of its pattern of steps.
constexpr int Lanes = 8;
constexpr int Chunk = 64;  // speckles drawn from one state; those past a row's end are drawn again
constexpr int GroupSize = 4;
// A group's steps as two bits a speckle: whether it steps past 2 (bits 0-3)
// and past 3 (bits 4-7), the first speckle the lowest bit.
constexpr int Patterns = 256;

// The state jumps from a chunk's start to its speckles' lift and step draws;
// the step draws with the top bit flipped, ready for a signed comparison.
struct ChunkJumps {
  alignas(32) uint32_t liftMul[Chunk];
  alignas(32) uint32_t liftAdd[Chunk];
  alignas(32) uint32_t stepMul[Chunk];
  alignas(32) uint32_t stepAdd[Chunk];

  ChunkJumps() {
    for (int n = 0; n < Chunk; ++n) {
      const GeneratorJump lift = GeneratorJump::Times(2 * n + 1);
      const GeneratorJump step = GeneratorJump::Times(2 * n + 2);
      liftMul[n] = lift.mul, liftAdd[n] = lift.add;
      stepMul[n] = step.mul, stepAdd[n] = step.add ^ 0x80000000u;
    }
  }
};

// For each pattern of four steps: the shuffle that picks a group's lifts out
// of its four words, and how far the group has stepped after each speckle.
struct GroupTables {
  alignas(16) uint8_t lifts[Patterns][16];
  uint8_t reach[Patterns][GroupSize];

  GroupTables() {
    constexpr uint8_t Zero = 0x80;  // a shuffle index that gives 0
    for (int p = 0; p < Patterns; ++p) {
      std::memset(lifts[p], Zero, 16);
      int at = 0;
      for (int k = 0; k < GroupSize; ++k) {
        const auto word = static_cast<uint8_t>(4 * k);
        lifts[p][at] = word;          // f, marked bright
        lifts[p][at + 1] = word + 1;  // f / 2
        at += FirstStep + (p >> k & 1) + (p >> (k + 4) & 1);
        reach[p][k] = static_cast<uint8_t>(at);
      }
    }
  }
  int Span(int pattern) const { return reach[pattern][GroupSize - 1]; }
};

const ChunkJumps& Jumps() {
  static const ChunkJumps jumps;  // constant tables, made once
  return jumps;
}

const GroupTables& Groups() {
  static const GroupTables groups;  // constant tables, made once
  return groups;
}

template <class T>
__attribute__((target("avx2"))) inline __m256i Load(const T* p) {
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(p));
}

// Speckles n..n+7 of the chunk drawn from the state `s` (in every lane):
// their words, f marked bright in byte 0 and f / 2 in byte 1, and the step
// patterns of the two groups of four.
struct Eight {
  __m256i words;
  int patterns[2];
};

__attribute__((target("avx2"))) inline Eight DrawEight(__m256i s, const ChunkJumps& j, int n) {
  // Random(3) is 1 from a state of 0x55555556 and 2 from 0xAAAAAAAB: two
  // unsigned comparisons, made signed by the flipped top bit.
  const __m256i one = _mm256_set1_epi32(static_cast<int>(0x55555555u ^ 0x80000000u));
  const __m256i two = _mm256_set1_epi32(static_cast<int>(0xAAAAAAAAu ^ 0x80000000u));
  const __m256i liftBase =
      _mm256_set1_epi32((FirstLift | GroutKernels::Bright) | (FirstLift / 2) << 8);
  const __m256i lift =
      _mm256_add_epi32(_mm256_mullo_epi32(s, Load(j.liftMul + n)), Load(j.liftAdd + n));
  const __m256i step =
      _mm256_add_epi32(_mm256_mullo_epi32(s, Load(j.stepMul + n)), Load(j.stepAdd + n));
  const __m256i past2 = _mm256_cmpgt_epi32(step, one);
  const __m256i past3 = _mm256_cmpgt_epi32(step, two);
  // Each group's two masks side by side, one bit a speckle.
  const int first =
      _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_permute2x128_si256(past2, past3, 0x20)));
  const int second =
      _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_permute2x128_si256(past2, past3, 0x31)));
  // f - 32 is the top six bits of the state, (f - 32) / 2 the top five.
  const __m256i words =
      _mm256_add_epi32(_mm256_or_si256(_mm256_srli_epi32(lift, 26),
                                       _mm256_slli_epi32(_mm256_srli_epi32(lift, 27), 8)),
                       liftBase);
  return {words, {first, second}};
}

template <bool Write>
__attribute__((target("avx2"))) uint32_t LayGroups(uint32_t state, int from, int end,
                                                   uint8_t* lifts) {
  const ChunkJumps& jumps = Jumps();
  const GroupTables& groups = Groups();
  constexpr GeneratorJump chunkJump = GeneratorJump::Times(2 * Chunk);
  int x = from;
  for (;; state = chunkJump.From(state)) {
    const __m256i s = _mm256_set1_epi32(static_cast<int>(state));
    for (int n = 0; n < Chunk; n += Lanes) {
      const Eight eight = DrawEight(s, jumps, n);
      for (int half = 0; half < 2; ++half) {
        const __m128i four = half == 0 ? _mm256_castsi256_si128(eight.words)
                                       : _mm256_extracti128_si256(eight.words, 1);
        const int pattern = eight.patterns[half];
        if constexpr (Write) {
          // Each group's zeros past its span are covered by the next group.
          const auto* pick = reinterpret_cast<const __m128i*>(groups.lifts[pattern]);
          _mm_storeu_si128(reinterpret_cast<__m128i*>(lifts + x), _mm_shuffle_epi8(four, *pick));
        }
        const int span = groups.Span(pattern);
        if (x + span >= end) {
          // The row ends in this group: at its first speckle that steps to end.
          int k = 0;
          while (x + groups.reach[pattern][k] < end) ++k;
          x += groups.reach[pattern][k];
          if constexpr (Write) {
            // Clear what the group's speckles past the row's last laid.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(lifts + x), _mm_setzero_si128());
          }
          const int taken = n + half * GroupSize + k + 1;
          return GeneratorJump::Times(2u * static_cast<uint32_t>(taken)).From(state);
        }
        x += span;
      }
    }
  }
}

uint32_t LayAvx2(uint32_t state, int from, int end, uint8_t* lifts) {
  if (from >= end) return state;
  if (lifts == nullptr) return LayGroups<false>(state, from, end, lifts);
  return LayGroups<true>(state, from, end, lifts);
}

// Thirty-two pixels a step: the lift bytes chosen, spread three times each by
// byte shuffles and added to the repeating grout bytes. The shuffles stay
// within 16-byte lanes, so each output vector is given the lifts of its lanes.
struct PaintTables {
  alignas(32) uint8_t spread[3][32];  // for each output vector, the lift each byte takes
  alignas(32) uint8_t grout[96];

  PaintTables() {
    const uint8_t colour[3] = {static_cast<uint8_t>(BlueOf(GroutColour)),
                               static_cast<uint8_t>(GreenOf(GroutColour)),
                               static_cast<uint8_t>(RedOf(GroutColour))};
    for (int i = 0; i < 96; ++i) {
      grout[i] = colour[i % 3];
      // Byte i shows pixel i / 3; its lane holds lifts from 16 * (i / 48).
      spread[i / 32][i % 32] = static_cast<uint8_t>(i / 3 % 16);
    }
  }
};

const PaintTables& Paints() {
  static const PaintTables paints;  // constant tables, made once
  return paints;
}

__attribute__((target("avx2"))) void PaintAvx2(const uint8_t* lifts, const uint8_t* above,
                                               int width, uint8_t* row) {
  const PaintTables& t = Paints();
  const __m256i spread0 = Load(t.spread[0]), spread1 = Load(t.spread[1]),
                spread2 = Load(t.spread[2]);
  const __m256i grout0 = Load(t.grout), grout1 = Load(t.grout + 32), grout2 = Load(t.grout + 64);
  const __m256i zero = _mm256_setzero_si256();
  const __m256i mark = _mm256_set1_epi8(static_cast<char>(GroutKernels::Bright));
  // From the first pixel whose bytes start on a 32-byte boundary (3 * 11 is
  // 1 modulo 32), so that no store straddles two cache lines.
  const auto misalign = static_cast<int>(reinterpret_cast<uintptr_t>(row) & 31u);
  int x = std::min(width, (32 - misalign) % 32 * 11 % 32);
  PaintPortable(lifts, above, x, row);
  row += 3 * static_cast<ptrdiff_t>(x);
  for (; x + 32 <= width; x += 32, row += 96) {
    const __m256i own = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lifts + x));
    const __m256i up = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(above + x));
    const __m256i upRight = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(above + x + 1));
    // The mark is the sign bit: below a bright lift lies the half right of it.
    const __m256i below = _mm256_and_si256(_mm256_cmpgt_epi8(zero, up), upRight);
    const __m256i l = _mm256_or_si256(_mm256_andnot_si256(mark, own),
                                      _mm256_and_si256(_mm256_cmpeq_epi8(own, zero), below));
    // Pixels 0-15 in both lanes, 0-15 and 16-31, 16-31 in both.
    const __m256i first = _mm256_permute4x64_epi64(l, _MM_SHUFFLE(1, 0, 1, 0));
    const __m256i second = _mm256_permute4x64_epi64(l, _MM_SHUFFLE(3, 2, 3, 2));
    auto* out = reinterpret_cast<__m256i*>(row);
    _mm256_storeu_si256(out, _mm256_add_epi8(_mm256_shuffle_epi8(first, spread0), grout0));
    _mm256_storeu_si256(out + 1, _mm256_add_epi8(_mm256_shuffle_epi8(l, spread1), grout1));
    _mm256_storeu_si256(out + 2, _mm256_add_epi8(_mm256_shuffle_epi8(second, spread2), grout2));
  }
  PaintPortable(lifts + x, above + x, width - x, row);
}

#endif

GroutKernels Choose() {
  GroutKernels k = GroutKernels::Portable();
#ifdef VESMAR_GROUT_X86
  __builtin_cpu_init();  // in case this runs before the library's own constructors
  if (__builtin_cpu_supports("avx2")) k = {LayAvx2, PaintAvx2};
#endif
  return k;
}

}  // namespace

GroutKernels GroutKernels::Portable() { return {LayPortable, PaintPortable}; }

const GroutKernels& GroutKernels::Fastest() {
  static const GroutKernels kernels = Choose();
  return kernels;
}

}  // namespace vesmar
