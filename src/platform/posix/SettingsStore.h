// Where the Linux and headless programs keep their settings: the INI file at
// DefaultSettingsPath, or, when no folder for it can be found, no file at
// all: every read gives the default, and only a write fails.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "host/ProfileStore.h"
#include "platform/posix/IniFileStore.h"

namespace vesmar {

// A store without a file: reads give their fallback, writes throw
// WriteError with `reason`.
class NoSettingsFile : public ProfileStore {
 public:
  explicit NoSettingsFile(std::string reason) : reason_(std::move(reason)) {}

  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view fallback) override;
  std::optional<std::vector<std::string>> ReadKeyNames(std::string_view section) override;
  void WriteString(std::string_view section, std::string_view key, std::string_view value) override;
  std::string FileName() const override;

 private:
  std::string reason_;
};

// The settings file of the user, whose writes wait for the lock through
// `wait` (empty: sleeping), or a NoSettingsFile that says why there is none.
std::unique_ptr<ProfileStore> OpenSettingsStore(LockWait wait = {});

}  // namespace vesmar
