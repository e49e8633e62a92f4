// The Linux back end's pieces that need no display: the pixel copies into X
// formats, the key codes and layouts, the locker options, the settings
// without a folder, the single-instance lock and the tick statistics.
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/base/Errors.h"
#include "platform/gtk/Dialogs.h"
#include "platform/linux/DisplayServer.h"
#include "platform/linux/GlibLoop.h"
#include "platform/linux/HostedSaver.h"
#include "platform/linux/KeyMap.h"
#include "platform/linux/PixelCopy.h"
#include "platform/posix/InstanceLock.h"
#include "platform/posix/SettingsStore.h"
#include "support/ErrorMessage.h"
#include "support/TempFolder.h"

namespace vesmar {
namespace {

// The target starts as sentinel words, so the test sees pixels written in the wrong place as well
// as missing ones. Pixel (1,1) has red 11, green 22 and blue 3 and must arrive as 0x000B1603, with
// the unused top byte zero.
TEST(PixelCopy, CopiesOnlyTheAreaAsXrgbWords) {
  Bitmap b(4, 3);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) b.SetPixel(x, y, Rgb(10 * x + 1, 20 * y + 2, 3));
  }
  std::vector<uint32_t> target(size_t{4} * 3, 0xDEADBEEF);
  // The area reaches down to row 5 of a bitmap with three rows, so the copy has to clip it;
  // unclipped, it would write past the end of the vector. The last argument is the length of a
  // target row in bytes, here four words of four bytes.
  CopyToXrgb32(b, Rect{1, 1, 3, 5}, reinterpret_cast<uint8_t*>(target.data()), 16);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) {
      const uint32_t got = target[static_cast<size_t>(y) * 4 + x];
      if (x >= 1 && x < 3 && y >= 1) {
        EXPECT_EQ(got, (static_cast<uint32_t>(10 * x + 1) << 16) |
                           (static_cast<uint32_t>(20 * y + 2) << 8) | 3u)
            << x << "," << y;
      } else {
        EXPECT_EQ(got, 0xDEADBEEFu) << x << "," << y;
      }
    }
  }
}

// Narrow channels keep their highest bits: green 0x40 in six bits becomes 0x10, and blue 0x08 in
// five bits becomes 1. A wider channel gets the value shifted up with zeros below it, so 255 in
// ten bits is 0x3FC, not 0x3FF.
TEST(PixelCopy, PacksChannelsIntoAnyTrueColourLayout) {
  const PixelMasks rgb565{0xF800, 0x07E0, 0x001F};
  EXPECT_EQ(PackPixel(rgb565, 255, 255, 255), 0xFFFFul);
  EXPECT_EQ(PackPixel(rgb565, 0x80, 0x40, 0x08), (0x10ul << 11) | (0x10ul << 5) | 0x01ul);
  // The position comes from the mask and not from the argument order: red 1 lands in the lowest
  // byte here, which gives 0x030201.
  const PixelMasks bgr{0x0000FF, 0x00FF00, 0xFF0000};
  EXPECT_EQ(PackPixel(bgr, 1, 2, 3), 0x030201ul);
  const PixelMasks deep{0x3FF00000, 0x000FFC00, 0x000003FF};  // 10 bits a channel
  EXPECT_EQ(PackPixel(deep, 255, 0, 1), (0x3FCul << 20) | 0x004ul);
}

struct KeyCase {
  unsigned long keysym;
  Key key;
};

class KeyMapTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyMapTest, MapsTheSymbolToItsPortableKey) {
  EXPECT_EQ(KeyFromKeysym(GetParam().keysym), GetParam().key);
}

