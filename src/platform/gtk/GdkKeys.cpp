/*
 * Turns a GDK key event into the core's key by looking the hardware key up again without
 * modifiers, then gathering its unshifted symbol in every keymap group so that PositionKeysym can
 * weigh the layouts against each other.
 */
#include "platform/gtk/GdkKeys.h"

#include <vector>

#include "platform/linux/KeyMap.h"

namespace vesmar {

Key KeyOfEvent(GtkWidget* widget, const GdkEventKey& event) {
  guint keyval = event.keyval;
  GdkKeymap* keymap = gdk_keymap_get_for_display(gtk_widget_get_display(widget));
  guint plain = 0;
  // With no modifiers passed, Shift+A translates as plain a; if the lookup fails, the event's own
  // keyval stands.
  if (gdk_keymap_translate_keyboard_state(keymap, event.hardware_keycode,
                                          static_cast<GdkModifierType>(0), event.group, &plain,
                                          nullptr, nullptr, nullptr)) {
    keyval = plain;
  }
  // The key's unshifted symbol in each group of the keymap.
  std::vector<unsigned long> groups;
  GdkKeymapKey* keys = nullptr;
  guint* keyvals = nullptr;
  gint count = 0;
  if (gdk_keymap_get_entries_for_keycode(keymap, event.hardware_keycode, &keys, &keyvals, &count)) {
    for (gint i = 0; i < count; ++i) {
      if (keys[i].level != 0 || keys[i].group < 0) continue;
      const auto group = static_cast<std::size_t>(keys[i].group);
      // Groups may come with gaps, which stay 0: entries for groups 0 and 2 give three slots.
      if (groups.size() <= group) groups.resize(group + 1, 0);
      groups[group] = keyvals[i];
    }
    g_free(keys);
    g_free(keyvals);
  }
  return KeyFromKeysym(PositionKeysym(keyval, groups));
}

}  // namespace vesmar
