// One owner for each Windows resource: a handle is closed, a library freed,
// a registry key closed and a device context released by the object that
// holds it, also when an error passes through.
#pragma once

#include <utility>

#include "platform/win32/Win32Api.h"

namespace vesmar::win32 {

// Owns a value of type T, released by Free(value) unless it is `Null`.
template <class T, auto Free, T Null = T{}>
class Unique {
 public:
  Unique() = default;
  explicit Unique(T value) : value_(value) {}
  ~Unique() { Reset(); }
  Unique(Unique&& other) noexcept : value_(std::exchange(other.value_, Null)) {}
  Unique& operator=(Unique&& other) noexcept {
    if (this != &other) {
      Reset();
      value_ = std::exchange(other.value_, Null);
    }
    return *this;
  }
  Unique(const Unique&) = delete;
  Unique& operator=(const Unique&) = delete;

  T Get() const { return value_; }
  explicit operator bool() const { return value_ != Null; }
  // Gives the value up without releasing it.
  T Release() { return std::exchange(value_, Null); }
  void Reset(T value = Null) {
    if (value_ != Null) Free(value_);
    value_ = value;
  }

 private:
  T value_ = Null;
};

// (The names avoid the macros of the Windows headers, FreeModule among them.)
inline void ReleaseHandle(HANDLE h) { ::CloseHandle(h); }
inline void ReleaseModule(HMODULE m) { ::FreeLibrary(m); }
inline void ReleaseKey(HKEY k) { ::RegCloseKey(k); }
inline void ReleaseGdiObject(HGDIOBJ o) { ::DeleteObject(o); }
inline void ReleaseMemoryDc(HDC dc) { ::DeleteDC(dc); }
inline void ReleaseWindow(HWND w) { ::DestroyWindow(w); }

using UniqueHandle = Unique<HANDLE, &ReleaseHandle>;
using UniqueModule = Unique<HMODULE, &ReleaseModule>;
using UniqueKey = Unique<HKEY, &ReleaseKey>;
using UniqueGdiObject = Unique<HGDIOBJ, &ReleaseGdiObject>;
using UniqueMemoryDc = Unique<HDC, &ReleaseMemoryDc>;

// The device context of a window, released when done.
class WindowDc {
 public:
  enum Area {
    Client,        // GetDC: the client area
    WholeWindow,   // GetWindowDC: the window with its frame
    OverChildren,  // the client area, not clipped to the window's children
  };
  explicit WindowDc(HWND window, Area area = Client) : window_(window), dc_(Get(window, area)) {}
  ~WindowDc() {
    if (dc_ != nullptr) ::ReleaseDC(window_, dc_);
  }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  HDC Get() const { return dc_; }

 private:
  static HDC Get(HWND window, Area area) {
    switch (area) {
      case WholeWindow: return ::GetWindowDC(window);
      case OverChildren: return ::GetDCEx(window, nullptr, DCX_CACHE | DCX_CLIPSIBLINGS);
      default: return ::GetDC(window);
    }
  }

  HWND window_;
  HDC dc_;
};

// An object selected into a device context, deselected when done.
class Selection {
 public:
  Selection(HDC dc, HGDIOBJ object) : dc_(dc), old_(::SelectObject(dc, object)) {}
  ~Selection() {
    if (old_ != nullptr) ::SelectObject(dc_, old_);
  }
  Selection(const Selection&) = delete;
  Selection& operator=(const Selection&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

}  // namespace vesmar::win32