// Both cases of a letter give one key, and the keypad's 5 gives the same key as the digit. Letters
// outside A to Z, such as eacute and ssharp, are Key::Other rather than the nearest plain letter.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyMapTest,
    ::testing::Values(KeyCase{XK_s, Key::S}, KeyCase{XK_S, Key::S}, KeyCase{XK_a, Key::A},
                      KeyCase{XK_z, Key::Z}, KeyCase{XK_0, Key::Digit0}, KeyCase{XK_9, Key::Digit9},
                      KeyCase{XK_F1, Key::F1}, KeyCase{XK_F4, FunctionKey(4)},
                      KeyCase{XK_F12, FunctionKey(12)}, KeyCase{XK_Escape, Key::Escape},
                      KeyCase{XK_Return, Key::Return}, KeyCase{XK_space, Key::Space},
                      KeyCase{XK_Left, Key::Left}, KeyCase{XK_Up, Key::Up},
                      KeyCase{XK_Right, Key::Right}, KeyCase{XK_Down, Key::Down},
                      KeyCase{XK_KP_5, KeyOfCharacter('5')}, KeyCase{XK_Shift_L, Key::Shift},
                      KeyCase{XK_Prior, Key::PageUp}, KeyCase{XK_Next, Key::PageDown},
                      KeyCase{XK_Home, Key::Home}, KeyCase{XK_End, Key::End},
                      KeyCase{XK_eacute, Key::Other}, KeyCase{XK_ssharp, Key::Other}));

// Whole vectors are compared, so a filter added, dropped or moved fails the test. Names and types
// are gathered in the same pass, which ties each label to the type at the same index.
TEST(OpenPicturesDialog, OffersJpegThenBitmapsThenPng) {
  std::vector<std::string> names;
  std::vector<PictureFileType> types;
  for (const PictureFilter& filter : PictureOpenFilters()) {
    names.emplace_back(filter.name);
    types.push_back(filter.type);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"JPEG Image File (*.jpg, *.jpeg)", "Bitmaps (*.bmp)",
                                             "PNG Image File (*.png)"}));
  EXPECT_EQ(types, (std::vector<PictureFileType>{PictureFileType::Jpeg, PictureFileType::Bmp,
                                                 PictureFileType::Png}));
}

// The range takes in Latin-1, the older Cyrillic and Greek symbols and the function keys near
// 0xFFFF. A Cyrillic letter on the S key is therefore not S by itself; PositionKeysym has to pick
// the Latin symbol first.
TEST(KeyMap, OnlyTheSKeyIsS) {
  for (unsigned long keysym = 0x20; keysym < 0x10000; ++keysym) {
    if (keysym != XK_s && keysym != XK_S) {
      EXPECT_NE(KeyFromKeysym(keysym), Key::S) << std::hex << keysym;
    }
  }
}

// The decision rests on the first argument alone: "/p 1234 --root" is not hosted although a locker
// option follows. One dash or two are accepted, but the dash is required and the case counts, so
// "root" and "--ROOT" are refused.
TEST(HostedArguments, OnlyALockerOptionInFirstPlaceChoosesTheLockersWindow) {
  struct Case {
    std::vector<std::string> args;
    bool hosted;
  };
  const Case cases[] = {
      {{}, false},
      {{"/S"}, false},
      {{"/p", "123"}, false},
      {{"/c", "-root"}, false},
      {{"/p", "1234", "--root"}, false},
      {{"/s", "x", "--window-id"}, false},
      {{"root"}, false},
      {{"--ROOT"}, false},
      {{"-root"}, true},
      {{"--root"}, true},
      {{"--window-id", "7"}, true},
      {{"-window-id", "7"}, true},
      {{"--root", "--window-id", "0x1e00004"}, true},
  };
  for (const Case& c : cases) {
    std::string label;
    for (const std::string& a : c.args) label += a + " ";
    EXPECT_EQ(IsHostedCommandLine(c.args), c.hosted) << label;
  }
}

