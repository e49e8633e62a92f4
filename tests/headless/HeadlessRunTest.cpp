// The headless back end, checked as a person would look at the screen: grout
// first, the centre tile after one tick, the picture in its colours once the
// pattern is done. Then its pieces: the host and the window fake.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "core/base/Errors.h"
#include "core/base/Files.h"
#include "core/codecs/Jpeg.h"
#include "core/render/PatternEngine.h"
#include "headless/HeadlessTestSupport.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/headless/HeadlessRun.h"
#include "platform/headless/HeadlessSaverView.h"
#include "support/ErrorMessage.h"
#include "support/OtherUser.h"

namespace vesmar {
namespace {

using namespace headlesstest;

// The screen is 4:3 like the 64 x 48 quadrant picture, five times as large each way, so the
// picture's quarters fall on the screen's quarters.
constexpr int W = 320;
constexpr int H = 240;

// The seed is fixed so that two runs with the same options lay the same tiles, which lets tests
// compare one run with another. `ticks` stays unset: unless a test sets a limit, RunToEnd goes on
// until the picture is finished.
RenderOptions SmallRun(uint8_t pattern, const std::string& picture) {
  RenderOptions o;
  o.screenWidth = W;
  o.screenHeight = H;
  o.seed = 12345;
  o.picture = picture;
  o.pattern = pattern;
  o.tileSize = 8;
  o.speed = 1;
  return o;
}

// The built-in pictures on a tiny screen.
RenderOptions TinyRun() {
  RenderOptions o;
  o.screenWidth = 64;
  o.screenHeight = 48;
  o.seed = 8;
  return o;
}

// `settings` is the body of the [Vesmar] section, without its heading. The echo goes off before
// Start, so that errors reported while starting stay out of the test output as well.
std::unique_ptr<HeadlessRun> StartedRun(const RenderOptions& options,
                                        const std::string& settings = {}) {
  auto run = std::make_unique<HeadlessRun>(options, SettingsFile(settings));
  run->GetHost().SetEchoToStderr(false);
  run->Start();
  return run;
}

// The pixels that are not grout, as a bounding box and a count.
struct NonGrout {
  Rect box;
  int count = 0;
};

// The box grows by one-pixel rectangles whose right and bottom edges are exclusive: a single pixel
// at (3, 4) gives 3, 4, 5 - 1, 5. When nothing is found the box stays empty, so check `count`
// before relying on its edges.
NonGrout FindNonGrout(const Bitmap& screen) {
  NonGrout found;
  for (int y = 0; y < screen.Height(); ++y) {
    for (int x = 0; x < screen.Width(); ++x) {
      if (IsGrout(screen.GetPixel(x, y))) continue;
      ++found.count;
      found.box = Union(found.box, Rect{x, y, x + 1, y + 1});
    }
  }
  return found;
}

// `name` becomes the end of the test's name through the lambdas passed to
// INSTANTIATE_TEST_SUITE_P, so it must be unique within its suite and hold only characters
// GoogleTest accepts there, such as letters and digits.
struct PatternCase {
  const char* name;
  uint8_t pattern;
};

class EachPattern : public ::testing::TestWithParam<PatternCase> {
 protected:
  // GoogleTest builds a new fixture for each test, so no two patterns share a folder.
  TempFolder dir;
};

TEST_P(EachPattern, NoTicksShowsOnlyTheGrout) {
  WriteQuadrantBmp(dir, "quadrants.bmp");
  RenderOptions o = SmallRun(GetParam().pattern, dir / "quadrants.bmp");
  o.ticks = 0;
  auto run = StartedRun(o);
  // A limit of zero makes the run done as soon as it has started, and Tick then has nothing to
  // advance; the screen holds just the first paint.
  EXPECT_TRUE(run->Done());
  EXPECT_FALSE(run->Tick());
  const Bitmap& screen = run->Screen();
  ASSERT_EQ(screen.Width(), W);
  ASSERT_EQ(screen.Height(), H);
  EXPECT_EQ(FindNonGrout(screen).count, 0);
  // Speckled, not a plain fill.
  int plain = 0;
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) plain += screen.GetPixel(x, y) == GroutColour;
  }
  // Of the 76800 pixels, more than 7680 but fewer than 57600 may have the exact base colour; the
  // others must be speckles that IsGrout still accepts.
  EXPECT_LT(plain, W * H * 3 / 4);
  EXPECT_GT(plain, W * H / 10);
  EXPECT_TRUE(run->View().TimerEnabled()) << "the first paint starts the timer";
}

