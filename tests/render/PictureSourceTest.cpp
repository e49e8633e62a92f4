// The picture source: which picture comes next, how a file is chosen by its
// extension, the 4:3 frame (or the screen's), and the card for a missing file.
#include "core/render/PictureSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "core/base/Errors.h"
#include "core/png/Png.h"
#include "support/PictureFiles.h"
#include "support/PixelChecks.h"
#include "support/RenderRig.h"

namespace vesmar {
namespace {

using rendertest::GlyphBoxFonts;
using rendertest::PositionPicture;
using rendertest::RenderRig;
using rendertest::SolidPicture;
using rendertest::WriteBmp;
using rendertest::WriteBytes;
using rendertest::WriteJpeg;
using vesmar::TempFolder;

// Each colour fills a single channel and leaves the other two at 0, so pictures made from them
// can't be mistaken for one another, for white bands or for black text.
constexpr Colour Red = Rgb(200, 0, 0);
constexpr Colour Green = Rgb(0, 200, 0);
constexpr Colour Blue = Rgb(0, 0, 200);

// The sizes of the five built-in pictures.
PictureSize BuiltinSize(int n) {
  // All three sizes are 4:3, so a 4:3 frame adds no bands and the frame's size equals the
  // picture's. Numbers 4 and 5 share the default, which also takes any number out of range, so a
  // caller checks for 1 to 5 itself.
  switch (n) {
    case 1:
    case 3: return {320, 240};
    case 2: return {240, 180};
    default: return {200, 150};
  }
}

// Drives NextPicture directly, without ticks or a reset, so a test sets PictureIndex itself where
// the starting point matters. GoogleTest builds a new fixture for each test, which gives each one
// its own rig and folder.
class PictureSource : public ::testing::Test {
 protected:
  // 64 x 48 is itself 4:3, so the frames expected below come out the same whether the aspect is
  // the screen's or the fixed one.
  PictureSource() : rig(64, 48) {}

  // The picked list in memory, as NextPicture reads it.
  void Pick(std::vector<std::string> files, bool fixedOrder) {
    // Sets impat to 1, the picked list, each time, because NextPicture puts it back to 0 when it
    // finds the list empty. PictureIndex is left alone, so a list can be swapped in the middle of
    // a run.
    Settings& s = rig.program.Settings;
    s.impat = 1;
    s.fixedOrder = fixedOrder;
    // Must come before the move below, which may leave `files` empty.
    s.imageCount = static_cast<int32_t>(files.size());
    s.images = std::move(files);
  }
  void Next() { NextPicture(rig.program); }
  int32_t Index() { return rig.Work().PictureIndex; }
  // Refers to the rig's own picture, so what it shows changes with the next call of Next.
  const FramedPicture& Picture() { return rig.Work().SourcePicture; }
  // Black when the picture is empty.
  Colour Middle() {
    // An empty picture has no middle pixel to read. Black matches none of the test colours, so a
    // colour check then fails instead of reading outside the picture.
    if (Picture().Width() == 0 || Picture().Height() == 0) return ClBlack;
    return Picture().GetPixel(Picture().Width() / 2, Picture().Height() / 2);
  }

  // Three files told apart by their colour.
  std::vector<std::string> ThreeFiles() {
    // 40 x 30 is already 4:3, so no band is added and the middle pixel, (20, 15), has the file's
    // colour.
    return {WriteBmp(dir, "a.bmp", SolidPicture(40, 30, Red)),
            WriteBmp(dir, "b.bmp", SolidPicture(40, 30, Green)),
            WriteBmp(dir, "c.bmp", SolidPicture(40, 30, Blue))};
  }

