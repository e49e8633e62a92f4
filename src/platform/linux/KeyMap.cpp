/*
 * Turns X key symbols into portable key codes in two steps: PositionKeysym picks the symbol that
 * stands for the key's position, and KeyFromKeysym maps it. Ranges are converted by arithmetic and
 * the remaining named keys by a table search.
 */
#include "platform/linux/KeyMap.h"

#include <X11/keysym.h>

namespace vesmar {

namespace {

struct NamedKey {
  unsigned long keysym;
  Key key;
};

// Left and right modifiers share one code, and XK_ISO_Left_Tab is what Shift+Tab commonly yields.
constexpr NamedKey kNamedKeys[] = {
    {XK_BackSpace, Key::Backspace}, {XK_Tab, Key::Tab},
    {XK_ISO_Left_Tab, Key::Tab},    {XK_Return, Key::Return},
    {XK_KP_Enter, Key::Return},     {XK_Escape, Key::Escape},
    {XK_space, Key::Space},         {XK_Delete, Key::Delete},
    {XK_Left, Key::Left},           {XK_Up, Key::Up},
    {XK_Right, Key::Right},         {XK_Down, Key::Down},
    {XK_Shift_L, Key::Shift},       {XK_Shift_R, Key::Shift},
    {XK_Control_L, Key::Control},   {XK_Control_R, Key::Control},
    {XK_Alt_L, Key::Alt},           {XK_Alt_R, Key::Alt},
    {XK_Prior, Key::PageUp},        {XK_Next, Key::PageDown},
    {XK_Home, Key::Home},           {XK_End, Key::End},
};

bool IsLatinLetterOrDigit(unsigned long keysym) {
  return (keysym >= XK_a && keysym <= XK_z) || (keysym >= XK_A && keysym <= XK_Z) ||
         (keysym >= XK_0 && keysym <= XK_9);
}

}  // namespace

unsigned long PositionKeysym(unsigned long active, std::span<const unsigned long> groupSymbols) {
  // The active group goes first: with a French and a US layout loaded, the key follows whichever
  // is active.
  if (IsLatinLetterOrDigit(active)) return active;
  for (const unsigned long symbol : groupSymbols) {
    if (IsLatinLetterOrDigit(symbol)) return symbol;
  }
  return active;
}

Key KeyFromKeysym(unsigned long keysym) {
  // The symbols of Latin letters and digits equal their character codes, so the cast loses
  // nothing.
  if (IsLatinLetterOrDigit(keysym)) return KeyOfCharacter(static_cast<char>(keysym));
  if (keysym >= XK_KP_0 && keysym <= XK_KP_9) {
    return KeyOfCharacter(static_cast<char>('0' + (keysym - XK_KP_0)));
  }
  // These symbols are consecutive: XK_F5 is XK_F1 + 4, which gives function key 5.
  if (keysym >= XK_F1 && keysym <= XK_F24) return FunctionKey(static_cast<int>(keysym - XK_F1) + 1);
  for (const NamedKey& k : kNamedKeys) {
    if (k.keysym == keysym) return k.key;
  }
  return Key::Other;
}

}  // namespace vesmar
