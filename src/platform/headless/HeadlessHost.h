// The headless back end's program services: a screen of a size given at
// construction, settings from any profile store, fonts from FreeType, the
// built-in pictures compiled into the program, and messages written to
// standard error and kept for a test to read. There is no password service
// and no single-instance guard: a headless run never locks anyone out.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/RunHost.h"

namespace vesmar {

class HeadlessHost : public Host {
 public:
  // Uses `profile` without owning it.
  HeadlessHost(int screenWidth, int screenHeight, ProfileStore& profile);
  // Owns `profile`.
  HeadlessHost(int screenWidth, int screenHeight, std::unique_ptr<ProfileStore> profile);
  // The settings file at `settingsPath`, through an IniFileStore.
  HeadlessHost(int screenWidth, int screenHeight, const std::string& settingsPath);
  ~HeadlessHost() override;
  HeadlessHost(const HeadlessHost&) = delete;
  HeadlessHost& operator=(const HeadlessHost&) = delete;

  ProfileStore& Profile() override { return *profile_; }
  // A FreeTypeFontEngine over the system's fonts, made at the first use.
  FontEngine& Fonts() override;
  // Built-in picture `id` (1..5). Throws Error for any other id.
  std::vector<uint8_t> ReadResource(int id) override;

  int ScreenWidth() override { return screenWidth_; }
  int ScreenHeight() override { return screenHeight_; }
  void SetScreenSize(int width, int height);
  int ColourDepth() override { return 24; }

  void ShowMessage(const std::string& text) override;
  void ReportError(const std::string& message) override;
  const std::vector<std::string>& Messages() const { return messages_; }
  const std::vector<std::string>& Errors() const { return errors_; }
  // Messages and errors go to standard error as well unless this is off.
  void SetEchoToStderr(bool echo) { echo_ = echo; }

  PasswordService* Passwords() override { return nullptr; }
  InstanceOutcome AcquireInstance(const std::string& name,
                                  std::unique_ptr<InstanceGuard>& guard) override;

 private:
  int screenWidth_;
  int screenHeight_;
  std::unique_ptr<ProfileStore> ownedProfile_;
  ProfileStore* profile_;
  std::unique_ptr<FontEngine> fonts_;
  std::vector<std::string> messages_;
  std::vector<std::string> errors_;
  bool echo_ = true;
};

}  // namespace vesmar