  RenderRig rig;
  TempFolder dir;
};

// Sets the index back to 3 for each seed, so every round tests the same step, from 3 to something
// else. Sixty seeds must between them reach all four pictures that remain.
TEST_F(PictureSource, BuiltInAfterThreeIsOneTwoFourOrFive) {
  std::set<int32_t> seen;
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    rig.program.Random.Seed(seed);
    rig.program.Settings.impat = 0;
    rig.Work().PictureIndex = 3;
    Next();
    ASSERT_NE(Index(), 3);
    ASSERT_GE(Index(), 1);
    ASSERT_LE(Index(), 5);
    EXPECT_EQ(Picture().Width(), BuiltinSize(Index()).Width) << "picture " << Index();
    EXPECT_EQ(Picture().Height(), BuiltinSize(Index()).Height) << "picture " << Index();
    seen.insert(Index());
  }
  EXPECT_EQ(seen, (std::set<int32_t>{1, 2, 4, 5}));
}

// Unlike the test above, this follows one run of the generator, with each pick excluding the one
// before. It leaves impat as the rig starts it, which has to mean the built-in pictures.
TEST_F(PictureSource, BuiltInNeverComesTwiceInARow) {
  rig.Work().PictureIndex = 1;
  std::set<int32_t> seen;
  for (int n = 0; n < 40; ++n) {
    const int32_t before = Index();
    Next();
    ASSERT_NE(Index(), before);
    seen.insert(Index());
  }
  EXPECT_EQ(seen.size(), 5u);
}

TEST_F(PictureSource, BuiltInPictureComesFromTheHostsResource) {
  // A stand-in resource 4: a 40 x 30 green picture.
  rig.host.resources[4] = EncodeJpeg(SolidPicture(40, 30, Green), 95);
  // The pick is random, so seeds are tried until one chooses picture 4. The test ends at the first
  // hit and fails if no seed gives one.
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    rig.program.Random.Seed(seed);
    // No built-in picture has the number 0, so picture 4 is never ruled out as a repeat of the
    // last one.
    rig.Work().PictureIndex = 0;
    Next();
    if (Index() != 4) continue;
    // A width of 40 proves the resource was used, as picture 4 is otherwise 200 wide. The colour
    // is allowed to be 4 off because JPEG is lossy.
    EXPECT_EQ(Picture().Width(), 40);
    EXPECT_NEAR(GreenOf(Middle()), 200, 4);
    return;
  }
  FAIL() << "picture 4 never came";
}

TEST_F(PictureSource, FixedOrderRunsThroughTheListAndWraps) {
  Pick(ThreeFiles(), true);
  rig.Work().PictureIndex = 2;  // where a reset leaves it for three files
  const int32_t indexes[] = {0, 1, 2, 0, 1};
  const Colour colours[] = {Red, Green, Blue, Red, Green};
  for (int n = 0; n < 5; ++n) {
    Next();
    EXPECT_EQ(Index(), indexes[n]) << "call " << n;
    EXPECT_TRUE(SameColour(Middle(), colours[n])) << "call " << n;
  }
}

TEST_F(PictureSource, FixedOrderAfterTheListShrankStartsAgain) {
  std::vector<std::string> files = ThreeFiles();
  Pick(files, true);
  // Index 2 was the last of three files and lies past the end of two. Stepping on with a plain
  // remainder would give (2 + 1) % 2 = 1, the green file, whereas the run has to start again at 0.
  rig.Work().PictureIndex = 2;
  // Pick takes its list by value, so this shortens only the local copy, and the settings keep
  // three files until the second Pick.
  files.pop_back();
  Pick(files, true);
  Next();
  EXPECT_EQ(Index(), 0);
  EXPECT_TRUE(SameColour(Middle(), Red));
}

TEST_F(PictureSource, RandomOrderOverOneFileIsAlwaysIt) {
  Pick({WriteBmp(dir, "only.bmp", SolidPicture(40, 30, Blue))}, false);
  for (int n = 0; n < 10; ++n) {
    const uint32_t state = rig.program.Random.State();
    Next();
    EXPECT_EQ(Index(), 0);
    EXPECT_TRUE(SameColour(Middle(), Blue));
    // Replays a single draw from the state before the call. Equal states afterwards show that the
    // generator moved on by one draw, even though with one file the result can only be 0. A
    // skipped or extra draw would shift every later random choice.
    RandomGenerator replay(state);
    replay.Random(1);
    EXPECT_EQ(rig.program.Random.State(), replay.State()) << "one draw per call";
  }
}

TEST_F(PictureSource, RandomOrderOverTwoFilesAlternates) {
  std::vector<std::string> files = ThreeFiles();
  files.pop_back();
  Pick(files, false);
  rig.Work().PictureIndex = 0;
  for (int n = 0; n < 20; ++n) {
    const int32_t before = Index();
    Next();
    // With repeats ruled out, two files leave no choice: 1 - before turns 0 into 1 and 1 into 0,
    // whatever is drawn.
    ASSERT_EQ(Index(), 1 - before) << "call " << n;
    EXPECT_TRUE(SameColour(Middle(), Index() == 0 ? Red : Green));
  }
}

