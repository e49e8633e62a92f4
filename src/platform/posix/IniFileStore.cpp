#include "platform/posix/IniFileStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <thread>
#include <utility>

#include "core/base/Errors.h"
#include "core/base/Strings.h"
#include "core/base/SystemFiles.h"
#include "core/settings/IniDocument.h"
#include "platform/posix/UserFolders.h"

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

std::string Unreadable(const std::string& path, const std::string& reason) {
  return "Cannot read the settings file " + path + ": " + reason;
}

std::string SystemReason() { return std::system_category().message(errno != 0 ? errno : EIO); }

std::string TooLarge(const std::string& path) {
  return Unreadable(path,
                    "it is larger than " + std::to_string(MaxSettingsFileBytes >> 20) + " MiB");
}

// Whether the file's mode bits let us write it. Asked of the bits, not of
// access(W_OK), which says yes to root for every file: a file its owner made
// read-only stays as it is, also for root, who counts as the owner here.
bool WritableByUs(const struct stat& st) {
  const uid_t uid = ::geteuid();
  if (uid == 0 || st.st_uid == uid) return (st.st_mode & S_IWUSR) != 0;
  bool inGroup = st.st_gid == ::getegid();
  if (!inGroup) {
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(static_cast<size_t>(std::max(count, 0)));
    const int got = ::getgroups(count, groups.data());
    inGroup = got > 0 &&
              std::find(groups.begin(), groups.begin() + got, st.st_gid) != groups.begin() + got;
  }
  return (st.st_mode & (inGroup ? S_IWGRP : S_IWOTH)) != 0;
}

// The file a write of `path` replaces: `path` itself, or where the symbolic
// links at `path` lead when each of them belongs to us (dotfile managers link
// config files on purpose; someone else's link could send our write
// anywhere). Nothing for someone else's link, a dangling link or a loop.
std::optional<std::string> WriteTarget(const std::string& path) {
  constexpr int MaxLinks = 40;
  fs::path target(path);
  for (int links = 0; links <= MaxLinks; ++links) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0) {
      if (errno == ENOENT && links == 0) return target.string();
      return std::nullopt;
    }
    if (!S_ISLNK(st.st_mode)) return target.string();
    if (st.st_uid != ::geteuid()) return std::nullopt;
    std::error_code ec;
    const fs::path next = fs::read_symlink(target, ec);
    if (ec) return std::nullopt;
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  return std::nullopt;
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
  // Hidden, as WriteFileBytes names its temporaries, so that the removal of
  // stale ones never meets a name a user gave a file.
  std::string name =
      (fs::path(FolderOf(target)) / ("." + fs::path(target).filename().string() + ".XXXXXX"))
          .string();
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
  // Makes the rename itself survive a crash.
  SyncFolder(FolderOf(target));
  return true;
}

bool SleepFor(std::chrono::milliseconds time) {
  std::this_thread::sleep_for(time);
  return true;
}

}  // namespace

std::optional<std::string> ReadSettingsFile(const std::string& path) {
  OpenedFile opened = OpenRegularFile(path);
  if (opened.irregular || opened.error == std::errc::is_a_directory) {
    throw ReadError(Unreadable(path, "it is not a regular file"));
  }
  if (!opened.file) {
    if (opened.error == std::errc::no_such_file_or_directory ||
        opened.error == std::errc::not_a_directory) {
      return std::nullopt;
    }
    throw ReadError(Unreadable(path, opened.error.message()));
  }
  if (opened.size > MaxSettingsFileBytes) throw ReadError(TooLarge(path));
  std::string text(static_cast<size_t>(opened.size), '\0');
  size_t filled = 0;
  char more[4096];  // for a file that grew since it was opened
  for (;;) {
    const bool inText = filled < text.size();
    errno = 0;
    const size_t n = std::fread(inText ? text.data() + filled : more, 1,
                                inText ? text.size() - filled : sizeof more, opened.file.get());
    if (n == 0) {
      if (std::ferror(opened.file.get())) throw ReadError(Unreadable(path, SystemReason()));
      break;
    }
    if (inText) {
      filled += n;
    } else {
      if (text.size() + n > MaxSettingsFileBytes) throw ReadError(TooLarge(path));
      text.append(more, n);
      filled = text.size();
    }
  }
  text.resize(filled);
  return text;
}

IniFileStore::IniFileStore(std::string path, std::chrono::milliseconds lockPatience)
    : path_(std::move(path)), lockPatience_(lockPatience), lockWait_(&SleepFor) {}

void IniFileStore::SetLockWait(LockWait wait) { lockWait_ = wait ? std::move(wait) : &SleepFor; }

std::optional<std::string> IniFileStore::ReadText() const {
  try {
    return ReadSettingsFile(path_);
  } catch (const ReadError&) {
    return std::nullopt;
  }
}

