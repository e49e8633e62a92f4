/*
 * Checks that loading overwrites a whole settings record from an ini text and that saving puts a
 * record and its picture paths back under the same keys. Many loads start from a record filled
 * with wrong values and are compared whole, so a field the load skips makes the test fail.
 * Expected records are built by chained setters on top of the defaults. Small stores derived from
 * the in-memory one count the calls, force key-by-key access or fail at a chosen write, which pins
 * how the load and save use a store as well as what they produce. The file-backed store is used
 * where a missing file, rewritten contents or a round trip through disk matters.
 */
#include <gtest/gtest.h>

#include <optional>
#include <random>

#include "SettingsTestSupport.h"
#include "core/base/Errors.h"
#include "core/settings/MemoryProfileStore.h"
#include "core/settings/Settings.h"
#include "fuzz/SettingsReaderChecks.h"
#include "platform/posix/IniFileStore.h"

namespace vesmar {
namespace {

// The seed is fixed and the standard defines the output of mt19937, so the same 4096 bytes come
// out on every run. The table below expects them to load as the defaults; with a varying seed the
// bytes could now and then form a readable section, and the test would fail at random.
std::string BinaryGarbage() {
  std::mt19937 random(20240611);
  std::string bytes(4096, '\0');
  // Keeps the low 8 bits of each 32-bit draw, so NULs, line breaks and bytes above 127 can all
  // occur.
  for (char& b : bytes) b = static_cast<char>(random() & 0xFF);
  return bytes;
}

// Settings{} with the named fields changed, for tables of expected records.
struct Record : Settings {
  // Each setter returns Record& rather than Settings&, or the chain would end after one call.
  // Record adds no fields of its own, so copying the finished chain into a Settings loses nothing.
  Record& Speed(int32_t v) {
    speed = v;
    return *this;
  }
  Record& Size(int32_t v) {
    size = v;
    return *this;
  }
  Record& Impat(uint8_t v) {
    impat = v;
    return *this;
  }
  Record& Patmode(uint8_t v) {
    patmode = v;
    return *this;
  }
  Record& Count(int32_t v) {
    imageCount = v;
    return *this;
  }
  Record& Fixed(bool v) {
    fixedOrder = v;
    return *this;
  }
  Record& Dir(std::string v) {
    dir = std::move(v);
    return *this;
  }
  Record& Images(std::vector<std::string> v) {
    images = std::move(v);
    return *this;
  }
  Record& KeepAspect(bool v) {
    keepAspect = v;
    return *this;
  }
};

// A settings record that differs from the defaults in every field, so a load
// that leaves any field alone shows.
Settings Scribbled() {
  // The chain ends in a Record&, and the return copies its Settings part. A field added to
  // Settings needs a non-default value here too, or a load that forgets it goes unnoticed.
  return Record()
      .Speed(-99)
      .Size(-99)
      .Impat(99)
      .Patmode(99)
      .Count(99)
      .Fixed(false)
      .Dir("stale")
      .Images({"stale"})
      .KeepAspect(true);
}

// Neither the file nor its folder exists. The single checks pin the default values themselves;
// comparing with Settings{} alone would still pass if a default changed in both places. The last
// check covers the fields not named one by one, such as keepAspect.
TEST(LoadSettings, NoFileGivesTheDefaults) {
  TempFolder folder;
  IniFileStore store(folder / "missing/control.ini");
  Settings s = Scribbled();
  LoadSettings(store, s);
  EXPECT_EQ(s.speed, 1);
  EXPECT_EQ(s.size, 16);
  EXPECT_EQ(s.impat, 0);
  EXPECT_EQ(s.patmode, pmCircle);
  EXPECT_EQ(s.imageCount, 0);
  EXPECT_TRUE(s.fixedOrder);
  EXPECT_EQ(s.dir, "");
  EXPECT_TRUE(s.images.empty());
  EXPECT_EQ(s, Settings{});
}

// A case lists just the fields that differ from the defaults, so it also states that everything
// else falls back. The expected image count is the number of pictures found, not the number in the
// file: a count of 3 with image#2 absent loads as 2.
TEST(LoadSettings, ReadsEachFileAsTheTableSays) {
  struct Case {
    const char* name;
    std::string file;
    Settings expected;
  };
  // Longer than the longest value a read returns: of the 3000 characters the first 2047 are kept.
  const std::string longDir(3000, 'd');
  // Numbers are read as 32 bits first and narrowed afterwards. For impat, 257 keeps its low 8 bits
  // and becomes 1, and -1 becomes 255. Decimal 2147483648 is one past the 32-bit maximum, so speed
  // gets its default 1, while hexadecimal 0xFFFFFFFF fits in 32 bits and wraps to -1. A ninth hex
  // digit, as in 0x100000000, is too much and gives the default 16.
  const Case cases[] = {
      {"gap in the image keys",
       "[Vesmar]\nnumber of images=3\nimage#1=/p/a.jpg\nimage#3=/p/c.jpg\n",
       Record().Count(2).Images({"/p/a.jpg", "/p/c.jpg"})},
      {"empty and blank image values are gaps too",
       "[Vesmar]\nnumber of images=4\nimage#1=\nimage#2=/p/b.jpg\nimage#3=   \nimage#4=/p/d.jpg\n",
       Record().Count(2).Images({"/p/b.jpg", "/p/d.jpg"})},
      {"count short of the keys",
       "[Vesmar]\nnumber of images=1\nimage#1=/p/a.jpg\nimage#2=/p/b.jpg\n",
       Record().Count(1).Images({"/p/a.jpg"})},
      {"count beyond the keys", "[Vesmar]\nnumber of images=5\nimage#2=/p/b.jpg\n",
       Record().Count(1).Images({"/p/b.jpg"})},
      {"huge count", "[Vesmar]\nnumber of images=2147483647\nimage#1=/p/a.jpg\nimage#7=/p/g.jpg\n",
       Record().Count(2).Images({"/p/a.jpg", "/p/g.jpg"})},
      {"the highest picture key with the highest count",
       "[Vesmar]\nnumber of images=2147483647\nimage#2147483647=/x.jpg\n",
       Record().Count(1).Images({"/x.jpg"})},
      {"count 0 with keys", "[Vesmar]\nnumber of images=0\nimage#1=/p/a.jpg\n", Record()},
      {"negative count with keys", "[Vesmar]\nnumber of images=-3\nimage#1=/p/a.jpg\n", Record()},
      {"image key with a leading zero is another key",
       "[Vesmar]\nnumber of images=1\nimage#01=/p/a.jpg\n", Record()},
      {"order 0", "[Vesmar]\norder=0\n", Record().Fixed(true)},
      {"order 1", "[Vesmar]\norder=1\n", Record().Fixed(false)},
      {"order 2", "[Vesmar]\norder=2\n", Record().Fixed(false)},
      {"order -1", "[Vesmar]\norder=-1\n", Record().Fixed(false)},
      {"order not a number", "[Vesmar]\norder=random\n", Record().Fixed(true)},
      {"keep aspect 1", "[Vesmar]\nkeep aspect=1\n", Record().KeepAspect(true)},
      {"keep aspect 0", "[Vesmar]\nkeep aspect=0\n", Record()},
      {"keep aspect 2", "[Vesmar]\nKeep Aspect=2\n", Record().KeepAspect(true)},
      {"keep aspect not a number", "[Vesmar]\nkeep aspect=yes\n", Record()},
      {"size 0x12", "[Vesmar]\nsize=0x12\n", Record().Size(18)},
      {"size 0X1f", "[Vesmar]\nsize=0X1f\n", Record().Size(31)},
      {"hex wraps to negative", "[Vesmar]\nsize=0xFFFFFFFF\n", Record().Size(-1)},
      {"bare 0x", "[Vesmar]\nsize=0x\n", Record().Size(16)},
      {"0x then a sign", "[Vesmar]\nsize=0x-5\n", Record().Size(16)},
      {"0x then too many digits", "[Vesmar]\nsize=0x100000000\n", Record().Size(16)},
      {"speed abc", "[Vesmar]\nspeed=abc\n", Record().Speed(1)},
      {"speed with a tail", "[Vesmar]\nspeed=12a\n", Record().Speed(1)},
      {"speed beyond 32 bits", "[Vesmar]\nspeed=2147483648\n", Record().Speed(1)},
      {"speed   -5", "[Vesmar]\nspeed=  -5\n", Record().Speed(-5)},
      {"speed $10", "[Vesmar]\nspeed=$10\n", Record().Speed(16)},
      {"empty speed", "[Vesmar]\nspeed=\n", Record().Speed(1)},
      {"impat 257", "[Vesmar]\nimpat=257\n", Record().Impat(1)},
      {"impat -1", "[Vesmar]\nimpat=-1\n", Record().Impat(255)},
      {"patmode 260", "[Vesmar]\npatmode=260\n", Record().Patmode(4)},
      {"patmode 0", "[Vesmar]\npatmode=0\n", Record().Patmode(pmRandom)},
      {"blanks around names and values", "  [ Vesmar ]\n  speed  =  7  \n dir =  /home/u/pics/  \n",
       Record().Speed(7).Dir("/home/u/pics/")},
      {"quoted dir", "[Vesmar]\ndir=\"/home/u/my pics/\"\n", Record().Dir("/home/u/my pics/")},
      {"long dir is cut", "[Vesmar]\ndir=" + longDir + "\n", Record().Dir(longDir.substr(0, 2047))},
      {"mixed-case names",
       "[vESMAR]\nSPEED=3\nSize=10\nIMPAT=1\nPatMode=3\nNumber Of Images=1\nORDER=1\nDIR=/d/\n"
       "IMAGE#1=/p/a.jpg\n",
       Record().Speed(3).Size(10).Impat(1).Patmode(pmWaves).Count(1).Fixed(false).Dir("/d/").Images(
           {"/p/a.jpg"})},
      {"old Mac line ends", "[Vesmar]\rspeed=2\r", Record().Speed(2)},
      {"header without its ]", "[Vesmar\nspeed=2\n", Record()},
      {"CRLF file", "[Vesmar]\r\nspeed=4\r\nnumber of images=1\r\nimage#1=/p/a.jpg\r\n",
       Record().Speed(4).Count(1).Images({"/p/a.jpg"})},
      {"keys of another section", "[Other]\nspeed=5\n[Vesmar]\nsize=10\n", Record().Size(10)},
      {"empty file", "", Record()},
      {"binary garbage", BinaryGarbage(), Record()},
  };
  TempFolder folder;
  const std::string path = folder / "control.ini";
  // One store serves all cases, so each load must read the file afresh rather than reuse what an
  // earlier case held.
  IniFileStore store(path);
  for (const Case& c : cases) {
    WriteText(path, c.file);
    // Scribbled anew for each case; a record carried over could already hold the value the next
    // case expects.
    Settings s = Scribbled();
    LoadSettings(store, s);
    EXPECT_EQ(s, c.expected) << c.name;
  }
}

// A store that cannot list its keys, so LoadSettings must probe each one.
class ProbingStore : public settingschecks::KeyByKeyStore {
 public:
  using KeyByKeyStore::KeyByKeyStore;
  // Counts the call, then answers from the memory store, so the results are the usual ones and
  // just the route differs.
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view fallback) override {
    ++reads;
    return MemoryProfileStore::ReadString(section, key, fallback);
  }
  int reads = 0;
};

// With image#1, an empty image#3 and image#4 under a count of 6, both routes must close the gaps
// and find 2 pictures.
TEST(LoadSettings, ProbingEveryImageKeyGivesTheSameRecord) {
  const std::string file =
      "[Vesmar]\nnumber of images=6\nimage#1=/p/a.jpg\nimage#3=\nimage#4=/p/d.jpg\n";
  ProbingStore probing(file);
  MemoryProfileStore listing(file);
  Settings a = Scribbled(), b = Scribbled();
  LoadSettings(probing, a);
  LoadSettings(listing, b);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.imageCount, 2);
  // The fields are speed, size, impat, patmode, order, dir, the image count and keep aspect. The
  // keys image#1 to image#6 are each asked for once, whether or not they exist.
  EXPECT_EQ(probing.reads, 8 + 6);  // the eight fields, then every image key
}

