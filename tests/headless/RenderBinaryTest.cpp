// The real vesmar-render binary: its exit codes, its messages and the files
// it writes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/base/Files.h"
#include "core/codecs/Jpeg.h"
#include "core/png/Png.h"
#include "core/render/Program.h"
#include "headless/HeadlessTestSupport.h"
#include "platform/headless/HeadlessDialog.h"
#include "platform/headless/HeadlessRun.h"
#include "support/HeapBytes.h"
#include "support/OtherUser.h"

namespace vesmar {
namespace {

using namespace headlesstest;

#ifdef VESMAR_RENDER_BIN

struct ToolResult {
  int exitCode = -1;
  long peakKb = 0;  // the most memory the run held, in KiB
  std::string out;
  std::string err;
};

// Runs vesmar-render with `args`, standard output and error into files;
// standard output into `outPath` when one is given (a device: then `out`
// stays empty).
ToolResult RunTool(const TempFolder& dir, const std::vector<std::string>& args,
                   std::string outPath = {}) {
  const bool ownOut = outPath.empty();
  if (ownOut) outPath = dir / "tool.out";
  const std::string errPath = dir / "tool.err";
  // A home and settings folder of the run's own: nothing of the user's.
  const std::string home = dir / "home";
  std::filesystem::create_directories(home);
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (entry.rfind("HOME=", 0) != 0 && entry.rfind("XDG_CONFIG_HOME=", 0) != 0 &&
        entry.rfind("XDG_RUNTIME_DIR=", 0) != 0)
      env.push_back(entry);
  }
  env.insert(env.end(), {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/config",
                         "XDG_RUNTIME_DIR=" + home + "/run"});
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int in = open("/dev/null", O_RDONLY);
    if (out < 0 || err < 0 || in < 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(VESMAR_RENDER_BIN));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execve(VESMAR_RENDER_BIN, argv.data(), envp.data());
    _exit(127);
  }
  ToolResult result;
  int status = 0;
  struct rusage usage {};
  if (pid > 0 && wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status)) {
    result.exitCode = WEXITSTATUS(status);
    result.peakKb = usage.ru_maxrss;
  }
  if (ownOut) result.out = ReadText(outPath);
  result.err = ReadText(errPath);
  return result;
}

// RunTool as a user whom file modes bind (see AsOrdinaryUser); its exit
// code, its messages left in dir/tool.out and dir/tool.err. The folder is
// opened to that user for them.
int RunToolAsOrdinaryUser(const TempFolder& dir, const std::vector<std::string>& args) {
  // Files left by an earlier RunTool have mode 0600 and belong to the user who ran it. Another
  // user could not open them for writing and the child would end with 127, so they are removed,
  // and 0777 on the folder lets that user make new ones.
  std::filesystem::remove(dir / "tool.out");
  std::filesystem::remove(dir / "tool.err");
  if (::chmod(dir.Path().c_str(), 0777) != 0) return -1;
  return AsOrdinaryUser([&] { return RunTool(dir, args).exitCode; });
}

// Gives each test a folder and a settings file listing two pictures. Nothing here creates those
// pictures, so tests that depend on what the list shows write the file anew.
class RenderBinaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings = dir / "control.ini";
    // The temporary stream closes at the end of this statement, so the whole text is in the file
    // before a tool reads it.
    std::ofstream(settings) << "[Vesmar]\nspeed=3\nsize=12\npatmode=2\nimpat=0\n"
                               "number of images=2\norder=0\ndir=/pics\n"
                               "image#1=/pics/one.jpg\nimage#2=/pics/two.bmp\n";
  }
  ToolResult Run(std::vector<std::string> args) {
    args.insert(args.begin(), {"--settings", settings});
    return RunTool(dir, args);
  }
  TempFolder dir;
  std::string settings;
};

TEST_F(RenderBinaryTest, HelpListsTheOptions) {
  const ToolResult r = RunTool(dir, {"--help"});
  EXPECT_EQ(r.exitCode, 0);
  for (const char* option : {"--screen", "--seed", "--settings", "--picture", "--pattern",
                             "--tile-size", "--speed", "--keep-aspect", "--ticks", "--frames",
                             "--every", "--dialog", "--dump-settings", "--help"}) {
    EXPECT_NE(r.out.find(option), std::string::npos) << option;
  }
  EXPECT_TRUE(r.err.empty());
}

// Uses RunTool so that the lines are complete as listed: Run would add --settings, and the first
// case would no longer be an empty command line.
TEST_F(RenderBinaryTest, BadCommandLinesExitWithTwoAndAHint) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--bogus", "o.png"},
      {"--screen", "100", "o.png"},
      {"--screen", "0x10", "o.png"},
      {"--seed"},
      {"--pattern", "spiral", "o.png"},
      {"--every", "2", "o.png"},
  };
  for (const auto& args : cases) {
    const ToolResult r = RunTool(dir, args);
    EXPECT_EQ(r.exitCode, 2) << testing::PrintToString(args);
    EXPECT_NE(r.err.find("--help"), std::string::npos) << r.err;
  }
}