// With three files two candidates remain at each step, so the test checks both that no index
// follows itself and that thirty calls reach all three.
TEST_F(PictureSource, RandomOrderOverThreeFilesNeverRepeats) {
  Pick(ThreeFiles(), false);
  rig.Work().PictureIndex = 0;
  std::set<int32_t> seen;
  for (int n = 0; n < 30; ++n) {
    const int32_t before = Index();
    Next();
    ASSERT_NE(Index(), before);
    seen.insert(Index());
  }
  EXPECT_EQ(seen, (std::set<int32_t>{0, 1, 2}));
}

TEST_F(PictureSource, PickedSourceWithAnEmptyListShowsABuiltInPicture) {
  for (const bool fixedOrder : {true, false}) {
    Pick({}, fixedOrder);
    rig.Work().PictureIndex = fixedOrder ? -1 : 0;
    Next();
    // The fallback is written to the settings and not just used for this call, so later calls stay
    // with the built-in pictures until a list is picked again.
    EXPECT_EQ(rig.program.Settings.impat, 0);
    ASSERT_GE(Index(), 1);
    ASSERT_LE(Index(), 5);
    EXPECT_EQ(Picture().Width(), BuiltinSize(Index()).Width);
  }
}

// What is put at the path, independent of its name: None writes nothing, and Folder makes an empty
// directory.
enum class Content { None, Jpeg, Bmp, Png, Folder };
// What the frame holds after the call: the new picture, the previous one untouched, or the "file
// not found" card.
enum class Outcome { Loaded, Unchanged, Card };

// `name` becomes the test's name in GoogleTest, so it has to be unique and made of letters and
// digits.
struct FileCase {
  const char* name;
  const char* file;  // inside the test's folder; used as the whole path when absolute is set
  Content content;
  Outcome outcome;
  // An absolute case goes with Content::None, because the files are written under the test's
  // folder and not at `path`.
  bool absolute = false;
};

class PickedFile : public PictureSource, public ::testing::WithParamInterface<FileCase> {};

// The extension decides, case-insensitively; only the last "." after the
// last separator counts, and a missing file gives the card whatever its
// extension, but only when it has one.
TEST_P(PickedFile, ChoosesByTheExtension) {
  const FileCase c = GetParam();
  const std::string path = c.absolute ? std::string(c.file) : dir / c.file;
  const Bitmap picture = SolidPicture(40, 30, Rgb(30, 160, 90));
  switch (c.content) {
    case Content::None: break;
    case Content::Jpeg: WriteBytes(dir, c.file, EncodeJpeg(picture, 95)); break;
    case Content::Bmp: WriteBytes(dir, c.file, EncodeBmp(picture)); break;
    case Content::Png: WriteBytes(dir, c.file, EncodePng(picture)); break;
    case Content::Folder: std::filesystem::create_directories(path); break;
  }
  // The three outcomes differ in size: 40 x 30 for the new picture, 64 x 48 for this one and 320 x
  // 240 for the card. A position picture also shows up any stray change to its pixels.
  const Bitmap previous = PositionPicture(64, 48);
  rig.SetSourcePicture(previous);
  Pick({path}, true);
  // In fixed order a list of one wraps from 0 to 0, so the index is the same for all outcomes,
  // including those that load nothing.
  rig.Work().PictureIndex = 0;
  Next();
  EXPECT_EQ(Index(), 0);

  switch (c.outcome) {
    case Outcome::Loaded:
      ASSERT_EQ(Picture().Width(), 40);
      ASSERT_EQ(Picture().Height(), 30);
      EXPECT_NEAR(RedOf(Middle()), 30, 4);
      EXPECT_NEAR(GreenOf(Middle()), 160, 4);
      EXPECT_NEAR(BlueOf(Middle()), 90, 4);
      break;
    case Outcome::Unchanged:
      ASSERT_EQ(Picture().Width(), 64);
      ASSERT_EQ(Picture().Height(), 48);
      EXPECT_TRUE(DiffBox(previous, rig.SourceFrame()).IsEmpty());
      break;
    case Outcome::Card:
      ASSERT_EQ(Picture().Width(), 320);
      ASSERT_EQ(Picture().Height(), 240);
      // Drawing the card's text asks the host for a font, so an empty list here would mean a blank
      // 320 x 240 frame.
      EXPECT_FALSE(rig.host.glyphs.fontsAsked.empty());
      break;
  }
}

