// The configuration dialog as a private X server's screen shows it, and a
// person's pointer over it: the places of its commands on the client area,
// the colours of its artwork, waiting for its window, capturing its client
// area and clicking on it. Shared by the tests of the Linux dialog and of
// the Windows one under wine.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "XSession.h"

namespace vesmar::xtest {

// Places on the dialog's client area.
inline constexpr Point kPatternName{228, 200};
inline constexpr Point kPickImages{228, 250};
inline constexpr Point kTest{64, 298};
inline constexpr Point kCancel{160, 298};
inline constexpr Point kOk{256, 298};
inline constexpr Point kWebsite{160, 101};
inline constexpr Point kAdd{96, 218};    // in the open panel
inline constexpr Point kReady{96, 262};  // in the open panel
inline constexpr Rect kPatternNameArea{166, 186, 292, 216};
inline constexpr Colour kCentreTile = Rgb(255, 224, 0);

inline bool IsRingBlue(Colour c) { return BlueOf(c) >= 190 && RedOf(c) <= 70; }

class DialogScreen {
 protected:
  // Only keeps the references: a fixture hands its own members over before
  // they are made.
  DialogScreen(XServer& server, Session& session) : screen_(server), pointer_(session) {}

  // Waits for the dialog's window and until its client area shows the
  // artwork's centre tile.
  ::testing::AssertionResult WaitForDialog() {
    const std::optional<Window> window = pointer_.FindWindow("^Vesmar v1\\.1b$");
    if (!window) return ::testing::AssertionFailure() << "no dialog";
    dialog = *window;
    if (!WaitFor([&] {
          client = screen_.ScreenRect(dialog);
          return client.Width() == 320 && Client().GetPixel(160, 160) == kCentreTile;
        })) {
      return ::testing::AssertionFailure() << "the dialog never showed its centre tile";
    }
    return ::testing::AssertionSuccess();
  }

  // The client area as the screen shows it.
  Bitmap Client() { return Crop(screen_.CaptureScreen(), client); }
  Bitmap ClientPart(const Rect& area) { return Crop(Client(), area); }

  void Hover(Point p) {
    ASSERT_TRUE(pointer_.Xdotool(
        {"mousemove", std::to_string(client.Left + p.X), std::to_string(client.Top + p.Y)}));
  }
  void Click(Point p) {
    Hover(p);
    ASSERT_TRUE(pointer_.Xdotool({"click", "1"}));
  }

  // Waits until `area` of the client area looks other than `before`.
  void WaitForChange(const Rect& area, const Bitmap& before) {
    ASSERT_TRUE(WaitFor([&] { return !Same(ClientPart(area), before); }))
        << "nothing changed in the dialog";
  }

  // Whether the screen shows the saver: grout in all four corners.
  bool SaverCoversTheScreen() { return CornersAreGrout(screen_.CaptureScreen(), 30); }

  // The dialog's window with its frame on the screen, and what it shows.
  Rect Frame() { return screen_.FrameRect(dialog); }
  Bitmap Shot(const Rect& area) { return Crop(screen_.CaptureScreen(), area); }
  // Whether something covers what `before` showed at `frame`: fewer than a
  // quarter of its pixels are still what they were.
  bool CoveredSince(const Rect& frame, const Bitmap& before) {
    const Bitmap now = Shot(frame);
    int unchanged = 0;
    for (int y = 0; y < now.Height(); ++y) {
      for (int x = 0; x < now.Width(); ++x) {
        unchanged += now.GetPixel(x, y) == before.GetPixel(x, y) ? 1 : 0;
      }
    }
    return unchanged < now.Width() * now.Height() / 4;
  }

  // What the window manager's close box sends.
  void RequestClose() { screen_.RequestClose(dialog); }

  Window dialog = 0;
  Rect client;

 private:
  XServer& screen_;
  Session& pointer_;
};

}  // namespace vesmar::xtest
