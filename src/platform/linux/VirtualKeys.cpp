/*
 * Maps a keysym to a key code without keeping state: consecutive symbols are shifted by
 * arithmetic, the rest searched for in a small table.
 */
#include "platform/linux/VirtualKeys.h"

#include <X11/keysym.h>

namespace vesmar {

namespace {

constexpr int kOtherKey = 255;

struct NamedKey {
  unsigned long keysym;
  int code;
};

// Left and right modifiers share a code, and Shift+Tab arrives as XK_ISO_Left_Tab, so it needs its
// own entry.
constexpr NamedKey kNamedKeys[] = {
    {XK_BackSpace, 8},  {XK_Tab, 9},          {XK_ISO_Left_Tab, 9}, {XK_Return, 13},
    {XK_KP_Enter, 13},  {XK_Shift_L, 16},     {XK_Shift_R, 16},     {XK_Control_L, 17},
    {XK_Control_R, 17}, {XK_Alt_L, 18},       {XK_Alt_R, 18},       {XK_Pause, 19},
    {XK_Caps_Lock, 20}, {XK_Escape, 27},      {XK_space, 32},       {XK_Prior, 33},
    {XK_Next, 34},      {XK_End, 35},         {XK_Home, 36},        {XK_Left, 37},
    {XK_Up, 38},        {XK_Right, 39},       {XK_Down, 40},        {XK_Print, 44},
    {XK_Insert, 45},    {XK_Delete, 46},      {XK_Super_L, 91},     {XK_Super_R, 92},
    {XK_Menu, 93},      {XK_Num_Lock, 144},   {XK_Scroll_Lock, 145},
};

}  // namespace

int VirtualKeyFromKeysym(unsigned long keysym) {
  // Both cases of a letter give one code: XK_s is 18 past XK_a, and 18 + 65 is 83.
  if (keysym >= XK_a && keysym <= XK_z) return static_cast<int>(keysym - XK_a) + 'A';
  if (keysym >= XK_A && keysym <= XK_Z) return static_cast<int>(keysym);
  if (keysym >= XK_0 && keysym <= XK_9) return static_cast<int>(keysym);
  // Keypad digits stay distinct from the top row: XK_KP_5 gives 101, XK_5 gives 53.
  if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return static_cast<int>(keysym - XK_KP_0) + 96;
  if (keysym >= XK_F1 && keysym <= XK_F24) return static_cast<int>(keysym - XK_F1) + 112;
  for (const NamedKey& k : kNamedKeys) {
    if (k.keysym == keysym) return k.code;
  }
  return kOtherKey;
}

}  // namespace vesmar
