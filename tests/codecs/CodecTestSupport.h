// Helpers for the codec tests: a little-endian byte builder, a bitmap-file
// builder whose every header field can be set, and a direct libjpeg encoder
// for the kinds of JPEG that EncodeJpeg does not make (progressive,
// greyscale, CMYK).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "core/pixels/Bitmap.h"
#include "core/pixels/Colour.h"

namespace vesmar::codectest {

class ByteBuilder {
 public:
  ByteBuilder& U8(unsigned v) {
    bytes_.push_back(static_cast<uint8_t>(v));
    return *this;
  }
  ByteBuilder& U16(unsigned v) { return U8(v).U8(v >> 8); }
  ByteBuilder& U32(uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
  ByteBuilder& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
  ByteBuilder& Bytes(const std::vector<uint8_t>& b) {
    bytes_.insert(bytes_.end(), b.begin(), b.end());
    return *this;
  }
  ByteBuilder& Zeros(size_t n) {
    bytes_.resize(bytes_.size() + n, 0);
    return *this;
  }
  size_t Size() const { return bytes_.size(); }
  std::vector<uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};

inline void Patch16(std::vector<uint8_t>& b, size_t at, unsigned v) {
  b.at(at) = static_cast<uint8_t>(v);
  b.at(at + 1) = static_cast<uint8_t>(v >> 8);
}
inline void Patch32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  Patch16(b, at, v & 0xFFFF);
  Patch16(b, at + 2, v >> 16);
}

// Every field of a bitmap file. The defaults make a valid file once width,
// height, bitCount, palette and pixels agree.
struct BmpLayout {
  uint32_t headerSize = 40;  // 12 writes the OS/2 core header
  int32_t width = 1;
  int32_t height = 1;
  uint16_t planes = 1;
  uint16_t bitCount = 24;
  uint32_t compression = 0;
  uint32_t sizeImage = 0;
  uint32_t colorsUsed = 0;
  uint32_t masks[3] = {0, 0, 0};   // red, green, blue; in the header from 52 bytes up
  bool masksAfterHeader = false;   // the 12-byte mask block after a 40-byte header
  std::vector<uint8_t> palette;    // raw entries, as the file holds them
  std::vector<uint8_t> pixels;     // raw pixel or RLE data
  std::optional<uint32_t> offset;  // default: right after the palette
};

inline std::vector<uint8_t> MakeBmp(const BmpLayout& s) {
  ByteBuilder header;
  if (s.headerSize == 12) {
    header.U32(12).U16(static_cast<uint16_t>(s.width)).U16(static_cast<uint16_t>(s.height));
    header.U16(s.planes).U16(s.bitCount);
  } else {
    header.U32(s.headerSize).I32(s.width).I32(s.height).U16(s.planes).U16(s.bitCount);
    header.U32(s.compression).U32(s.sizeImage).U32(3780).U32(3780).U32(s.colorsUsed).U32(0);
    if (s.headerSize >= 52) header.U32(s.masks[0]).U32(s.masks[1]).U32(s.masks[2]);
    if (header.Size() < s.headerSize) header.Zeros(s.headerSize - header.Size());
    if (s.masksAfterHeader) header.U32(s.masks[0]).U32(s.masks[1]).U32(s.masks[2]);
  }
  header.Bytes(s.palette);
  const uint32_t offset = s.offset.value_or(static_cast<uint32_t>(14 + header.Size()));
  ByteBuilder file;
  file.U8('B').U8('M').U32(static_cast<uint32_t>(14 + header.Size() + s.pixels.size()));
  file.U32(0).U32(offset).Bytes(header.Take()).Bytes(s.pixels);
  return file.Take();
}

// Palette entries blue, green, red and a zero byte; `core` leaves out the
// zero byte, as in OS/2 palettes and 24-bit pixels.
inline std::vector<uint8_t> Palette(std::initializer_list<Colour> colours, bool core = false) {
  ByteBuilder b;
  for (Colour c : colours) {
    b.U8(BlueOf(c)).U8(GreenOf(c)).U8(RedOf(c));
    if (!core) b.U8(0);
  }
  return b.Take();
}
inline std::vector<uint8_t> Bgr(std::initializer_list<Colour> colours) {
  return Palette(colours, true);
}

// Rows as stored, each padded to four bytes with 0xEE so that a decoder
// reading padding as pixels shows.
inline std::vector<uint8_t> Rows(std::initializer_list<std::vector<uint8_t>> rows) {
  std::vector<uint8_t> out;
  for (const auto& r : rows) {
    out.insert(out.end(), r.begin(), r.end());
    while (out.size() % 4 != 0) out.push_back(0xEE);
  }
  return out;
}

// Smooth colour ramps: what JPEG keeps well.
inline Bitmap Gradient(int w, int h) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      b.SetPixel(x, y,
                 Rgb(x * 255 / std::max(w - 1, 1), y * 255 / std::max(h - 1, 1),
                     (x + y) * 255 / std::max(w + h - 2, 1)));
    }
  }
  return b;
}