// Most cases hold sound JPEG data under varying names, so only the name can cause the outcome:
// "photo.jpg.txt" holds a real JPEG and still leaves the old picture. A missing "photo.gif" gives
// the card though an existing one is ignored. The Windows paths show that a backslash counts as a
// separator too: the dot in "C:\old.pics\photo" belongs to the folder, so the path has no
// extension.
INSTANTIATE_TEST_SUITE_P(
    Names, PickedFile,
    ::testing::Values(
        FileCase{"MixedCaseJpeg", "photo.Jpeg", Content::Jpeg, Outcome::Loaded},
        FileCase{"UpperJpg", "photo.JPG", Content::Jpeg, Outcome::Loaded},
        FileCase{"LowerJpeg", "photo.jpeg", Content::Jpeg, Outcome::Loaded},
        FileCase{"MixedCaseBmp", "shot.Bmp", Content::Bmp, Outcome::Loaded},
        FileCase{"LastDotCounts", "archive.bmp.JPG", Content::Jpeg, Outcome::Loaded},
        FileCase{"NoDot", "photo", Content::Jpeg, Outcome::Unchanged},
        FileCase{"DotInTheFolderOnly", "old.pics/photo", Content::Jpeg, Outcome::Unchanged},
        FileCase{"OtherExtension", "photo.gif", Content::Jpeg, Outcome::Unchanged},
        FileCase{"PictureExtensionNotLast", "photo.jpg.txt", Content::Jpeg, Outcome::Unchanged},
        FileCase{"BareDot", "photo.", Content::Jpeg, Outcome::Unchanged},
        FileCase{"MissingGif", "photo.gif", Content::None, Outcome::Card},
        FileCase{"MissingJpeg", "photo.jpg", Content::None, Outcome::Card},
        FileCase{"MissingBareDot", "photo.", Content::None, Outcome::Card},
        FileCase{"MissingWithoutDot", "photo", Content::None, Outcome::Unchanged},
        // A folder without pictures is an entry of no picture, whatever its name.
        FileCase{"EmptyFolderNamedLikeAPicture", "album.jpg", Content::Folder, Outcome::Unchanged},
        FileCase{"UpperPng", "photo.PNG", Content::Png, Outcome::Loaded},
        FileCase{"MissingPng", "photo.png", Content::None, Outcome::Card},
        FileCase{"WindowsPathWithoutExtension", "C:\\pics\\photo", Content::None,
                 Outcome::Unchanged, true},
        FileCase{"WindowsDotInFolderOnly", "C:\\old.pics\\photo", Content::None, Outcome::Unchanged,
                 true},
        FileCase{"EmptyPath", "", Content::None, Outcome::Unchanged, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Both files are sound pictures of the other format, so they would load if the decoder were chosen
// by looking at the bytes.
TEST_F(PictureSource, TheExtensionPicksTheDecoderNotTheContent) {
  const Bitmap picture = SolidPicture(40, 30, Red);
  const std::string bmpAsJpeg = WriteBytes(dir, "really-a-bitmap.jpg", EncodeBmp(picture));
  const std::string jpegAsBmp = WriteBytes(dir, "really-a-jpeg.bmp", EncodeJpeg(picture, 90));
  Pick({bmpAsJpeg, jpegAsBmp}, true);
  // Starting from -1, the first call takes entry 0. The second can only reach entry 1 because the
  // index moved on although the first one threw.
  rig.Work().PictureIndex = -1;
  EXPECT_THROW(Next(), DecodeError);
  EXPECT_THROW(Next(), DecodeError);
}

TEST_F(PictureSource, ADamagedFileThrowsWithTheIndexMovedOn) {
  std::vector<std::string> files = ThreeFiles();
  files[1] = WriteBytes(dir, "damaged.bmp", rendertest::DamagedPictureBytes);
  files.push_back(WriteBytes(dir, "damaged.jpg", "\xFF\xD8 not really a JPEG"));
  Pick(files, true);
  rig.Work().PictureIndex = -1;
  Next();
  EXPECT_EQ(Index(), 0);
  EXPECT_THROW(Next(), DecodeError);
  // The index is stored before the file is decoded. If it were stored only on success, each later
  // call would try the damaged file again and the run would never get past it.
  EXPECT_EQ(Index(), 1);
  Next();  // the next call steps on from the failed entry
  EXPECT_EQ(Index(), 2);
  EXPECT_TRUE(SameColour(Middle(), Blue));
  EXPECT_THROW(Next(), DecodeError);
  EXPECT_EQ(Index(), 3);
}

TEST_F(PictureSource, ABmpFileIsFramedThroughNextPicture) {
  Pick({WriteBmp(dir, "square.bmp", SolidPicture(100, 100, Blue))}, true);
  Next();
  // The width is 100 * 4 / 3 = 133, rounded down, and the left band is (133 - 100) / 2 = 16. The
  // picture therefore covers columns 16 to 115, and the pixels below test both sides of each edge.
  // The odd column goes to the right band, which is 17 wide.
  ASSERT_EQ(Picture().Width(), 133);
  ASSERT_EQ(Picture().Height(), 100);
  EXPECT_TRUE(SameColour(Picture().GetPixel(15, 50), ClWhite));
  EXPECT_TRUE(SameColour(Picture().GetPixel(16, 50), Blue));
  EXPECT_TRUE(SameColour(Picture().GetPixel(115, 50), Blue));
  EXPECT_TRUE(SameColour(Picture().GetPixel(116, 50), ClWhite));
}

// The picture's size, the size of the frame around it, and where the picture's top left corner
// lies in that frame.
struct ThinCase {
  const char* name;
  int width, height;
  int frameWidth, frameHeight;
  int left, top;
};

class ThinPicture : public PictureSource, public ::testing::WithParamInterface<ThinCase> {};

// As found: a 6 KB picture of 23000 x 1 pixels became a 1.2 GB white frame,
// and 40000 x 1 was refused with "A bitmap of 40000 x 30000 pixels is too
// large", naming no file. The frame now holds the picture alone.
TEST_P(ThinPicture, TakesTheMemoryOfThePictureAlone) {
  const ThinCase& c = GetParam();
  Pick({WriteJpeg(dir, "thin.jpg", SolidPicture(c.width, c.height, Green))}, true);
  Next();
  const FramedPicture& p = Picture();
  ASSERT_EQ(p.Width(), c.frameWidth);
  ASSERT_EQ(p.Height(), c.frameHeight);
  // p.Width() is the frame's computed side, while p.Picture() is the bitmap really held. Only the
  // second costs memory, so it must keep the file's own size.
  EXPECT_EQ(p.Picture().Width(), c.width);
  EXPECT_EQ(p.Picture().Height(), c.height);
  EXPECT_EQ(p.Left(), c.left);
  EXPECT_EQ(p.Top(), c.top);
  // For a side of 1 pixel, 1 / 2 is 0, so this reads the picture's only row or column.
  EXPECT_TRUE(SameColour(p.GetPixel(c.left + c.width / 2, c.top + c.height / 2), Green));
  EXPECT_TRUE(SameColour(p.GetPixel(0, 0), ClWhite)) << "a band";
  EXPECT_TRUE(SameColour(p.GetPixel(c.frameWidth - 1, c.frameHeight - 1), ClWhite)) << "a band";
}

// The wide case gives 23000 * 3 / 4 = 17250 rows with the picture at (17250 - 1) / 2 = 8624. The
// tall one gives 10000 * 4 / 3 = 13333 columns with the picture at 13332 / 2 = 6666.
INSTANTIATE_TEST_SUITE_P(AsFound, ThinPicture,
                         ::testing::Values(ThinCase{"Wide", 23000, 1, 23000, 17250, 0, 8624},
                                           ThinCase{"Tall", 1, 10000, 13333, 10000, 6666, 0},
                                           ThinCase{"BeyondTheBitmapLimit", 40000, 1, 40000, 30000,
                                                    0, 14999}),
                         [](const auto& info) { return std::string(info.param.name); });

// A header that claims `width` x `height` in a small file of each kind.
std::vector<uint8_t> ClaimingSize(bool jpeg, uint32_t width, uint32_t height) {
  // Starts from a sound 8 x 8 file and overwrites only its size fields, so a huge claim costs a
  // few bytes and the rest of the header stays valid.
  const Bitmap small = SolidPicture(8, 8, Red);
  std::vector<uint8_t> bytes = jpeg ? EncodeJpeg(small, 90) : EncodeBmp(small);
  const auto put = [&](size_t at, uint32_t v, int bytesLong, bool bigEndian) {
    for (int i = 0; i < bytesLong; ++i) {
      // Picks which byte of `v` goes at position i. For 20000, which is 0x4E20, two big-endian
      // bytes come out as 4E 20, and four little-endian ones as 20 4E 00 00.
      const int shift = 8 * (bigEndian ? bytesLong - 1 - i : i);
      bytes.at(at + static_cast<size_t>(i)) = static_cast<uint8_t>(v >> shift);
    }
  };
  // In a bitmap file the width and height follow the 14-byte file header and the 4-byte size of
  // the info header, as little-endian 32-bit numbers.
  if (!jpeg) {
    put(18, width, 4, false);
    put(22, height, 4, false);
    return bytes;
  }
  // Starts after the two bytes of the start marker. The bound leaves room for the last byte
  // written, at i + 8.
  for (size_t i = 2; i + 9 < bytes.size(); ++i) {
    if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {  // the frame header
      // The marker takes 2 bytes, the segment length 2 and the sample precision 1, so the height
      // is at i + 5. JPEG stores the height before the width, the reverse of a bitmap.
      put(i + 5, height, 2, true);
      put(i + 7, width, 2, true);
      break;
    }
  }
  return bytes;
}

// A picture refused for its size says which file and what size.
TEST_F(PictureSource, APictureTooLargeIsRefusedNamingTheFileAndItsSize) {
  for (const bool jpeg : {true, false}) {
    const std::string path =
        WriteBytes(dir, jpeg ? "huge.jpg" : "huge.bmp", ClaimingSize(jpeg, 20000, 20000));
    Pick({path}, true);
    // EXPECT_THROW would not give access to the message, so the exception is caught by hand.
    // ADD_FAILURE doesn't end the test, so the bitmap is still tried if the JPEG is wrongly
    // accepted.
    try {
      Next();
      ADD_FAILURE() << path << " was taken";
    } catch (const DecodeError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find("\"" + path + "\""), std::string::npos) << message;
      EXPECT_NE(message.find("20000 x 20000"), std::string::npos) << message;
    }
  }
}

// `left` and `top` are where the picture starts in the frame. The aspect is 4:3 unless a case
// names its own.
struct FrameCase {
  int width, height;
  int frameWidth, frameHeight;
  int left, top;
  Size aspect = {4, 3};
};

class Framing : public ::testing::TestWithParam<FrameCase> {};

// The picture centred in the frame, every other pixel white; only the
// picture's own pixels are kept.
TEST_P(Framing, GrowsOneSideToTheAspectWithWhiteBands) {
  const FrameCase c = GetParam();
  const Bitmap picture = PositionPicture(c.width, c.height);
  const FramedPicture frame = FramePicture(picture, c.aspect);
  ASSERT_EQ(frame.Width(), c.frameWidth);
  ASSERT_EQ(frame.Height(), c.frameHeight);
  EXPECT_EQ(frame.Picture().Width(), c.width);
  EXPECT_EQ(frame.Picture().Height(), c.height);
  // Walks the whole frame, because band pixels are not stored and GetPixel has to tell by position
  // whether to answer white.
  for (int y = 0; y < frame.Height(); ++y) {
    for (int x = 0; x < frame.Width(); ++x) {
      const bool inPicture =
          x >= c.left && x < c.left + c.width && y >= c.top && y < c.top + c.height;
      const Colour expected = inPicture ? picture.GetPixel(x - c.left, y - c.top) : ClWhite;
      ASSERT_TRUE(SameColour(frame.GetPixel(x, y), expected))
          << "(" << x << "," << y << ")" << (inPicture ? " in the picture" : " in a band");
    }
  }
}

// One side keeps the picture's length and the other is worked out and rounded down: 1920 x 1080 at
// 4:3 gives 1920 * 3 / 4 = 1440 rows, with (1440 - 1080) / 2 = 180 above. Where the spare pixels
// are odd, the extra one falls right or below, so 640 x 481 in a frame 641 wide has its only white
// column on the right. 641 x 480 gets no band, as 641 * 3 / 4 rounds down to 480.
INSTANTIATE_TEST_SUITE_P(Sizes, Framing,
                         ::testing::Values(FrameCase{1920, 1080, 1920, 1440, 0, 180},
                                           FrameCase{1080, 1920, 2560, 1920, 740, 0},
                                           FrameCase{100, 100, 133, 100, 16, 0},
                                           FrameCase{640, 481, 641, 481, 0, 0},
                                           FrameCase{641, 480, 641, 480, 0, 0},
                                           FrameCase{640, 480, 640, 480, 0, 0},
                                           FrameCase{3, 1, 3, 2, 0, 0}, FrameCase{1, 3, 4, 3, 1, 0},
                                           FrameCase{20, 10, 20, 15, 0, 2},
                                           // In the screen's proportions.
                                           FrameCase{1920, 1080, 1920, 1080, 0, 0, {1920, 1080}},
                                           FrameCase{1440, 1080, 1920, 1080, 240, 0, {1920, 1080}},
                                           FrameCase{1920, 1080, 1920, 3413, 0, 1166, {1080, 1920}},
                                           FrameCase{100, 100, 177, 100, 38, 0, {16, 9}},
                                           FrameCase{64, 10, 64, 36, 0, 13, {16, 9}}));

// A long thin picture on a screen as long the other way: the frame's side
// stops at the largest int, with the picture in the middle of it.
TEST(Framing, StopsAtTheLargestSideAnIntHolds) {
  // The height would be 70000 * 40000 = 2,800,000,000, more than the 2,147,483,647 an int holds.
  // The frame is far too tall to walk, so a single pixel of the picture's row stands for the rest.
  const FramedPicture frame = FramePicture(SolidPicture(70000, 1, Red), Size{1, 40000});
  EXPECT_EQ(frame.Width(), 70000);
  EXPECT_EQ(frame.Height(), std::numeric_limits<int>::max());
  EXPECT_EQ(frame.Top(), (std::numeric_limits<int>::max() - 1) / 2);
  EXPECT_TRUE(SameColour(frame.GetPixel(5, frame.Top()), Red));
}

// With "keep aspect" the frame follows the screen the saver covers, the
// missing-file card's too; without it, 4:3 on any screen.
TEST(FrameAspect, IsTheScreensWithKeepAspectElseFourByThree) {
  TempFolder dir;
  const std::string photo = WriteBmp(dir, "photo.bmp", SolidPicture(40, 30, Green));
  for (const bool keep : {false, true}) {
    RenderRig rig(160, 90);
    rig.program.Settings = rendertest::PickedSettings({photo, dir / "missing.bmp"}, true);
    // Has to be set before the reset, which loads and frames the first picture.
    rig.program.Settings.keepAspect = keep;
    rig.Reset();  // shows the first of the list
    // A reference into the rig, so after NextPicture the same name shows the card.
    const FramedPicture& shown = rig.Work().SourcePicture;
    EXPECT_EQ(FrameAspect(rig.program), (keep ? Size{160, 90} : Size{4, 3}));
    // On a 160 x 90 screen 30 rows need 30 * 160 / 90 = 53 columns, which puts the picture at (53
    // - 40) / 2 = 6. The card likewise gets 240 * 160 / 90 = 426 columns and starts at (426 - 320)
    // / 2 = 53.
    EXPECT_EQ(shown.Width(), keep ? 53 : 40) << keep;
    EXPECT_EQ(shown.Height(), 30) << keep;
    EXPECT_EQ(shown.Left(), keep ? 6 : 0) << keep;
    NextPicture(rig.program);
    EXPECT_EQ(shown.Width(), keep ? 426 : 320) << "the card, " << keep;
    EXPECT_EQ(shown.Height(), 240) << keep;
    EXPECT_EQ(shown.Left(), keep ? 53 : 0) << keep;
  }
}

// What the card should look like with the fake font: each word's cell
// (advance 43 a letter at height 85 bold) filled white, then its glyph boxes
// black, over the old picture grown to 320 x 240 with white.
Bitmap ExpectedCard(const Bitmap& old) {
  Bitmap card = SolidPicture(320, 240, ClWhite);
  // The old frame keeps its top left corner. One larger than the card is cut off at the right and
  // bottom, and a smaller one leaves the rest white.
  for (int y = 0; y < std::min(old.Height(), 240); ++y) {
    for (int x = 0; x < std::min(old.Width(), 320); ++x) card.SetPixel(x, y, old.GetPixel(x, y));
  }
  Font font;
  font.Height = 85;
  font.Bold = true;
  const int advance = GlyphBoxFonts::Advance(font);
  int top = 0;
  for (const std::string word : {"FILE", "NOT", "FOUND"}) {
    const int width = advance * static_cast<int>(word.size());
    // Centres the word on column 160: FILE is 4 * 43 = 172 wide and starts at 74, while FOUND is
    // 215 wide and starts at 53.
    const int left = 160 - width / 2;
    for (int y = top; y < std::min(top + 85, 240); ++y) {
      for (int x = left; x < left + width; ++x) {
        // The column within the letter's own cell. The first and last columns stay white, which
        // leaves a gap between neighbouring glyph boxes.
        const int inLetter = (x - left) % advance;
        const bool glyph = inLetter >= 1 && inLetter < advance - 1 &&
                           y - top >= GlyphBoxFonts::GlyphTop(font) &&
                           y - top < GlyphBoxFonts::GlyphBottom(font);
        card.SetPixel(x, y, glyph ? ClBlack : ClWhite);
      }
    }
    // Words are 80 rows apart but their cells are 85 high, so each cell paints over the last 5
    // rows of the one before, and the words must be drawn in this order. The third cell would end
    // at row 245, hence the limit of 240 above.
    top += 80;
  }
  return card;
}

struct CardCase {
  int oldWidth, oldHeight;
  int top = 0;  // the old picture's row in its frame, which is as wide as the picture
};

class MissingFileCard : public PictureSource, public ::testing::WithParamInterface<CardCase> {};

TEST_P(MissingFileCard, KeepsTheOldPictureWhereNoTextCellCoversIt) {
  const CardCase c = GetParam();
  const Bitmap picture = PositionPicture(c.oldWidth, c.oldHeight);
  // The old frame as it was stored, bands and all.
  Bitmap old = SolidPicture(c.oldWidth, c.oldWidth * 3 / 4, ClWhite);
  // Builds the expected frame by hand. It is as wide as the picture and 3/4 of that high, so a
  // case must not be taller than 4:3.
  Canvas(old).Draw(0, c.top, picture);
  Pick({WriteBmp(dir, "old.bmp", picture), dir / "gone.jpg"}, true);
  rig.Work().PictureIndex = -1;
  Next();
  // Makes sure the starting frame is right, so that a difference found later comes from the card
  // and not from the framing.
  ASSERT_TRUE(DiffBox(old, rig.SourceFrame()).IsEmpty());
  // Drops the fonts asked for so far, so the checks at the end see only those of the card.
  rig.host.glyphs.fontsAsked.clear();
  Next();
  EXPECT_EQ(Index(), 1);
  ASSERT_EQ(Picture().Width(), 320);
  ASSERT_EQ(Picture().Height(), 240);
  const Rect wrong = DiffBox(ExpectedCard(old), rig.SourceFrame());
  EXPECT_TRUE(wrong.IsEmpty()) << "differs in " << RectText(wrong);
  // Black, 64 points (85 pixels), bold, in the canvas's default face.
  ASSERT_FALSE(rig.host.glyphs.fontsAsked.empty());
  for (const Font& f : rig.host.glyphs.fontsAsked) {
    EXPECT_EQ(f.Height, 85);
    EXPECT_TRUE(f.Bold);
    EXPECT_EQ(f.Color, ClBlack);
    EXPECT_EQ(f.Name, "MS Sans Serif");
  }
}

// An old picture smaller than the card, one larger and one of exactly its size. In the last case a
// picture of 400 x 100 lies in a frame of 400 x 300, so it starts at row (300 - 100) / 2 = 100.
INSTANTIATE_TEST_SUITE_P(OldPictures, MissingFileCard,
                         ::testing::Values(CardCase{200, 150}, CardCase{400, 300},
                                           CardCase{320, 240},
                                           // Bands above and below: the card keeps them white.
                                           CardCase{400, 100, 100}));

}  // namespace
}  // namespace vesmar