// The one-pass load against the rules read key by key, on the files where
// they could part: repeated keys, names that only look like picture keys,
// the count after the pictures, keys beyond the count.
TEST(LoadSettings, OnePassGivesWhatReadingEachKeyGives) {
  // No expected records are given: key-by-key reading is the reference. It asks for exact names
  // such as image#1, so image#01 or image#+2 must not pass for a picture in the one-pass load
  // either. The count 0x10 is 16, which takes in image#16 and leaves out image#17. The number
  // 4294967297 is 2^32 + 1 and would turn into 1 if it were cut to 32 bits.
  const std::string files[] = {
      "[Vesmar]\nnumber of images=5\nimage#2=/first\nIMAGE#2=/second\nimage#1=/one\n",
      "[Vesmar]\nimage#3=/c\nimage#1=/a\nnumber of images=3\nspeed=4\nspeed=5\n",
      std::string("[Vesmar]\nnumber of images=9\nimage#01=/x\nimage#+2=/x\nimage# 3=/x\n") +
          "image#4 =/d\nimage#5x=/x\nimage#=/x\nimage#0=/x\nimage#-1=/x\nimage#6=  "
          "\nimage#7=\"/g\"\n",
      "[Vesmar]\nnumber of images=2\nimage#1=/a\nimage#2=/b\nimage#3=/c\nimage#9=/i\n",
      "[Vesmar]\nnumber of images=3\nimage#2=\nimage#2=/late\nimage#3=/c\n",
      "[Vesmar]\nnumber of images=4\n[Other]\nimage#1=/other\n[vesmar]\nimage#2=/second\n",
      "[Vesmar]\nnumber of images=0x10\nimage#16=/p\nimage#17=/q\nimage#4294967297=/x\n",
      "[Vesmar]\nnumber of images=2\n; image#1=/comment\nimage#2=/b\ndir=/d/\nDIR=/e/\n",
  };
  for (const std::string& file : files) {
    ProbingStore probing(file);
    MemoryProfileStore listing(file);
    Settings a = Scribbled(), b = Scribbled();
    LoadSettings(probing, a);
    LoadSettings(listing, b);
    EXPECT_EQ(a, b) << file;
  }
}

