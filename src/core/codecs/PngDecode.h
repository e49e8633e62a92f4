// PNG decoding through libpng, to 24-bit colour. The decoder reads its bytes
// through a ByteReader a piece at a time, as the other decoders do, so that
// a file is never held whole.
//
// Every colour type, bit depth and interlace method is taken:
// - 16-bit samples are scaled to 8 bits (rounded); 1, 2 and 4-bit grey is
//   stretched to 0..255 (1-bit: 0 and 255); palette entries are looked up.
// - Transparency (an alpha channel, or a tRNS chunk for palette, grey or
//   colour pictures) is composited on white, as a viewer shows it on a white
//   page: each channel becomes (c * a + 255 * (255 - a)) / 255, rounded.
// - Sample values are taken as stored: gAMA, cHRM, sRGB and iCCP are not
//   applied, and the text, time and other ancillary chunks are not read.
// - A file too short to hold its picture's rows, however well compressed, is
//   refused before the bitmap is made.
// - A damaged critical chunk (a bad CRC in IHDR, PLTE or IDAT, broken
//   compressed data) or a file that ends before the last row fails the
//   picture; what follows the last row (IEND) is not read.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "core/base/ByteReader.h"
#include "core/codecs/PictureDecoder.h"
#include "core/codecs/PictureLimits.h"
#include "core/pixels/Bitmap.h"

namespace vesmar {

// `name` (usually the file name) appears in error messages. Throws
// DecodeError with libpng's reason or ours. Pictures over MaxPicturePixels
// are refused right after the header has been read.
Bitmap DecodePng(std::span<const uint8_t> bytes, std::string_view name);
// As above, reading from `reader`. Throws what the reader throws as well.
Bitmap DecodePng(ByteReader& reader, std::string_view name);
// Throws ReadError when the file cannot be read, DecodeError as DecodePng.
Bitmap LoadPngFile(const std::string& path);
// The decoder of the picture `reader` holds, reading from it as it goes (it
// must outlive the decoder), its header read and checked; its steps decode
// the pixels straight into the target, a band of rows at a time (see
// PictureDecoder). Throws as DecodePng; after a step throws, the target is
// white.
std::unique_ptr<PictureDecoder> OpenPng(ByteReader& reader, std::string_view name);
// The same over the file. Throws as LoadPngFile.
std::unique_ptr<PictureDecoder> OpenPngFile(const std::string& path);

// The size the header gives, after the checks DecodePng makes on it (the
// size limit included), without decoding the pixels.
PictureSize ProbePngSize(std::span<const uint8_t> bytes, std::string_view name);

}  // namespace vesmar
