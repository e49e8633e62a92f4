#include "core/png/Png.h"

#include <cstring>
#include <limits>
#include <memory>

#include <libdeflate.h>

#include "core/base/Errors.h"
#include "core/base/Files.h"

namespace vesmar {

namespace {

// Headless runs write many frames, and grout grain compresses poorly: the
// time goes into deflate. Measured on a 1080p render, libdeflate's level 1
// takes half the time of zlib's level 1 for a file 9 % larger; the row
// filters turn the repeated grout and tile colours into noise, so rows are
// left unfiltered.
constexpr int CompressionLevel = 1;
struct CompressorFree {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};
using Compressor = std::unique_ptr<libdeflate_compressor, CompressorFree>;

void PutBe32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

// Appends one chunk: its length, type, data and the CRC of type and data.
void PutChunk(std::vector<uint8_t>& out, const char (&type)[5], const uint8_t* data, size_t size) {
  uint8_t head[8];
  PutBe32(head, static_cast<uint32_t>(size));
  std::memcpy(head + 4, type, 4);
  out.insert(out.end(), head, head + 8);
  if (size > 0) out.insert(out.end(), data, data + size);
  uint32_t crc = libdeflate_crc32(0, head + 4, 4);
  if (size > 0) crc = libdeflate_crc32(crc, data, size);
  uint8_t tail[4];
  PutBe32(tail, crc);
  out.insert(out.end(), tail, tail + 4);
}

// A buffer left uninitialised: every byte is written before it is read, and
// zeroing megabytes per frame first would only cost time.
using Buffer = std::unique_ptr<uint8_t[]>;

// The image data as PNG filters it: each row a filter byte (0, none) and
// its pixels in red, green, blue order, each followed by its opacity when
// there is an alpha.
Buffer FilteredRows(const Bitmap& bitmap, std::span<const uint8_t> alpha, size_t size) {
  const size_t width = static_cast<size_t>(bitmap.Width());
  const size_t channels = alpha.empty() ? 3 : 4;
  const size_t line = 1 + channels * width;
  Buffer rows(new uint8_t[size]);
  const uint8_t* opacity = alpha.data();
  for (int y = 0; y < bitmap.Height(); ++y) {
    uint8_t* out = rows.get() + line * static_cast<size_t>(y);
    const uint8_t* in = bitmap.ScanLine(y);  // blue, green, red
    *out++ = 0;
    if (channels == 3) {
      for (size_t x = 0; x < width; ++x, in += 3, out += 3) {
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
      }
    } else {
      for (size_t x = 0; x < width; ++x, in += 3, out += 4) {
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
        out[3] = *opacity++;
      }
    }
  }
  return rows;
}

std::vector<uint8_t> Encode(const Bitmap& bitmap, std::span<const uint8_t> alpha) {
  if (bitmap.Width() <= 0 || bitmap.Height() <= 0) {
    throw WriteError("Cannot write an empty picture as PNG");
  }
  const uint64_t pixels =
      static_cast<uint64_t>(bitmap.Width()) * static_cast<uint64_t>(bitmap.Height());
  if (!alpha.empty() && alpha.size() != pixels) {
    throw WriteError("Cannot write the picture as PNG: its alpha is not one byte per pixel");
  }
  const uint64_t channels = alpha.empty() ? 3 : 4;
  // PNG's chunk lengths are 31-bit, and the whole stream goes in one chunk.
  const uint64_t rawBytes = (1 + channels * static_cast<uint64_t>(bitmap.Width())) *
                            static_cast<uint64_t>(bitmap.Height());
  if (rawBytes > uint64_t{std::numeric_limits<int32_t>::max()}) {
    throw WriteError("Cannot encode the picture as PNG: it is too large");
  }
  const size_t rowsBytes = static_cast<size_t>(rawBytes);
  const Buffer rows = FilteredRows(bitmap, alpha, rowsBytes);

  const Compressor compressor(libdeflate_alloc_compressor(CompressionLevel));
  if (!compressor) throw WriteError("Cannot encode the picture as PNG: out of memory");
  const size_t bound = libdeflate_zlib_compress_bound(compressor.get(), rowsBytes);
  const Buffer deflated(new uint8_t[bound]);
  const size_t deflatedBytes =
      libdeflate_zlib_compress(compressor.get(), rows.get(), rowsBytes, deflated.get(), bound);
  if (deflatedBytes == 0) throw WriteError("Cannot encode the picture as PNG: deflate failed");
  if (deflatedBytes > size_t{std::numeric_limits<int32_t>::max()}) {
    throw WriteError("Cannot encode the picture as PNG: it is too large");
  }

  static constexpr uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<uint8_t> out;
  out.reserve(sizeof Signature + 25 + 12 + deflatedBytes + 12);
  out.insert(out.end(), Signature, Signature + sizeof Signature);
  uint8_t header[13];
  PutBe32(header, static_cast<uint32_t>(bitmap.Width()));
  PutBe32(header + 4, static_cast<uint32_t>(bitmap.Height()));
  header[8] = 8;                      // bits per channel
  header[9] = alpha.empty() ? 2 : 6;  // colour type: RGB, or RGB with alpha
  header[10] = 0;                     // deflate
  header[11] = 0;                     // adaptive filtering (each row names its filter)
  header[12] = 0;                     // not interlaced
  PutChunk(out, "IHDR", header, sizeof header);
  // One IDAT chunk holds the whole stream, as the checks above allow.
  PutChunk(out, "IDAT", deflated.get(), deflatedBytes);
  PutChunk(out, "IEND", nullptr, 0);
  return out;
}

}  // namespace

std::vector<uint8_t> EncodePng(const Bitmap& bitmap) { return Encode(bitmap, {}); }

std::vector<uint8_t> EncodePng(const Bitmap& bitmap, std::span<const uint8_t> alpha) {
  if (alpha.empty()) throw WriteError("Cannot write the picture as PNG: its alpha is empty");
  return Encode(bitmap, alpha);
}

void SavePngFile(const Bitmap& bitmap, const std::string& path) {
  WriteFileBytes(path, EncodePng(bitmap));
}

}  // namespace vesmar