// Counts what a load asks of the store.
class CountingStore : public MemoryProfileStore {
 public:
  using MemoryProfileStore::MemoryProfileStore;
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view fallback) override {
    ++keyReads;
    return MemoryProfileStore::ReadString(section, key, fallback);
  }
  // Keys handed to the visitor do not pass through the ReadString above, so the two counters tell
  // the two routes apart.
  bool ReadSection(std::string_view section, const KeyVisitor& visit) override {
    ++sectionReads;
    return MemoryProfileStore::ReadSection(section, visit);
  }
  int keyReads = 0;
  int sectionReads = 0;
};

// Probing would take a thousand million reads here, so the cost must follow the keys present, not
// the count. The file lists image#999999999 before image#7, yet /g comes first: pictures are
// ordered by their number, not by their place in the file.
TEST(LoadSettings, ReadsTheSectionOnceWhateverTheCount) {
  CountingStore store(
      "[Vesmar]\nspeed=3\nnumber of images=1000000000\nimage#999999999=/z\nimage#7=/g\n");
  Settings s = Scribbled();
  LoadSettings(store, s);
  EXPECT_EQ(store.sectionReads, 1);
  EXPECT_EQ(store.keyReads, 0);
  EXPECT_EQ(s, Record().Speed(3).Count(2).Images({"/g", "/z"}));
}

