// Bytes read a piece at a time, from a file or from memory, so that a
// decoder holds only what it is working on and never a whole file.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

namespace vesmar {

class ByteReader {
 public:
  virtual ~ByteReader() = default;

  // The next bytes, at most `most` of them, and the reader moves past them.
  // Empty only at the end; fewer than asked says nothing about the end. The
  // bytes stay valid until the next call. Throws ReadError.
  virtual std::span<const uint8_t> Next(size_t most) = 0;
  // Moves past the next `count` bytes, or to the end when fewer are left.
  // Throws ReadError.
  virtual void Skip(uint64_t count) = 0;
  // All the bytes the reader holds, read or not (a file: its size when it
  // was opened). Decoders compare a header's claims with it before they
  // allocate or read anything that large.
  virtual uint64_t Size() const = 0;
};

// Bytes already in memory, handed out without copying.
class MemoryReader final : public ByteReader {
 public:
  explicit MemoryReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  std::span<const uint8_t> Next(size_t most) override {
    const size_t n = std::min(most, bytes_.size() - at_);
    const std::span<const uint8_t> piece = bytes_.subspan(at_, n);
    at_ += n;
    return piece;
  }
  void Skip(uint64_t count) override {
    at_ += static_cast<size_t>(std::min<uint64_t>(count, bytes_.size() - at_));
  }
  uint64_t Size() const override { return bytes_.size(); }

 private:
  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
};

}  // namespace vesmar
