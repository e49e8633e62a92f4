// Folder entries: what a folder stands for, in which order, how the listing
// is kept across reloads of the settings, and how the picture source walks
// the effective list.
#include "core/render/PictureCollection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/png/Png.h"
#include "core/render/PictureSource.h"
#include "support/PictureFiles.h"
#include "support/PixelChecks.h"
#include "support/RenderRig.h"

namespace vesmar {
namespace {

namespace fs = std::filesystem;
using rendertest::RenderRig;
using rendertest::SolidPicture;
using rendertest::WriteBmp;
using rendertest::WriteBytes;

// `relative` ("a/b/1.jpg") under `root`, joined as the listing joins paths.
std::string Under(const std::string& root, const std::string& relative) {
  // Joins one name at a time, so the separators between the names are the platform's own;
  // appending "a/b/1.jpg" whole would keep its forward slashes on Windows and the strings would
  // not match the listing's.
  fs::path path(root);
  // For "a/b/1.jpg", nine characters long, the names start at 0, 2 and 4. The last find gives
  // npos, which min clamps to 9, so the next start is 10 and the loop ends.
  for (size_t at = 0; at <= relative.size();) {
    const size_t slash = std::min(relative.find('/', at), relative.size());
    path /= relative.substr(at, slash - at);
    at = slash + 1;
  }
  return path.string();
}

// Keeps the order of `names`, so an expected list checks the order of the listing as well as its
// contents.
std::vector<std::string> AllUnder(const std::string& root, const std::vector<std::string>& names) {
  std::vector<std::string> paths;
  for (const std::string& name : names) paths.push_back(Under(root, name));
  return paths;
}

// Listing reads names only: a byte is enough for a picture file here.
void Touch(const TempFolder& dir, const std::string& name) { WriteBytes(dir, name, "x"); }

TEST(PictureFolder, ListsPicturesInTreeOrderByTheBytesOfTheNames) {
  TempFolder dir;
  // Made out of order, so the listing has to sort. Digits come before capitals and capitals before
  // small letters, and "10.png" comes before "9.png" because bytes are compared, not numbers.
  for (const char* name : {"b.jpg", "a/1.JPG", "a/b/2.png", "a/c.Bmp", "A.jpeg", "10.png", "9.png",
                           "sub.jpg/in.bmp", "a-b/3.jpg", "a.jpg"}) {
    Touch(dir, name);
  }
  // Names are compared level by level, not as whole paths: folder "a" comes before "a-b" and
  // "a.jpg". As whole paths, "a-b/3.jpg" would come before "a/1.JPG", since '-' is a lower byte
  // than '/'. "sub.jpg" is walked as a folder in spite of its name.
  EXPECT_EQ(
      ListPictureFolder(dir.Path().string()),
      AllUnder(dir.Path().string(), {"10.png", "9.png", "A.jpeg", "a/1.JPG", "a/b/2.png", "a/c.Bmp",
                                     "a-b/3.jpg", "a.jpg", "b.jpg", "sub.jpg/in.bmp"}));
}

TEST(PictureFolder, LeavesOutOtherFilesHiddenNamesAndEmptyFolders) {
  TempFolder dir;
  // The extension has to match whole, so "photo.jpgx" is out. A leading dot hides a file and also
  // a folder with what it holds: "t.jpg" would be listed but for ".thumbnails" above it.
  for (const char* name : {"notes.txt", "photo", "photo.gif", "photo.jpgx", ".hidden.jpg",
                           ".thumbnails/t.jpg", "._IMG_1.JPG", "keep.png"}) {
    Touch(dir, name);
  }
  fs::create_directories(dir.Path() / "empty" / "deeper");
  EXPECT_EQ(ListPictureFolder(dir.Path().string()), AllUnder(dir.Path().string(), {"keep.png"}));
}

TEST(PictureFolder, AFolderWithoutPicturesOrMissingGivesNothing) {
  TempFolder dir;
  // A missing folder gives the same empty list as an empty one, with no exception, so a caller
  // can't tell the two apart from the result.
  EXPECT_TRUE(ListPictureFolder(dir.Path().string()).empty());
  EXPECT_TRUE(ListPictureFolder(dir / "missing").empty());
}

TEST(PictureFolder, AFolderWrittenWithATrailingSeparatorGivesThePathsAlike) {
  TempFolder dir;
  Touch(dir, "p/x.jpg");
  const std::string folder = dir / "p";
  // The results are compared as strings, so a doubled separator after the folder would fail here
  // even though the path would still open the same file.
  const std::string withSeparator = folder + static_cast<char>(fs::path::preferred_separator);
  EXPECT_EQ(ListPictureFolder(withSeparator), ListPictureFolder(folder));
  EXPECT_EQ(ListPictureFolder(folder), std::vector<std::string>{Under(folder, "x.jpg")});
}

TEST(PictureCollection, EachFolderEntryIsReplacedByItsPicturesInPlace) {
  TempFolder dir;
  Touch(dir, "album/2.jpg");
  Touch(dir, "album/1.jpg");
  fs::create_directories(dir.Path() / "nothing");
  const std::string album = dir / "album";
  // Five entries become six paths: the album gives two, and each of the others gives one.
  // "nothing" keeps its place as an empty path, so the later entries follow it in order.
  const std::vector<std::string> entries = {dir / "first.bmp", album, dir / "nothing",
                                            "/no/such/photo.jpg", ""};
  PictureCollection collection;
  // An empty folder is one entry of no picture; other entries stay as written.
  EXPECT_EQ(collection.Pictures(entries),
            (std::vector<std::string>{dir / "first.bmp", Under(album, "1.jpg"),
                                      Under(album, "2.jpg"), "", "/no/such/photo.jpg", ""}));
}

TEST(PictureCollection, KeepsTheListingWhileTheEntriesStayTheSame) {
  TempFolder dir;
  Touch(dir, "album/1.jpg");
  const std::vector<std::string> entries = {dir / "album"};
  PictureCollection collection;
  ASSERT_EQ(collection.Pictures(entries).size(), 1u);
  // The second picture is on disk now, but the entries are equal to those of the last call, so the
  // kept listing of one is given back.
  Touch(dir, "album/2.jpg");
  EXPECT_EQ(collection.Pictures(entries).size(), 1u) << "listed again with the same entries";

  // Other entries list the folder afresh.
  const std::vector<std::string> more = {dir / "album", dir / "single.bmp"};
  // Two pictures from the album, the one added meanwhile included, and "single.bmp", which counts
  // though it was never written: an entry that is no folder isn't checked for existence here.
  EXPECT_EQ(collection.Pictures(more).size(), 3u);
  Touch(dir, "album/3.jpg");
  EXPECT_EQ(collection.Pictures(more).size(), 3u);
  // Forget drops the kept listing, so equal entries read the disk again: three paths and the new
  // "3.jpg" make four.
  collection.Forget();
  EXPECT_EQ(collection.Pictures(more).size(), 4u);
}

constexpr Colour Red = Rgb(200, 0, 0);
constexpr Colour Green = Rgb(0, 200, 0);
constexpr Colour Blue = Rgb(0, 0, 200);
constexpr Colour Yellow = Rgb(200, 200, 0);

// Drives the picture source through stored settings and folders on disk, so expansion, reloading
// and the choice of the next picture are tested together.
class FolderSource : public ::testing::Test {
 protected:
  FolderSource() : rig(64, 48) {}