TEST(SaveSettings, WritesEveryKeyInOrderAsPlainValues) {
  MemoryProfileStore store;
  // The count of 9 and the list in the record are decoys: the paths passed to SaveSettings decide
  // what is written, so the file says 2. A fixed order is stored as 0, the reverse of the flag,
  // and impat must come out as the number 255, not as a single character.
  Settings s = Record()
                   .Speed(-5)
                   .Size(24)
                   .Impat(255)
                   .Patmode(pmWaves)
                   .Count(9)
                   .Fixed(true)
                   .Dir("/home/u/pics/")
                   .Images({"unused"});
  SaveSettings(store, s, {"/p/a.jpg", "/p/b b.bmp"});
  EXPECT_EQ(store.Text(),
            "[Vesmar]\nspeed=-5\nsize=24\nimpat=255\npatmode=3\norder=0\ndir=/home/u/pics/\n"
            "number of images=2\nimage#1=/p/a.jpg\nimage#2=/p/b b.bmp\n");
  EXPECT_EQ(s.imageCount, 2);
  EXPECT_EQ(s.images, std::vector<std::string>{"unused"});  // the caller rebuilds the list
}

// The dialog has no control for it: the file keeps what its user wrote, and
// a file without the key gets none.
TEST(SaveSettings, LeavesKeepAspectAsTheFileHasIt) {
  for (const char* line : {"keep aspect=1\n", ""}) {
    MemoryProfileStore store(std::string("[Vesmar]\n") + line);
    Settings s;
    LoadSettings(store, s);
    // Makes the record disagree with the file, so a save that wrote the key would show. With "keep
    // aspect=1" the load gives true, the flip gives false, and the second load must still give
    // true. With no line the flipped value is true, and the key must stay absent.
    s.keepAspect = !s.keepAspect;
    SaveSettings(store, s, {});
    Settings loaded;
    LoadSettings(store, loaded);
    EXPECT_EQ(loaded.keepAspect, line[0] != '\0') << line;
    EXPECT_EQ(store.Text().find("keep aspect") != std::string::npos, line[0] != '\0') << line;
  }
}

