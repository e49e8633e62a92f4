#include "core/forms/CursorCount.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/FakeHost.h"

namespace vesmar {
namespace {

// The cursor shows again only once every hide has been matched by a show,
// and the window hears of it only when it comes or goes.
TEST(CursorCount, TheCursorShowsOnlyWhenTheHidesAreMatched) {
  struct Case {
    std::vector<bool> calls;  // true: a show, false: a hide
    bool shown;
    int changes;  // what the window is told
  };
  const Case cases[] = {
      {{}, true, 0},
      {{false}, false, 1},
      {{false, true}, true, 2},
      {{false, false, true}, false, 1},
      {{false, false, true, true}, true, 2},
      {{true, false}, true, 0},  // a show ahead of time keeps one hide from hiding it
      {{true, false, false}, false, 1},
  };
  for (const Case& c : cases) {
    testing::FakeSaverView view;
    CursorCount cursor(view);
    for (bool show : c.calls) show ? cursor.Show() : cursor.Hide();
    EXPECT_EQ(cursor.Shown(), c.shown) << c.calls.size() << " calls";
    EXPECT_EQ(view.cursorShown, c.shown) << c.calls.size() << " calls";
    EXPECT_EQ(view.cursorChanges, c.changes) << c.calls.size() << " calls";
  }
}

}  // namespace
}  // namespace vesmar