inline Bitmap Noise(int w, int h, uint32_t seed) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y) {
    uint8_t* row = b.ScanLine(y);
    for (size_t i = 0; i < b.RowBytes(); ++i) {
      seed = seed * 1664525u + 1013904223u;
      row[i] = static_cast<uint8_t>(seed >> 24);
    }
  }
  return b;
}

inline int ChannelDistance(Colour a, Colour b) {
  return std::max({std::abs(RedOf(a) - RedOf(b)), std::abs(GreenOf(a) - GreenOf(b)),
                   std::abs(BlueOf(a) - BlueOf(b))});
}

inline std::string ColourText(Colour c) {
  return "(" + std::to_string(RedOf(c)) + ", " + std::to_string(GreenOf(c)) + ", " +
         std::to_string(BlueOf(c)) + ")";
}

// A JPEG written by libjpeg directly, independent of the code under test.
struct RawJpeg {
  int width = 0;
  int height = 0;
  int components = 3;
  J_COLOR_SPACE input = JCS_RGB;     // what `samples` hold
  J_COLOR_SPACE stored = JCS_YCbCr;  // what the file holds
  bool progressive = false;
  bool adobeMarker = true;  // for CMYK: libjpeg writes one by default
  int quality = 95;
  std::vector<uint8_t> samples;  // rows from the top, `components` per pixel
};

inline std::vector<uint8_t> EncodeRawJpeg(const RawJpeg& layout) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr err{};
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(layout.width);
  cinfo.image_height = static_cast<JDIMENSION>(layout.height);
  cinfo.input_components = layout.components;
  cinfo.in_color_space = layout.input;
  jpeg_set_defaults(&cinfo);
  jpeg_set_colorspace(&cinfo, layout.stored);
  if (!layout.adobeMarker) cinfo.write_Adobe_marker = FALSE;
  jpeg_set_quality(&cinfo, layout.quality, TRUE);
  if (layout.progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  const size_t rowBytes = static_cast<size_t>(layout.width) * layout.components;
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<uint8_t*>(layout.samples.data() + cinfo.next_scanline * rowBytes);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::vector<uint8_t> out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

// Position of the first marker FF `code` after the start of image, or npos.
inline size_t FindMarker(const std::vector<uint8_t>& jpeg, uint8_t code) {
  for (size_t i = 2; i + 1 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == code) return i;
  }
  return std::string::npos;
}

// Rewrites the frame size in the baseline SOF0 segment.
inline std::vector<uint8_t> WithFrameSize(std::vector<uint8_t> jpeg, unsigned w, unsigned h) {
  const size_t sof = FindMarker(jpeg, 0xC0);
  if (sof == std::string::npos) return {};
  jpeg.at(sof + 5) = static_cast<uint8_t>(h >> 8);
  jpeg.at(sof + 6) = static_cast<uint8_t>(h);
  jpeg.at(sof + 7) = static_cast<uint8_t>(w >> 8);
  jpeg.at(sof + 8) = static_cast<uint8_t>(w);
  return jpeg;
}

}  // namespace vesmar::codectest
