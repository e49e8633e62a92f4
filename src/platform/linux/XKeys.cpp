#include "platform/linux/XKeys.h"

#include <X11/XKBlib.h>

#include <array>

#include "platform/linux/KeyMap.h"

namespace vesmar {

namespace {

// XKB has at most four groups.
constexpr int kGroups = XkbNumKbdGroups;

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

}  // namespace vesmar