// The command lines a locker, its settings tool or a user writes, and what
// each one asks for.
TEST(HostedArguments, ReadsTheWindowAndTheSettingsOfTheRun) {
  using T = HostedArguments::Target;
  // The folder has to exist while the cases are parsed, because --images refuses a path that is
  // not an existing folder.
  const TempFolder pictures;
  // One case passes this folder with a slash added and expects it back without the slash.
  const std::string dir = pictures.Path().string();
  struct Case {
    std::vector<std::string> args;
    T target;
    // The id stays as text at this stage; ResolveHostedWindow turns it into a number later and
    // reports a bad one.
    std::string windowId;
    // Settings are compared as a whole, so fields a case leaves out must still hold their
    // defaults. This catches an option that sets more than its own field.
    OverriddenSettings settings;
  };
  const Case cases[] = {
      {{"--root"}, T::Root, "", {}},
      {{"-root"}, T::Root, "", {}},
      {{"-window-id", "0x1e00004"}, T::WindowId, "0x1e00004", {}},
      {{"--window-id=77"}, T::WindowId, "77", {}},
      // A window id wins over --root, in either order.
      {{"--root", "--window-id", "7"}, T::WindowId, "7", {}},
      {{"--window-id", "7", "--root"}, T::WindowId, "7", {}},
      {{"--root", "--speed", "12", "--tile-size", "8", "--pattern", "waves", "--images", dir},
       T::Root,
       "",
       {.speed = 12, .tileSize = 8, .pattern = pmWaves, .picture = dir}},
      // One dash, as XScreenSaver's users write its options, and "=VALUE".
      {{"-root", "-speed", "0", "-tile-size=24", "-pattern", "rectangle"},
       T::Root,
       "",
       {.speed = 0, .tileSize = 24, .pattern = pmRectangle}},
      {{"--window-id", "0x5", "--pattern=random", "--images=" + dir + "/"},
       T::WindowId,
       "0x5",
       {.pattern = pmRandom, .picture = dir}},
      // A flag without a value, in either spelling.
      {{"--root", "--keep-aspect"}, T::Root, "", {.keepAspect = true}},
      {{"-keep-aspect", "-root", "-speed", "4"}, T::Root, "", {.speed = 4, .keepAspect = true}},
      // The last of an option given twice counts.
      {{"--root", "--speed", "3", "--speed", "5", "--pattern", "circle"},
       T::Root,
       "",
       {.speed = 5, .pattern = pmCircle}},
  };
  for (const Case& c : cases) {
    std::string label;
    for (const std::string& a : c.args) label += a + " ";
    const HostedArguments found = ParseHostedCommandLine(c.args);
    EXPECT_EQ(found.target, c.target) << label;
    EXPECT_EQ(found.windowId, c.windowId) << label;
    EXPECT_EQ(found.settings, c.settings) << label;
  }
}

// The messages are compared word for word. A known option is named with two dashes even when it
// was typed with one, while an unknown one is quoted as typed. A value may begin with a dash:
// "--speed -1" fails on the range, not on a missing value. Likewise "--tile-size=" has an empty
// value, which is not the same as having none.
TEST(HostedArguments, RefusesWhatItCannotRunNamingTheArgument) {
  const TempFolder pictures;
  // A file that does exist shows that --images checks for a folder and not merely for a path that
  // is there.
  const std::string file = pictures / "photo.jpg";
  std::ofstream(file) << "x";
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"--window-id"}, "--window-id needs a value"},
      {{"--root", "--speed"}, "--speed needs a value"},
      {{"--root", "-pattern"}, "--pattern needs a value"},
      {{"--root", "--speed", "13"}, "--speed needs a whole number from 0 to 12, not '13'"},
      {{"--root", "--speed", "-1"}, "--speed needs a whole number from 0 to 12, not '-1'"},
      {{"--root", "-speed", "fast"}, "--speed needs a whole number from 0 to 12, not 'fast'"},
      {{"--root", "--tile-size", "7"}, "--tile-size needs a whole number from 8 to 24, not '7'"},
      {{"--root", "--tile-size", "25"}, "--tile-size needs a whole number from 8 to 24, not '25'"},
      {{"--root", "--tile-size="}, "--tile-size needs a whole number from 8 to 24, not ''"},
      {{"--root", "--pattern", "spiral"},
       "--pattern needs random, circle, rectangle or waves, not 'spiral'"},
      {{"--root", "--pattern", "Waves"},
       "--pattern needs random, circle, rectangle or waves, not 'Waves'"},
      {{"--root", "--images", file}, "--images needs an existing folder, not '" + file + "'"},
      {{"--root", "--images", pictures / "missing"},
       "--images needs an existing folder, not '" + pictures / "missing" + "'"},
      {{"--root", "--images", ""}, "--images needs an existing folder, not ''"},
      {{"--root", "--fps"}, "unknown option '--fps'"},
      {{"--root", "-s"}, "unknown option '-s'"},
      {{"--root", "--ROOT"}, "unknown option '--ROOT'"},
      {{"--root", "/S"}, "unexpected argument '/S'"},
      {{"--root", "12"}, "unexpected argument '12'"},
      {{"--root", "-"}, "unexpected argument '-'"},
      {{"--root=1"}, "--root takes no value"},
      {{"--root", "--keep-aspect=1"}, "--keep-aspect takes no value"},
      {{"--root", "-keep-aspect=no"}, "--keep-aspect takes no value"},
  };
  for (const Case& c : cases) {
    std::string label;
    for (const std::string& a : c.args) label += a + " ";
    EXPECT_EQ(MessageOf<UsageError>([&] { ParseHostedCommandLine(c.args); }), c.message) << label;
  }
}

