// The settings options after --root or --window-id, as a locker passes them
// to the real program: they change what the saver draws, the settings file
// stays as it was, and a command line that cannot be run ends at once with
// exit code 2 and a message, before any display is opened.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <sstream>

#include "XSession.h"
#include "core/base/Files.h"
#include "core/codecs/Bmp.h"

namespace vesmar::xtest {
namespace {

std::string Hex(unsigned long v) {
  std::ostringstream s;
  s << "0x" << std::hex << v;
  return s.str();
}

bool IsTile(Colour c) { return !IsGrout(c) && !IsBlack(c); }

// The first tiles a run lays in `w`: a capture taken once any tile shows,
// split into the tile pixels inside and outside the middle of the window.
struct FirstTiles {
  int inside = 0;
  int outside = 0;
};

FirstTiles WaitForFirstTiles(XServer& server, Window w, Process& vesmar) {
  FirstTiles found;
  const Rect window = server.ScreenRect(w);
  const Rect whole{0, 0, window.Width(), window.Height()};
  const Rect middle{window.Width() / 2 - 60, window.Height() / 2 - 40, window.Width() / 2 + 60,
                    window.Height() / 2 + 40};
  EXPECT_TRUE(WaitFor([&] {
    if (!vesmar.Running()) return true;
    const Bitmap shot = server.Capture(w);
    const int all = CountPixels(shot, whole, IsTile);
    if (all == 0) return false;
    found.inside = CountPixels(shot, middle, IsTile);
    found.outside = all - found.inside;
    return true;
  })) << "no tile was ever laid";
  EXPECT_TRUE(vesmar.Running()) << vesmar.Stderr();
  return found;
}

class LockerOptions : public ::testing::Test {
 protected:
  LockerOptions() : session(server) {}

  std::string SettingsFile() const { return session.Folder() + "/config/vesmar/control.ini"; }