TEST_P(EachPattern, FinishedRunShowsEachQuadrantInItsColour) {
  WriteQuadrantBmp(dir, "quadrants.bmp");
  auto run = StartedRun(SmallRun(GetParam().pattern, dir / "quadrants.bmp"));
  // Without a tick limit this stops at the finished picture, before its pause has passed and the
  // next picture can cover it.
  run->RunToEnd();
  ASSERT_TRUE(run->PictureFinished());
  EXPECT_EQ(run->GetProgram().Pattern.PauseCount, PictureEndPause);
  EXPECT_TRUE(run->Errors().empty());

  const Bitmap& screen = run->Screen();
  int own[4] = {};
  int total[4] = {};
  int foreign = 0;
  int grout = 0;
  const Colour colours[4] = {TopLeftColour, TopRightColour, BottomLeftColour, BottomRightColour};
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      const Colour c = screen.GetPixel(x, y);
      const Colour expected = QuadrantColour(x, y, W, H);
      // Quadrants count 0 and 1 along the top, 2 and 3 along the bottom, split at the same halves
      // as QuadrantColour: pixel (160, 10) has 2 * 160 >= 320 and so falls in quadrant 1.
      const int q = (2 * y >= H ? 2 : 0) + (2 * x >= W ? 1 : 0);
      ++total[q];
      grout += IsGrout(c);
      if (Near(c, expected, 16)) {
        ++own[q];
      } else {
        // A pixel counts as foreign only when it is close to another quadrant's colour. Grout and
        // shades that match no quadrant are in neither `own` nor `foreign`, so the two do not add
        // up to the total.
        for (Colour other : colours) foreign += other != expected && Near(c, other, 16);
      }
    }
  }
  for (int q = 0; q < 4; ++q) {
    EXPECT_GT(own[q], total[q] / 2) << "quadrant " << q << ": " << own[q] << " of " << total[q];
  }
  // Only tiles on the borders between quadrants take a neighbour's colour.
  EXPECT_LT(foreign, W * H / 50);
  EXPECT_LT(grout, W * H / 2);
}

INSTANTIATE_TEST_SUITE_P(Patterns, EachPattern,
                         ::testing::Values(PatternCase{"circle", pmCircle},
                                           PatternCase{"rectangle", pmRectangle},
                                           PatternCase{"waves", pmWaves},
                                           PatternCase{"random", pmRandom}),
                         [](const auto& info) { return std::string(info.param.name); });

class CentreTile : public ::testing::TestWithParam<PatternCase> {
 protected:
  TempFolder dir;
};

TEST_P(CentreTile, FirstTickLaysTheCentreTileInThePictureColour) {
  const Colour colour = Rgb(20, 160, 90);
  WriteSolidBmp(dir, "solid.bmp", colour);
  RenderOptions o = SmallRun(GetParam().pattern, dir / "solid.bmp");
  o.ticks = 1;
  auto run = StartedRun(o);
  // Tick returns whether the run can go on, not whether it did something: the tick that uses up
  // the limit is carried out and still returns false.
  EXPECT_TRUE(run->Tick() == false && run->Ticks() == 1);

  const Bitmap& screen = run->Screen();
  EXPECT_TRUE(Near(screen.GetPixel(W / 2, H / 2), colour, 1));
  EXPECT_TRUE(Near(screen.GetPixel(W / 2 - 2, H / 2 + 2), colour, 1));
  const NonGrout tile = FindNonGrout(screen);
  // One 8-pixel tile around the centre, nothing elsewhere.
  EXPECT_GE(tile.count, 30);
  // A tile of 8 pixels centred on (160, 120) covers 156 to 164 across and 116 to 124 down; the
  // limits leave one pixel of slack on each side.
  EXPECT_GE(tile.box.Left, W / 2 - 5);
  EXPECT_LE(tile.box.Right, W / 2 + 5);
  EXPECT_GE(tile.box.Top, H / 2 - 5);
  EXPECT_LE(tile.box.Bottom, H / 2 + 5);
}

