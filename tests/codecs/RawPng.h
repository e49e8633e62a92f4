// PNG files written by libpng directly, independent of the code under test,
// in every colour type, bit depth and interlace method, with palettes and
// tRNS chunks; and a helper to mend a chunk's CRC after a test changed it.
#pragma once

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vesmar::codectest {

struct RawPng {
  uint32_t width = 1;
  uint32_t height = 1;
  int colourType = PNG_COLOR_TYPE_RGB;
  int bitDepth = 8;
  bool interlaced = false;
  std::vector<uint8_t> rows;  // the rows as stored, packed, from the top
  std::vector<png_color> palette;
  std::vector<uint8_t> paletteAlpha;        // tRNS of a palette picture
  std::optional<png_color_16> transparent;  // tRNS of a grey or colour picture
};

inline void AppendPngBytes(png_structp png, png_bytep data, size_t size) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}

// No object with a destructor lives here, so that libpng's jump skips none.
inline bool WriteRawPng(const RawPng* layout, std::vector<uint8_t>* out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, out, AppendPngBytes, nullptr);
  png_set_IHDR(png, info, layout->width, layout->height, layout->bitDepth, layout->colourType,
               layout->interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!layout->palette.empty()) {
    png_set_PLTE(png, info, layout->palette.data(), static_cast<int>(layout->palette.size()));
  }
  if (!layout->paletteAlpha.empty()) {
    png_set_tRNS(png, info, layout->paletteAlpha.data(),
                 static_cast<int>(layout->paletteAlpha.size()), nullptr);
  } else if (layout->transparent) {
    png_set_tRNS(png, info, nullptr, 0, &*layout->transparent);
  }
  png_write_info(png, info);
  const size_t rowBytes = png_get_rowbytes(png, info);
  const int passes = png_set_interlace_handling(png);
  for (int pass = 0; pass < passes; ++pass) {
    for (uint32_t y = 0; y < layout->height; ++y) {
      png_write_row(png, layout->rows.data() + y * rowBytes);
    }
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// Empty when libpng refuses the layout.
inline std::vector<uint8_t> EncodeRawPng(const RawPng& layout) {
  std::vector<uint8_t> out;
  if (!WriteRawPng(&layout, &out)) out.clear();
  return out;
}

inline uint32_t BigEndian32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t{b.at(at)} << 24 | uint32_t{b.at(at + 1)} << 16 | uint32_t{b.at(at + 2)} << 8 |
         b.at(at + 3);
}
inline void PutBigEndian32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.at(at + i) = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// The offset of the first chunk of `type` (its length field), or npos.
inline size_t FindChunk(const std::vector<uint8_t>& png, const char* type) {
  for (size_t at = 8; at + 8 <= png.size();) {
    if (std::string(png.begin() + at + 4, png.begin() + at + 8) == type) return at;
    at += 12 + BigEndian32(png, at);
  }
  return std::string::npos;
}

// Writes the right CRC for the chunk at `at`, after a test changed its data.
inline void MendCrc(std::vector<uint8_t>& png, size_t at) {
  const uint32_t length = BigEndian32(png, at);
  const uLong crc = crc32(0, png.data() + at + 4, length + 4);
  PutBigEndian32(png, at + 8 + length, static_cast<uint32_t>(crc));
}

}  // namespace vesmar::codectest
