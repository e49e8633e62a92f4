// The settings file on POSIX systems: an INI file read and written with the
// Windows profile semantics (see core/settings/IniDocument.h).
//
// Every read opens and parses the file anew, so a change saved by another
// process is seen at the next read; a missing or unreadable file reads as
// empty, and so does one that ReadSettingsFile refuses (a FIFO or device,
// which could block the reader, or a file over MaxSettingsFileBytes). Every
// write is a whole transaction: under an advisory lock on "<path>.lock" it
// reads the current file, changes the keys (one, or all of a save), writes a
// temporary file in the same folder (".control.ini.XXXXXX", removing those a
// killed write left), syncs it and renames it over the file. Readers take no
// lock: the rename makes them see the old file or the new one, never a part.
// A write waits a few seconds at most for a lock that another process holds,
// through a LockWait that keeps the windows answering.
// A symbolic link at the path that belongs to the user is written through to
// its target rather than replaced by a plain file; anyone else's is refused,
// and so is a write through a folder someone else could redirect or
// replace (see UnsafeFolder).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/settings/IniDocument.h"
#include "host/ProfileStore.h"

namespace vesmar {

// Far beyond any list of pictures a person keeps, and small enough to read.
inline constexpr uintmax_t MaxSettingsFileBytes = uintmax_t{64} << 20;

// The bytes of the settings file at `path`, or nothing when there is no file.
// Throws ReadError "Cannot read the settings file <path>: <reason>" for a
// file that is not a regular file, is larger than MaxSettingsFileBytes or
// cannot be read; never blocks on a FIFO or device.
std::optional<std::string> ReadSettingsFile(const std::string& path);

// How long a write waits for the lock that another process holds.
inline constexpr std::chrono::milliseconds SettingsLockPatience{3000};
// How often it tries again meanwhile.
inline constexpr std::chrono::milliseconds LockRetryInterval{50};

// What a write does between two tries for the lock: waits for the time
// given, keeping the program's windows answering if it has any. False gives
// up at once (the program was asked to end).
using LockWait = std::function<bool(std::chrono::milliseconds)>;

class IniFileStore : public ProfileStore {
 public:
  explicit IniFileStore(std::string path,
                        std::chrono::milliseconds lockPatience = SettingsLockPatience);

  // Empty: sleeps (the default).
  void SetLockWait(LockWait wait);

  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view fallback) override;
  std::optional<std::vector<std::string>> ReadKeyNames(std::string_view section) override;
  // One read of the file and one pass over it.
  bool ReadSection(std::string_view section, const KeyVisitor& visit) override;
  // Creates the parent folder when it is missing. A new file gets mode 0600
  // (it lists the user's picture paths); a replaced file keeps its mode.
  // Throws WriteError "Unable to write to <path>" on any failure, including a
  // name or value that IniDocument::IsWritable refuses, a file its mode makes
  // read-only for the user, and a symbolic link that is not the user's; the
  // file is then as it was before the call. So does a lock file that is not
  // the user's own, and the lock still held by another process after the
  // patience given to the constructor.
  void WriteString(std::string_view section, std::string_view key, std::string_view value) override;
  // The same transaction for all the keys: one lock, one read, one
  // replacement of the file. A key IniDocument refuses fails the call after
  // the keys before it are written.
  void WriteStrings(std::string_view section, std::span<const KeyValue> values) override;
  std::string FileName() const override { return path_; }

 private:
  // The file's text; nothing when it is missing or refused.
  std::optional<std::string> ReadText() const;
  // Under the lock, applies `change` to the file's text and replaces the
  // file with the result. False on any failure and when `change` returns
  // false, with the file left as it was.
  bool WriteLocked(const std::function<bool(IniDocument&)>& change);
  // Takes the lock on `fd`, waiting at most the patience.
  bool Lock(int fd);

  std::string path_;
  std::chrono::milliseconds lockPatience_;
  LockWait lockWait_;
};

// $XDG_CONFIG_HOME/vesmar/control.ini when XDG_CONFIG_HOME is set to an
// absolute path, else $HOME/.config/vesmar/control.ini, with the home of the
// user's account when HOME is unset. Throws Error when neither gives an
// absolute path.
std::string DefaultSettingsPath();

// DefaultSettingsPath with the two variables given (null for an unset one).
std::string SettingsPathFor(const char* xdgConfigHome, const char* home);

}  // namespace vesmar