TEST_F(RenderBinaryTest, DumpSettingsShowsTheFileWithOverrides) {
  ToolResult r = Run({"--dump-settings"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out,
            "speed=3\nsize=12\nimpat=0\npatmode=2\nimageCount=2\nfixedOrder=1\ndir=/pics\n"
            "keepAspect=0\nimage#1=/pics/one.jpg\nimage#2=/pics/two.bmp\n");

  r = Run({"--dump-settings", "--picture", "/x/only.jpg", "--pattern", "random", "--tile-size",
           "20", "--speed", "9", "--keep-aspect"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out,
            "speed=9\nsize=20\nimpat=1\npatmode=0\nimageCount=1\nfixedOrder=1\ndir=/pics\n"
            "keepAspect=1\nimage#1=/x/only.jpg\n");
}

TEST_F(RenderBinaryTest, WritesThePngTheRunShows) {
  WriteQuadrantBmp(dir, "q.bmp");
  const ToolResult r =
      Run({"--screen", "200x150", "--seed", "5", "--picture", dir / "q.bmp", "--pattern", "circle",
           "--tile-size", "8", "--ticks", "300", dir / "out.png"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(r.err.empty()) << "no progress bar when standard error is not a terminal: " << r.err;

  const std::string bytes = ReadText(dir / "out.png");
  ASSERT_GT(bytes.size(), 24u);
  EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n");
  const Bitmap png = ReadPng(dir / "out.png");
  ASSERT_EQ(png.Width(), 200);
  ASSERT_EQ(png.Height(), 150);

  // These options repeat the command line above value by value and must be changed along with it,
  // or the two pictures are no longer bound to match.
  RenderOptions o;
  o.screenWidth = 200;
  o.screenHeight = 150;
  o.seed = 5;
  o.picture = dir / "q.bmp";
  o.pattern = pmCircle;
  o.tileSize = 8;
  o.ticks = 300;
  auto run =
      std::make_unique<HeadlessRun>(o, std::make_unique<MemoryProfileStore>(ReadText(settings)));
  run->RunToEnd();
  EXPECT_TRUE(SamePixels(png, run->Screen())) << "the tool is the in-process run";
}

TEST_F(RenderBinaryTest, DialogWritesTheClientAreaAsShownAndNeverTheSettings) {
  const std::string before = ReadText(settings);
  const ToolResult r = Run({"--dialog", "--seed", "9", dir / "dialog.png"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const Bitmap png = ReadPng(dir / "dialog.png");
  ASSERT_EQ(png.Width(), 320);
  ASSERT_EQ(png.Height(), 320);
  EXPECT_EQ(png.GetPixel(160, 160), Rgb(255, 224, 0)) << "the centre tile";
  EXPECT_EQ(ReadText(settings), before);

  RenderOptions o;
  o.seed = 9;
  MemoryProfileStore store(before);
  EXPECT_TRUE(SamePixels(png, RenderDialog(o, store))) << "the tool is the in-process dialog";
  // Seed 10 instead of 9 must change the picture. Without this check, the match above would also
  // hold for a dialog that ignores its seed.
  o.seed = 10;
  EXPECT_FALSE(SamePixels(png, RenderDialog(o, store))) << "the artwork follows the generator";
}

// Frame numbers count the frames written, not the ticks: 12 ticks with a frame every 5 give 12 / 5
// = 2 whole steps, so files 00001 and 00002 and no third. Neither a nor a/b exists beforehand; the
// tool has to make both.
TEST_F(RenderBinaryTest, WritesNumberedFramesIntoANewFolder) {
  const std::string frames = Root(dir) + "a/b";
  const ToolResult r = Run({"--screen", "64x48", "--seed", "1", "--ticks", "12", "--frames", frames,
                            "--every", "5", dir / "out.png"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(ReadPng(frames + "/frame-00001.png").Width(), 64);
  EXPECT_EQ(ReadPng(frames + "/frame-00002.png").Height(), 48);
  EXPECT_FALSE(std::filesystem::exists(frames + "/frame-00003.png"));
}

TEST_F(RenderBinaryTest, SettingsFileThatIsNotThereExitsWithOne) {
  // Both ways of using the settings are tried, the dump and the render, since each has to fail on
  // the missing file.
  for (const char* args : {"--dump-settings", "out.png"}) {
    const ToolResult r = RunTool(dir, {"--settings", Root(dir) + "none.ini", args});
    EXPECT_EQ(r.exitCode, 1) << args;
    EXPECT_NE(r.err.find("none.ini"), std::string::npos) << r.err;
  }
}

// As found: a FIFO as settings file made the render wait for ever.
TEST_F(RenderBinaryTest, SettingsFileThatIsNotARegularFileExitsWithOne) {
  // Opening a FIFO for reading blocks until a writer comes, and /dev/zero has no end. RunTool
  // waits without a time limit, so a tool that tried to read either would hang the test rather
  // than fail it.
  const std::string fifo = dir / "fifo.ini";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {fifo, std::string("/dev/zero")}) {
    for (const char* args : {"--dump-settings", "out.png"}) {
      const ToolResult r = RunTool(dir, {"--settings", path, args});
      EXPECT_EQ(r.exitCode, 1) << path << " " << args;
      EXPECT_EQ(r.err, "vesmar-render: Cannot read the settings file " + path +
                           ": it is not a regular file\n");
    }
  }
}

// The card is black words on white: the tiles are mostly light with some
// dark ones.
void ExpectTheMissingFileCard(const Bitmap& png) {
  int light = 0;
  int dark = 0;
  for (int y = 0; y < png.Height(); ++y) {
    for (int x = 0; x < png.Width(); ++x) {
      const Colour c = png.GetPixel(x, y);
      // Each match adds 1. With a tolerance of 16 no colour is near both white and black, so a
      // pixel counts for one of the sums at most.
      light += Near(c, ClWhite, 16);
      dark += Near(c, ClBlack, 16);
    }
  }
  // For the 160 x 120 screen of the test below, 19200 pixels, this asks for more than 3840 light
  // and more than 384 dark ones.
  EXPECT_GT(light, png.Width() * png.Height() / 5);
  EXPECT_GT(dark, png.Width() * png.Height() / 50);
}

// A missing file in the list is no error: exit code 0 and no message, where the same file given by
// --picture ends with 1.
TEST_F(RenderBinaryTest, AMissingPictureOfTheListShowsTheCard) {
  std::ofstream(settings) << "[Vesmar]\nimpat=1\nnumber of images=1\nimage#1="
                          << (dir / "nothere.jpg") << "\n";
  const ToolResult r =
      Run({"--screen", "160x120", "--seed", "3", "--tile-size", "8", dir / "out.png"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(r.err.empty()) << r.err;
  const Bitmap png = ReadPng(dir / "out.png");
  ASSERT_EQ(png.Width(), 160);
  ExpectTheMissingFileCard(png);
}

struct PictureOptionCase {
  const char* name;
  std::string picture;  // in the test's folder
  std::string reason;
  // Set where the failure comes from file modes, which do not hold back root; the case then goes
  // through RunToolAsOrdinaryUser.
  bool asOrdinaryUser = false;
};

// Joins the fixture's folder and settings file with a parameter, so SetUp runs afresh for each
// case.
class PictureOption : public RenderBinaryTest,
                      public ::testing::WithParamInterface<PictureOptionCase> {};

// As found: a missing, unreadable or folder --picture exited with 0, said it
// "does not exist" or gave no reason. Now it is exit code 1 with the
// system's reason, and nothing is written.
TEST_P(PictureOption, ThatCannotBeReadExitsWithOneAndSaysWhy) {
  const PictureOptionCase& c = GetParam();
  WriteQuadrantBmp(dir, "private.bmp");
  ASSERT_EQ(::chmod((dir / "private.bmp").c_str(), 0), 0);
  std::filesystem::create_directory(dir / "album.jpg");
  const std::string picture = dir / c.picture;
  const std::vector<std::string> args = {"--settings", settings, "--screen",     "64x48",
                                         "--picture",  picture,  dir / "out.png"};
  // The ordinary user must be able to read the settings, whatever the umask left, so that the
  // picture is the only thing that can fail.
  ASSERT_EQ(::chmod(settings.c_str(), 0644), 0);
  EXPECT_EQ(c.asOrdinaryUser ? RunToolAsOrdinaryUser(dir, args) : RunTool(dir, args).exitCode, 1);
  // Read from the file because the ordinary user's run hands back only an exit code; both ways of
  // running leave tool.err here.
  EXPECT_EQ(ReadText(dir / "tool.err"),
            "vesmar-render: Cannot open file \"" + picture + "\": " + c.reason + "\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "out.png"));
}

// The device is reached by climbing out of the test's folder: /tmp/x/../../dev/zero is /dev/zero.
// This works while that folder lies at most two levels below the root. The message repeats the
// path as given, not shortened.
INSTANTIATE_TEST_SUITE_P(
    Files, PictureOption,
    ::testing::Values(PictureOptionCase{"Missing", "nothere.jpg", "No such file or directory"},
                      PictureOptionCase{"Folder", "album.jpg", "Is a directory"},
                      PictureOptionCase{"Unreadable", "private.bmp", "Permission denied", true},
                      PictureOptionCase{"Device", "../../dev/zero", "it is not a regular file"}),
    [](const auto& info) { return std::string(info.param.name); });

struct DamagedCase {
  const char* name;
  bool damagedFirst;  // in a list of two; else the settings list is not used
  bool onTheCommandLine = false;
};
// The share of the screen's pixels within 60 of `colour` in every channel.
double ShareNear(const Bitmap& screen, Colour colour) {
  int near = 0;
  for (int y = 0; y < screen.Height(); ++y) {
    for (int x = 0; x < screen.Width(); ++x) near += Near(screen.GetPixel(x, y), colour, 60);
  }
  // The cast comes before the division; between two ints the share would be cut to 0 or 1.
  return static_cast<double>(near) / (screen.Width() * screen.Height());
}

TEST_F(RenderBinaryTest, TilesAPngPictureAndAFolderEntrysPictures) {
  SavePngFile(Bitmap(40, 30, Rgb(0, 200, 0)), dir / "green.png");
  std::filesystem::create_directories(dir / "album/sub");
  // The only picture of the album lies one folder down and has its extension in capitals, so the
  // red screen below appears only if sub-folders are searched and PNG is taken as png.
  SavePngFile(Bitmap(40, 30, Rgb(220, 0, 0)), dir / "album/sub/red.PNG");
  const std::vector<std::string> common = {"--screen", "96x72", "--seed", "2", "--speed", "12"};

  std::vector<std::string> args = common;
  args.insert(args.end(), {"--picture", dir / "green.png", dir / "green-out.png"});
  ToolResult r = Run(args);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(r.err.empty()) << "no warning for a PNG: " << r.err;
  EXPECT_GT(ShareNear(ReadPng(dir / "green-out.png"), Rgb(0, 200, 0)), 0.5);

  std::ofstream(settings) << "[Vesmar]\nimpat=1\nnumber of images=1\nimage#1=" << dir / "album"
                          << "\n";
  args = common;
  args.push_back(dir / "red-out.png");
  r = Run(args);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_GT(ShareNear(ReadPng(dir / "red-out.png"), Rgb(220, 0, 0)), 0.5);
}

class DamagedPictureRender : public RenderBinaryTest,
                             public ::testing::WithParamInterface<DamagedCase> {};

// As found: a damaged first picture of the list ended the render with no
// output, a damaged later one was reported and the render went on. Now every
// damaged picture is reported (once, however often it comes), the render
// goes on and writes its output, and the exit code is 1, as --help says.
TEST_P(DamagedPictureRender, IsReportedWithExitCodeOneAndTheScreenIsWritten) {
  const DamagedCase& c = GetParam();
  const std::string good = WriteQuadrantBmp(dir, "good.bmp");
  const std::string bad = dir / "bad.jpg";
  // The expected message quotes the first two bytes of this text: g is 0x67 and a is 0x61.
  WriteText(bad, "garbage");
  std::vector<std::string> args = {"--screen", "96x72", "--seed", "2", "--speed", "12"};
  if (c.onTheCommandLine) {
    args.insert(args.end(), {"--picture", bad});
  } else {
    // order=0 keeps the pictures in the order of the list, so damagedFirst really decides which of
    // the two comes up first.
    std::ofstream(settings) << "[Vesmar]\nimpat=1\norder=0\nnumber of images=2\nimage#1="
                            << (c.damagedFirst ? bad : good)
                            << "\nimage#2=" << (c.damagedFirst ? good : bad) << "\n";
  }
  args.push_back(dir / "out.png");
  const ToolResult r = Run(args);
  EXPECT_EQ(r.exitCode, 1);
  // Equality with the whole of standard error also shows that the picture is reported once; a
  // repeated line would break it.
  EXPECT_EQ(r.err, "vesmar-render: Cannot read the JPEG picture \"" + bad +
                       "\": Not a JPEG file: starts with 0x67 0x61\n");
  EXPECT_EQ(ReadPng(dir / "out.png").Width(), 96);
}

INSTANTIATE_TEST_SUITE_P(Positions, DamagedPictureRender,
                         ::testing::Values(DamagedCase{"FirstOfTheList", true},
                                           DamagedCase{"LaterInTheList", false},
                                           DamagedCase{"OnTheCommandLine", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderBinaryTest, HelpSaysWhatADamagedPictureExitsWith) {
  const ToolResult r = RunTool(dir, {"--help"});
  EXPECT_NE(r.out.find("1  a file that cannot be read or written"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("or a picture that could not be shown"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("2  a bad command line, an output that is one of the input files"),
            std::string::npos)
      << r.out;
}

// As found: "--picture mine.jpg mine.jpg" replaced the photo with a PNG,
// "--settings c.ini c.ini" the settings.
TEST_F(RenderBinaryTest, AnOutputThatIsAnInputIsRefusedWithTwo) {
  WriteQuadrantBmp(dir, "mine.bmp");
  const std::string photo = ReadText(dir / "mine.bmp");
  const std::string before = ReadText(settings);
  std::filesystem::create_symlink(dir / "mine.bmp", dir / "link.png");
  // Run puts --settings and the file in front, so the last case becomes a line that names
  // control.ini as both settings and output. The link case shows that comparing names alone is not
  // enough.
  const std::vector<std::vector<std::string>> cases = {
      {"--picture", dir / "mine.bmp", dir / "mine.bmp"},
      {"--picture", dir / "mine.bmp", dir / "link.png"},
      {settings},
  };
  for (const auto& args : cases) {
    const ToolResult r = Run(args);
    EXPECT_EQ(r.exitCode, 2) << testing::PrintToString(args);
    EXPECT_NE(r.err.find("would be overwritten"), std::string::npos) << r.err;
  }
  EXPECT_EQ(ReadText(dir / "mine.bmp"), photo);
  EXPECT_EQ(ReadText(settings), before);
}

TEST_F(RenderBinaryTest, TheOutputDashIsStandardOutput) {
  const std::vector<std::vector<std::string>> cases = {
      {"--screen", "80x60", "--seed", "9", "--ticks", "40"}, {"--dialog", "--seed", "9"}};
  // A fixed seed makes the two runs of a case draw the same picture, so their bytes can be
  // compared. Anything else printed to standard output would spoil the PNG and fail the
  // comparison.
  for (const auto& args : cases) {
    std::vector<std::string> toFile = args;
    toFile.push_back(dir / "out.png");
    ASSERT_EQ(Run(toFile).exitCode, 0);
    std::vector<std::string> toStdout = args;
    toStdout.push_back("-");
    const ToolResult r = Run(toStdout);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;
    EXPECT_EQ(r.out, ReadText(dir / "out.png")) << testing::PrintToString(args);
    EXPECT_FALSE(std::filesystem::exists(Root(dir) + "-"));
  }
}

// Every "Cannot write file" says why.
TEST_F(RenderBinaryTest, AnOutputThatCannotBeWrittenSaysWhy) {
  ToolResult r = Run({"--ticks", "0", Root(dir) + "missing/out.png"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "vesmar-render: Cannot write file \"" + Root(dir) +
                       "missing/out.png\": No such file or directory\n");
  r = Run({"--ticks", "0", Root(dir)});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "vesmar-render: Cannot write file \"" + Root(dir) + "\": Is a directory\n");

  // Found only when the render is written: a folder the user may not write.
  ASSERT_EQ(::chmod(settings.c_str(), 0644), 0);
  std::filesystem::create_directory(dir / "locked");
  ASSERT_EQ(::chmod((dir / "locked").c_str(), 0555), 0);
  const std::vector<std::string> args = {"--settings", settings, "--ticks", "0",
                                         dir / "locked/out.png"};
  EXPECT_EQ(RunToolAsOrdinaryUser(dir, args), 1);
  EXPECT_EQ(ReadText(dir / "tool.err"), "vesmar-render: Cannot write file \"" +
                                            (dir / "locked/out.png") + "\": Permission denied\n");
}

TEST_F(RenderBinaryTest, VersionAndAFailedWriteToStandardOutput) {
  ToolResult r = RunTool(dir, {"--version"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out.rfind("vesmar-render ", 0), 0u) << r.out;
  EXPECT_TRUE(r.out.size() > 15 && std::isdigit(static_cast<unsigned char>(r.out[14])) &&
              r.out.back() == '\n')
      << r.out;
  EXPECT_TRUE(r.err.empty()) << r.err;

  // As found: what went to a full disk was lost without a word, exit code 0.
  const std::vector<std::vector<std::string>> cases = {
      {"--version"},
      {"--help"},
      {"--settings", settings, "--dump-settings"},
      {"--settings", settings, "--ticks", "0", "-"}};
  for (const auto& args : cases) {
    r = RunTool(dir, args, "/dev/full");
    EXPECT_EQ(r.exitCode, 1) << testing::PrintToString(args);
    EXPECT_EQ(r.err, "vesmar-render: Cannot write to standard output: No space left on device\n");
  }
}

// As found: "-" on a terminal wrote the PNG's bytes to it.
TEST_F(RenderBinaryTest, StandardOutputOnATerminalIsRefusedWithTwo) {
  const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(terminal, 0);
  ASSERT_EQ(::grantpt(terminal), 0);
  ASSERT_EQ(::unlockpt(terminal), 0);
  const ToolResult r =
      RunTool(dir, {"--settings", settings, "--ticks", "0", "-"}, ::ptsname(terminal));
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.err.rfind("vesmar-render: the PNG is not written to a terminal", 0), 0u) << r.err;
  char got[16];
  EXPECT_LE(::read(terminal, got, sizeof got), 0) << "nothing reached the terminal";
  ::close(terminal);
}

// As found: a .webp, .gif or .tif picture gave a warning, exit code 0 and a
// mosaic of nothing, although --help promises 1 for a picture not shown.
TEST_F(RenderBinaryTest, APictureOfAnotherTypeIsReportedWithOne) {
  for (const char* name : {"photo.webp", "photo.gif", "photo.tif"}) {
    const std::string picture = dir / name;
    WriteText(picture, "a picture of a type the saver leaves out");
    const ToolResult r = Run({"--screen", "64x48", "--seed", "1", "--ticks", "3", "--picture",
                              picture, dir / "out.png"});
    EXPECT_EQ(r.exitCode, 1) << name;
    EXPECT_EQ(r.err, "vesmar-render: Cannot show " + picture +
                         ": only bitmaps (.bmp), JPEG pictures (.jpg, .jpeg) and PNG pictures "
                         "(.png) can be shown\n");
    EXPECT_EQ(ReadPng(dir / "out.png").Width(), 64) << "the output is still written";
    std::filesystem::remove(dir / "out.png");
  }
}

// As found: a JPEG cut short was shown as far as it went without a word,
// exit code 0.
TEST_F(RenderBinaryTest, AJpegThatEndsEarlyIsReportedWithOne) {
  Bitmap photo(320, 240);
  for (int y = 0; y < photo.Height(); ++y) {
    for (int x = 0; x < photo.Width(); ++x) photo.SetPixel(x, y, Rgb(x % 256, (x * y) % 256, y));
  }
  const std::vector<uint8_t> jpeg = EncodeJpeg(photo, 90);
  const std::string whole = dir / "whole.jpg";
  const std::string cut = dir / "cut.jpg";
  WriteFileBytes(whole, jpeg);
  WriteFileBytes(cut, std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + jpeg.size() / 2));
  const std::vector<std::string> args = {"--screen", "64x48", "--seed", "1", "--ticks", "3"};

  std::vector<std::string> withWhole = args;
  withWhole.insert(withWhole.end(), {"--picture", whole, dir / "whole.png"});
  ToolResult r = Run(withWhole);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(r.err.empty()) << r.err;

  std::vector<std::string> withCut = args;
  withCut.insert(withCut.end(), {"--picture", cut, dir / "cut.png"});
  r = Run(withCut);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "vesmar-render: Cannot read the JPEG picture \"" + cut +
                       "\": the file ends early; shown as far as it goes\n");
  EXPECT_EQ(ReadPng(dir / "cut.png").Width(), 64) << "the output is still written";
}

// As found: a picture of the settings' list, a picture of an --images
// folder, and "--images imgs --frames imgs" (over imgs/frame-00001.png) were
// replaced, with exit code 0.
TEST_F(RenderBinaryTest, NoOutputOrFrameLandsAmongTheRunsPictures) {
  std::filesystem::create_directory(dir / "imgs");
  const std::string listed = WriteQuadrantBmp(dir, "listed.bmp");
  const std::string inFolder = WriteQuadrantBmp(dir, "imgs/a.bmp");
  SavePngFile(Bitmap(40, 30, Rgb(0, 200, 0)), dir / "imgs/frame-00001.png");
  std::ofstream(settings) << "[Vesmar]\nimpat=1\nnumber of images=1\nimage#1=" << listed << "\n";
  // The pictures and the settings, each named with a digest of its bytes.
  const auto snapshot = [&] {
    std::vector<std::string> files{ReadText(settings)};
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir / "imgs")) {
      files.push_back(e.path().string() + " " +
                      std::to_string(std::hash<std::string>{}(ReadText(e.path().string()))));
    }
    files.push_back(listed + " " + std::to_string(std::hash<std::string>{}(ReadText(listed))));
    std::sort(files.begin(), files.end());
    return files;
  };
  const std::vector<std::string> before = snapshot();
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--ticks", "2", listed}, "is a picture of the settings' list"},
      {{"--ticks", "2", "--images", dir / "imgs", inFolder}, "lies in the picture folder"},
      {{"--ticks", "2", "--images", dir / "imgs", dir / "imgs/new.png"},
       "lies in the picture folder"},
      {{"--ticks", "2", "--images", dir / "imgs", "--frames", dir / "imgs", dir / "out.png"},
       "the frames folder " + (dir / "imgs") + " lies in the picture folder"},
      {{"--ticks", "2", "--frames", dir / "imgs/frames", dir / "out.png"}, ""},
  };
  for (const auto& [args, refusal] : cases) {
    const ToolResult r = Run(args);
    if (refusal.empty()) {
      EXPECT_EQ(r.exitCode, 0) << r.err;
      continue;
    }
    EXPECT_EQ(r.exitCode, 2) << testing::PrintToString(args);
    EXPECT_NE(r.err.find(refusal), std::string::npos) << r.err;
    EXPECT_EQ(snapshot(), before) << testing::PrintToString(args);
  }
}

// As found: a frames folder that was a link to another user's folder
// received the frames. A folder someone else could redirect or replace is
// refused on the way to any file the render writes; the user's own link is
// followed.
TEST_F(RenderBinaryTest, AFolderAnotherUserCouldRedirectIsRefused) {
  if (!IsRoot()) GTEST_SKIP() << "needs root to give a link to another user";
  namespace fs = std::filesystem;
  const std::string theirs = dir / "theirs";
  fs::create_directory(theirs);
  ASSERT_EQ(::chown(theirs.c_str(), NobodyId, NobodyId), 0);
  fs::create_directory_symlink(theirs, dir / "planted");
  ASSERT_EQ(::lchown((dir / "planted").c_str(), NobodyId, NobodyId), 0);
  fs::create_directory(dir / "shared");
  ASSERT_EQ(::chown((dir / "shared").c_str(), NobodyId, NobodyId), 0);
  ASSERT_EQ(::chmod((dir / "shared").c_str(), 0777), 0);
  fs::create_directory(dir / "mine");
  fs::create_directory_symlink(dir / "mine", dir / "own-link");

  struct Case {
    std::vector<std::string> args;
    std::string refusal;
  };
  const std::vector<Case> cases = {
      {{"--frames", dir / "planted", dir / "out.png"},
       "Unable to write frames into the folder " + (dir / "planted") + ": " + (dir / "planted") +
           " is a link that belongs to another user"},
      {{"--frames", dir / "planted/new", dir / "out.png"},
       "is a link that belongs to another user"},
      {{dir / "planted/out.png"},
       "Cannot write file \"" + (dir / "planted/out.png") + "\": " + (dir / "planted") +
           " is a link that belongs to another user"},
      {{dir / "shared/out.png"},
       (dir / "shared") +
           " is a folder that other users may write and that belongs to another user"},
      {{"--frames", dir / "own-link", dir / "own-link/out.png"}, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--screen", "64x48", "--seed", "1", "--ticks", "2"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ToolResult r = Run(args);
    if (c.refusal.empty()) {
      EXPECT_EQ(r.exitCode, 0) << r.err;
      EXPECT_TRUE(fs::exists(dir / "mine/frame-00002.png"));
      EXPECT_TRUE(fs::exists(dir / "mine/out.png"));
      continue;
    }
    EXPECT_EQ(r.exitCode, 1) << testing::PrintToString(args);
    EXPECT_NE(r.err.find(c.refusal), std::string::npos) << r.err;
  }
  EXPECT_TRUE(fs::is_empty(theirs));
  EXPECT_TRUE(fs::is_empty(dir / "shared"));
}

// As found: kill -9 during a render left ".frame-00007.png.XXXXXX" and
// ".out.png.XXXXXX" beside the frames and the output. The next render into
// them removes what the killed ones left.
TEST_F(RenderBinaryTest, TheNextRenderRemovesWhatAKilledOneLeft) {
  namespace fs = std::filesystem;
  const std::string frames = dir / "frames";
  const auto temporaries = [&](const std::string& folder) {
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(folder)) {
      const std::string name = e.path().filename().string();
      if (name.starts_with(".")) found.push_back(name);
    }
    return found;
  };
  for (int kill = 0; kill < 5; ++kill) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      const int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, 1);
      ::dup2(null, 2);
      ::execl(VESMAR_RENDER_BIN, VESMAR_RENDER_BIN, "--settings", settings.c_str(), "--screen",
              "320x240", "--seed", "1", "--ticks", "100000", "--frames", frames.c_str(),
              (dir / "out.png").c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ASSERT_GT(pid, 0);
    // Killed once it is writing frames, wherever in a write that finds it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fs::exists(FramePath(frames, 3)) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    ASSERT_TRUE(fs::exists(FramePath(frames, 3))) << "the render wrote no frames";
  }
  // What a kill in a write leaves, planted as well: a kill seldom finds the
  // short time a write takes.
  WriteText(dir / ".out.png.Ab3dE9", "a killed render's");
  WriteText(frames + "/.frame-00002.png.Qw12Er", "a killed render's");
  WriteText(dir / ".frame-00001.png.x7Yz01", "a killed render's");
  WriteText(dir / ".out.png.backup1", "not a temporary: seven letters");
  const ToolResult r = Run(
      {"--screen", "64x48", "--seed", "1", "--ticks", "3", "--frames", frames, dir / "out.png"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(temporaries(frames), std::vector<std::string>{});
  EXPECT_FALSE(fs::exists(dir / ".out.png.Ab3dE9"));
  EXPECT_TRUE(fs::exists(dir / ".frame-00001.png.x7Yz01")) << "not a temporary of the output";
  EXPECT_TRUE(fs::exists(dir / ".out.png.backup1"));
}

// As found: a 1 KB RLE bitmap of 10000 x 10000 took 596 MB, a 312 KB PNG as
// much: the picture was held twice while the next one decoded into a bitmap
// of its own. Measured as found, by the peak memory of renders that change
// the picture once, with a large and a tiny picture of each kind.
TEST_F(RenderBinaryTest, ALargePictureIsHeldOnceWhileTheNextOneDecodes) {
#ifdef VESMAR_TEST_ASAN
  GTEST_SKIP() << "the sanitizer's own memory hides the picture's (see PictureMemory)";
#endif
  constexpr uint32_t Width = 6000, Height = 4500;
  constexpr double PictureKb = Width * Height * 3 / 1024.0;
  WriteFileBytes(dir / "large.bmp", EmptyRle8Bitmap(Width, Height));
  WriteFileBytes(dir / "tiny.bmp", EmptyRle8Bitmap(64, 48));
  SavePngFile(Bitmap(Width, Height, Rgb(0, 90, 200)), dir / "large.png");
  SavePngFile(Bitmap(64, 48, Rgb(0, 90, 200)), dir / "tiny.png");
  // A child's peak counts what this process held when it forked: what the
  // pictures above (and earlier tests) freed goes back to the system first.
  malloc_trim(0);
  for (const char* kind : {"bmp", "png"}) {
    const auto peak = [&](const std::string& size) {
      const std::string picture = dir / (size + "." + kind);
      const ToolResult r = Run({"--screen", "64x48", "--seed", "1", "--tile-size", "24",
                                "--picture", picture, dir / "out.png"});
      EXPECT_EQ(r.exitCode, 0) << r.err;
      return static_cast<double>(r.peakKb);
    };
    const double extra = peak("large") - peak("tiny");
    EXPECT_GT(extra, 0.9 * PictureKb) << kind << ": the large picture was not decoded";
    EXPECT_LT(extra, 1.5 * PictureKb) << kind << ": the picture was held more than once";
  }
}

// A photo's proportions on a wide screen: the 4:3 frame, stretched over a
// 16:9 screen, widens a round disc by a third (the default, which stored
// settings and renders rely on); with --keep-aspect the frame takes the
// screen's proportions and the disc stays round, with white bands beside a
// photo narrower than the screen.
class KeepAspect : public RenderBinaryTest {
 protected:
  static constexpr Colour Ink = Rgb(20, 20, 110);
  static bool IsInk(Colour c) { return RedOf(c) + GreenOf(c) + BlueOf(c) < 250; }

  // A white photo with a disc of ink in its middle.
  std::string WriteDiscPhoto(int width, int height, int radius) {
    Bitmap b(width, height, ClWhite);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const int dx = 2 * x + 1 - width;
        const int dy = 2 * y + 1 - height;
        if (dx * dx + dy * dy <= 4 * radius * radius) b.SetPixel(x, y, Ink);
      }
    }
    std::string path = dir / "disc.bmp";
    WriteFileBytes(path, EncodeBmp(b));
    return path;
  }

  // Where the ink lies on a 640 x 360 screen once the photo is laid.
  Rect InkOnTheScreen(const std::string& photo, bool keepAspect) {
    std::vector<std::string> args{
        "--screen", "640x360",     "--seed", "5",         "--picture", photo,           "--speed",
        "12",       "--tile-size", "8",      "--pattern", "circle",    dir / "laid.png"};
    if (keepAspect) args.insert(args.begin(), "--keep-aspect");
    const ToolResult r = Run(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const Bitmap screen = ReadPng(dir / "laid.png");
    Rect box{screen.Width(), screen.Height(), 0, 0};
    for (int y = 0; y < screen.Height(); ++y) {
      for (int x = 0; x < screen.Width(); ++x) {
        if (!IsInk(screen.GetPixel(x, y))) continue;
        box.Left = std::min(box.Left, x);
        box.Top = std::min(box.Top, y);
        box.Right = std::max(box.Right, x + 1);
        box.Bottom = std::max(box.Bottom, y + 1);
      }
    }
    return box;
  }
};

// A disc of radius 60 in a 320 x 180 photo: 240 pixels across on the
// screen either way, and as tall only when the proportions are kept.
TEST_F(KeepAspect, KeepsARoundDiscRoundOnAWideScreen) {
  const std::string photo = WriteDiscPhoto(320, 180, 60);
  const Rect kept = InkOnTheScreen(photo, true);
  EXPECT_NEAR(kept.Width(), 240, 16);
  EXPECT_NEAR(kept.Height(), kept.Width(), 16) << "a circle stays a circle";
  const Rect stretched = InkOnTheScreen(photo, false);
  EXPECT_NEAR(stretched.Width(), 240, 16);
  EXPECT_NEAR(stretched.Height(), 180, 16) << "the 4:3 frame squeezes it, as it always did";
}

// A 4:3 photo all of ink: framed in 16:9 it leaves a white band of 80
// pixels on either side; in 4:3 it fills the screen.
TEST_F(KeepAspect, PutsWhiteBandsBesideANarrowerPhoto) {
  const std::string photo = WriteDiscPhoto(160, 120, 200);
  const Rect kept = InkOnTheScreen(photo, true);
  EXPECT_NEAR(kept.Left, 80, 12);
  EXPECT_NEAR(kept.Right, 560, 12);
  EXPECT_LT(kept.Top, 12);
  EXPECT_GT(kept.Bottom, 348);
  const Rect filled = InkOnTheScreen(photo, false);
  EXPECT_LT(filled.Left, 12);
  EXPECT_GT(filled.Right, 628);
}

// The key in the file does what the option does.
TEST_F(KeepAspect, TheKeyInTheFileKeepsThemToo) {
  const std::string photo = WriteDiscPhoto(320, 180, 60);
  std::ofstream(settings, std::ios::app) << "keep aspect=1\n";
  const Rect kept = InkOnTheScreen(photo, false);
  EXPECT_NEAR(kept.Height(), kept.Width(), 16);
}

#endif  // VESMAR_RENDER_BIN

}  // namespace
}  // namespace vesmar