// A relative folder is kept as an absolute one: the saver may run from
// another working folder than the tool that wrote the command line.
TEST(HostedArguments, AFolderOfPicturesIsKeptAsAnAbsolutePath) {
  const TempFolder pictures;
  std::filesystem::create_directory(pictures.Path() / "photos");
  // The working folder belongs to the whole process, so it is put back right after parsing, before
  // the check, and later tests start from where they expect.
  const std::filesystem::path was = std::filesystem::current_path();
  std::filesystem::current_path(pictures.Path());
  // The expected path is built from what the system reports after the change, since that can
  // differ in spelling from the temporary path when a symbolic link is on the way. The leading
  // "./" and the trailing slash must both be gone from the result.
  const std::string expected = (std::filesystem::current_path() / "photos").string();
  const HostedArguments found = ParseHostedCommandLine({"--root", "--images", "./photos/"});
  std::filesystem::current_path(was);
  EXPECT_EQ(found.settings.picture, expected);
}

// The unshifted symbol of one key in each group of the keymap.
struct PositionCase {
  const char* what;
  // This is the symbol the active group gives; it is passed separately because it takes precedence
  // when it is already Latin.
  unsigned long active;
  // Groups stand in keymap order, with 0 where a group has no symbol for the key. The list may be
  // empty, and then only the active symbol is left to go by.
  std::vector<unsigned long> groups;
  Key key;
};

class PositionKeysymTest : public ::testing::TestWithParam<PositionCase> {};

// PositionKeysym chooses a symbol and KeyFromKeysym translates it. With "el,ru,us" the active
// sigma is not Latin, so the groups are searched in order: sigma and yeru are passed over, s is
// taken and the x after it is not reached. With German active, z is Latin already and wins over
// the y of the first group.
TEST_P(PositionKeysymTest, NamesTheKeyByItsPlaceOnALatinLayout) {
  const PositionCase& c = GetParam();
  EXPECT_EQ(KeyFromKeysym(PositionKeysym(c.active, c.groups)), c.key) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, PositionKeysymTest,
    ::testing::Values(
        PositionCase{"us", XK_s, {XK_s}, Key::S},
        PositionCase{"us,ru with ru active", XK_Cyrillic_yeru, {XK_s, XK_Cyrillic_yeru}, Key::S},
        PositionCase{"ru,us", XK_Cyrillic_yeru, {XK_Cyrillic_yeru, XK_s}, Key::S},
        PositionCase{
            "ru,us, the D position", XK_Cyrillic_ve, {XK_Cyrillic_ve, XK_d}, KeyOfCharacter('D')},
        PositionCase{"ru alone", XK_Cyrillic_yeru, {XK_Cyrillic_yeru}, Key::Other},
        PositionCase{"el,ru,us: the first Latin group",
                     XK_Greek_sigma,
                     {XK_Greek_sigma, XK_Cyrillic_yeru, XK_s, XK_x},
                     Key::S},
        PositionCase{"us,de with de active: the active Latin letter", XK_z, {XK_y, XK_z}, Key::Z},
        PositionCase{"a named key", XK_Escape, {XK_Escape, XK_Escape}, Key::Escape},
        PositionCase{"digits", XK_3, {XK_3, XK_3}, KeyOfCharacter('3')},
        PositionCase{
            "a group without the key", XK_Cyrillic_yeru, {0, XK_Cyrillic_yeru, XK_s}, Key::S},
        PositionCase{"no groups reported", XK_Cyrillic_yeru, {}, Key::Other}));

