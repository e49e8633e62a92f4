// Built on the standard library alone, so that the core stays free of OS
// headers: <cstdio> for reading and for the exclusive create ("x" mode, which
// fails on any existing name, a symbolic link included), std::filesystem for
// the status checks, the modes and the rename.
#include "core/base/Files.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <system_error>

#include "core/base/Errors.h"

namespace vesmar {
namespace {

namespace fs = std::filesystem;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

std::string Reason(int error) { return std::generic_category().message(error); }

std::string CannotOpen(const std::string& path, const std::string& reason) {
  return "Cannot open file \"" + path + "\": " + reason;
}

std::string CannotWrite(const std::string& path, const std::string& reason) {
  return "Cannot write file \"" + path + "\": " + reason;
}

// A file that is removed again unless it was renamed into place.
class TemporaryFile {
 public:
  TemporaryFile(fs::path path, File file) : path_(std::move(path)), file_(std::move(file)) {}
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
    return std::fclose(file_.release()) == 0 ? 0 : (errno != 0 ? errno : EIO);
  }
  void Keep() { path_.clear(); }

 private:
  fs::path path_;
  File file_;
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
    if (File file{std::fopen(candidate.string().c_str(), "wbx")}) return {candidate, std::move(file)};
    error = errno != 0 ? errno : EIO;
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

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  // A FIFO would block the open and a device may never end: only a regular
  // file is opened at all.
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (status.type() == fs::file_type::not_found) throw ReadError(CannotOpen(path, Reason(ENOENT)));
  if (ec) throw ReadError(CannotOpen(path, ec.message()));
  if (!fs::is_regular_file(status)) {
    throw ReadError(CannotOpen(path, "it is not a regular file"));
  }
  errno = 0;
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) throw ReadError(CannotOpen(path, Reason(errno != 0 ? errno : EIO)));
  std::vector<uint8_t> bytes;
  const uintmax_t size = fs::file_size(path, ec);
  if (!ec) bytes.reserve(static_cast<size_t>(size));
  std::array<uint8_t, 65536> chunk;
  for (;;) {
    errno = 0;
    const size_t n = std::fread(chunk.data(), 1, chunk.size(), file.get());
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n));
    if (n == chunk.size()) continue;
    if (std::ferror(file.get())) {
      throw ReadError("Cannot read file \"" + path + "\": " + Reason(errno != 0 ? errno : EIO));
    }
    return bytes;
  }
}

void WriteFileBytes(const std::string& path, std::span<const uint8_t> bytes) {
  const fs::path target(path);
  std::error_code ec;
  const fs::file_status existing = fs::status(target, ec);
  TemporaryFile temporary = CreateBeside(target, path);
  // The mode a new file gets here (umask applied), read before it is
  // narrowed to the owner's while the bytes go in.
  const fs::perms created = fs::symlink_status(temporary.Path(), ec).permissions();
  if (ec) throw WriteError(CannotWrite(path, ec.message()));
  SetMode(temporary, fs::perms::owner_read | fs::perms::owner_write, path);

  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), temporary.Get()) != bytes.size() ||
      std::fflush(temporary.Get()) != 0) {
    throw WriteError(CannotWrite(path, Reason(errno != 0 ? errno : EIO)));
  }
  if (const int error = temporary.Close()) throw WriteError(CannotWrite(path, Reason(error)));

  SetMode(temporary, fs::is_regular_file(existing) ? existing.permissions() : created, path);
  fs::rename(temporary.Path(), target, ec);
  if (ec) throw WriteError(CannotWrite(path, ec.message()));
  temporary.Keep();
}

}  // namespace vesmar
