// Whole-file reading and writing with the core's error types.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vesmar {

// True for an existing file, false for a missing one or a folder.
bool FileExists(const std::string& path);

// Throws ReadError when the file cannot be opened or read.
std::vector<uint8_t> ReadFileBytes(const std::string& path);

// Writes the bytes to a temporary file beside `path` and renames it over
// `path`, so a failed write never leaves a half-written file. Throws
// WriteError naming the file.
void WriteFileBytes(const std::string& path, std::span<const uint8_t> bytes);

}  // namespace vesmar