// The whole text has to be a number: signs, blanks, a bare "0x" and trailing letters are all
// refused. X11 keeps the top three bits of a resource id clear, and 0x20000000, the first number
// that needs a 30th bit, is refused too. Zero does parse.
TEST(HostedArguments, ReadsDecimalAndHexadecimalWindowIds) {
  EXPECT_EQ(ParseWindowId("12345"), 12345ul);
  EXPECT_EQ(ParseWindowId("0x1e00004"), 0x1e00004ul);
  EXPECT_EQ(ParseWindowId("0X1E00004"), 0x1e00004ul);
  EXPECT_EQ(ParseWindowId("0"), 0ul);
  for (const char* bad : {"", "0x", "12a", "-5", " 5", "0x1g", "99999999999", "0x20000000"}) {
    EXPECT_FALSE(ParseWindowId(bad).has_value()) << bad;
  }
}

// For a Root target, the second argument is the environment's text and the third the window to use
// when that text is null or empty.
TEST(HostedArguments, RootTakesTheLockersWindowFromTheEnvironment) {
  HostedArguments root;
  root.target = HostedArguments::Target::Root;
  EXPECT_EQ(ResolveHostedWindow(root, nullptr, 0x25a), 0x25aul);
  EXPECT_EQ(ResolveHostedWindow(root, "", 0x25a), 0x25aul);
  EXPECT_EQ(ResolveHostedWindow(root, "4194311", 0x25a), 4194311ul);
  EXPECT_EQ(ResolveHostedWindow(root, "0x400007", 0x25a), 0x400007ul);
  // Text that is present but unreadable is an error and does not fall back to 0x25a, so a bad id
  // cannot quietly select another window.
  EXPECT_THROW(ResolveHostedWindow(root, "window", 0x25a), Error);
  HostedArguments id;
  id.target = HostedArguments::Target::WindowId;
  id.windowId = "0x99";
  // An id from the command line wins even when the environment names a valid window.
  EXPECT_EQ(ResolveHostedWindow(id, "0x400007", 0x25a), 0x99ul);
  id.windowId = "x";
  EXPECT_THROW(ResolveHostedWindow(id, nullptr, 0x25a), Error);
}

// Reads answer with the default the caller passes in, so the program can run without a settings
// folder. A write throws instead of dropping the value, and its message carries the reason given
// to the constructor.
TEST(NoSettingsFile, ReadsTheDefaultsAndRefusesWrites) {
  NoSettingsFile store("Cannot find a folder for the settings");
  EXPECT_EQ(store.ReadString("Vesmar", "speed", "3"), "3");
  EXPECT_EQ(store.ReadKeyNames("Vesmar"), std::vector<std::string>{});
  try {
    store.WriteString("Vesmar", "speed", "4");
    // Reached only if the write returns normally; without this line, a store that silently ignored
    // writes would pass.
    ADD_FAILURE() << "the write was taken";
  } catch (const WriteError& e) {
    EXPECT_NE(std::string(e.what()).find("Cannot find a folder for the settings"),
              std::string::npos);
  }
}

class InstanceLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the generated name over the six X characters, so this must be a writable
    // array and not a pointer to a literal.
    char pattern[] = "/tmp/vesmar-lock-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string dir;
};

// Both attempts come from the same process, so the lock must turn away a second holder there too.
// POSIX record locks set with fcntl belong to the process and would let the second attempt
// through.
TEST_F(InstanceLockTest, SecondHolderIsTurnedAwayUntilTheFirstReleases) {
  const std::string path = dir + "/VesmarSemaphore";
  std::unique_ptr<InstanceGuard> first;
  ASSERT_EQ(AcquireInstanceLock(path, first), InstanceOutcome::Acquired);
  ASSERT_NE(first, nullptr);
  std::unique_ptr<InstanceGuard> second;
  EXPECT_EQ(AcquireInstanceLock(path, second), InstanceOutcome::AlreadyRunning);
  EXPECT_EQ(second, nullptr);
  // Destroying the guard is what releases the lock; the same path can be taken again straight
  // away.
  first.reset();
  EXPECT_EQ(AcquireInstanceLock(path, second), InstanceOutcome::Acquired);
}