TEST(SaveSettings, RoundTripsThroughTheFile) {
  TempFolder folder;
  IniFileStore store(folder / "control.ini");
  // The second round saves over the file of the first, so it also checks that existing keys are
  // replaced.
  for (bool fixedOrder : {false, true}) {
    Settings saved = Record()
                         .Speed(12)
                         .Size(8)
                         .Impat(1)
                         .Patmode(pmRectangle)
                         .Fixed(fixedOrder)
                         .Dir("/home/u/My Pictures/");
    // The second path holds an equals sign, a semicolon and a bracket, which have a meaning
    // elsewhere in an ini file but must survive inside a value.
    const std::vector<std::string> paths = {"/home/u/a.jpg", "/home/u/=odd; name].JPEG",
                                            "/home/u/c.bmp"};
    SaveSettings(store, saved, paths);
    // SaveSettings updates the count but leaves the image list alone, so the list has to be filled
    // in before the records can match.
    saved.images = paths;
    Settings loaded = Scribbled();
    LoadSettings(store, loaded);
    EXPECT_EQ(loaded, saved);
    EXPECT_EQ(loaded.fixedOrder, fixedOrder);
  }
}

TEST(SaveSettings, AShorterListLeavesTheOldImageKeysUnread) {
  MemoryProfileStore store;
  Settings s;
  SaveSettings(store, s, {"/p/1.jpg", "/p/2.jpg", "/p/3.jpg", "/p/4.jpg", "/p/5.jpg"});
  SaveSettings(store, s, {"/q/1.jpg", "/q/2.jpg"});
  EXPECT_EQ(store.ReadString(SettingsSection, "number of images", ""), "2");
  EXPECT_EQ(store.ReadString(SettingsSection, "image#2", ""), "/q/2.jpg");
  // The leftover keys really are still in the store. What keeps them out of the load is the count
  // of 2, so the count must be written on every save.
  for (const char* key : {"image#3", "image#4", "image#5"}) {
    EXPECT_NE(store.ReadString(SettingsSection, key, ""), "") << key;
  }
  Settings loaded;
  LoadSettings(store, loaded);
  EXPECT_EQ(loaded.images, (std::vector<std::string>{"/q/1.jpg", "/q/2.jpg"}));
  EXPECT_EQ(loaded.imageCount, 2);
}

