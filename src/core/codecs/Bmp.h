// Windows bitmap files. Reading takes what such files hold in practice (1, 4,
// 8, 16, 24 and 32 bits per pixel; BI_RGB, BI_BITFIELDS, RLE4, RLE8;
// bottom-up and top-down rows; the OS/2 header) and checks every header field
// against the data. Writing makes 24-bit uncompressed files, rows padded to
// four bytes.
//
// Reading choices:
// - A palette index beyond the entries the file holds reads as black.
// - Pixels that RLE data skips (delta escapes, early end of line or bitmap)
//   take the colour of palette entry 0, as if they held index 0.
// - The file size in the file header, and the image size of uncompressed
//   data, are often wrong in real files and are not relied on: the pixel
//   data must lie inside the file, where the pixel data offset says. For RLE
//   data a non-zero image size bounds the compressed data and must lie
//   inside the file too.
// - The headers are read first and checked (the size against the pixel
//   limit, the pixel data against the file's size) before the bitmap is
//   made; then only the pixel data is read, a piece at a time, so memory
//   follows the picture's size, not the file's. Bytes in memory are read in
//   place.
// - The alpha of 32-bit pixels is ignored.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/ByteReader.h"
#include "core/codecs/PictureDecoder.h"
#include "core/codecs/PictureLimits.h"
#include "core/pixels/Bitmap.h"

namespace vesmar {

// Throws DecodeError naming `name` for anything malformed.
Bitmap DecodeBmp(std::span<const uint8_t> bytes, std::string_view name);
// As above, reading from `reader` only the headers and the pixel data.
// Throws what the reader throws as well.
Bitmap DecodeBmp(ByteReader& reader, std::string_view name);
// Throws ReadError when the file cannot be read, DecodeError as DecodeBmp.
Bitmap LoadBmpFile(const std::string& path);
// The decoder of the picture `reader` holds, reading from it as it goes (it
// must outlive the decoder), its headers read and checked; its steps decode
// the pixels straight into the target, a band of rows at a time (see
// PictureDecoder). Throws as DecodeBmp; after a step throws, the target is
// white.
std::unique_ptr<PictureDecoder> OpenBmp(ByteReader& reader, std::string_view name);
// The same over the file. Throws as LoadBmpFile.
std::unique_ptr<PictureDecoder> OpenBmpFile(const std::string& path);

// The size the headers give, after every header check DecodeBmp makes
// (including the size limit and that the pixel data lies in the file), but
// without decoding the pixels. Throws DecodeError as DecodeBmp.
PictureSize ProbeBmpSize(std::span<const uint8_t> bytes, std::string_view name);

// 24 bits per pixel, BI_RGB, bottom-up, 40-byte BITMAPINFOHEADER, 96 dpi.
// Throws WriteError for an empty bitmap.
std::vector<uint8_t> EncodeBmp(const Bitmap& bitmap);
// Throws WriteError when the file cannot be written.
void SaveBmpFile(const Bitmap& bitmap, const std::string& path);

}  // namespace vesmar
