// vesmar-render's command line: every option read, the defaults, the refusals
// with their messages, the screen limit, and the settings dump.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/base/Errors.h"
#include "core/settings/Settings.h"
#include "headless/HeadlessTestSupport.h"
#include "platform/headless/RenderCommandLine.h"
#include "support/ErrorMessage.h"

namespace vesmar {
namespace {

using namespace headlesstest;

// Turns command lines into words, hands them to ParseRenderCommandLine and compares the
// RenderCommand that comes back, or the UsageError it throws. The output checks go a step further:
// they lay out real files and links in a temporary folder, parse a line naming them, then pass the
// result and a settings path to CheckOutputIsNoInput. DumpSettings is tested apart, on a Settings
// filled by hand. Split cuts at white space and knows no quotes, so an empty line gives no words
// and a path holding a space would fall apart.
std::vector<std::string> Split(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

TEST(RenderCommandLineTest, ReadsEveryOption) {
  const RenderCommand c = ParseRenderCommandLine(
      Split("--screen 640x480 --seed 4294967295 --settings s.ini --picture p.jpg --pattern waves "
            "--tile-size 10 --speed 12 --keep-aspect --ticks 0 --frames f --every 7 out.png"));
  EXPECT_EQ(c.run.screenWidth, 640);
  EXPECT_EQ(c.run.screenHeight, 480);
  // The largest 32-bit value; one more, 4294967296, is among the refused lines below.
  EXPECT_EQ(c.run.seed, 4294967295u);
  EXPECT_EQ(c.settingsPath, "s.ini");
  EXPECT_EQ(c.run.picture, "p.jpg");
  EXPECT_EQ(c.run.pattern, pmWaves);
  EXPECT_EQ(c.run.tileSize, 10);
  EXPECT_EQ(c.run.speed, 12);
  EXPECT_EQ(c.run.keepAspect, true);
  // Zero is given here, which differs from no --ticks at all: the field is an optional, and an
  // empty one would not equal 0.
  EXPECT_EQ(c.run.ticks, 0);
  EXPECT_EQ(c.run.framesDir, "f");
  EXPECT_EQ(c.run.every, 7);
  EXPECT_EQ(c.output, "out.png");
  EXPECT_FALSE(c.help || c.dumpSettings || c.dialog);
}

TEST(RenderCommandLineTest, DefaultsAndFlags) {
  const RenderCommand c = ParseRenderCommandLine({"out.png"});
  EXPECT_EQ(c.run.screenWidth, 1024);
  EXPECT_EQ(c.run.screenHeight, 768);
  // Each operand is tested for holding a value, not for what it holds, so a seed or tick count
  // defaulting to 0 instead of staying unset would fail here.
  EXPECT_FALSE(c.run.seed || c.settingsPath || c.run.picture || c.run.pattern || c.run.tileSize ||
               c.run.speed || c.run.keepAspect || c.run.ticks);
  EXPECT_TRUE(c.run.framesDir.empty());
  EXPECT_EQ(c.run.every, 1);
  EXPECT_TRUE(ParseRenderCommandLine({"--help"}).help);
  EXPECT_TRUE(ParseRenderCommandLine({"--dump-settings"}).dumpSettings);
  // The dialog goes with a seed and an output; the refused lines below show that it does not go
  // with --ticks or --frames.
  const RenderCommand dialog = ParseRenderCommandLine({"--dialog", "--seed", "3", "d.png"});
  EXPECT_TRUE(dialog.dialog);
  EXPECT_EQ(dialog.output, "d.png");
  EXPECT_EQ(dialog.run.seed, 3u);
  EXPECT_EQ(ParseRenderCommandLine({"--pattern=random", "o.png"}).run.pattern, pmRandom);
  // After a bare "--" a word is no longer read as an option, so an output name may begin with a
  // dash.
  EXPECT_EQ(ParseRenderCommandLine({"--", "-odd.png"}).output, "-odd.png");
}

TEST(RenderCommandLineTest, RefusesBadCommandLines) {
  // Nearly every line has one fault and is otherwise complete, so that the refusal can only come
  // from that fault. 20000x10 is just 200,000 pixels and fails on its side; 10000x10001 has sides
  // within bounds but 100,010,000 pixels and fails on its area. "--every 0" comes with --frames so
  // that the zero itself is what gets refused.
  const char* bad[] = {
      "",                   // no output
      "--bogus out.png",    // unknown option
      "-x out.png",         // unknown short option
      "a.png b.png",        // two outputs
      "out.png --seed",     // missing value
      "--seed -1 out.png",  // out of range
      "--seed 4294967296 out.png",
      "--seed 12abc out.png",
      "--screen 640 out.png",  // not WxH
      "--screen 0x480 out.png",
      "--screen 640x-1 out.png",
      "--screen 20000x10 out.png",
      "--screen 10000x10001 out.png",
      "--screen x out.png",
      "--screen 640x480x2 out.png",
      "--pattern spiral out.png",
      "--pattern CIRCLE out.png",
      "--tile-size 7 out.png",
      "--tile-size 25 out.png",
      "--speed 13 out.png",
      "--ticks -5 out.png",
      "--every 0 --frames f out.png",
      "--every 2 out.png",  // --every without --frames
      "--help=1",
      "--dialog",  // no output
      "--dialog --ticks 3 d.png",
      "--dialog --frames f d.png",
  };
  // Only the exception's type is checked here. The quotes in the failure text keep the empty line
  // visible.
  for (const char* line : bad) {
    EXPECT_THROW(ParseRenderCommandLine(Split(line)), UsageError) << "'" << line << "'";
  }
}

// --images takes a folder, as vesmar's does, and the settings options are
// refused with the messages vesmar gives.
TEST(RenderCommandLineTest, ImagesTakesAnExistingFolderOnly) {
  const TempFolder dir;
  // The words are passed as a list, not through Split, so the folder's path may hold spaces.
  const RenderCommand c = ParseRenderCommandLine({"--images", Root(dir), "o.png"});
  EXPECT_EQ(c.run.picture, dir.Path().string());
  EXPECT_FALSE(c.pictureIsFile) << "a folder is no file to open before the run";
  EXPECT_TRUE(
      ParseRenderCommandLine({"--images", Root(dir), "--picture", "p.bmp", "o.png"}).pictureIsFile);
  // This path exists but is a regular file, so --images must check the kind of the path and not
  // merely that it is there.
  const std::string file = dir / "p.bmp";
  WriteText(file, "x");
  // Whole messages are compared, so a change of wording must be made here too. Both spellings,
  // "--speed=13" and "--pattern Waves", must quote the value alone. "--tile-size" stands last so
  // that no word is left to serve as its value.
  const std::pair<std::vector<std::string>, std::string> refused[] = {
      {{"--images", file, "o.png"}, "--images needs an existing folder, not '" + file + "'"},
      {{"--speed=13", "o.png"}, "--speed needs a whole number from 0 to 12, not '13'"},
      {{"--pattern", "Waves", "o.png"},
       "--pattern needs random, circle, rectangle or waves, not 'Waves'"},
      {{"o.png", "--tile-size"}, "--tile-size needs a value"},
      {{"--keep-aspect=1", "o.png"}, "--keep-aspect takes no value"},
  };
  for (const auto& [args, message] : refused) {
    const std::vector<std::string>& line = args;  // clang 14 captures no structured binding
    EXPECT_EQ(MessageOf<UsageError>([&] { ParseRenderCommandLine(line); }), message)
        << line.front();
  }
}

// The screen may be as large as a picture may be, and no side longer than
// 16384 pixels.
TEST(RenderCommandLineTest, TheScreenIsAtMostAHundredMillionPixelsAndSides16384) {
  // Exactly 10000 * 10000 = 100,000,000 pixels, so the limit itself is allowed.
  const RenderCommand atLimit = ParseRenderCommandLine({"--screen", "10000x10000", "o.png"});
  EXPECT_EQ(atLimit.run.screenWidth, 10000);
  EXPECT_EQ(atLimit.run.screenHeight, 10000);
  // One row high, these two screens are far below the pixel limit, so only the limit on a side can
  // tell 16384 from 16385.
  EXPECT_EQ(ParseRenderCommandLine({"--screen", "16384x1", "o.png"}).run.screenWidth, 16384);
  EXPECT_THROW(ParseRenderCommandLine({"--screen", "16385x1", "o.png"}), UsageError);
  // Caught by hand so that the text can be searched; without ADD_FAILURE the test would pass if
  // nothing were thrown.
  try {
    ParseRenderCommandLine({"--screen", "10000x10001", "o.png"});
    ADD_FAILURE() << "a screen over the limit was taken";
  } catch (const UsageError& e) {
    EXPECT_NE(std::string(e.what()).find("at most 100000000 pixels, not '10000x10001'"),
              std::string::npos)
        << e.what();
  }
}

TEST(RenderCommandLineTest, DumpListsEveryFieldAndPicture) {
  // The dump is compared as one string, so the order of its lines counts as well. Flags come out
  // as 1 or 0, the pattern as its number, and pictures are numbered from 1. The space in "/b
  // c.bmp" must appear as it is, without quotes.
  Settings s;
  s.speed = 4;
  s.size = 12;
  s.impat = 1;
  s.patmode = pmRectangle;
  s.imageCount = 2;
  s.fixedOrder = false;
  s.dir = "/home/me/pics";
  s.images = {"/a.jpg", "/b c.bmp"};
  s.keepAspect = true;
  EXPECT_EQ(DumpSettings(s),
            "speed=4\nsize=12\nimpat=1\npatmode=2\nimageCount=2\nfixedOrder=0\n"
            "dir=/home/me/pics\nkeepAspect=1\nimage#1=/a.jpg\nimage#2=/b c.bmp\n");
}

struct SameFileCase {
  // Becomes the end of the test's name, so it must be unique and hold only letters, digits or
  // underscores, as GoogleTest demands.
  const char* name;
  std::string line;      // the command line, "D/" standing for the test's folder
  std::string settings;  // the settings file the run would read, in the folder
  std::string refusal;   // a part of the message; empty: taken
};

// As found: "--picture mine.jpg mine.jpg" replaced the photo with a PNG and
// "--settings c.ini c.ini" replaced the settings. An output that is an input,
// by any name, is refused; a frame that would land on one as well.
class OutputAndInputs : public ::testing::TestWithParam<SameFileCase> {};

// Every case gets the same fresh set of files, so a case differs only in its command line, its
// settings file and the outcome it expects.
TEST_P(OutputAndInputs, AreNeverTheSameFile) {
  const SameFileCase& c = GetParam();
  TempFolder dir;
  WriteText(dir / "mine.jpg", "photo");
  WriteText(dir / "c.ini", "[Vesmar]\n");
  WriteText(dir / "other.ini", "[Vesmar]\n");
  // Two ways to reach an input under another name: a symbolic link can be resolved to its target,
  // while a hard link has no target to follow and is recognised only by being the same file.
  std::filesystem::create_symlink(dir / "mine.jpg", dir / "link.png");
  std::filesystem::create_hard_link(dir / "c.ini", dir / "hard.png");
  std::filesystem::create_directory(dir / "frames");
  // Named as a frame of the run would be, so that a case can use it as the picture and have a
  // frame land on it.
  WriteText(dir / "frames/frame-00002.png", "an earlier render");
  // A list of a picture and a folder, whose subfolder is a link elsewhere.
  std::filesystem::create_directories(dir / "album/sub");
  // Lies beside the album, reached from it only through the link "linked"; a file written here
  // would still turn up in the listed folder.
  std::filesystem::create_directories(dir / "outside");
  WriteText(dir / "album/sub/in.jpg", "photo");
  WriteText(dir / "outside/far.jpg", "photo");
  std::filesystem::create_directory_symlink(dir / "outside", dir / "album/linked");
  // impat=1 puts the list in use. c.ini lists nothing, so the same album output is refused with
  // this file and taken with that one.
  WriteText(dir / "list.ini", "[Vesmar]\nimpat=1\nnumber of images=2\nimage#1=" +
                                  (dir / "mine.jpg") + "\nimage#2=" + (dir / "album") + "\n");
  std::string line = c.line;
  // Continues after the inserted path, so a "D/" inside the folder's own name is not replaced
  // again. Root(dir) stands for both characters, slash included. In "--picture D/mine.jpg" the
  // match is at 10 and the next search starts at 10 plus the length of Root(dir).
  for (size_t at = 0; (at = line.find("D/", at)) != std::string::npos; at += Root(dir).size()) {
    line.replace(at, 2, Root(dir));
  }
  // Split runs after the paths are put in, so the temporary folder's path must hold no white
  // space.
  const RenderCommand command = ParseRenderCommandLine(Split(line));
  // Passed separately from the command, since a run without --settings still reads a settings
  // file; TheDefaultSettingsAsOutput relies on this.
  const std::string settings = dir / c.settings;
  if (c.refusal.empty()) {
    EXPECT_NO_THROW(CheckOutputIsNoInput(command, settings));
    return;
  }
  const std::string message =
      MessageOf<UsageError>([&] { CheckOutputIsNoInput(command, settings); });
  EXPECT_NE(message.find(c.refusal), std::string::npos) << message;
}

// Refused cases stand against near neighbours that are taken. AMissingPicture names one path
// twice, but no file is there to lose. FramesBesideThePicture writes into the photo's folder,
// where no frame is called mine.jpg. In a listed folder even a new file is refused, yet
// "D/album-out.png" is taken: it shares the letters of "D/album" without lying inside it, so
// comparing bare prefixes would be wrong. With --picture given, the list no longer counts and an
// output in the album is allowed.
INSTANTIATE_TEST_SUITE_P(
    Cases, OutputAndInputs,
    ::testing::Values(
        SameFileCase{"PictureAsOutput", "--picture D/mine.jpg D/mine.jpg", "other.ini",
                     "is the picture"},
        SameFileCase{"SettingsAsOutput", "--settings D/c.ini D/c.ini", "c.ini",
                     "is the settings file"},
        SameFileCase{"TheDefaultSettingsAsOutput", "D/c.ini", "c.ini", "is the settings file"},
        SameFileCase{"ThroughALink", "--picture D/mine.jpg D/link.png", "other.ini",
                     "is the picture"},
        SameFileCase{"ThroughAnotherName", "D/./hard.png", "c.ini", "is the settings file"},
        SameFileCase{"AFrameOverThePicture",
                     "--picture D/frames/frame-00002.png --frames D/frames D/out.png", "c.ini",
                     "would overwrite the picture"},
        SameFileCase{"ANewOutput", "--picture D/mine.jpg D/out.png", "c.ini", ""},
        SameFileCase{"StandardOutput", "--picture D/mine.jpg -", "c.ini", ""},
        SameFileCase{"AMissingPicture", "--picture D/gone.jpg D/gone.jpg", "c.ini", ""},
        SameFileCase{"FramesBesideThePicture", "--picture D/mine.jpg --frames D/ D/out.png",
                     "c.ini", ""},
        // As found: pictures that --picture did not name were replaced.
        SameFileCase{"APictureOfTheList", "D/mine.jpg", "list.ini",
                     "is a picture of the settings' list"},
        SameFileCase{"APictureOfAListedFolder", "D/album/sub/in.jpg", "list.ini",
                     "lies in the picture folder"},
        SameFileCase{"ANewFileInAListedFolder", "D/album/new.png", "list.ini",
                     "lies in the picture folder"},
        SameFileCase{"AFolderLinkedFromAListedOne", "D/outside/new.png", "list.ini",
                     "lies in the picture folder"},
        SameFileCase{"ThroughDotDot", "D/album/sub/../new.png", "list.ini",
                     "lies in the picture folder"},
        SameFileCase{"TheImagesFolderAsFrames", "--images D/album --frames D/album D/out.png",
                     "c.ini", "the frames folder"},
        SameFileCase{"FramesBelowTheImagesFolder",
                     "--images D/album --frames D/album/sub/frames D/out.png", "c.ini",
                     "the frames folder"},
        SameFileCase{"BesideTheListedFolder", "--frames D/frames D/album-out.png", "list.ini", ""},
        SameFileCase{"TheListLeftForTheBuiltIns", "D/album/out.png", "c.ini", ""},
        SameFileCase{"APictureOverridesTheList", "--picture D/mine.jpg D/album/out.png", "list.ini",
                     ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vesmar
