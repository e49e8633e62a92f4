// JPEG decoding through libjpeg (libjpeg-turbo), at full size to 24-bit
// colour. The decoder reads its bytes through a ByteReader a piece at a time,
// so that a file is never held whole and memory follows the picture's size,
// not the file's; bytes in memory are read in place.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/ByteReader.h"
#include "core/codecs/PictureDecoder.h"
#include "core/codecs/PictureLimits.h"  // MaxPicturePixels, PictureSize
#include "core/gfx/Orientation.h"
#include "core/pixels/Bitmap.h"

namespace vesmar {

// Decodes baseline or progressive JPEG; greyscale and CMYK become colour.
// `name` (usually the file name) appears in error messages. Throws
// DecodeError carrying the decoder's message. Warnings on a damaged but
// decodable stream do not fail. Pictures over MaxPicturePixels are refused
// right after the header has been read.
Bitmap DecodeJpeg(std::span<const uint8_t> bytes, std::string_view name);
// As above, reading from `reader` only what decoding needs. Throws what the
// reader throws as well. The pixels are as stored; when `orientation` is
// given it receives the orientation the EXIF block gives (Normal without a
// usable one).
Bitmap DecodeJpeg(ByteReader& reader, std::string_view name, Orientation* orientation = nullptr);
// The picture the right way up, by its EXIF orientation. Throws ReadError
// when the file cannot be read, DecodeError as DecodeJpeg.
Bitmap LoadJpegFile(const std::string& path);

// The same decoding a band of rows at a time (see PictureDecoder): the
// header is read and checked here, and throws as DecodeJpeg. A step makes
// its rows 16 at a time per call into libjpeg; a stream of several scans
// (progressive) first reads its scans, a share of its bytes a step, with as
// many bytes to a row as the file has bytes per row of the picture.
std::unique_ptr<PictureDecoder> OpenJpeg(std::vector<uint8_t> bytes, std::string_view name);
// Also throws ReadError when the file cannot be opened.
std::unique_ptr<PictureDecoder> OpenJpegFile(const std::string& path);

// The size the header gives, after every header check DecodeJpeg makes (the
// size limit and the colour layout included), but without decoding the
// pixels. Throws DecodeError as DecodeJpeg.
PictureSize ProbeJpegSize(std::span<const uint8_t> bytes, std::string_view name);

// Baseline 3-component JPEG of the bitmap (4:2:0, Huffman tables made for the
// picture), for our own tools and tests: the same bitmap and quality give the
// same bytes. Quality is clamped to 1..100. Throws WriteError for an empty
// bitmap.
std::vector<uint8_t> EncodeJpeg(const Bitmap& bitmap, int quality);

}  // namespace vesmar