  // The settings in the store, as the saver reloads them at each change.
  void Store(std::vector<std::string> entries, bool fixedOrder) {
    // Writes the store alone; the tests call Reset or Change afterwards to bring it into the
    // running program.
    rig.Store(rendertest::PickedSettings(std::move(entries), fixedOrder));
  }
  // What the finish of a picture does: reload, then the next picture.
  void Change() {
    // The reload has to come first: it is what could make the program list the folder again or
    // lose its place, and the tests check that it does neither.
    rig.program.LoadSettings();
    NextPicture(rig.program);
  }
  Colour Middle() {
    // Each test file is one flat colour, so the middle pixel tells which file was loaded.
    const FramedPicture& p = rig.Work().SourcePicture;
    return p.GetPixel(p.Width() / 2, p.Height() / 2);
  }

  // album/ holding red, green (in a subfolder) and blue, in that order, and
  // a yellow file of its own.
  std::vector<std::string> AlbumAndFile() {
    // The names "1.bmp", "2" and "3.png" sort in that order, which puts the subfolder's picture
    // between the two files. If "readme.txt" were counted, the list would have five pictures and
    // the indexes below would be wrong.
    WriteBmp(dir, "album/1.bmp", SolidPicture(40, 30, Red));
    WriteBmp(dir, "album/2/x.BMP", SolidPicture(40, 30, Green));
    WriteBytes(dir, "album/3.png", EncodePng(SolidPicture(40, 30, Blue)));
    WriteBytes(dir, "album/readme.txt", "not a picture");
    return {dir / "album", WriteBmp(dir, "yellow.bmp", SolidPicture(40, 30, Yellow))};
  }

