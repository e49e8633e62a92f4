// Picture files by their extension, as the user names them: ".bmp" is a
// Windows bitmap, ".jpg" and ".jpeg" are JPEG, ".png" is PNG, in any letter
// case.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/base/Errors.h"
#include "core/pixels/Bitmap.h"

namespace vesmar {

enum class PictureFileType : uint8_t { Bmp, Jpeg, Png, Other };

PictureFileType PictureFileTypeOf(std::string_view path);

// The error for a file whose extension names no picture loader.
DecodeError UnknownPictureType(std::string_view path);

// The picture in the file, decoded by the loader its extension names, the
// right way up (a JPEG by its EXIF orientation). Throws ReadError when the
// file cannot be read, DecodeError when it cannot be decoded or its
// extension names no picture loader.
Bitmap LoadPictureFile(const std::string& path);

}  // namespace vesmar
