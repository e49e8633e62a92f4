// The screen-saver password check of Windows: the user's setting
// "ScreenSaveUsePassword" under HKEY_CURRENT_USER\Control Panel\Desktop,
// read only, and VerifyScreenSavePwd of PASSWORD.CPL from the system folder,
// which asks for the password in its own dialog. Windows versions without
// PASSWORD.CPL lock the workstation themselves; the saver then just closes.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "host/RunHost.h"
#include "platform/win32/Handles.h"

namespace vesmar::win32 {

class ScreenSaverPasswords : public PasswordService {
 public:
  // `library`: the verifier's library in the system folder.
  explicit ScreenSaverPasswords(std::string library = "PASSWORD.CPL")
      : library_(std::move(library)) {}

  // The window that owns the password dialog (the saver window).
  void SetOwner(HWND owner) { owner_ = owner; }
  // True while VerifyScreenSavePwd runs: the dialog's own activation is no
  // event of the saver window's.
  bool Verifying() const { return verifying_; }

  bool OpenSetting() override;
  bool PasswordRequired() override;
  std::optional<bool> Verify() override;
  void CloseSetting() override { key_.Reset(); }

 private:
  std::string library_;
  HWND owner_ = nullptr;
  UniqueKey key_;
  bool verifying_ = false;
};

}  // namespace vesmar::win32