  RenderRig rig;
  TempFolder dir;
};

TEST_F(FolderSource, FixedOrderWalksTheFolderThenTheNextEntryFromTheReset) {
  const std::vector<std::string> entries = AlbumAndFile();
  Store(entries, true);
  rig.Reset();
  const Colour expected[] = {Red, Green, Blue, Yellow, Red, Green};
  EXPECT_TRUE(SameColour(Middle(), expected[0]));
  EXPECT_EQ(rig.Work().PictureIndex, 0);
  for (int n = 1; n < 6; ++n) {
    Change();
    // The index runs over the four pictures, not the two entries: change 4 wraps to 0, which is
    // red again.
    EXPECT_EQ(rig.Work().PictureIndex, n % 4) << "change " << n;
    EXPECT_TRUE(SameColour(Middle(), expected[n])) << "change " << n;
  }
  // The entries stay as the user wrote them.
  EXPECT_EQ(rig.program.Settings.images, entries);
  // Expanding the folder must not write back into the settings, so the count stays at 2 while the
  // walk covers four pictures.
  EXPECT_EQ(rig.program.Settings.imageCount, 2);
}

TEST_F(FolderSource, RandomOrderDrawsOverEveryPictureAndNeverRepeats) {
  Store(AlbumAndFile(), false);
  rig.Reset();
  std::set<int32_t> seen;
  for (int n = 0; n < 40; ++n) {
    const int32_t before = rig.Work().PictureIndex;
    Change();
    ASSERT_NE(rig.Work().PictureIndex, before);
    // Indexes 2 and 3 exist only in the expanded list, so seeing all four numbers shows that the
    // draw isn't made over the two entries.
    ASSERT_LT(rig.Work().PictureIndex, 4);
    seen.insert(rig.Work().PictureIndex);
  }
  EXPECT_EQ(seen, (std::set<int32_t>{0, 1, 2, 3}));
}

TEST_F(FolderSource, AFileRemovedAfterTheListingGivesTheMissingFileCard) {
  Store(AlbumAndFile(), true);
  rig.Reset();
  // The reset has listed the folder already, so the kept listing still names this file and the
  // next change tries to open it.
  fs::remove(dir / "album/2/x.BMP");
  Change();
  EXPECT_EQ(rig.Work().PictureIndex, 1);
  EXPECT_EQ(rig.Work().SourcePicture.Width(), 320);
  EXPECT_EQ(rig.Work().SourcePicture.Height(), 240);
  // A font was asked for, so the words of the card were drawn; the size alone wouldn't show that.
  EXPECT_FALSE(rig.host.glyphs.fontsAsked.empty());
  // The missing file takes up its turn: the walk goes on to index 2, the blue picture.
  Change();
  EXPECT_TRUE(SameColour(Middle(), Blue));
}

TEST_F(FolderSource, APictureAddedMeanwhileComesAfterTheNextReset) {
  Store({dir / "album"}, true);
  // Written before the reset, so the reset's listing holds this one picture and each later change
  // wraps from 0 back to 0.
  WriteBmp(dir, "album/1.bmp", SolidPicture(40, 30, Red));
  rig.Reset();
  WriteBmp(dir, "album/2.bmp", SolidPicture(40, 30, Green));
  for (int n = 0; n < 3; ++n) {
    Change();
    EXPECT_TRUE(SameColour(Middle(), Red)) << "the listing is kept across reloads";
  }
  // The reset lists the folder again and starts at the red picture; the change after it moves on
  // to the green one.
  rig.Reset();
  Change();
  EXPECT_TRUE(SameColour(Middle(), Green));
}

TEST_F(FolderSource, AnEmptyFolderLeavesThePictureAsItWas) {
  fs::create_directories(dir.Path() / "empty");
  Store({dir / "empty"}, true);
  const Bitmap previous = rendertest::PositionPicture(64, 48);
  // A picture that differs from pixel to pixel, so that any drawing over it would show in the
  // comparison.
  rig.SetSourcePicture(previous);
  Change();
  EXPECT_EQ(rig.Work().PictureIndex, 0);
  EXPECT_TRUE(DiffBox(previous, rig.SourceFrame()).IsEmpty());
  // The empty folder still stands for one entry, an empty path, so the list has length 1 and the
  // source stays the picked one.
  EXPECT_EQ(rig.program.Settings.impat, 1) << "the list is not empty: no built-in picture";
}

}  // namespace
}  // namespace vesmar
