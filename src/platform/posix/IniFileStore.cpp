#include "platform/posix/IniFileStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

#include "core/base/Errors.h"
#include "core/settings/IniDocument.h"

namespace vesmar {
namespace {

namespace fs = std::filesystem;

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  bool Valid() const { return fd_ >= 0; }
  int Get() const { return fd_; }
  // Closes now and reports whether the kernel took the data without error.
  bool Close() { return ::close(std::exchange(fd_, -1)) == 0; }

 private:
  int fd_;
};

// A temporary file that is removed again unless it was renamed into place.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
  ~TemporaryFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  void Keep() { path_.clear(); }

 private:
  std::string path_;
};

// The whole file, or nothing when it is missing or cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path) {
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.Valid()) return std::nullopt;
  std::string text;
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) return text;
    text.append(buffer, static_cast<size_t>(n));
  }
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

std::string FolderOf(const std::string& path) {
  fs::path parent = fs::path(path).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

// Writes `text` beside `target` and renames it over `target`. `old` is the
// status of the file being replaced, if there is one.
bool ReplaceFile(const std::string& target, std::string_view text, const struct stat* old) {
  std::string name = target + ".XXXXXX";
  FileDescriptor fd(::mkostemp(name.data(), O_CLOEXEC));
  if (!fd.Valid()) return false;
  TemporaryFile temporary(name);
  if (::fchmod(fd.Get(), old ? old->st_mode & 07777 : 0600) != 0) return false;
  if (old && (old->st_uid != ::geteuid() || old->st_gid != ::getegid())) {
    // Only root may give the file back to its owner; anyone else keeps the
    // file as their own, as an editor saving it would.
    if (::fchown(fd.Get(), old->st_uid, old->st_gid) != 0) {
    }
  }
  if (!WriteAll(fd.Get(), text) || ::fsync(fd.Get()) != 0 || !fd.Close()) return false;
  if (::rename(name.c_str(), target.c_str()) != 0) return false;
  temporary.Keep();
  // Makes the rename itself survive a crash. The new file is in place by now,
  // so a failure here must not report the write as failed.
  FileDescriptor folder(::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.Valid() && ::fsync(folder.Get()) != 0) {
  }
  return true;
}

}  // namespace

IniFileStore::IniFileStore(std::string path) : path_(std::move(path)) {}

std::string IniFileStore::ReadString(std::string_view section, std::string_view key,
                                     std::string_view fallback) {
  std::optional<std::string> text = ReadWholeFile(path_);
  if (!text) return std::string(fallback);
  return IniDocument(*text).Read(section, key, fallback);
}

std::optional<std::vector<std::string>> IniFileStore::ReadKeyNames(std::string_view section) {
  return IniDocument(ReadWholeFile(path_).value_or("")).KeyNames(section);
}

void IniFileStore::WriteString(std::string_view section, std::string_view key,
                               std::string_view value) {
  if (!IniDocument::IsWritable(section, key, value) || !WriteLocked(section, key, value)) {
    throw WriteError("Unable to write to " + FileName());
  }
}

bool IniFileStore::WriteLocked(std::string_view section, std::string_view key,
                               std::string_view value) {
  std::error_code ec;
  const fs::path path(path_);
  if (path.has_parent_path()) {
    fs::create_directories(path.parent_path(), ec);
    if (ec) return false;
  }
  // The lock lives on its own file: the settings file itself is replaced by
  // every write, and a lock on a replaced file would guard nothing.
  FileDescriptor lock(::open((path_ + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  if (!lock.Valid()) return false;
  while (::flock(lock.Get(), LOCK_EX) != 0) {
    if (errno != EINTR) return false;
  }

  std::string target = path_;
  struct stat old {};
  bool exists = false;
  if (::lstat(path_.c_str(), &old) == 0) {
    if (S_ISLNK(old.st_mode)) {
      target = fs::canonical(path, ec).string();
      if (ec || ::stat(target.c_str(), &old) != 0) return false;
    }
    if (!S_ISREG(old.st_mode)) return false;
    exists = true;
  } else if (errno != ENOENT) {
    return false;
  }

  std::string text;
  if (exists) {
    // A file we cannot read must not be replaced by one that lacks its keys.
    std::optional<std::string> current = ReadWholeFile(target);
    if (!current) return false;
    text = std::move(*current);
  }
  IniDocument document(text);
  if (!document.Write(section, key, value)) return false;
  return ReplaceFile(target, document.Text(), exists ? &old : nullptr);
}

std::string SettingsPathFor(const char* xdgConfigHome, const char* home) {
  if (xdgConfigHome && xdgConfigHome[0] == '/') {
    return (fs::path(xdgConfigHome) / "vesmar" / "control.ini").string();
  }
  if (home && home[0] == '/') {
    return (fs::path(home) / ".config" / "vesmar" / "control.ini").string();
  }
  throw Error(
      "Cannot find a folder for the settings: neither XDG_CONFIG_HOME nor HOME is set to an "
      "absolute path");
}

std::string DefaultSettingsPath() {
  const char* home = std::getenv("HOME");
  // A process started without HOME (by a service or a locker) still has the
  // home of its user's account.
  if (home == nullptr) {
    const struct passwd* account = ::getpwuid(::getuid());
    if (account != nullptr) home = account->pw_dir;
  }
  return SettingsPathFor(std::getenv("XDG_CONFIG_HOME"), home);
}

}  // namespace vesmar
