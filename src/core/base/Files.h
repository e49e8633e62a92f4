// Whole-file reading and writing with the core's error types.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vesmar {

// True for an existing file, false for a missing one or a folder.
bool FileExists(const std::string& path);

// Throws ReadError, naming the file and the reason, when it is missing, is
// not a regular file (a FIFO or a device is never opened) or cannot be read.
std::vector<uint8_t> ReadFileBytes(const std::string& path);

// Writes the bytes to a new temporary file beside `path`, created
// exclusively under a name no one else has, and renames it over `path`, so a
// failed write never leaves a half-written file and a link planted in the
// folder is never written through. The file keeps the mode of the file it
// replaces; a new one gets the mode new files get. Throws WriteError naming
// the file and the system's reason.
void WriteFileBytes(const std::string& path, std::span<const uint8_t> bytes);

}  // namespace vesmar
