// The real vesmar-render binary: its exit codes, its messages and the files
// it writes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/base/Files.h"
#include "core/render/Program.h"
#include "headless/HeadlessTestSupport.h"
#include "platform/headless/HeadlessDialog.h"
#include "platform/headless/HeadlessRun.h"

namespace vesmar {
namespace {

using namespace headlesstest;

#ifdef VESMAR_RENDER_BIN

struct ToolResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};

// Runs vesmar-render with `args`, standard output and error into files.
ToolResult RunTool(const TempFolder& dir, const std::vector<std::string>& args) {
  const std::string outPath = dir / "tool.out";
  const std::string errPath = dir / "tool.err";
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
    execv(VESMAR_RENDER_BIN, argv.data());
    _exit(127);
  }
  ToolResult result;
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
    result.exitCode = WEXITSTATUS(status);
  }
  result.out = ReadText(outPath);
  result.err = ReadText(errPath);
  return result;
}

class RenderBinaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings = dir / "control.ini";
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
  for (const char* option :
       {"--screen", "--seed", "--settings", "--picture", "--pattern", "--tile-size", "--speed",
        "--ticks", "--frames", "--every", "--dialog", "--dump-settings", "--help"}) {
    EXPECT_NE(r.out.find(option), std::string::npos) << option;
  }
  EXPECT_TRUE(r.err.empty());
}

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
            "image#1=/pics/one.jpg\nimage#2=/pics/two.bmp\n");

  r = Run({"--dump-settings", "--picture", "/x/only.jpg", "--pattern", "random", "--tile-size",
           "20", "--speed", "9"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out,
            "speed=9\nsize=20\nimpat=1\npatmode=0\nimageCount=1\nfixedOrder=1\ndir=/pics\n"
            "image#1=/x/only.jpg\n");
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
  o.seed = 10;
  EXPECT_FALSE(SamePixels(png, RenderDialog(o, store))) << "the artwork follows the generator";
}

TEST_F(RenderBinaryTest, WritesNumberedFramesIntoANewFolder) {
  const std::string frames = Root(dir) + "a/b";
  const ToolResult r = Run({"--screen", "64x48", "--seed", "1", "--ticks", "12", "--frames", frames,
                            "--every", "5", dir / "out.png"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(ReadPng(frames + "/frame-00001.png").Width(), 64);
  EXPECT_EQ(ReadPng(frames + "/frame-00002.png").Height(), 48);
  EXPECT_FALSE(std::filesystem::exists(frames + "/frame-00003.png"));
}

TEST_F(RenderBinaryTest, UnwritableOutputExitsWithOne) {
  ToolResult r = Run({"--ticks", "0", Root(dir) + "missing/out.png"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("missing"), std::string::npos) << r.err;
  r = Run({"--ticks", "0", Root(dir)});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_FALSE(r.err.empty());
}

TEST_F(RenderBinaryTest, SettingsFileThatIsNotThereExitsWithOne) {
  for (const char* args : {"--dump-settings", "out.png"}) {
    const ToolResult r = RunTool(dir, {"--settings", Root(dir) + "none.ini", args});
    EXPECT_EQ(r.exitCode, 1) << args;
    EXPECT_NE(r.err.find("none.ini"), std::string::npos) << r.err;
  }
}

// As found: a FIFO as settings file made the render wait for ever.
TEST_F(RenderBinaryTest, SettingsFileThatIsNotARegularFileExitsWithOne) {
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

TEST_F(RenderBinaryTest, DamagedPictureExitsWithOne) {
  WriteText(dir / "broken.bmp", "BM this is not a picture at all, only text");
  const ToolResult r = Run({"--screen", "64x48", "--picture", dir / "broken.bmp", dir / "out.png"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("broken.bmp"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "out.png"));
}

TEST_F(RenderBinaryTest, MissingPictureWarnsAndShowsTheCard) {
  const ToolResult r = Run({"--screen", "160x120", "--seed", "3", "--tile-size", "8", "--picture",
                            dir / "nothere.jpg", dir / "out.png"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("warning"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("nothere.jpg"), std::string::npos) << r.err;
  // The card is black words on white: the tiles are mostly light with some
  // dark ones.
  const Bitmap png = ReadPng(dir / "out.png");
  ASSERT_EQ(png.Width(), 160);
  int light = 0;
  int dark = 0;
  for (int y = 0; y < png.Height(); ++y) {
    for (int x = 0; x < png.Width(); ++x) {
      const Colour c = png.GetPixel(x, y);
      light += Near(c, ClWhite, 16);
      dark += Near(c, ClBlack, 16);
    }
  }
  EXPECT_GT(light, 160 * 120 / 5);
  EXPECT_GT(dark, 160 * 120 / 50);
}

TEST_F(RenderBinaryTest, LaterPictureErrorExitsWithOneButWritesTheScreen) {
  WriteQuadrantBmp(dir, "good.bmp");
  WriteText(dir / "bad.jpg", "garbage");
  std::ofstream(settings) << "[Vesmar]\nimpat=1\norder=0\nnumber of images=2\nimage#1="
                          << (dir / "good.bmp") << "\nimage#2=" << (dir / "bad.jpg") << "\n";
  const ToolResult r = Run({"--screen", "96x72", "--seed", "2", dir / "out.png"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("bad.jpg"), std::string::npos) << r.err;
  EXPECT_EQ(ReadPng(dir / "out.png").Width(), 96);
}

#endif  // VESMAR_RENDER_BIN

}  // namespace
}  // namespace vesmar
