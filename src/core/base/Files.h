// File reading, in pieces or whole, and whole-file writing with the core's
// error types.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/ByteReader.h"

namespace vesmar {

// Owns an open std::FILE.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// True for an existing file, false for a missing one or a folder.
bool FileExists(const std::string& path);

// A regular file open for reading, read through a buffer of its own.
class InputFile final : public ByteReader {
 public:
  // Throws ReadError, naming the file and the system's reason, when it is
  // missing, is not a regular file (a FIFO or a device is never opened) or
  // cannot be opened.
  explicit InputFile(const std::string& path);
  ~InputFile() override;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Throw ReadError naming the file and the system's reason.
  std::span<const uint8_t> Next(size_t most) override;
  void Skip(uint64_t count) override;
  uint64_t Size() const override { return size_; }

 private:
  std::string path_;
  FilePtr file_;
  uint64_t size_ = 0;
  std::vector<uint8_t> buffer_;
  size_t at_ = 0;   // the next byte of buffer_ to hand out
  size_t end_ = 0;  // the end of what buffer_ holds
};

// The whole file. Throws ReadError as InputFile does.
std::vector<uint8_t> ReadFileBytes(const std::string& path);

// Writes the bytes to a new temporary file beside `path`, created
// exclusively under a name no one else has, and renames it over `path`, so a
// failed write never leaves a half-written file and a link planted in the
// folder is never written through. The file keeps the mode of the file it
// replaces; a new one gets the mode new files get. The bytes are on the disk
// before the rename. Refuses a folder that someone else could redirect or
// replace (see UnsafeFolder). Throws WriteError naming the file and the
// system's reason.
void WriteFileBytes(const std::string& path, std::span<const uint8_t> bytes);

// Writes the bytes to standard output and flushes it. Throws WriteError
// "Cannot write to standard output: <reason>" (a full disk, a closed pipe).
void WriteStandardOutput(std::string_view bytes);

// The name of the file a temporary of that name was made for: for
// "<stem>.XXXXXX", six letters or digits after the last ".", the stem
// (".out.png" for WriteFileBytes' temporary of out.png); else nothing.
std::optional<std::string_view> TemporaryStem(std::string_view name);

// Removes the regular files in `folder` that are temporaries (TemporaryStem)
// whose stem `isOurs` accepts: what a write killed before its rename leaves.
// Only the caller knows that no write into those names is under way (it
// holds a lock, or the names are its own). What cannot be removed stays.
void RemoveStaleTemporaries(const std::string& folder,
                            const std::function<bool(std::string_view stem)>& isOurs);

}  // namespace vesmar
