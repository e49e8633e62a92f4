// Two saver runs in one process, ticked in turn, must each show exactly what
// the same run shows alone: nothing the runs do may live outside their own
// program, host and window (no hidden global state, no shared generator, no
// shared font cache that changes what is drawn).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/settings/Settings.h"
#include "headless/HeadlessTestSupport.h"
#include "platform/headless/HeadlessRun.h"

namespace vesmar {
namespace {

using namespace headlesstest;

// A 64-bit FNV-1a digest of a frame's size and pixels.
uint64_t Digest(const Bitmap& b) {
  uint64_t h = 14695981039346656037ull;
  const auto mix = [&](uint8_t byte) {
    h ^= byte;
    h *= 1099511628211ull;
  };
  for (int v : {b.Width(), b.Height()}) {
    for (int shift = 0; shift < 32; shift += 8) mix(static_cast<uint8_t>(v >> shift));
  }
  for (int y = 0; y < b.Height(); ++y) {
    for (size_t i = 0; i < b.RowBytes(); ++i) mix(b.ScanLine(y)[i]);
  }
  return h;
}

struct Recorded {
  std::vector<uint64_t> frames;
  std::vector<std::string> errors;
  Settings settings;
};

struct SideBySideCase {
  const char* name;
  RenderOptions options;
  std::string settingsFile;  // the [Vesmar] section's body
};

// Keeps test listings readable: name the case, not its bytes.
void PrintTo(const SideBySideCase& c, std::ostream* os) { *os << c.name; }

std::unique_ptr<HeadlessRun> MakeRun(const SideBySideCase& c, Recorded& into) {
  RenderOptions o = c.options;
  o.every = 1;
  o.onFrame = [&into](int64_t, const Bitmap& screen) { into.frames.push_back(Digest(screen)); };
  auto run = std::make_unique<HeadlessRun>(o, SettingsFile(c.settingsFile));
  run->GetHost().SetEchoToStderr(false);
  return run;
}

void Finish(HeadlessRun& run, Recorded& into) {
  into.frames.push_back(Digest(run.Screen()));
  into.errors = run.Errors();
  into.settings = run.GetProgram().Settings;
}

Recorded Alone(const SideBySideCase& c) {
  Recorded r;
  auto run = MakeRun(c, r);
  run->RunToEnd();
  Finish(*run, r);
  return r;
}

class SideBySide : public ::testing::TestWithParam<SideBySideCase> {};

TEST_P(SideBySide, InterleavedRunsShowWhatEachShowsAlone) {
  const SideBySideCase& c = GetParam();
  const Recorded alone = Alone(c);
  ASSERT_GT(alone.frames.size(), 10u);

  Recorded first;
  Recorded second;
  auto a = MakeRun(c, first);
  auto b = MakeRun(c, second);
  // Start both before either ticks, so their set-ups interleave too.
  a->Start();
  b->Start();
  while (!a->Done() || !b->Done()) {
    a->Tick();
    b->Tick();
  }
  Finish(*a, first);
  Finish(*b, second);

  EXPECT_EQ(first.frames, alone.frames);
  EXPECT_EQ(second.frames, alone.frames);
  EXPECT_EQ(first.errors, alone.errors);
  EXPECT_EQ(second.errors, alone.errors);
  EXPECT_EQ(first.settings, alone.settings);
}

TEST_P(SideBySide, AnotherSeedShowsAnotherRun) {
  // Without this the comparison above could pass on runs that ignore their
  // seed altogether.
  SideBySideCase other = GetParam();
  other.options.seed = *other.options.seed + 1;
  EXPECT_NE(Alone(GetParam()).frames, Alone(other).frames);
}

RenderOptions Options(uint32_t seed, int64_t ticks) {
  RenderOptions o;
  o.screenWidth = 160;
  o.screenHeight = 120;
  o.seed = seed;
  o.tileSize = 8;
  o.ticks = ticks;
  return o;
}

std::vector<SideBySideCase> Cases() {
  std::vector<SideBySideCase> cases;
  // The built-in pictures, a random pattern for each, run well into the
  // second picture (speed 12 keeps the pause short).
  RenderOptions builtIn = Options(2024, 900);
  builtIn.pattern = pmRandom;
  builtIn.speed = 12;
  cases.push_back({"BuiltInPicturesRandomPatterns", builtIn, "impat=0\n"});
  // A missing file: the card's text comes from each run's own font engine.
  RenderOptions card = Options(77, 400);
  card.pattern = pmCircle;
  card.picture = "/nonexistent/vesmar/photo.jpg";
  cases.push_back({"MissingFileCard", card, ""});
  // The default stop at the first finished picture, rectangles at speed 1.
  RenderOptions spiral = Options(5, 0);
  spiral.ticks.reset();
  spiral.pattern = pmRectangle;
  spiral.speed = 1;
  cases.push_back({"SpiralToTheFirstFinish", spiral, "size=20\n"});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Runs, SideBySide, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vesmar
