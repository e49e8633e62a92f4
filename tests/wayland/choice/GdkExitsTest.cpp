// GDK's messages as it ends a Wayland run whose compositor has gone, each of
// which the saver says in its own words instead; other messages pass.
#include <gtest/gtest.h>

#include "platform/wayland/GdkExits.h"

namespace vesmar {
namespace {

TEST(GdkExits, EachWayGdkEndsOnALostCompositorIsKnownAndNothingElse) {
  struct Case {
    const char* message;
    bool lost;
  };
  const Case cases[] = {
      {"Error flushing display: Broken pipe", true},
      {"Error reading events from display: Connection reset by peer", true},
      {"Error 32 (Broken pipe) dispatching to Wayland display.", true},
      {"Lost connection to Wayland compositor.", true},
      {"Error loading theme icon", false},
      {"dispatching to Wayland display", false},
      {"Failed to commit output", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsLostCompositorMessage(c.message), c.lost) << c.message;
}

}  // namespace
}  // namespace vesmar
