// The pieces of the configuration dialog's window that need no display: the
// names an open dialog returns, the pointer and scroll-bar messages as the
// form takes them, and the window around the 320 x 320 client area.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/ConfigDialog.h"
#include "platform/win32/FileDialogs.h"
#include "platform/win32/MessageInput.h"

namespace vesmar::win32 {
namespace {

using namespace std::string_literals;

TEST(ChosenFiles, AFolderThenNamesGiveFullPathsInOrderAndOneFileIsItsFullPath) {
  struct Case {
    std::string result;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"C:\\pics\\a.jpg\0\0"s, {"C:\\pics\\a.jpg"}},
      {"C:\\pics\0b.jpg\0a.jpg\0\0"s, {"C:\\pics\\b.jpg", "C:\\pics\\a.jpg"}},
      // A drive's root ends with its separator already.
      {"C:\\\0x.bmp\0y.jpeg\0\0"s, {"C:\\x.bmp", "C:\\y.jpeg"}},
      {"Z:\\tmp\\my pics\0one two.jpg\0\0"s, {"Z:\\tmp\\my pics\\one two.jpg"}},
      // What lies after the two NULs is old content of the buffer.
      {"C:\\d\0a.jpg\0\0stale\0\0"s, {"C:\\d\\a.jpg"}},
      // A buffer that ends without them.
      {"C:\\d\0a.jpg"s, {"C:\\d\\a.jpg"}},
      // Names typed as full paths are not joined to the folder.
      {"Z:\\tmp\0Z:\\pics\\a.jpg\0Z:\\pics\\b.jpg\0\0"s, {"Z:\\pics\\a.jpg", "Z:\\pics\\b.jpg"}},
      {"C:\\d\0a.jpg\0D:/x/b.jpg\0\\\\server\\share\\c.jpg\0\0"s,
       {"C:\\d\\a.jpg", "D:/x/b.jpg", "\\\\server\\share\\c.jpg"}},
      // From the root of the folder's drive.
      {"Z:\\tmp\\sub\0\\pics\\a.jpg\0b.jpg\0\0"s, {"Z:\\pics\\a.jpg", "Z:\\tmp\\sub\\b.jpg"}},
      {"\0\0"s, {}},
      {""s, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SplitChosenFiles(c.result), c.expected) << c.result;
  }
}

TEST(ScrollMessages, EachNotificationAsksForItsPositionUnclamped) {
  const ScrollSteps speed{0, 12, 1, 2};
  struct Case {
    int code;
    int position;
    int track;
    std::optional<int64_t> expected;
  };
  for (const Case c :
       {Case{SB_LINELEFT, 5, 0, 4}, Case{SB_LINERIGHT, 5, 0, 6}, Case{SB_PAGELEFT, 5, 0, 3},
        Case{SB_PAGERIGHT, 5, 0, 7}, Case{SB_THUMBTRACK, 5, 9, 9},
        Case{SB_THUMBPOSITION, 5, 11, 11}, Case{SB_LEFT, 5, 0, 0}, Case{SB_RIGHT, 5, 0, 12},
        Case{SB_ENDSCROLL, 5, 9, std::nullopt},
        // The form clamps, and runs no handler when nothing changed.
        Case{SB_LINELEFT, 0, 0, -1}, Case{SB_PAGERIGHT, 12, 0, 14}}) {
    EXPECT_EQ(ScrolledPosition(speed, c.code, c.position, c.track), c.expected) << c.code;
  }
  EXPECT_EQ(ScrolledPosition(ScrollSteps{2, 8, 3, 5}, SB_PAGELEFT, 7, 0), 2);
  EXPECT_EQ(ScrolledPosition(ScrollSteps{2, 8, 3, 5}, SB_LINERIGHT, 7, 0), 10);
  EXPECT_EQ(ScrolledPosition(ScrollSteps{2, 8, 3, 5}, SB_LEFT, 7, 0), 2);
}

TEST(DialogPointer, MovesPressesAndReleasesWithTheirButtonAtSignedClientPositions) {
  using Kind = DialogPointer::Kind;
  struct Case {
    UINT message;
    Kind kind;
    MouseButton button;
  };
  for (const Case c : {Case{WM_MOUSEMOVE, Kind::Moved, MouseButton::Left},
                       Case{WM_LBUTTONDOWN, Kind::Pressed, MouseButton::Left},
                       Case{WM_MBUTTONDOWN, Kind::Pressed, MouseButton::Middle},
                       Case{WM_RBUTTONDOWN, Kind::Pressed, MouseButton::Right},
                       Case{WM_LBUTTONUP, Kind::Released, MouseButton::Left},
                       Case{WM_MBUTTONUP, Kind::Released, MouseButton::Middle},
                       Case{WM_RBUTTONUP, Kind::Released, MouseButton::Right}}) {
    const auto pointer = MapDialogPointer(c.message, 0x00C8012C);
    ASSERT_TRUE(pointer.has_value()) << c.message;
    EXPECT_EQ(pointer->kind, c.kind) << c.message;
    EXPECT_EQ(pointer->button, c.button) << c.message;
    EXPECT_EQ(pointer->position, (Point{300, 200})) << c.message;
  }
  // Captured, a release beyond the left and top edges.
  const auto outside = MapDialogPointer(WM_LBUTTONUP, static_cast<intptr_t>(0xFFF6FFFBu));
  ASSERT_TRUE(outside.has_value());
  EXPECT_EQ(outside->position, (Point{-5, -10}));
  for (UINT m : {WM_XBUTTONDOWN, WM_XBUTTONUP, WM_KEYDOWN, WM_PAINT, WM_MOUSEWHEEL}) {
    EXPECT_FALSE(MapDialogPointer(m, 0).has_value()) << m;
  }
}

TEST(DialogWindow, HasAFixedFrameAndCaptionAroundTheClientAreaCentredOnTheScreen) {
  const int frameX = ::GetSystemMetrics(SM_CXFIXEDFRAME);
  const int frameY = ::GetSystemMetrics(SM_CYFIXEDFRAME);
  const int caption = ::GetSystemMetrics(SM_CYCAPTION);
  ASSERT_GT(caption, 0);
  for (const auto& [width, height] : {std::pair{320, 320}, std::pair{200, 100}}) {
    const Rect window = CentredDialogWindow(width, height, 1024, 768);
    EXPECT_EQ(window.Width(), width + 2 * frameX);
    EXPECT_EQ(window.Height(), height + caption + 2 * frameY);
    EXPECT_EQ(window.Left, (1024 - window.Width()) / 2);
    EXPECT_EQ(window.Top, (768 - window.Height()) / 2);
  }
}

}  // namespace
}  // namespace vesmar::win32
