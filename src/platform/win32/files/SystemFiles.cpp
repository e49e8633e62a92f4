// The Windows side of core/base/SystemFiles.h, on the C run-time.
#include "core/base/SystemFiles.h"

#include <io.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace vesmar {

namespace fs = std::filesystem;

// Windows has no FIFOs in the file system (pipes live under \\.\pipe\), so
// looking at the name before the open is enough.
OpenedFile OpenRegularFile(const std::string& path) {
  OpenedFile opened;
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (status.type() == fs::file_type::not_found) {
    opened.error = std::make_error_code(std::errc::no_such_file_or_directory);
    return opened;
  }
  if (ec) {
    opened.error = ec;
    return opened;
  }
  if (fs::is_directory(status)) {
    opened.error = std::make_error_code(std::errc::is_a_directory);
    return opened;
  }
  if (!fs::is_regular_file(status)) {
    opened.irregular = true;
    return opened;
  }
  errno = 0;
  opened.file.reset(std::fopen(path.c_str(), "rb"));
  if (!opened.file) {
    opened.error = std::error_code(errno != 0 ? errno : EIO, std::generic_category());
    return opened;
  }
  opened.size = fs::file_size(path, ec);
  if (ec) opened.size = 0;
  return opened;
}

bool SyncFile(std::FILE* file) { return std::fflush(file) == 0 && ::_commit(::_fileno(file)) == 0; }

// A folder cannot be opened for flushing without backup rights; NTFS keeps
// its entries in its journal.
void SyncFolder(const std::string&) {}

// Folders here carry access lists, not the owner and mode bits the check
// reads, and the program writes only where the user picked in a file dialog.
std::optional<std::string> UnsafeFolder(const std::string&) { return std::nullopt; }

}  // namespace vesmar
