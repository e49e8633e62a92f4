// The cheapest possible pass over some memory, for the benchmarks to stand
// their figures beside.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

namespace vesmar {

// A benchmark body: memset over `bytes` bytes per iteration.
inline void Memset(benchmark::State& state, size_t bytes) {
  std::vector<uint8_t> buffer(bytes);
  uint8_t value = 0;
  for (auto _ : state) {
    std::memset(buffer.data(), ++value, bytes);
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// Seconds for one memset over `bytes` bytes, the best of passes taking about
// a tenth of a second in all.
inline double MemsetSeconds(size_t bytes) {
  using Clock = std::chrono::steady_clock;
  std::vector<uint8_t> buffer(bytes);
  double best = 1e9;
  uint8_t value = 0;
  for (const Clock::time_point end = Clock::now() + std::chrono::milliseconds(100);
       Clock::now() < end;) {
    const Clock::time_point start = Clock::now();
    std::memset(buffer.data(), ++value, bytes);
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
  }
  return best;
}

// Sets the counter vs_memset: the seconds one iteration took, as a multiple
// of one memset over `bytes` bytes.
inline void ReportVsMemset(benchmark::State& state, double seconds, size_t bytes) {
  state.counters["vs_memset"] =
      seconds / static_cast<double>(state.iterations()) / MemsetSeconds(bytes);
}

}  // namespace vesmar
