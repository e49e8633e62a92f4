#include "platform/linux/XKeys.h"

#include <X11/XKBlib.h>

#include <array>

#include "platform/linux/KeyMap.h"

namespace vesmar {

namespace {

// XKB has at most four groups.
constexpr int kGroups = XkbNumKbdGroups;

int XkbEventBase(Display* x) {
  int opcode = 0;
  int event = 0;
  int error = 0;
  int major = XkbMajorVersion;
  int minor = XkbMinorVersion;
  if (!XkbQueryExtension(x, &opcode, &event, &error, &major, &minor)) return -1;
  return event;
}

}  // namespace

Key KeyOfXEvent(Display* x, const XKeyEvent& event) {
  const auto code = static_cast<KeyCode>(event.keycode);
  // The key's unshifted symbol in each group; a group the key lacks has none.
  std::array<unsigned long, kGroups> groups{};
  int count = 0;
  for (int g = 0; g < kGroups; ++g) {
    groups[g] = XkbKeycodeToKeysym(x, code, g, 0);
    if (groups[g] != NoSymbol) count = g + 1;
  }
  if (count == 0) return KeyFromKeysym(NoSymbol);
  // The active group, wrapped into the key's groups as XKB does by default.
  const int active = static_cast<int>(XkbGroupForCoreState(event.state)) % count;
  return KeyFromKeysym(
      PositionKeysym(groups[active], std::span<const unsigned long>(groups.data(), count)));
}

KeyboardMaps::KeyboardMaps(Display* x) : base_(XkbEventBase(x)) {
  if (base_ < 0) return;
  constexpr unsigned kMask = XkbNewKeyboardNotifyMask | XkbMapNotifyMask;
  XkbSelectEvents(x, XkbUseCoreKbd, kMask, kMask);
}

bool KeyboardMaps::Take(XEvent& event) const {
  if (event.type == MappingNotify) {
    XRefreshKeyboardMapping(&event.xmapping);
    return true;
  }
  if (base_ < 0 || event.type != base_) return false;
  auto& xkb = reinterpret_cast<XkbEvent&>(event);
  if (xkb.any.xkb_type != XkbMapNotify && xkb.any.xkb_type != XkbNewKeyboardNotify) return false;
  XkbRefreshKeyboardMapping(&xkb.map);
  return true;
}

}  // namespace vesmar
