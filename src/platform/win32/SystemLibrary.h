// Libraries of the Windows system folder, loaded by their full path so that
// no copy elsewhere on the search path is taken instead.
#pragma once

#include <string>
#include <string_view>

#include "platform/win32/Handles.h"

namespace vesmar::win32 {

// `folder` and `name` joined with one "\" (none added when the folder ends
// with one already, or is empty).
std::string JoinSystemPath(std::string_view folder, std::string_view name);

// The system folder (GetSystemDirectoryA into 260 characters); empty when it
// cannot be read.
std::string SystemFolder();

// The library loaded from the system folder; empty when it cannot be loaded
// (also when the system folder cannot be read).
UniqueModule LoadSystemLibrary(std::string_view name);

// The entry `name` of `library` as a function of type F; null when missing
// (or when `library` is null).
template <class F>
F FindEntry(HMODULE library, const char* name) {
  if (library == nullptr) return nullptr;
  return reinterpret_cast<F>(reinterpret_cast<void*>(::GetProcAddress(library, name)));
}

}  // namespace vesmar::win32