  XServer server;
  Session session;
};

// The file asks for rings from the centre, slowly; the command line for
// waves, which start at the top edge, far from the middle.
TEST_F(LockerOptions, SetThePatternForTheRunAndLeaveTheFileAsItWas) {
  session.WriteSettings("[Vesmar]\nspeed=0\nsize=24\npatmode=1\n");
  const std::string before = ReadWholeFile(SettingsFile());
  const auto written = std::filesystem::last_write_time(SettingsFile());
  // A fresh window for each run: black, with no tiles of the run before.
  const Window first = server.CreateWindow(0, 0, 320, 240);
  auto rings = session.StartVesmar({"--window-id", Hex(first)});
  const FirstTiles ring = WaitForFirstTiles(server, first, *rings);
  EXPECT_GT(ring.inside, 0);
  EXPECT_EQ(ring.outside, 0) << "the file's rings start in the middle";
  rings->Signal(SIGTERM);
  ASSERT_EQ(rings->WaitExit(), 128 + SIGTERM);

  const Window second = server.CreateWindow(0, 0, 320, 240);
  auto waves = session.StartVesmar(
      {"--window-id", Hex(second), "--speed", "12", "-pattern", "waves", "--tile-size=8"});
  const FirstTiles wave = WaitForFirstTiles(server, second, *waves);
  EXPECT_GT(wave.outside, 0);
  EXPECT_EQ(wave.inside, 0) << "waves start at the top, not in the middle";
  waves->Signal(SIGTERM);
  ASSERT_EQ(waves->WaitExit(), 128 + SIGTERM);
  EXPECT_EQ(waves->Stderr(), "");

  EXPECT_EQ(ReadWholeFile(SettingsFile()), before);
  EXPECT_EQ(std::filesystem::last_write_time(SettingsFile()), written);
}

TEST_F(LockerOptions, RootTakesThemTooAndDrawsInTheLockersWindow) {
  const Window w = server.CreateWindow(100, 50, 300, 200);
  auto vesmar = session.StartVesmar({"--root", "--speed", "12", "--pattern", "waves"},
                                    {"XSCREENSAVER_WINDOW=" + std::to_string(w)});
  const FirstTiles wave = WaitForFirstTiles(server, w, *vesmar);
  EXPECT_GT(wave.outside, 0);
  EXPECT_EQ(wave.inside, 0);
  vesmar->Signal(SIGTERM);
  EXPECT_EQ(vesmar->WaitExit(), 128 + SIGTERM);
  EXPECT_FALSE(std::filesystem::exists(SettingsFile())) << "no settings file is made";
}

// Where the disc of a 320 x 180 photo lies in a 320 x 180 window once the
// rings from the centre are laid 85 pixels out each way, past the disc's
// edge: dark tiles on the white of the photo.
Rect DiscInTheWindow(XServer& server, Session& session, const std::string& folder,
                     const std::vector<std::string>& options) {
  const Window w = server.CreateWindow(0, 0, 320, 180);
  std::vector<std::string> args{"--window-id", Hex(w),        "--images", folder,    "--pattern",
                                "circle",      "--tile-size", "8",        "--speed", "12"};
  args.insert(args.end(), options.begin(), options.end());
  auto vesmar = session.StartVesmar(args);
  Bitmap shot;
  // Tiles lie in a 12 x 12 square around (x, y); grout shows between them.
  const auto tilesAround = [&](int x, int y) {
    return CountPixels(shot, Rect{x - 6, y - 6, x + 6, y + 6}, IsTile) > 36;
  };
  EXPECT_TRUE(WaitFor([&] {
    if (!vesmar->Running()) return true;
    shot = server.Capture(w);
    return tilesAround(72, 90) && tilesAround(248, 90) && tilesAround(160, 8) &&
           tilesAround(160, 172);
  })) << "the rings never reached the window's edges";
  EXPECT_TRUE(vesmar->Running()) << vesmar->Stderr();
  vesmar->Signal(SIGTERM);
  EXPECT_EQ(vesmar->WaitExit(), 128 + SIGTERM);
  Rect box{320, 180, 0, 0};
  for (int y = 0; y < 180; ++y) {
    for (int x = 0; x < 320; ++x) {
      const Colour c = shot.GetPixel(x, y);
      if (!IsTile(c) || RedOf(c) + GreenOf(c) + BlueOf(c) >= 250) continue;
      box = Rect{std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1),
                 std::max(box.Bottom, y + 1)};
    }
  }
  return box;
}

// A disc of radius 45 in a photo of the window's 16:9: the 4:3 frame
// squeezes it to three quarters of its height, --keep-aspect keeps it round.
TEST_F(LockerOptions, KeepAspectKeepsARoundDiscRound) {
  const TempDir pictures;
  Bitmap photo(320, 180, ClWhite);
  for (int y = 0; y < 180; ++y) {
    for (int x = 0; x < 320; ++x) {
      if ((x - 160) * (x - 160) + (y - 90) * (y - 90) <= 45 * 45) {
        photo.SetPixel(x, y, Rgb(20, 20, 110));
      }
    }
  }
  WriteFileBytes(pictures.Path() + "/disc.bmp", EncodeBmp(photo));
  const Rect kept = DiscInTheWindow(server, session, pictures.Path(), {"--keep-aspect"});
  EXPECT_NEAR(kept.Width(), 90, 12);
  EXPECT_NEAR(kept.Height(), kept.Width(), 12) << "a circle stays a circle";
  const Rect squeezed = DiscInTheWindow(server, session, pictures.Path(), {});
  EXPECT_NEAR(squeezed.Width(), 90, 12);
  EXPECT_NEAR(squeezed.Height(), 68, 12);
}

// Without a display: what is refused is refused before one is needed; what
// is taken goes on to need one.
class LockerCommandLine : public ::testing::Test {
 protected:
  std::unique_ptr<Process> Start(const std::vector<std::string>& args) {
    std::vector<std::string> argv{VESMAR_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    return std::make_unique<Process>(argv, DisplaylessEnvironment(home.Path()),
                                     home.Path() + "/log" + std::to_string(++runs));
  }

  TempDir home;
  int runs = 0;
};

TEST_F(LockerCommandLine, ABadOneEndsWithExitCodeTwoAndSaysWhy) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"--root", "--speed", "13"}, "--speed needs a whole number from 0 to 12, not '13'"},
      {{"-root", "-tile-size", "30"}, "--tile-size needs a whole number from 8 to 24, not '30'"},
      {{"--window-id", "7", "--pattern", "spiral"},
       "--pattern needs random, circle, rectangle or waves, not 'spiral'"},
      {{"--root", "--images", "/nonexistent/vesmar"},
       "--images needs an existing folder, not '/nonexistent/vesmar'"},
      {{"--root", "--fps"}, "unknown option '--fps'"},
      {{"--window-id"}, "--window-id needs a value"},
  };
  for (const Case& c : cases) {
    auto vesmar = Start(c.args);
    EXPECT_EQ(vesmar->WaitExit(), 2) << c.message;
    EXPECT_EQ(vesmar->Stderr(), "vesmar: " + c.message + "\nTry 'vesmar --help' for more.\n");
    EXPECT_EQ(vesmar->Stdout(), "");
  }
}

TEST_F(LockerCommandLine, AGoodOneGoesOnToLookForTheDisplay) {
  auto vesmar = Start({"--root", "--speed", "0", "--tile-size", "24", "--pattern", "random",
                       "--images", home.Path()});
  EXPECT_EQ(vesmar->WaitExit(), 1);
  EXPECT_NE(vesmar->Stderr().find("DISPLAY is not set"), std::string::npos) << vesmar->Stderr();
}

TEST_F(LockerCommandLine, HelpListsTheOptions) {
  auto help = Start({"--help"});
  ASSERT_EQ(help->WaitExit(), 0);
  for (const char* option : {"--speed N", "--tile-size N", "--pattern P", "--images DIR"}) {
    EXPECT_NE(help->Stdout().find(option), std::string::npos) << option;
  }
}

}  // namespace
}  // namespace vesmar::xtest