// Fails the n-th write (counting from 1) with the store's error.
class FailingStore : public MemoryProfileStore {
 public:
  explicit FailingStore(int failAt) : failAt_(failAt) {}
  void WriteString(std::string_view section, std::string_view key,
                   std::string_view value) override {
    // The counter goes up before the test, so failAt 1 refuses the very first write. The throw
    // comes before the memory store is touched, so the refused key leaves no trace.
    if (++writes_ == failAt_) throw WriteError("Unable to write to " + FileName());
    MemoryProfileStore::WriteString(section, key, value);
  }
  // Key by key, as a store on per-key profile calls writes a batch.
  void WriteStrings(std::string_view section, std::span<const KeyValue> values) override {
    // The base's key-by-key batch, past the memory store's own.
    ProfileStore::WriteStrings(section, values);  // NOLINT(bugprone-parent-virtual-call)
  }

 private:
  int failAt_;
  int writes_ = 0;
};

TEST(SaveSettings, AFailedWriteStopsThereAndKeepsTheKeysBefore) {
  // The keys in the order a save with two pictures writes them, which makes nine points of
  // failure. A new key in SaveSettings needs its place here.
  const std::vector<std::string> order = {
      "speed",   "size",   "impat", "patmode", "order", "dir", "number of images",
      "image#1", "image#2"};
  for (int failAt = 1; failAt <= static_cast<int>(order.size()); ++failAt) {
    FailingStore store(failAt);
    // Starts from a count that is neither the default nor the result, so the 2 checked below must
    // come from this save.
    Settings s = Record().Count(7);
    try {
      SaveSettings(store, s, {"/p/a.jpg", "/p/b.jpg"});
      ADD_FAILURE() << "no error at write " << failAt;
    } catch (const WriteError& e) {
      EXPECT_STREQ(e.what(), "Unable to write to control.ini");
    }
    // The keys before the failing one: failAt 3 leaves speed and size, and failAt 1 leaves
    // nothing. Comparing the whole list also shows that no write was tried after the failure,
    // since later ones would succeed.
    const std::vector<std::string> written(order.begin(), order.begin() + failAt - 1);
    EXPECT_EQ(store.ReadKeyNames(SettingsSection).value(), written) << failAt;
    // The count is set before the keys go to the store, all at once.
    EXPECT_EQ(s.imageCount, 2) << failAt;
  }
}

// Runs on the memory store's own batch write, not the key-by-key one, and must still keep what
// came before the bad key. Here image#1 is stored and is the last key in the section, so nothing
// of image#2 was written, not even the part before the line break.
TEST(SaveSettings, APathWithALineBreakFailsAtItsOwnKey) {
  MemoryProfileStore store;
  Settings s;
  EXPECT_THROW(SaveSettings(store, s, {"/p/a.jpg", "/p/evil\n[Other]"}), WriteError);
  EXPECT_EQ(store.ReadString(SettingsSection, "image#1", ""), "/p/a.jpg");
  EXPECT_EQ(store.ReadKeyNames("Other").value(), std::vector<std::string>{});
  EXPECT_EQ(store.ReadKeyNames(SettingsSection).value().back(), "image#1");
}

}  // namespace
}  // namespace vesmar
