/*
 * Drives a single SaverRun through its life with a fake host and view: Start sets up the program
 * and presents a black window, the first Paint starts the timer, and Tick then advances the
 * mosaic. Settings go into the fake profile, before Start when the first picture needs them. The
 * results are read from the view's records, the program's state and the screen bitmap. After Stop
 * or an ending input, Tick and Paint do nothing more.
 */
#include "core/app/SaverRun.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/render/PatternEngine.h"
#include "support/FakeHost.h"

namespace vesmar {
namespace {

using testing::FakeHost;
using testing::FakeSaverView;

TEST(SaverRun, StartPreparesItsOwnProgramAndCoversTheScreen) {
  FakeHost host;
  host.profile.WriteString("Vesmar", "speed", "2");
  FakeSaverView view;
  SaverRun run(host, view, 99u);
  run.Start();
  EXPECT_EQ(run.GetProgram().Mode, rmSaver);
  EXPECT_EQ(run.GetProgram().Settings.speed, 2) << "the settings are loaded first";
  // The extra parentheses keep the commas inside the braces from being taken as separators of
  // macro arguments.
  EXPECT_EQ(view.bounds, (Rect{0, 0, 320, 240}));
  EXPECT_EQ(view.interval, 80);
  ASSERT_EQ(view.presents, 1) << "the black window is presented at once";
  EXPECT_EQ(view.presented, std::vector<Rect>{(Rect{0, 0, 320, 240})});
  EXPECT_FALSE(view.timer);

  run.Paint();
  EXPECT_TRUE(view.timer) << "the first paint starts the timer";
  EXPECT_EQ(view.presents, 2);
  // The work canvas has a margin on every side of the visible part, so screen pixel (0, 0) is
  // canvas pixel (Margin, Margin).
  EXPECT_EQ(run.Screen().GetPixel(0, 0),
            run.GetProgram().Work.WorkCanvas.GetPixel(run.GetProgram().Work.Margin,
                                                      run.GetProgram().Work.Margin));
}

TEST(SaverRun, TwoRunsWithOneSeedShowTheSame) {
  FakeHost host;
  FakeSaverView a, b;
  SaverRun first(host, a, 5u), second(host, b, 5u);
  for (SaverRun* run : {&first, &second}) {
    run->Start();
    run->Paint();
  }
  // Equal seeds must keep the runs equal over many ticks, not just at the first paint, although
  // both share one host.
  for (int i = 0; i < 40; ++i) {
    first.Tick();
    second.Tick();
  }
  const Bitmap& x = first.Screen();
  const Bitmap& y = second.Screen();
  ASSERT_EQ(x.Width(), y.Width());
  for (int row = 0; row < x.Height(); ++row) {
    ASSERT_EQ(0, std::memcmp(x.ScanLine(row), y.ScanLine(row), x.RowBytes())) << row;
  }
}

// The picture-change ticks are one run of ticks for each picture: the one
// that finishes it, then those of the pause after it; the tiles of the next
// picture come on ticks that are not.
TEST(SaverRun, TickSaysWhetherItWasAPictureChangeTick) {
  FakeHost host;
  // Slow: a few tiles a tick, so that the pause takes ticks of its own.
  host.profile.WriteString("Vesmar", "speed", "1");
  host.profile.WriteString("Vesmar", "size", "48");
  FakeSaverView view;
  SaverRun run(host, view, 7u);
  bool finished = false;
  run.GetProgram().OnPictureFinished = [&] { finished = true; };
  run.Start();
  run.Paint();
  struct Block {
    int first, last;
  };
  std::vector<Block> blocks;
  std::vector<int> finishes;
  // Up to the first tick after the second picture's pause.
  for (int n = 0; n < 100000; ++n) {
    // Cleared before every tick, so that a true afterwards means this very tick finished a
    // picture.
    finished = false;
    const bool change = run.Tick();
    if (finished) finishes.push_back(n);
    // Joins neighbouring change ticks into one block. If ticks 10, 11 and 12 return true, the
    // block grows from {10, 10} to {10, 12}; a true at tick 30 then opens a second block, {30,
    // 30}.
    if (change && !blocks.empty() && blocks.back().last == n - 1) {
      blocks.back().last = n;
    } else if (change) {
      blocks.push_back({n, n});
    } else if (finishes.size() == 2) {
      break;
    }
  }
  ASSERT_EQ(finishes.size(), 2u) << "two pictures finish";
  ASSERT_GE(blocks.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(blocks[i].first, finishes[i]) << "the tick that finishes the picture is one";
    EXPECT_GT(blocks[i].last, blocks[i].first) << "and so are those of the pause";
  }
  EXPECT_EQ(blocks.size(), 2u) << "no other tick is one";
  EXPECT_GT(blocks[1].first, blocks[0].last + 1) << "tiles are laid between the pauses";
  run.Stop();
  EXPECT_FALSE(run.Tick()) << "an ended run ticks no more";
}

TEST(SaverRun, EachTickPresentsOnlyWhatItDrew) {
  FakeHost host;
  FakeSaverView view;
  SaverRun run(host, view, 3u);
  run.Start();
  run.Paint();
  run.Tick();
  ASSERT_FALSE(view.presented.empty());
  // The view's list holds the rectangles of the last Present only, so the whole-screen one from
  // Paint is no longer in it.
  for (const Rect& r : view.presented) {
    EXPECT_LE(r.Width(), run.GetProgram().Work.TileBox) << "one tile's square, not the screen";
  }
}

TEST(SaverRun, InputReachesTheFormAndEndsTheRun) {
  FakeHost host;
  FakeSaverView view;
  view.cursor = Point{50, 50};
  SaverRun run(host, view, 3u);
  run.Start();
  run.Paint();
  // Small moves are forgiven, measured from the pointer's position at the start: (53, 47) is 3
  // pixels off on each axis and the run goes on, while (57, 50) is 7 off and ends it.
  run.Input(PointerMoved{Point{53, 47}});
  EXPECT_FALSE(run.Ended());
  run.Input(PointerMoved{Point{57, 50}});
  EXPECT_TRUE(run.Ended());
  EXPECT_TRUE(view.ended);
  const int presents = view.presents;
  run.Tick();
  run.Paint();
  EXPECT_EQ(view.presents, presents) << "nothing runs once the saver has ended";
}

TEST(SaverRun, ResetStartCursorPosMeasuresMovesFromWhereThePointerIsNow) {
  FakeHost host;
  FakeSaverView view;
  view.cursor = Point{50, 50};
  SaverRun run(host, view, 3u);
  run.Start();
  run.Paint();
  // A dialog over another monitor's window had the pointer meanwhile.
  view.cursor = Point{400, 300};
  // Makes (400, 300) the new reference. (405, 295) is then only 5 pixels off on each axis, where
  // the old reference would make it 355 off. Going back to (50, 50) now counts as a large move and
  // ends the run.
  run.ResetStartCursorPos();
  run.Input(PointerMoved{Point{405, 295}});
  EXPECT_FALSE(run.Ended()) << "measured from the old position";
  run.Input(PointerMoved{Point{50, 50}});
  EXPECT_TRUE(run.Ended());
}

TEST(SaverRun, StopClosesTheForm) {
  FakeHost host;
  FakeSaverView view;
  SaverRun run(host, view, 3u);
  run.Start();
  run.Paint();
  run.Stop();
  EXPECT_TRUE(run.Ended());
  EXPECT_TRUE(run.GetProgram().Flags.Stopped);
  EXPECT_FALSE(view.timer);
}

TEST(SaverRun, ReshapeRebuildsTheRunForTheWindowsNewSize) {
  FakeHost host;
  FakeSaverView view;
  SaverRun run(host, view, 3u);
  run.Start(Size{200, 100});
  run.Paint();
  EXPECT_EQ(run.GetProgram().Work.ScreenWidth, 200) << "the window stands for the screen";
  // Gets the picture under way, so that a PatternStage of 0 after the reshape shows a real
  // restart.
  for (int i = 0; i < 30; ++i) run.Tick();
  const int cursorChanges = view.cursorChanges;

  run.Reshape(120, 90);
  const WorkArea& w = run.GetProgram().Work;
  EXPECT_EQ(w.ScreenWidth, 120);
  EXPECT_EQ(w.ScreenHeight, 90);
  EXPECT_EQ(w.WorkCanvas.Width(), 120 + 2 * w.Margin);
  EXPECT_EQ(run.Screen().Width(), 120);
  EXPECT_EQ(run.GetProgram().Pattern.PatternStage, 0) << "the picture starts over";
  EXPECT_EQ(view.presented, std::vector<Rect>{(Rect{0, 0, 120, 90})}) << "repainted whole";
  EXPECT_EQ(view.cursorChanges, cursorChanges) << "a reshape is no new show";
  EXPECT_TRUE(view.timer);
}

TEST(SaverRun, TheEngineReportsEachFinishedPicture) {
  FakeHost host{64, 48};
  // The default screen is 320 x 240; 64 x 48 has far fewer tiles to lay, which keeps two whole
  // pictures well inside the tick limit.
  FakeSaverView view;
  SaverRun run(host, view, 3u);
  int finished = 0;
  run.GetProgram().OnPictureFinished = [&] {
    // The pause counter is already set when the callback runs, so a callback may rely on it.
    ++finished;
    EXPECT_EQ(run.GetProgram().Pattern.PauseCount, PictureEndPause);
  };
  run.Start();
  run.Paint();
  int ticks = 0;
  while (finished < 2 && ticks < 20000) {
    run.Tick();
    ++ticks;
  }
  EXPECT_EQ(finished, 2);
}

TEST(SaverRun, AnErrorOfATickIsReportedAndTheRunGoesOn) {
  const auto path = std::filesystem::temp_directory_path() / "vesmar-saverrun-damaged.jpg";
  std::ofstream(path) << "not a jpeg at all";
  FakeHost host{64, 48};
  FakeSaverView view;
  SaverRun run(host, view, 3u);
  run.Start();
  run.Paint();
  // The picture after the first comes from a list whose only file is damaged.
  host.profile.WriteString("Vesmar", "impat", "1");
  host.profile.WriteString("Vesmar", "number of images", "1");
  host.profile.WriteString("Vesmar", "image#1", path.string());
  int ticks = 0;
  // Stops at the first error. The limit turns a run that never reports one into a failed check
  // instead of an endless loop.
  while (host.errors.empty() && ticks < 20000) {
    run.Tick();
    ++ticks;
  }
  EXPECT_EQ(host.errors.size(), 1u);
  EXPECT_FALSE(run.Ended());
  EXPECT_TRUE(view.timer) << "the saver runs on";
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace vesmar
