#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>

#include "core/base/Errors.h"
#include "core/base/Files.h"
#include "core/base/SystemFiles.h"
#include "support/ErrorMessage.h"
#include "support/OtherUser.h"
#include "support/TempFolder.h"

namespace vesmar {
namespace {

namespace fs = std::filesystem;

// Holds a zero byte and a 255, so code that treated the bytes as a C string would lose the end of
// them.
const std::vector<uint8_t> Payload = {'P', 'N', 'G', 0, 1, 2, 255};

// The temporary stream is closed at the end of the statement, so the text is in the file when this
// returns.
void Plant(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string Contents(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// Uses lstat, so a link would report its own mode and not its target's. The mask drops the file
// type: 0100640 becomes 0640.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// A set, because the order in which a directory is iterated is unspecified.
std::set<std::string> Listing(const fs::path& folder) {
  std::set<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
    names.insert(e.path().filename().string());
  }
  return names;
}

TEST(ReadFileBytes, ReadsOnlyRegularFilesAndSaysWhy) {
  TempFolder folder;
  const std::string fifo = folder / "picture.jpg";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directory(folder / "folder.jpg");
  // Opening a FIFO would wait for a writer for ever, and /dev/zero would be
  // read until memory runs out: the alarm ends the test if either happens.
  ::alarm(20);
  EXPECT_EQ(MessageOf<ReadError>([&] { ReadFileBytes(fifo); }),
            "Cannot open file \"" + fifo + "\": it is not a regular file");
  EXPECT_EQ(MessageOf<ReadError>([&] { ReadFileBytes("/dev/zero"); }),
            "Cannot open file \"/dev/zero\": it is not a regular file");
  ::alarm(0);
  // A folder is reported in the system's own words, unlike the FIFO and the device above.
  EXPECT_EQ(MessageOf<ReadError>([&] { ReadFileBytes(folder / "folder.jpg"); }),
            "Cannot open file \"" + folder / "folder.jpg" + "\": Is a directory");
  EXPECT_EQ(MessageOf<ReadError>([&] { ReadFileBytes(folder / "missing.jpg"); }),
            "Cannot open file \"" + folder / "missing.jpg" + "\": No such file or directory");

  const std::string big = folder / "big.bmp";
  // The last byte differs from the rest, so a read that lost or repeated part of a large file
  // would not compare equal.
  std::string text(200000, 'x');
  text[199999] = 'y';
  Plant(big, text);
  EXPECT_EQ(Contents(big), text);
  fs::create_symlink(big, folder / "link.bmp");
  EXPECT_EQ(Contents(folder / "link.bmp"), text) << "a link to a regular file is read";
}

TEST(ReadFileBytes, NamesTheSystemsReason) {
  TempFolder folder;
  const std::string path = folder / "private.jpg";
  Plant(path, "secret");
  ASSERT_EQ(::chmod(path.c_str(), 0), 0);
  // Others must be able to pass through the folder, so that the refusal comes from the file's own
  // mode.
  ASSERT_EQ(::chmod(folder.Path().c_str(), 0755), 0);
  // Permission bits do not hold back root, so the read is done as an ordinary user. The lambda
  // answers with a number, 0 when the message matches.
  EXPECT_EQ(AsOrdinaryUser([&] {
              return MessageOf<ReadError>([&] { ReadFileBytes(path); }) ==
                             "Cannot open file \"" + path + "\": Permission denied"
                         ? 0
                         : 1;
            }),
            0);
}

// As found: the writer used the fixed name "<out>.tmp~", so a link planted
// there made the write land in the link's target.
TEST(WriteFileBytes, NeverWritesThroughAPlantedLink) {
  TempFolder folder;
  const std::string victim = folder / "victim";
  Plant(victim, "precious");
  const std::string out = folder / "out.png";
  for (const char* name : {"out.png.tmp~", ".out.png.tmp~", "out.png.tmp"}) {
    fs::create_symlink(victim, folder / name);
  }
  WriteFileBytes(out, Payload);
  EXPECT_EQ(Contents(victim), "precious");
  EXPECT_EQ(ReadFileBytes(out), Payload);
  // Nothing is left beside it.
  EXPECT_EQ(Listing(folder.Path()), (std::set<std::string>{"victim", "out.png", "out.png.tmp~",
                                                           ".out.png.tmp~", "out.png.tmp"}));

  // A link at the output name itself is replaced, not written through.
  const std::string linked = folder / "linked.png";
  fs::create_symlink(victim, linked);
  WriteFileBytes(linked, Payload);
  EXPECT_EQ(Contents(victim), "precious");
  EXPECT_FALSE(fs::is_symlink(linked));
  EXPECT_EQ(ReadFileBytes(linked), Payload);
}

// No bytes make an empty file (the sanitizer build watches what fwrite is
// handed for them).
TEST(WriteFileBytes, NoBytesMakeAnEmptyFile) {
  TempFolder folder;
  const std::string path = folder / "empty";
  // Old contents are there first, so an empty result shows that they were replaced.
  Plant(path, "old contents");
  WriteFileBytes(path, std::span<const uint8_t>());
  EXPECT_EQ(fs::file_size(path), 0u);
  EXPECT_TRUE(ReadFileBytes(path).empty());
}

TEST(WriteFileBytes, KeepsTheModeOfTheFileItReplaces) {
  TempFolder folder;
  const std::string path = folder / "shot.bmp";
  Plant(path, "old");
  // With a common umask of 022 a new file would get 0644, so 0640 can be told apart as the old
  // file's mode.
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  WriteFileBytes(path, Payload);
  EXPECT_EQ(ReadFileBytes(path), Payload);
  EXPECT_EQ(ModeOf(path), 0640u);

  // A new file gets the mode of any new file, the umask applied.
  const mode_t old = ::umask(027);
  WriteFileBytes(folder / "new.bmp", Payload);
  ::umask(old);
  EXPECT_EQ(ModeOf(folder / "new.bmp"), 0640u);
}

TEST(WriteFileBytes, NamesTheFileAndTheSystemsReason) {
  TempFolder folder;
  const std::string missing = folder / "no such folder/out.png";
  EXPECT_EQ(MessageOf<WriteError>([&] { WriteFileBytes(missing, Payload); }),
            "Cannot write file \"" + missing + "\": No such file or directory");
  fs::create_directory(folder / "taken.png");
  EXPECT_EQ(MessageOf<WriteError>([&] { WriteFileBytes(folder / "taken.png", Payload); }),
            "Cannot write file \"" + folder / "taken.png" + "\": Is a directory");
  // Both failures must leave nothing behind, so the folder holds just the directory made above.
  EXPECT_EQ(Listing(folder.Path()), std::set<std::string>{"taken.png"});

  // Without write permission on the folder no new entry can be made in it.
  ASSERT_EQ(::chmod(folder.Path().c_str(), 0555), 0);
  const std::string denied = folder / "out.png";
  EXPECT_EQ(AsOrdinaryUser([&] {
              return MessageOf<WriteError>([&] { WriteFileBytes(denied, Payload); }) ==
                             "Cannot write file \"" + denied + "\": Permission denied"
                         ? 0
                         : 1;
            }),
            0);
  // Write permission comes back so that the folder's entries can be removed again.
  ASSERT_EQ(::chmod(folder.Path().c_str(), 0700), 0);
}

// A disk that fills up half-way: the size limit of a child process stands in
// for it, and the old file must stay whole.
TEST(WriteFileBytes, AWriteCutShortKeepsTheOldFile) {
  TempFolder folder;
  const std::string path = folder / "out.png";
  Plant(path, "old picture");
  // The size limit and the ignored signal apply to a whole process, and an ordinary user cannot
  // raise a hard limit again, so a child takes them on.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write past the limit fails with "File too large" instead of killing
    // the child. The payload of 1 << 20 bytes, 1048576, is far beyond 4096.
    const struct rlimit limit { 4096, 4096 };
    // Exit code 2 tells a limit that could not be set from a wrong message, which gives 1.
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(2);
    const std::string message =
        MessageOf<WriteError>([&] { WriteFileBytes(path, std::vector<uint8_t>(1 << 20, 7)); });
    ::_exit(message == "Cannot write file \"" + path + "\": File too large" ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // A child killed by a signal has no exit code to read, so this comes before WEXITSTATUS.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the cut-short write did not fail with its reason";
  EXPECT_EQ(Contents(path), "old picture");
  EXPECT_EQ(Listing(folder.Path()), std::set<std::string>{"out.png"});
}

// As found: a folder link planted by another user sent the write into their
// folder. A link on the way must be the user's or root's, and so must a
// folder that others may write; the user's own link is followed.
TEST(WriteFileBytes, RefusesAFolderAnotherUserCouldRedirect) {
  if (!IsRoot()) GTEST_SKIP() << "needs root to give a link to another user";
  TempFolder folder;
  const std::string theirs = folder / "theirs";
  fs::create_directory(theirs);
  ASSERT_EQ(::chown(theirs.c_str(), NobodyId, NobodyId), 0);
  const std::string planted = folder / "planted";
  fs::create_directory_symlink(theirs, planted);
  ASSERT_EQ(::lchown(planted.c_str(), NobodyId, NobodyId), 0);
  const std::string shared = folder / "shared";
  fs::create_directory(shared);
  ASSERT_EQ(::chown(shared.c_str(), NobodyId, NobodyId), 0);
  ASSERT_EQ(::chmod(shared.c_str(), 0777), 0);
  fs::create_directories(folder / "mine/deep");
  fs::create_directory_symlink("mine", folder / "own");
  // A link of the user's that leads through the planted one.
  fs::create_directory_symlink(planted, folder / "own-to-planted");

  const struct {
    std::string path;
    std::string reason;  // empty: written
  } cases[] = {
      {planted + "/out.png", planted + " is a link that belongs to another user"},
      {folder / "own-to-planted/out.png", planted + " is a link that belongs to another user"},
      {shared + "/out.png",
       shared + " is a folder that other users may write and that belongs to another user"},
      {shared + "/../mine/out.png",
       shared + " is a folder that other users may write and that belongs to another user"},
      {folder / "own/deep/out.png", ""},
      {folder / "mine/../mine/deep/again.png", ""},
  };
  for (const auto& c : cases) {
    if (c.reason.empty()) {
      EXPECT_NO_THROW(WriteFileBytes(c.path, Payload)) << c.path;
      EXPECT_EQ(ReadFileBytes(c.path), Payload);
      continue;
    }
    EXPECT_EQ(MessageOf<WriteError>([&] { WriteFileBytes(c.path, Payload); }),
              "Cannot write file \"" + c.path + "\": " + c.reason);
  }
  EXPECT_TRUE(fs::is_empty(theirs));
  EXPECT_TRUE(fs::is_empty(shared));
  // Root's folders that others may write (the temp folder) are trusted.
  EXPECT_EQ(UnsafeFolder(fs::temp_directory_path().string()), std::nullopt);
}

TEST(TemporaryStem, IsTheNameBeforeSixLettersOrDigits) {
  const struct {
    const char* name;
    std::optional<std::string_view> stem;
  } cases[] = {
      {".out.png.Ab3dE9", ".out.png"},
      {"control.ini.x0Y1z2", "control.ini"},
      {".frame-00001.png.ZZZZZZ", ".frame-00001.png"},
      {".out.png.Ab3dE", std::nullopt},    // five
      {".out.png.Ab3dE9x", std::nullopt},  // seven
      {".out.png.Ab-dE9", std::nullopt},   // not a letter or digit
      {".out.png-Ab3dE9", std::nullopt},   // no dot before them
      {".Ab3dE9", std::nullopt},           // nothing before them
  };
  for (const auto& c : cases) EXPECT_EQ(TemporaryStem(c.name), c.stem) << c.name;
}

TEST(RemoveStaleTemporaries, RemovesOnlyTheCallersRegularFiles) {
  TempFolder folder;
  for (const char* name :
       {".out.png.Ab3dE9", ".out.png.000000", ".other.png.Ab3dE9", ".out.png.backups", "out.png"}) {
    Plant(folder / name, "x");
  }
  fs::create_directory(folder / ".out.png.folder");
  Plant(folder / "victim", "precious");
  fs::create_symlink(folder / "victim", folder / ".out.png.linked");
  RemoveStaleTemporaries(folder.Path().string(),
                         [](std::string_view stem) { return stem == ".out.png"; });
  EXPECT_EQ(Listing(folder.Path()),
            (std::set<std::string>{".other.png.Ab3dE9", ".out.png.backups", "out.png",
                                   ".out.png.folder", "victim", ".out.png.linked"}));
  RemoveStaleTemporaries(folder / "missing", [](std::string_view) { return true; });
}

}  // namespace
}  // namespace vesmar
