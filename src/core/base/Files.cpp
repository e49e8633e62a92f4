// Built on the standard library, so that the core stays free of OS headers:
// <cstdio> for reading and for the exclusive create ("x" mode, which fails on
// any existing name, a symbolic link included), std::filesystem for the
// modes and the rename; the rest through SystemFiles.h.
#include "core/base/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <system_error>

#include "core/base/Errors.h"
#include "core/base/SystemFiles.h"

namespace vesmar {
namespace {

namespace fs = std::filesystem;

std::string Reason(int error) { return std::generic_category().message(error); }

// The errno a failed call left, EIO when it left none.
int LastError() { return errno != 0 ? errno : EIO; }

std::string CannotOpen(const std::string& path, const std::string& reason) {
  return "Cannot open file \"" + path + "\": " + reason;
}

std::string CannotRead(const std::string& path, const std::string& reason) {
  return "Cannot read file \"" + path + "\": " + reason;
}

std::string CannotWrite(const std::string& path, const std::string& reason) {
  return "Cannot write file \"" + path + "\": " + reason;
}

// A file that is removed again unless it was renamed into place.
class TemporaryFile {
 public:
  TemporaryFile(fs::path path, FilePtr file) : path_(std::move(path)), file_(std::move(file)) {}
  ~TemporaryFile() {
    file_.reset();
    if (!path_.empty()) {
      std::error_code ec;
      fs::remove(path_, ec);
    }
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  const fs::path& Path() const { return path_; }
  std::FILE* Get() const { return file_.get(); }
  // Closes the file; the errno of a failed close, else 0.
  int Close() {
    errno = 0;
    return std::fclose(file_.release()) == 0 ? 0 : LastError();
  }
  void Keep() { path_.clear(); }

 private:
  fs::path path_;
  FilePtr file_;
};

// A new file of a name no one else has, beside `target`: ".<name>.XXXXXX"
// with six random characters, created exclusively, so that nothing planted
// under a guessed name (a link to someone else's file) is ever opened.
TemporaryFile CreateBeside(const fs::path& target, const std::string& path) {
  constexpr std::string_view Letters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::random_device entropy;
  std::uniform_int_distribution<size_t> pick(0, Letters.size() - 1);
  int error = EEXIST;
  for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
    std::string name = "." + target.filename().string() + ".";
    for (int i = 0; i < 6; ++i) name += Letters[pick(entropy)];
    const fs::path candidate = folder / name;
    errno = 0;
    if (FilePtr file{std::fopen(candidate.string().c_str(), "wbx")})
      return {candidate, std::move(file)};
    error = LastError();
  }
  throw WriteError(CannotWrite(path, Reason(error)));
}

// Sets the mode without following a link; where the system cannot do that,
// by name (the file was created exclusively by us a moment ago, and only
// someone who may replace files in the folder could swap it).
void SetMode(const TemporaryFile& file, fs::perms mode, const std::string& path) {
  std::error_code ec;
  fs::permissions(file.Path(), mode, fs::perm_options::replace | fs::perm_options::nofollow, ec);
  if (ec == std::errc::operation_not_supported || ec == std::errc::not_supported) {
    ec.clear();
    fs::permissions(file.Path(), mode, fs::perm_options::replace, ec);
  }
  if (ec) throw WriteError(CannotWrite(path, ec.message()));
}

}  // namespace

bool FileExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(path, ec);
}

InputFile::InputFile(const std::string& path) : path_(path) {
  // A FIFO would block the open and a device may never end: only a regular
  // file is opened at all.
  OpenedFile opened = OpenRegularFile(path);
  if (opened.irregular) throw ReadError(CannotOpen(path, "it is not a regular file"));
  if (!opened.file) throw ReadError(CannotOpen(path, opened.error.message()));
  file_ = std::move(opened.file);
  size_ = opened.size;
  buffer_.resize(size_t{64} * 1024);
}

InputFile::~InputFile() = default;

