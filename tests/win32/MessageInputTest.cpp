// The mapping of window messages to the forms' input, and of virtual keys to
// portable keys.
#include "platform/win32/MessageInput.h"

#include <gtest/gtest.h>

#include <variant>
#include <vector>

#include "platform/win32/KeyMap.h"
#include "platform/win32/Win32Api.h"

namespace vesmar::win32 {
namespace {

// Feeds message numbers and parameters to MessageInput and checks which event comes out, or that
// none does. Pointer, button and key messages are judged one at a time. Activation messages depend
// on what came before: the object remembers whether it was active, so the order of calls matters
// in those tests, and Restart clears that memory. The table of virtual keys is tested apart,
// without a MessageInput.
TEST(MessageInput, APointerMoveReadsBothWordsOfLParamUnsigned) {
  MessageInput input;
  struct Case {
    uintptr_t lParam;
    Point expected;
  };
  // The low word is x and the high word y: 0x00F00140 gives 0x0140 = 320 and 0x00F0 = 240. Read as
  // signed, 0x8000FFFE would give -2 and -32768 in place of 65534 and 32768.
  for (const Case c : {Case{0x00F00140, {320, 240}}, Case{0, {0, 0}},
                       Case{0xFFFFFFFF, {65535, 65535}}, Case{0x8000FFFE, {65534, 32768}}}) {
    const auto event = input.Map(WM_MOUSEMOVE, 0, static_cast<intptr_t>(c.lParam));
    ASSERT_TRUE(event.has_value());
    ASSERT_TRUE(std::holds_alternative<PointerMoved>(*event));
    EXPECT_EQ(std::get<PointerMoved>(*event).position, c.expected) << std::hex << c.lParam;
  }
}

TEST(MessageInput, EveryButtonGoingDownIsAPress) {
  MessageInput input;
  for (UINT m : {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN, WM_XBUTTONDOWN}) {
    const auto event = input.Map(m, 0, 0);
    ASSERT_TRUE(event.has_value()) << m;
    EXPECT_TRUE(std::holds_alternative<ButtonPressed>(*event)) << m;
  }
  for (UINT m : {WM_LBUTTONUP, WM_RBUTTONUP, WM_LBUTTONDBLCLK, WM_PAINT, WM_TIMER, WM_KEYUP}) {
    EXPECT_FALSE(input.Map(m, 0, 0).has_value()) << m;
  }
}

TEST(MessageInput, KeysGoingDownAlsoWithAltAreKeyPresses) {
  MessageInput input;
  // Windows sends WM_SYSKEYDOWN in place of WM_KEYDOWN while Alt is held; both carry the virtual
  // key in wParam.
  for (UINT m : {WM_KEYDOWN, WM_SYSKEYDOWN}) {
    const auto event = input.Map(m, 'S', 0);
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(std::get<KeyPressed>(*event).key, Key::S);
  }
}

TEST(KeyMap, VirtualKeysMapToPortableKeys) {
  struct Case {
    uint32_t vk;
    Key key;
  };
  // Virtual keys for letters and digits equal the ASCII capitals and digits, hence the character
  // literals. The plain and the right Shift share one Key, and the keypad digits become Other, not
  // Digit0 to Digit9.
  for (const Case c : {Case{'A', Key::A},
                       Case{'S', Key::S},
                       Case{'Z', Key::Z},
                       Case{'0', Key::Digit0},
                       Case{'9', Key::Digit9},
                       Case{VK_F1, Key::F1},
                       Case{VK_F4, FunctionKey(4)},
                       Case{VK_F24, Key::F24},
                       Case{VK_ESCAPE, Key::Escape},
                       Case{VK_RETURN, Key::Return},
                       Case{VK_SPACE, Key::Space},
                       Case{VK_BACK, Key::Backspace},
                       Case{VK_TAB, Key::Tab},
                       Case{VK_DELETE, Key::Delete},
                       Case{VK_LEFT, Key::Left},
                       Case{VK_DOWN, Key::Down},
                       Case{VK_SHIFT, Key::Shift},
                       Case{VK_RSHIFT, Key::Shift},
                       Case{VK_CONTROL, Key::Control},
                       Case{VK_MENU, Key::Alt},
                       Case{VK_NUMPAD5, Key::Other},
                       Case{VK_OEM_1, Key::Other},
                       Case{0x60 /* VK_NUMPAD0, not the character '`' */, Key::Other}}) {
    EXPECT_EQ(KeyFromVirtualKey(c.vk), c.key) << c.vk;
  }
}

// The activation messages in the order a window gets them.
std::vector<InputEvent> Feed(MessageInput& input, bool active) {
  std::vector<InputEvent> events;
  // WM_ACTIVATE carries a WA_ code, while the other two messages carry a plain true or false.
  const WPARAM state = active ? WA_ACTIVE : WA_INACTIVE;
  for (const auto& [message, wParam] : {std::pair<UINT, WPARAM>{WM_NCACTIVATE, active},
                                        {WM_ACTIVATE, state},
                                        {WM_ACTIVATEAPP, active}}) {
    // Keeps only the messages that gave an event, so the size of the result tells how many events
    // one change of activation causes.
    if (auto e = input.Map(message, wParam, 0)) events.push_back(*e);
  }
  return events;
}

TEST(MessageInput, OnlyLosingTheActivationItHadIsAnActivationChange) {
  MessageInput input;
  EXPECT_TRUE(Feed(input, false).empty()) << "before the first activation";
  EXPECT_TRUE(Feed(input, true).empty()) << "the first activation";
  EXPECT_TRUE(Feed(input, true).empty()) << "a repeat";
  const std::vector<InputEvent> lost = Feed(input, false);
  ASSERT_EQ(lost.size(), 1u) << "three messages, one change";
  EXPECT_FALSE(std::get<ActivationChanged>(lost[0]).active);
  EXPECT_TRUE(Feed(input, true).empty()) << "taking it back";
  // Taking the activation back arms the report again: a second loss counts like the first.
  EXPECT_EQ(Feed(input, false).size(), 1u);
}

TEST(MessageInput, AClickActivationCountsAsActiveAndRestartForgetsTheState) {
  MessageInput input;
  EXPECT_FALSE(input.Map(WM_ACTIVATE, WA_CLICKACTIVE, 0).has_value());
  // Without this the next message would be a loss, since the click had made the window active.
  input.Restart();
  EXPECT_FALSE(input.Map(WM_NCACTIVATE, FALSE, 0).has_value()) << "shown anew: nothing was lost";
  // WA_CLICKACTIVE is 2, so a comparison with WA_ACTIVE alone would miss this activation and the
  // loss after it.
  EXPECT_FALSE(input.Map(WM_ACTIVATE, WA_CLICKACTIVE, 0).has_value());
  // Arrives without the other two messages, and is enough by itself to report the loss.
  EXPECT_TRUE(input.Map(WM_ACTIVATEAPP, FALSE, 0).has_value());
}

}  // namespace
}  // namespace vesmar::win32
