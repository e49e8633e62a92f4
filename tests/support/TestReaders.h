// ByteReaders for tests: one that hands out bytes in small pieces, one that
// counts what passes through another, one that fails part way.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

#include "core/base/ByteReader.h"
#include "core/base/Errors.h"

namespace vesmar {

// Bytes in memory, at most `piece` of them at a time, so that every value a
// decoder reads may straddle two pieces.
class PieceReader final : public ByteReader {
 public:
  PieceReader(std::span<const uint8_t> bytes, size_t piece) : inner_(bytes), piece_(piece) {}
  std::span<const uint8_t> Next(size_t most) override {
    return inner_.Next(std::min(most, piece_));
  }
  void Skip(uint64_t count) override { inner_.Skip(count); }
  uint64_t Size() const override { return inner_.Size(); }

 private:
  MemoryReader inner_;
  size_t piece_;
};

// Counts the bytes another reader hands out (skipped bytes are not read).
class CountingReader final : public ByteReader {
 public:
  explicit CountingReader(ByteReader& inner) : inner_(inner) {}
  std::span<const uint8_t> Next(size_t most) override {
    const std::span<const uint8_t> piece = inner_.Next(most);
    handedOut_ += piece.size();
    return piece;
  }
  void Skip(uint64_t count) override { inner_.Skip(count); }
  uint64_t Size() const override { return inner_.Size(); }
  uint64_t HandedOut() const { return handedOut_; }

 private:
  ByteReader& inner_;
  uint64_t handedOut_ = 0;
};

// Bytes in memory until `failAt` of them have been handed out; then every
// read throws ReadError with `message`, as a disk that fails would.
class FailingReader final : public ByteReader {
 public:
  FailingReader(std::span<const uint8_t> bytes, size_t failAt, std::string message)
      : inner_(bytes.first(std::min(failAt, bytes.size()))),
        size_(bytes.size()),
        message_(std::move(message)) {}
  std::span<const uint8_t> Next(size_t most) override {
    const std::span<const uint8_t> piece = inner_.Next(most);
    if (piece.empty()) throw ReadError(message_);
    return piece;
  }
  void Skip(uint64_t count) override { inner_.Skip(count); }
  uint64_t Size() const override { return size_; }

 private:
  MemoryReader inner_;
  uint64_t size_;
  std::string message_;
};

}  // namespace vesmar