// Only the patterns that start from the centre belong here; the waves start at the top and have a
// test of their own below.
INSTANTIATE_TEST_SUITE_P(Patterns, CentreTile,
                         ::testing::Values(PatternCase{"circle", pmCircle},
                                           PatternCase{"rectangle", pmRectangle}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HeadlessRunTest, FirstWaveTickLaysOneTileAtTheTop) {
  TempFolder dir;
  const Colour colour = Rgb(200, 60, 150);
  WriteSolidBmp(dir, "solid.bmp", colour);
  RenderOptions o = SmallRun(pmWaves, dir / "solid.bmp");
  o.ticks = 1;
  auto run = StartedRun(o);
  run->Tick();
  // The first tile lies wholly on the work canvas, perhaps in its margin
  // above the screen; the screen shows at most that tile's lower part.
  const WorkArea& w = run->GetProgram().Work;
  // Searched on the work canvas rather than the screen, because a tile lying in the margin would
  // not be found on the screen at all.
  const NonGrout tile = FindNonGrout(w.WorkCanvas);
  ASSERT_GT(tile.count, 0);
  EXPECT_LE(tile.box.Width(), w.TileBox);
  EXPECT_LE(tile.box.Height(), w.TileBox);
  EXPECT_LT(tile.box.Bottom, w.Margin + H / 4) << "the rows start above the screen";
  int face = 0;
  for (int y = tile.box.Top; y < tile.box.Bottom; ++y) {
    for (int x = tile.box.Left; x < tile.box.Right; ++x) {
      face += Near(w.WorkCanvas.GetPixel(x, y), colour, 1);
    }
  }
  EXPECT_GE(face, 9);
  const NonGrout shown = FindNonGrout(run->Screen());
  EXPECT_LE(shown.count, tile.count);
  // With the tile wholly in the margin nothing is shown and the box is empty, so its edges mean
  // nothing. Otherwise a canvas coordinate less Margin gives the screen coordinate.
  if (shown.count > 0) {
    EXPECT_GE(shown.box.Left, tile.box.Left - w.Margin);
    EXPECT_LE(shown.box.Bottom, tile.box.Bottom - w.Margin);
  }
}

TEST(HeadlessRunTest, FramesAreWrittenEveryKTicksAndNumbered) {
  TempFolder dir;
  WriteQuadrantBmp(dir, "q.bmp");
  RenderOptions o = SmallRun(pmCircle, dir / "q.bmp");
  o.ticks = 10;
  o.every = 3;
  // Neither folder exists yet; the run has to create both levels.
  o.framesDir = Root(dir) + "frames/nested";
  std::vector<Bitmap> seen;
  o.onFrame = [&](int64_t number, const Bitmap& screen) {
    EXPECT_EQ(number, static_cast<int64_t>(seen.size()) + 1);
    // Stores a copy, since the screen goes on changing with later ticks.
    seen.push_back(screen);
  };
  auto run = StartedRun(o);
  run->RunToEnd();
  EXPECT_EQ(run->Ticks(), 10);
  // Frames fall on ticks 3, 6 and 9; the tenth tick completes no further group of three and writes
  // nothing.
  EXPECT_EQ(run->FramesWritten(), 3);
  ASSERT_EQ(seen.size(), 3u);
  for (int n = 1; n <= 3; ++n) {
    const Bitmap frame = ReadPng(FramePath(o.framesDir, n));
    ASSERT_EQ(frame.Width(), W) << "frame " << n;
    EXPECT_TRUE(SamePixels(frame, seen[static_cast<size_t>(n - 1)])) << "frame " << n;
  }
  EXPECT_FALSE(std::filesystem::exists(FramePath(o.framesDir, 4)));
  EXPECT_EQ(FramePath(o.framesDir, 3), o.framesDir + "/frame-00003.png");

  // Frame 3 is the screen after nine ticks.
  RenderOptions nine = SmallRun(pmCircle, dir / "q.bmp");
  nine.ticks = 9;
  auto other = StartedRun(nine);
  other->RunToEnd();
  EXPECT_TRUE(SamePixels(other->Screen(), seen[2]));
  // Guards the comparisons above, which would also hold if the screen never changed between
  // frames.
  EXPECT_FALSE(SamePixels(seen[1], seen[2]));
}

TEST(HeadlessRunTest, OverridesHoldAfterThePictureChange) {
  TempFolder dir;
  WriteQuadrantBmp(dir, "q.bmp");
  RenderOptions o = SmallRun(pmCircle, dir / "q.bmp");
  o.speed = 12;  // a short pause
  // The file disagrees with the options on speed, size and pictures, so a picture change that
  // re-read it without the overrides would show in the checks below.
  const std::string file =
      "speed=2\nsize=24\nimpat=0\npatmode=3\nnumber of images=2\norder=1\ndir=/pictures\n"
      "image#1=/nowhere/a.jpg\nimage#2=/nowhere/b.jpg\n";

  // How long the first picture takes, then run on past its pause.
  auto first = StartedRun(o, file);
  first->RunToEnd();
  ASSERT_TRUE(first->PictureFinished());
  // The same options and seed make the second run repeat the first, so its tick count marks the
  // end of the first picture; 40 more ticks lead past the pause and into the second.
  o.ticks = first->Ticks() + 40;
  auto run = StartedRun(o, file);
  run->RunToEnd();

  const Program& p = run->GetProgram();
  EXPECT_EQ(p.Settings.speed, 12);
  EXPECT_EQ(p.Settings.size, 8);
  EXPECT_EQ(p.Settings.patmode, pmCircle);
  EXPECT_EQ(p.Settings.impat, 1);
  EXPECT_EQ(p.Settings.imageCount, 1);
  EXPECT_EQ(p.Settings.images, std::vector<std::string>{dir / "q.bmp"});
  EXPECT_FALSE(p.Settings.fixedOrder);
  EXPECT_EQ(p.Settings.dir, "/pictures") << "keys not overridden come from the file";
  EXPECT_EQ(p.Pattern.PauseCount, 0);
  EXPECT_GT(p.Pattern.PatternStage, 0) << "the second picture is being laid";
  EXPECT_EQ(p.Work.SourcePicture.Width(), 64);
  // Pixel (60, 44) lies in the right and lower halves of the 64 x 48 picture, so this colour shows
  // that the overriding picture was loaded again.
  EXPECT_EQ(p.Work.SourcePicture.GetPixel(60, 44), BottomRightColour);
  EXPECT_TRUE(run->Errors().empty());
  // The base settings still hold the file's 24 while the program works with 8: overrides lie over
  // the file and do not alter it.
  EXPECT_EQ(run->BaseSettings().ReadString("Vesmar", "size", ""), "24") << "nothing written";
}

TEST(HeadlessRunTest, RandomPatternIsDrawnAgainForTheNextPicture) {
  TempFolder dir;
  WriteQuadrantBmp(dir, "q.bmp");
  RenderOptions o = SmallRun(pmRandom, dir / "q.bmp");
  auto run = StartedRun(o, "patmode=2\n");
  run->RunToEnd();
  // The finish re-read the settings: "random" again, not the file's value.
  EXPECT_EQ(run->GetProgram().Settings.patmode, pmRandom);
}

TEST(HeadlessRunTest, TickStartsARunThatWasNotStarted) {
  RenderOptions o = TinyRun();
  o.ticks = 3;
  // Built directly, because StartedRun would already call Start.
  HeadlessRun run(o, SettingsFile());
  EXPECT_FALSE(run.Done());
  // This call both starts the run and counts as its first tick, so with a limit of 3 the calls
  // return true, true, false.
  EXPECT_TRUE(run.Tick());
  EXPECT_EQ(run.Ticks(), 1);
  EXPECT_TRUE(run.Tick());
  EXPECT_FALSE(run.Tick());
  EXPECT_EQ(run.Ticks(), 3);
}

// As found: a damaged first picture ended the render at once while a
// damaged later one was reported and the render went on. Both are now
// reported, and the run goes on to its end.
struct DamagedAtCase {
  const char* name;
  bool damagedFirst;
};

class DamagedPictureInTheList : public ::testing::TestWithParam<DamagedAtCase> {};

TEST_P(DamagedPictureInTheList, IsReportedAndTheRunGoesOn) {
  TempFolder dir;
  const std::string good = WriteQuadrantBmp(dir, "good.bmp");
  const std::string bad = dir / "bad.jpg";
  // The first bytes are those of a JPEG file, with no image behind them. The space after \xE0 also
  // ends the escape; a hex digit there would be read as part of it.
  WriteText(bad, "\xFF\xD8\xFF\xE0 not a jpeg");
  const std::string first = GetParam().damagedFirst ? bad : good;
  const std::string second = GetParam().damagedFirst ? good : bad;
  RenderOptions o = SmallRun(pmRectangle, {});
  // SmallRun stores even an empty path as a picture that was set; only a reset option leaves the
  // choice to the list in the settings file.
  o.picture.reset();
  o.speed = 12;
  const std::string file =
      "impat=1\norder=0\nnumber of images=2\nimage#1=" + first + "\nimage#2=" + second + "\n";
  auto run = StartedRun(o, file);
  EXPECT_EQ(run->GetProgram().Work.PictureIndex, 0);
  EXPECT_TRUE(run->View().Bounds() == (Rect{0, 0, W, H})) << "the window covers the screen";
  EXPECT_TRUE(run->View().TimerEnabled()) << "and is painted";
  run->RunToEnd();
  ASSERT_TRUE(run->PictureFinished());
  // One report is expected in both cases. When the damaged picture comes second, it has therefore
  // been read by the time the first one is finished.
  ASSERT_EQ(run->Errors().size(), 1u);
  EXPECT_NE(run->Errors()[0].find("\"" + bad + "\""), std::string::npos) << run->Errors()[0];

  // Past the picture change, the run still goes on.
  o.ticks = run->Ticks() + 60;
  auto longer = StartedRun(o, file);
  longer->RunToEnd();
  // The tick limit is what ended this run, not the damaged picture.
  EXPECT_EQ(longer->Ticks(), *o.ticks);
  EXPECT_EQ(longer->Errors().size(), 1u);
  EXPECT_GT(longer->GetProgram().Pattern.PatternStage, 0);
}

INSTANTIATE_TEST_SUITE_P(Positions, DamagedPictureInTheList,
                         ::testing::Values(DamagedAtCase{"First", true},
                                           DamagedAtCase{"Later", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HeadlessRunTest, AFramesFolderThatCannotBeMadeSaysWhy) {
  TempFolder dir;
  // A regular file stands where the parent folder would have to be, so creating the folder fails
  // for every user.
  WriteText(dir / "file", "in the way");
  RenderOptions o = TinyRun();
  o.framesDir = dir / "file/frames";
  HeadlessRun run(o, SettingsFile());
  EXPECT_EQ(MessageOf<WriteError>([&] { run.Start(); }),
            "Unable to create the folder " + o.framesDir + ": Not a directory");
  // A run whose start failed counts as done, so a loop that waits for Done ends.
  EXPECT_TRUE(run.Done());

  // As an ordinary user in a folder that is not theirs.
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
  o.framesDir = dir / "frames";
  // The message is compared inside the callback, and 0 stands for a match.
  EXPECT_EQ(AsOrdinaryUser([&] {
              return MessageOf<WriteError>([&] { MakeFramesFolder(o.framesDir); }) ==
                             "Unable to create the folder " + o.framesDir + ": Permission denied"
                         ? 0
                         : 1;
            }),
            0);
}

TEST(HeadlessRunTest, ProgressGrowsToOne) {
  TempFolder dir;
  WriteQuadrantBmp(dir, "q.bmp");
  for (uint8_t pattern : {pmCircle, pmRectangle, pmWaves}) {
    auto run = StartedRun(SmallRun(pattern, dir / "q.bmp"));
    double last = run->Progress();
    EXPECT_EQ(last, 0.0);
    bool halfway = false;
    run->RunToEnd([&](const HeadlessRun& r) {
      // `last` is the highest value so far, so progress may dip by up to 0.05 below its peak, but
      // small dips cannot add up to a larger fall.
      EXPECT_GE(r.Progress() + 0.05, last) << "pattern " << int(pattern);
      last = std::max(last, r.Progress());
      // Needs at least one value between 0.3 and 0.7; a progress that jumped from 0 straight to 1
      // would pass the other checks.
      halfway = halfway || (r.Progress() > 0.3 && r.Progress() < 0.7);
    });
    EXPECT_EQ(run->Progress(), 1.0);
    EXPECT_TRUE(halfway) << "pattern " << int(pattern);
  }
}

// ---- the pieces ----

TEST(HeadlessHostTest, ServesTheBuiltInPicturesAndRecordsMessages) {
  MemoryProfileStore store;
  HeadlessHost host(640, 480, store);
  host.SetEchoToStderr(false);
  // Compares addresses: the host works on the caller's store itself, not on a copy, so `store` has
  // to outlive it.
  EXPECT_EQ(&host.Profile(), &store);
  EXPECT_EQ(host.ScreenWidth(), 640);
  EXPECT_EQ(host.ScreenHeight(), 480);
  EXPECT_EQ(host.ColourDepth(), 24);
  EXPECT_EQ(host.Passwords(), nullptr);
  std::unique_ptr<InstanceGuard> guard;
  EXPECT_EQ(host.AcquireInstance("VesmarSemaphore", guard), InstanceOutcome::Unavailable);
  EXPECT_EQ(guard, nullptr);

  // Indexed by id - 1, as picture ids start at 1. Ids 1 and 3 share a width, as do 4 and 5, so
  // swapping those would go unnoticed here.
  const int widths[] = {320, 240, 320, 200, 200};
  for (int id = 1; id <= 5; ++id) {
    const std::vector<uint8_t> bytes = host.ReadResource(id);
    EXPECT_EQ(DecodeJpeg(bytes, "picture").Width(), widths[id - 1]) << id;
  }
  // The ids just outside 1 to 5 on both sides, and a negative one, must throw rather than return
  // empty data.
  for (int id : {0, 6, -1}) EXPECT_THROW(host.ReadResource(id), Error) << id;

  host.ShowMessage("hello");
  host.ReportError("oops");
  // Messages and errors are kept in separate lists, so neither call may show up in the other's.
  EXPECT_EQ(host.Messages(), std::vector<std::string>{"hello"});
  EXPECT_EQ(host.Errors(), std::vector<std::string>{"oops"});
  EXPECT_GT(host.Fonts().TextWidth(Font{}, "FOUND"), 0);
  EXPECT_EQ(&host.Fonts(), &host.Fonts()) << "one engine, made once";
}

TEST(HeadlessHostTest, ReadsASettingsFileByPath) {
  TempFolder dir;
  WriteText(dir / "control.ini", "[Vesmar]\nsize=20\n");
  HeadlessHost host(10, 10, dir / "control.ini");
  EXPECT_EQ(host.Profile().ReadString("Vesmar", "size", ""), "20");
}

TEST(HeadlessSaverViewTest, TheSaverWindowClosesThroughIt) {
  auto run = StartedRun(TinyRun());
  HeadlessSaverView& view = run->View();
  EXPECT_EQ(view.TimerInterval(), 100);
  EXPECT_TRUE(run->Form().FilterInstalled());
  EXPECT_FALSE(view.CursorShown());
  EXPECT_GT(view.Presents(), 0) << "the first paint reached the window";
  // The first paint presents the whole 64 x 48 screen as one rectangle.
  EXPECT_TRUE(view.LastPresented() == std::vector<Rect>{(Rect{0, 0, 64, 48})});
  // The key goes in through the saver, and its effect is read from the view. The run has no tick
  // limit and its picture is not finished, so it is the closing that makes it done.
  run->Saver().Input(KeyPressed{KeyOfCharacter('Q')});
  EXPECT_TRUE(view.ApplicationEnded());
  EXPECT_FALSE(view.TimerEnabled());
  EXPECT_TRUE(run->Done());
}

}  // namespace
}  // namespace vesmar
