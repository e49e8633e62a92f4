// What the core's file functions need from the operating system beyond the
// standard library: an open that cannot block, syncing to the disk, and who
// may change the folders on the way to a file. Declared here, defined by the
// platform (src/platform/posix/files, src/platform/win32/files), so that the
// core stays free of OS headers.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <system_error>

#include "core/base/Files.h"

namespace vesmar {

// What OpenRegularFile found.
struct OpenedFile {
  FilePtr file;            // open for reading, reads blocking as usual; null on failure
  uint64_t size = 0;       // the size of the opened file
  std::error_code error;   // why the open failed (is_a_directory for a folder)
  bool irregular = false;  // refused: a FIFO, device or socket, which could block or never end
};

// Opens `path` for reading only when it is a regular file, checked on the
// name before the open (so that opening a device cannot do anything) and
// again on what was opened. The open itself never waits, so a FIFO renamed
// into place in between is refused, not waited on.
OpenedFile OpenRegularFile(const std::string& path);

// Flushes the file's buffer and has the system put its data on the disk;
// false on failure, with errno set.
bool SyncFile(std::FILE* file);

// Has the system put the folder's entries (a rename into it) on the disk,
// where it can; a failure is not reported, the rename being done already.
void SyncFolder(const std::string& folder);

// Why someone else could redirect or replace what is written into `folder`:
// it, or a folder or link on the way to it, is a link that is not the user's
// or root's, or a folder that others may write and that is not the user's or
// root's. Nothing when there is no such folder; a part that does not exist
// yet (the user makes it) or cannot be looked at (the write then fails with
// its own reason) is not looked at.
std::optional<std::string> UnsafeFolder(const std::string& folder);

}  // namespace vesmar
