// The POSIX side of core/base/SystemFiles.h.
#include "core/base/SystemFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <filesystem>
#include <system_error>

namespace vesmar {
namespace {

namespace fs = std::filesystem;

// Sets `opened` to say why a file of this status is not opened; true when it
// may be.
bool Openable(const struct stat& st, OpenedFile& opened) {
  if (S_ISREG(st.st_mode)) return true;
  if (S_ISDIR(st.st_mode)) {
    opened.error = std::make_error_code(std::errc::is_a_directory);
  } else {
    opened.irregular = true;
  }
  return false;
}

std::error_code LastError() { return {errno, std::generic_category()}; }

bool OursOrRoots(const struct stat& st) { return st.st_uid == ::geteuid() || st.st_uid == 0; }

// The parts of `path` in order, without the root.
std::deque<std::string> PartsOf(const fs::path& path) {
  std::deque<std::string> parts;
  for (const fs::path& part : path.relative_path()) {
    if (!part.empty()) parts.push_back(part.string());
  }
  return parts;
}

}  // namespace

OpenedFile OpenRegularFile(const std::string& path) {
  OpenedFile opened;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    opened.error = LastError();
    return opened;
  }
  if (!Openable(st, opened)) return opened;
  // O_NONBLOCK: a FIFO put there in between must not block the open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    opened.error = LastError();
    return opened;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (::fstat(fd, &st) != 0 || !Openable(st, opened) || flags < 0 ||
      ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    if (!opened.irregular && !opened.error) opened.error = LastError();
    ::close(fd);
    return opened;
  }
  opened.file.reset(::fdopen(fd, "rb"));
  if (!opened.file) {
    opened.error = LastError();
    ::close(fd);
    return opened;
  }
  opened.size = static_cast<uint64_t>(st.st_size);
  return opened;
}

bool SyncFile(std::FILE* file) {
  if (std::fflush(file) != 0) return false;
  while (::fsync(::fileno(file)) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  if (::fsync(fd) != 0) {
  }
  ::close(fd);
}

std::optional<std::string> UnsafeFolder(const std::string& folder) {
  // Walked from the root one name at a time, each link replaced by where it
  // leads, so that every folder the write would pass through is looked at.
  constexpr int MaxLinks = 40;
  std::error_code ec;
  const fs::path start = fs::absolute(folder.empty() ? fs::path(".") : fs::path(folder), ec);
  if (ec) return std::nullopt;
  std::deque<std::string> left = PartsOf(start);
  fs::path at = start.root_path();
  int links = 0;
  while (!left.empty()) {
    const std::string name = left.front();
    left.pop_front();
    if (name == ".") continue;
    if (name == "..") {
      at = at.parent_path();
      continue;
    }
    const fs::path next = at / name;
    struct stat st {};
    // What cannot be looked at (missing, not a folder, a loop of links)
    // makes the write fail with its own reason.
    if (::lstat(next.c_str(), &st) != 0) return std::nullopt;
    if (S_ISLNK(st.st_mode)) {
      if (!OursOrRoots(st)) return next.string() + " is a link that belongs to another user";
      const fs::path target = fs::read_symlink(next, ec);
      if (ec || ++links > MaxLinks) return std::nullopt;
      std::deque<std::string> parts = PartsOf(target);
      left.insert(left.begin(), parts.begin(), parts.end());
      if (target.is_absolute()) at = target.root_path();
      continue;
    }
    if (S_ISDIR(st.st_mode) && (st.st_mode & (S_IWGRP | S_IWOTH)) != 0 && !OursOrRoots(st)) {
      return next.string() +
             " is a folder that other users may write and that belongs to another "
             "user";
    }
    at = next;
  }
  return std::nullopt;
}

}  // namespace vesmar