std::span<const uint8_t> InputFile::Next(size_t most) {
  if (at_ == end_) {
    errno = 0;
    end_ = std::fread(buffer_.data(), 1, buffer_.size(), file_.get());
    at_ = 0;
    if (end_ == 0 && std::ferror(file_.get())) {
      throw ReadError(CannotRead(path_, Reason(LastError())));
    }
  }
  const size_t n = std::min(most, end_ - at_);
  const std::span<const uint8_t> piece(buffer_.data() + at_, n);
  at_ += n;
  return piece;
}

void InputFile::Skip(uint64_t count) {
  const size_t buffered = static_cast<size_t>(std::min<uint64_t>(count, end_ - at_));
  at_ += buffered;
  count -= buffered;
  // fseek takes a long, which may be 32 bits: seek in steps it can hold.
  while (count > 0) {
    const long step = static_cast<long>(
        std::min<uint64_t>(count, static_cast<uint64_t>(std::numeric_limits<long>::max())));
    errno = 0;
    if (std::fseek(file_.get(), step, SEEK_CUR) != 0) {
      throw ReadError(CannotRead(path_, Reason(LastError())));
    }
    count -= static_cast<uint64_t>(step);
  }
}

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  InputFile file(path);
  std::vector<uint8_t> bytes;
  bytes.reserve(static_cast<size_t>(file.Size()));
  for (std::span<const uint8_t> piece; !(piece = file.Next(SIZE_MAX)).empty();) {
    bytes.insert(bytes.end(), piece.begin(), piece.end());
  }
  return bytes;
}

void WriteFileBytes(const std::string& path, std::span<const uint8_t> bytes) {
  const fs::path target(path);
  const std::string folder = target.has_parent_path() ? target.parent_path().string() : ".";
  if (std::optional<std::string> unsafe = UnsafeFolder(folder)) {
    throw WriteError(CannotWrite(path, *unsafe));
  }
  std::error_code ec;
  const fs::file_status existing = fs::status(target, ec);
  TemporaryFile temporary = CreateBeside(target, path);
  // The mode a new file gets here (umask applied), read before it is
  // narrowed to the owner's while the bytes go in.
  const fs::perms created = fs::symlink_status(temporary.Path(), ec).permissions();
  if (ec) throw WriteError(CannotWrite(path, ec.message()));
  SetMode(temporary, fs::perms::owner_read | fs::perms::owner_write, path);

  errno = 0;
  // An empty span may have no data pointer, which fwrite must not be given.
  const bool written =
      bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), temporary.Get()) == bytes.size();
  // On the disk before the rename, so that a crash leaves the old file or
  // the new one, never an empty one.
  if (!written || !SyncFile(temporary.Get())) {
    throw WriteError(CannotWrite(path, Reason(LastError())));
  }
  if (const int error = temporary.Close()) throw WriteError(CannotWrite(path, Reason(error)));

  SetMode(temporary, fs::is_regular_file(existing) ? existing.permissions() : created, path);
  fs::rename(temporary.Path(), target, ec);
  if (ec) throw WriteError(CannotWrite(path, ec.message()));
  temporary.Keep();
  SyncFolder(folder);
}

void WriteStandardOutput(std::string_view bytes) {
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() ||
      std::fflush(stdout) != 0) {
    throw WriteError("Cannot write to standard output: " + Reason(LastError()));
  }
}

std::optional<std::string_view> TemporaryStem(std::string_view name) {
  constexpr size_t Random = 6;
  if (name.size() < Random + 2 || name[name.size() - Random - 1] != '.') return std::nullopt;
  const std::string_view tail = name.substr(name.size() - Random);
  const bool letters = std::all_of(tail.begin(), tail.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
  });
  if (!letters) return std::nullopt;
  return name.substr(0, name.size() - Random - 1);
}

void RemoveStaleTemporaries(const std::string& folder,
                            const std::function<bool(std::string_view stem)>& isOurs) {
  std::error_code ec;
  std::vector<fs::path> stale;
  for (fs::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const std::optional<std::string_view> stem = TemporaryStem(name);
    if (stem && isOurs(*stem) && it->is_regular_file(ec) && !it->is_symlink(ec)) {
      stale.push_back(it->path());
    }
  }
  for (const fs::path& path : stale) fs::remove(path, ec);
}

}  // namespace vesmar