std::string IniFileStore::ReadString(std::string_view section, std::string_view key,
                                     std::string_view fallback) {
  std::optional<std::string> value;
  const std::string_view wanted = Trim(key);
  ReadSection(section, [&](std::string_view name, std::string_view text) {
    if (!value && SameText(name, wanted)) value = std::string(text);
  });
  return value ? std::move(*value) : std::string(fallback);
}

std::optional<std::vector<std::string>> IniFileStore::ReadKeyNames(std::string_view section) {
  std::vector<std::string> names;
  ReadSection(section, [&](std::string_view name, std::string_view) { names.emplace_back(name); });
  return names;
}

bool IniFileStore::ReadSection(std::string_view section, const KeyVisitor& visit) {
  if (std::optional<std::string> text = ReadText()) IniDocument::ScanSection(*text, section, visit);
  return true;
}

void IniFileStore::WriteString(std::string_view section, std::string_view key,
                               std::string_view value) {
  const KeyValue one{std::string(key), std::string(value)};
  WriteStrings(section, std::span(&one, 1));
}

void IniFileStore::WriteStrings(std::string_view section, std::span<const KeyValue> values) {
  // The keys before the first that IniDocument refuses are written, and then
  // the call fails, as it would one write after another.
  size_t writable = 0;
  while (writable < values.size() &&
         IniDocument::IsWritable(section, values[writable].key, values[writable].value)) {
    ++writable;
  }
  const std::span<const KeyValue> written = values.first(writable);
  if ((!written.empty() && !WriteLocked([&](IniDocument& document) {
        return document.Write(section, written) == written.size();
      })) ||
      written.size() < values.size()) {
    throw WriteError("Unable to write to " + FileName());
  }
}

bool IniFileStore::Lock(int fd) {
  const auto deadline = std::chrono::steady_clock::now() + lockPatience_;
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left <= std::chrono::milliseconds::zero()) return false;
    if (!lockWait_(std::min(left, LockRetryInterval))) return false;
  }
}

bool IniFileStore::WriteLocked(const std::function<bool(IniDocument&)>& change) {
  std::error_code ec;
  const fs::path path(path_);
  // Someone else's link or folder on the way could send the lock and the
  // file anywhere.
  if (UnsafeFolder(FolderOf(path_))) return false;
  if (path.has_parent_path()) {
    fs::create_directories(path.parent_path(), ec);
    if (ec) return false;
  }
  // The lock lives on its own file: the settings file itself is replaced by
  // every write, and a lock on a replaced file would guard nothing.
  // O_NOFOLLOW: a planted link must not make us create or lock another file.
  const std::string lockPath = path_ + ".lock";
  FileDescriptor lock(
      ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600));
  // Someone else's lock file could be held by them for ever, to keep us
  // from saving: not ours, not our lock.
  struct stat lockStatus {};
  if (!lock.Valid() || ::fstat(lock.Get(), &lockStatus) != 0 || !S_ISREG(lockStatus.st_mode) ||
      lockStatus.st_uid != ::geteuid() || !Lock(lock.Get())) {
    return false;
  }

  const std::optional<std::string> target = WriteTarget(path_);
  if (!target || UnsafeFolder(FolderOf(*target))) return false;
  // Under the lock no other write is under way: a temporary of the file's
  // is what a killed write left.
  const std::string name = "." + fs::path(*target).filename().string();
  RemoveStaleTemporaries(FolderOf(*target), [&](std::string_view stem) { return stem == name; });
  struct stat old {};
  bool exists = false;
  if (::lstat(target->c_str(), &old) == 0) {
    if (!S_ISREG(old.st_mode) || !WritableByUs(old)) return false;
    exists = true;
  } else if (errno != ENOENT) {
    return false;
  }

  std::string text;
  if (exists) {
    // A file we cannot read must not be replaced by one that lacks its keys.
    try {
      std::optional<std::string> current = ReadSettingsFile(*target);
      if (!current) return false;
      text = std::move(*current);
    } catch (const ReadError&) {
      return false;
    }
  }
  IniDocument document(text);
  if (!change(document)) return false;
  return ReplaceFile(*target, document.Text(), exists ? &old : nullptr);
}

std::string SettingsPathFor(const char* xdgConfigHome, const char* home) {
  if (const std::optional<std::string> config = ConfigFolderFor(xdgConfigHome, home)) {
    return (fs::path(*config) / "vesmar" / "control.ini").string();
  }
  throw Error(
      "Cannot find a folder for the settings: neither XDG_CONFIG_HOME nor HOME is set to an "
      "absolute path");
}

std::string DefaultSettingsPath() {
  const std::string home = HomeFolder();
  return SettingsPathFor(std::getenv("XDG_CONFIG_HOME"), home.c_str());
}

}  // namespace vesmar
