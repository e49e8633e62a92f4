// vesmar.scr under wine on a private Xorg server with two monitors, which
// wine's X11 driver reports as Windows' monitors: the saver covers each with
// grout and a mosaic of its own, and one key ends it on both.
#include <cstdlib>
#include <cstring>
#include <string>

#include "WineTest.h"
#include "core/codecs/Bmp.h"

namespace vesmar::xtest {
namespace {

constexpr Rect kFirst{0, 0, 1024, 768};
constexpr Rect kSecond{1024, 0, 1824, 600};

XServerOptions TwoMonitorsIfPossible() {
  std::string why;
  if (!CanRunMonitorServer(&why)) return {};
  return {
      .monitors = {Size{kFirst.Width(), kFirst.Height()}, Size{kSecond.Width(), kSecond.Height()}}};
}

bool HasTiles(const Bitmap& b) {
  for (int y = 0; y < b.Height(); y += 4) {
    for (int x = 0; x < b.Width(); x += 4) {
      const Colour c = b.GetPixel(x, y);
      if (!IsGrout(c) && !IsBlack(c)) return true;
    }
  }
  return false;
}

bool SamePixels(const Bitmap& x, const Bitmap& y) {
  if (x.Width() != y.Width() || x.Height() != y.Height()) return false;
  for (int row = 0; row < x.Height(); ++row) {
    if (std::memcmp(x.ScanLine(row), y.ScanLine(row), x.RowBytes()) != 0) return false;
  }
  return true;
}

// The middle square of `area`, whose side fits both monitors.
Rect Middle(const Rect& area) {
  const int x = (area.Left + area.Right) / 2;
  const int y = (area.Top + area.Bottom) / 2;
  return Rect{x - 200, y - 200, x + 200, y + 200};
}

class WineMonitors : public WineTest {
 protected:
  WineMonitors() : WineTest(TwoMonitorsIfPossible()) {}

  // True when a top-level window covers exactly `area`.
  bool CoveredByAWindow(const Rect& area) {
    for (const Window w : server.Children(server.Root())) {
      const Rect r = server.ScreenRect(w);
      if (r.Left == area.Left && r.Top == area.Top && r.Right == area.Right &&
          r.Bottom == area.Bottom) {
        return true;
      }
    }
    return false;
  }

  void SetUp() override {
    std::string why;
    if (!CanRunMonitorServer(&why)) {
      VESMAR_SKIP_OR_FAIL_IN_CI(why);
    }
  }
};

TEST_F(WineMonitors, EachMonitorShowsGroutAndAMosaicOfItsOwnAndAKeyEndsBoth) {
  auto scr = StartScr({"/S"});
  ASSERT_TRUE(WaitFor([&] {
    if (!scr->Running()) return true;
    const Bitmap shot = server.CaptureScreen();
    return CornersAreGrout(Crop(shot, kFirst), 30) && CornersAreGrout(Crop(shot, kSecond), 30);
  })) << "grout never covered both monitors";
  ASSERT_TRUE(scr->Running()) << scr->Stderr();
  // A window of its own on each monitor, not one across the desktop.
  EXPECT_TRUE(WaitFor([&] { return CoveredByAWindow(kFirst) && CoveredByAWindow(kSecond); }));

  ASSERT_TRUE(WaitFor([&] {
    const Bitmap shot = server.CaptureScreen();
    return HasTiles(Crop(shot, Middle(kFirst))) && HasTiles(Crop(shot, Middle(kSecond)));
  })) << (SaveBmpFile(server.CaptureScreen(), session.Folder() + "/monitors.bmp"), "")
      << "tiles never came on both monitors: on the first "
      << HasTiles(Crop(server.CaptureScreen(), Middle(kFirst))) << ", on the second "
      << HasTiles(Crop(server.CaptureScreen(), Middle(kSecond)));
  // Seeded apart, the mosaics differ from their first tiles on.
  const Bitmap shot = server.CaptureScreen();
  EXPECT_FALSE(SamePixels(Crop(shot, Middle(kFirst)), Crop(shot, Middle(kSecond))));
  ASSERT_TRUE(scr->Running());

  ASSERT_TRUE(session.Xdotool({"key", "space"}));
  ExpectEndsWith(*scr, 0);
}

}  // namespace
}  // namespace vesmar::xtest
