// The settings store on Windows: the system's profile functions on a file
// given by its bare name, which they keep in the Windows folder. Each read
// and each write is one call for one key.
#pragma once

#include <string>

#include "host/ProfileStore.h"

namespace vesmar::win32 {

inline constexpr const char* SettingsFileName = "control.ini";

class ProfileFunctions : public ProfileStore {
 public:
  explicit ProfileFunctions(std::string fileName = SettingsFileName)
      : fileName_(std::move(fileName)) {}

  // GetPrivateProfileStringA with a buffer of 2048 characters.
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view fallback) override;
  // WritePrivateProfileStringA; throws WriteError "Unable to write to <file>".
  void WriteString(std::string_view section, std::string_view key, std::string_view value) override;
  std::string FileName() const override { return fileName_; }

 private:
  std::string fileName_;
};

}  // namespace vesmar::win32