// A lock that cannot be made is reported as Unavailable, apart from AlreadyRunning, so a caller
// can tell a broken folder from a second instance. The missing parent folder is not created.
TEST_F(InstanceLockTest, ALockFileThatCannotBeMadeLeavesTheRunUnguarded) {
  std::unique_ptr<InstanceGuard> guard;
  EXPECT_EQ(AcquireInstanceLock(dir + "/missing/VesmarSemaphore", guard),
            InstanceOutcome::Unavailable);
  EXPECT_EQ(guard, nullptr);
  // A planted link is not followed.
  std::filesystem::create_symlink(dir + "/elsewhere", dir + "/VesmarSemaphore");
  // The link points to a name that does not exist, so an open that followed it would create
  // "elsewhere", which the next check looks for.
  EXPECT_EQ(AcquireInstanceLock(dir + "/VesmarSemaphore", guard), InstanceOutcome::Unavailable);
  EXPECT_FALSE(std::filesystem::exists(dir + "/elsewhere"));
}

// The user's number is added only in the temporary folder, which users share. A runtime folder
// counts only if its path is absolute: "relative" is passed over, and with no temporary folder
// given either, user 7 gets /tmp/VesmarSemaphore-7.
TEST(InstanceLockPath, PrefersTheRuntimeFolderAndKeepsUsersApartInTmp) {
  EXPECT_EQ(InstanceLockPathFor("VesmarSemaphore", "/run/user/1000", "/var/tmp", 1000),
            "/run/user/1000/VesmarSemaphore");
  EXPECT_EQ(InstanceLockPathFor("VesmarSemaphore", nullptr, "/var/tmp", 1000),
            "/var/tmp/VesmarSemaphore-1000");
  EXPECT_EQ(InstanceLockPathFor("VesmarSemaphore", "relative", nullptr, 7),
            "/tmp/VesmarSemaphore-7");
}

// The last colon separates host from display number, and a screen suffix such as ".1" is dropped,
// since all screens belong to one server. Brackets, colons and slashes in the host become
// underscores, so "[::1]:5" gives "___1_-5", while dots stay.
TEST(ServerTag, NamesTheServerWhateverScreenOrLocalSpellingTheDisplayUses) {
  struct Case {
    const char* display;
    const char* tag;
  };
  const Case cases[] = {
      {":0", "0"},
      {":0.1", "0"},
      {"unix:0", "0"},
      {":12", "12"},
      {"localhost:10.0", "localhost-10"},
      {"host.example:3", "host.example-3"},
      {"[::1]:5", "___1_-5"},
      {"/tmp/launch-x/org.server:0", "_tmp_launch-x_org.server-0"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ServerTag(c.display), c.tag) << c.display;
}

TEST(TickStats, KeepsThePictureChangeTicksApartFromTheOthers) {
  using std::chrono::milliseconds;
  const TempFolder dir;
  const std::string path = (dir.Path() / "ticks").string();
  {
    // The inner block destroys the recorder before the file is opened, so the report is complete
    // when it is read.
    TickStats stats(path.c_str());
    ASSERT_TRUE(stats.Active());
    stats.Record(milliseconds(9), false);  // e.g. the first tick after start-up
    stats.Record(milliseconds(4), true);
    stats.Record(milliseconds(6), true);
    stats.Record(milliseconds(1), false);
  }
  std::ifstream in(path);
  // The extra parentheses around the first iterator keep this from being parsed as the declaration
  // of a function.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The total is 9 + 4 + 6 + 1 = 20 ms over four ticks, so the mean is 5. The longest tick of all
  // is 9 ms, but among the two marked true it is 6 ms.
  EXPECT_EQ(text, "ticks 4\nmax_ms 9.000\nmean_ms 5.000\nchange_ticks 2\nchange_max_ms 6.000\n");
}

}  // namespace
}  // namespace vesmar
