// A long headless run over every kind of picture: the built-in ones, BMP and
// JPEG files in and out of 4:3, a damaged file and a missing one. Every
// picture change must happen and show what it should, and the heap must not
// grow from one change to the next.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/codecs/Jpeg.h"
#include "headless/HeadlessTestSupport.h"
#include "platform/headless/HeadlessRun.h"
#include "support/HeapBytes.h"

namespace vesmar {
namespace {

using namespace headlesstest;

// What a list of messages takes on the heap, blocks' bookkeeping included:
// the run keeps every error it reports, and that growth is not a leak.
size_t ListBytes(const std::vector<std::string>& list) {
  constexpr size_t kBlock = 16;  // what the allocator adds to a block, at most
  size_t bytes = list.capacity() * sizeof(std::string) + kBlock;
  for (const std::string& s : list) {
    if (s.capacity() >= sizeof(std::string)) bytes += s.capacity() + 1 + kBlock;
  }
  return bytes;
}

constexpr int64_t kTicks = 100'000;
// Every this many picture changes comes a built-in picture.
constexpr int kBuiltinEvery = 4;
// Changes left out of the memory comparison while caches fill (the fonts'
// glyphs, the allocator's own lists).
constexpr size_t kWarmUp = 40;
// What the heap may hold more in the second half than at its highest in
// the first, the error list left out: a leak of even 16 bytes a picture
// change, or of one a tick, is more.
constexpr size_t kSlack = size_t{8} * 1024;

// What the current picture is: its frame and the picture in it.
struct Shown {
  int32_t index = 0;
  int frameWidth = 0, frameHeight = 0;
  int width = 0, height = 0;
  friend bool operator==(const Shown&, const Shown&) = default;
};

Shown ShownNow(const Program& p) {
  const FramedPicture& s = p.Work.SourcePicture;
  return {p.Work.PictureIndex, s.Width(), s.Height(), s.Picture().Width(), s.Picture().Height()};
}

std::string Describe(const Shown& s) {
  return "picture " + std::to_string(s.index) + ", frame " + std::to_string(s.frameWidth) + " x " +
         std::to_string(s.frameHeight) + " holding " + std::to_string(s.width) + " x " +
         std::to_string(s.height);
}

TEST(SoakTest, EveryPictureChangeHappensAndMemoryStaysFlat) {
  TempFolder dir;
  Bitmap wide(60, 20);
  FillBitmap(wide, TopLeftColour);
  WriteFileBytes(dir / "wide.jpg", EncodeJpeg(wide, 90));
  Bitmap tall(20, 60);
  FillBitmap(tall, BottomRightColour);
  WriteFileBytes(dir / "tall.bmp", EncodeBmp(tall));
  WriteQuadrantBmp(dir, "quadrants.bmp");
  WriteText(dir / "damaged.jpg", "\xFF\xD8\xFF\xE0 this is not a picture");
  // The list, in order, and what each entry shows (the damaged one leaves
  // the picture as it was).
  const std::vector<std::string> files = {"quadrants.bmp", "wide.jpg", "damaged.jpg", "tall.bmp",
                                          "missing.jpg"};
  const std::vector<Shown> expected = {
      {0, 64, 48, 64, 48}, {1, 60, 45, 60, 20}, {}, {3, 80, 60, 20, 60}, {4, 320, 240, 320, 240}};
  const int32_t count = static_cast<int32_t>(files.size());
  std::string settings =
      "speed=12\nsize=8\npatmode=0\nimpat=1\norder=0\nnumber of images=" + std::to_string(count) +
      "\n";
  for (int32_t n = 0; n < count; ++n) {
    settings += "image#" + std::to_string(n + 1) + "=" + (dir / files[n]) + "\n";
  }

  RenderOptions o;
  o.screenWidth = 64;
  o.screenHeight = 48;
  o.seed = 2024;
  o.ticks = kTicks;
  HeadlessRun run(o, SettingsFile(settings));
  run.GetHost().SetEchoToStderr(false);
  Program& program = run.GetProgram();

  // Each change is checked at the next one, when its picture has been shown.
  std::vector<size_t> heap;
  heap.reserve(static_cast<size_t>(kTicks));  // never grown while it is sampled
  size_t changes = 0;
  size_t damagedShown = 0;
  bool builtinNext = false;  // what the change now being made takes
  Shown before;
  std::vector<std::string> wrong;
  const auto check = [&](const Shown& now) {
    if (builtinNext) {
      const bool ok = now.index >= 1 && now.index <= 5 && now.index != before.index &&
                      now.width == now.frameWidth && now.height == now.frameHeight &&
                      now.width * 3 == now.height * 4;
      if (!ok) wrong.push_back("built-in: " + Describe(now));
      return;
    }
    const int32_t index = before.index + 1 < count ? before.index + 1 : 0;
    Shown want = expected[static_cast<size_t>(index)];
    if (files[static_cast<size_t>(index)] == "damaged.jpg") {
      want = before;
      want.index = index;
      ++damagedShown;
    }
    if (now != want) wrong.push_back("list: " + Describe(now) + ", not " + Describe(want));
  };
  const auto onFinished = program.OnPictureFinished;
  program.OnPictureFinished = [&] {
    onFinished();
    const Shown now = ShownNow(program);
    if (changes > 0) check(now);
    before = now;
    heap.push_back(LiveHeapBytes() - ListBytes(run.Errors()));
    ++changes;
    builtinNext = changes % kBuiltinEvery == 0;
    run.BaseSettings().WriteString(SettingsSection, ImpatKey, builtinNext ? "0" : "1");
  };

  run.Start();
  // The first picture, from the list.
  ASSERT_TRUE(ShownNow(program) == expected[0]) << Describe(ShownNow(program));
  run.RunToEnd();
  ASSERT_EQ(run.Ticks(), kTicks);
  check(ShownNow(program));  // the last change

  EXPECT_TRUE(wrong.empty()) << wrong.size()
                             << " changes showed the wrong picture, the first: " << wrong.front();
  EXPECT_GT(changes, 500u) << "pictures finished in " << kTicks << " ticks";
  EXPECT_GT(damagedShown, 50u);
  EXPECT_EQ(run.Errors().size(), damagedShown) << "every time the damaged picture came";
  for (const std::string& error : run.Errors()) {
    ASSERT_NE(error.find("damaged.jpg"), std::string::npos) << error;
  }

  ASSERT_GT(heap.size(), 2 * kWarmUp);
  const auto middle = heap.begin() + static_cast<std::ptrdiff_t>((heap.size() + kWarmUp) / 2);
  const size_t firstHalf = *std::max_element(heap.begin() + kWarmUp, middle);
  const size_t secondHalf = *std::max_element(middle, heap.end());
  EXPECT_LE(secondHalf, firstHalf + kSlack) << "the heap grew from " << firstHalf << " to "
                                            << secondHalf << " bytes (the error list left "
                                            << "out) over " << heap.size() << " picture changes";
  RecordProperty("PictureChanges", static_cast<int>(changes));
  RecordProperty("HeapGrowth", static_cast<int>(secondHalf) - static_cast<int>(firstHalf));
}

}  // namespace
}  // namespace vesmar
