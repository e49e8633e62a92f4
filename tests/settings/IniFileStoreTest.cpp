#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <thread>
#include <utility>

#include "SettingsTestSupport.h"
#include "core/base/Errors.h"
#include "core/settings/MemoryProfileStore.h"
#include "core/settings/Settings.h"
#include "platform/posix/IniFileStore.h"
#include "support/ErrorMessage.h"
#include "support/LockHolder.h"
#include "support/OtherUser.h"

namespace vesmar {
namespace {

namespace fs = std::filesystem;

std::set<std::string> FolderListing(const fs::path& folder) {
  std::set<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
    names.insert(e.path().filename().string());
  }
  return names;
}

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

void ExpectWriteError(IniFileStore& store, std::string_view key, std::string_view value) {
  try {
    store.WriteString("Vesmar", key, value);
    ADD_FAILURE() << "no error writing " << key;
  } catch (const WriteError& e) {
    EXPECT_EQ(e.what(), "Unable to write to " + store.FileName());
  }
}

TEST(IniFileStore, FirstWriteCreatesTheFolderAndAPrivateFile) {
  TempFolder folder;
  const std::string path = folder / "config/vesmar/control.ini";
  IniFileStore store(path);
  store.WriteString("Vesmar", "speed", "1");
  store.WriteString("Vesmar", "dir", "/home/u/");
  EXPECT_EQ(ReadText(path), "[Vesmar]\nspeed=1\ndir=/home/u/\n");
  EXPECT_EQ(ModeOf(path), 0600u);
  EXPECT_EQ(store.ReadString("vesmar", "DIR", "?"), "/home/u/");
  // Only the file and its lock: no temporary file stays behind.
  EXPECT_EQ(FolderListing(fs::path(path).parent_path()),
            (std::set<std::string>{"control.ini", "control.ini.lock"}));
}

TEST(IniFileStore, ReplacingKeepsTheBytesAndTheMode) {
  TempFolder folder;
  const std::string path = folder / "control.ini";
  const std::string original = Fixture("crlf-shared.ini");
  ASSERT_FALSE(original.empty());
  WriteText(path, original);
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  IniFileStore store(path);
  store.WriteString("Vesmar", "colour", "red");
  std::string expected = original;
  expected.replace(expected.find("colour=blue"), 11, "colour=red");
  EXPECT_EQ(ReadText(path), expected);
  EXPECT_EQ(ModeOf(path), 0640u);
}

TEST(IniFileStore, EveryReadSeesTheFileAsItIsNow) {
  TempFolder folder;
  const std::string path = folder / "control.ini";
  IniFileStore store(path);
  EXPECT_EQ(store.ReadString("Vesmar", "speed", "fallback"), "fallback");
  WriteText(path, "[Vesmar]\nspeed=3\n");
  EXPECT_EQ(store.ReadString("Vesmar", "speed", "fallback"), "3");
  WriteText(path, "[Vesmar]\nspeed=4\n");
  EXPECT_EQ(store.ReadString("Vesmar", "speed", "fallback"), "4");
  fs::remove(path);
  fs::create_directory(path);  // unreadable as a file
  EXPECT_EQ(store.ReadString("Vesmar", "speed", "fallback"), "fallback");
  EXPECT_EQ(store.ReadKeyNames("Vesmar").value(), std::vector<std::string>{});
}

TEST(IniFileStore, AFailedWriteNamesTheFileAndChangesNothing) {
  TempFolder folder;
  // The parent "folder" is a regular file, which even root cannot write into.
  WriteText(folder / "plain", "not a folder");
  IniFileStore underFile(folder / "plain/control.ini");
  ExpectWriteError(underFile, "speed", "1");
  EXPECT_EQ(ReadText(folder / "plain"), "not a folder");

  // The settings path is a folder.
  fs::create_directory(folder / "taken.ini");
  IniFileStore onFolder(folder / "taken.ini");
  ExpectWriteError(onFolder, "speed", "1");
  EXPECT_TRUE(fs::is_directory(folder / "taken.ini"));

  // Names and values that would break the file are refused.
  const std::string path = folder / "control.ini";
  WriteText(path, "[Vesmar]\nspeed=1\n");
  IniFileStore store(path);
  ExpectWriteError(store, "a=b", "1");
  ExpectWriteError(store, "image#1", "/p/a\n[Other]\nspeed=2");
  EXPECT_EQ(ReadText(path), "[Vesmar]\nspeed=1\n");
}

// A write that runs out of room half-way must leave the old file whole. The
// file size limit applies in a child process only, so the test runner keeps
// its own.
TEST(IniFileStore, AWriteCutShortLeavesTheOldFileWhole) {
  TempFolder folder;
  const std::string path = folder / "control.ini";
  const std::string original = "[Vesmar]\nspeed=1\n" + std::string(5000, ';') + "\n";
  WriteText(path, original);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit {
      4096, 4096
    };
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(2);
    IniFileStore store(path);
    try {
      store.WriteString("Vesmar", "speed", "2");
    } catch (const WriteError&) {
      ::_exit(0);
    }
    ::_exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the cut-short write did not fail";
  EXPECT_EQ(ReadText(path), original);
  EXPECT_EQ(FolderListing(folder.Path()),
            (std::set<std::string>{"control.ini", "control.ini.lock"}));
}

TEST(IniFileStore, WritesThroughASymbolicLink) {
  TempFolder folder;
  const std::string real = folder / "dotfiles/control.ini";
  const std::string link = folder / "control.ini";
  fs::create_directory(folder / "dotfiles");
  WriteText(real, "[Vesmar]\nspeed=1\n");
  fs::create_symlink(real, link);
  IniFileStore store(link);
  store.WriteString("Vesmar", "speed", "5");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadText(real), "[Vesmar]\nspeed=5\n");
}

// A store on per-key profile calls: a batch goes key by key.
class KeyByKeyStore : public MemoryProfileStore {
 public:
  using MemoryProfileStore::MemoryProfileStore;
  void WriteStrings(std::string_view section, std::span<const KeyValue> values) override {
    // The base's key-by-key batch, past the memory store's own.
    ProfileStore::WriteStrings(section, values);  // NOLINT(bugprone-parent-virtual-call)
  }
};

// How many files were renamed into `folder` since `watch` began.
int RenamesInto(int watch) {
  int renames = 0;
  alignas(struct inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(watch, buffer, sizeof buffer);
    if (n <= 0) return renames;
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const struct inotify_event*>(buffer + at);
      if ((e->mask & IN_MOVED_TO) != 0) ++renames;
      at += static_cast<ssize_t>(sizeof(struct inotify_event) + e->len);
    }
  }
}

// A whole save in one transaction: the file is replaced once, and ends as
// the same save written key by key leaves it.
TEST(IniFileStore, ASaveIsOneReplacementThatEndsAsTheWritesKeyByKey) {
  TempFolder folder;
  const std::string path = folder / "control.ini";
  const std::string original = Fixture("crlf-shared.ini");
  ASSERT_FALSE(original.empty());
  WriteText(path, original);
  Settings s;
  s.speed = 7;
  s.fixedOrder = false;
  s.dir = "/home/u/Pictures/";
  const std::vector<std::string> paths = {"/p/a.jpg", "/p/b b.bmp", "/p/c.png"};

  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, folder.Path().c_str(), IN_MOVED_TO), 0);
  IniFileStore store(path);
  Settings saved = s;
  SaveSettings(store, saved, paths);
  EXPECT_EQ(RenamesInto(watch), 1);
  ::close(watch);

  KeyByKeyStore keyByKey(original);
  Settings expected = s;
  SaveSettings(keyByKey, expected, paths);
  EXPECT_EQ(ReadText(path), keyByKey.Text());
  EXPECT_EQ(saved, expected);
  EXPECT_EQ(FolderListing(folder.Path()),
            (std::set<std::string>{"control.ini", "control.ini.lock"}));
}

// A save whose picture path would break the file writes the keys before it
// in one replacement, then fails, as key by key it would.
TEST(IniFileStore, ASaveStopsAtAKeyItCannotWriteWithTheKeysBeforeItWritten) {
  TempFolder folder;
  const std::string path = folder / "control.ini";
  WriteText(path, "[Vesmar]\nspeed=1\nimage#2=/old.jpg\n");
  IniFileStore store(path);
  Settings s;
  EXPECT_THROW(SaveSettings(store, s, {"/p/a.jpg", "/p/evil\n[Other]", "/p/c.jpg"}), WriteError);
  KeyByKeyStore keyByKey("[Vesmar]\nspeed=1\nimage#2=/old.jpg\n");
  Settings expected;
  EXPECT_THROW(SaveSettings(keyByKey, expected, {"/p/a.jpg", "/p/evil\n[Other]", "/p/c.jpg"}),
               WriteError);
  EXPECT_EQ(ReadText(path), keyByKey.Text());
}

TEST(IniFileStore, WaitsForALockHeldElsewhereOnlyAsLongAsItsPatience) {
  using std::chrono::milliseconds;
  TempFolder folder;
  const std::string path = folder / "control.ini";
  WriteText(path, "[Vesmar]\nspeed=1\n");
  LockHolder holder(path + ".lock");
  ASSERT_TRUE(holder.Locked());

  constexpr milliseconds Patience{400};
  IniFileStore store(path, Patience);
  milliseconds waited{0};
  int waits = 0;
  store.SetLockWait([&](milliseconds time) {
    EXPECT_GT(time, milliseconds::zero());
    EXPECT_LE(time, LockRetryInterval);
    waited += time;
    ++waits;
    std::this_thread::sleep_for(time);
    return true;
  });
  ExpectWriteError(store, "speed", "5");
  // Through the program's wait, in slices, up to the patience and no more.
  EXPECT_GT(waits, 1);
  EXPECT_LE(waited, Patience);
  EXPECT_GT(waited, Patience - LockRetryInterval - milliseconds{20});
  EXPECT_EQ(ReadText(path), "[Vesmar]\nspeed=1\n");

  // A wait that gives up (the program was asked to end) ends the write at once.
  waits = 0;
  store.SetLockWait([&](milliseconds) {
    ++waits;
    return false;
  });
  ExpectWriteError(store, "speed", "5");
  EXPECT_EQ(waits, 1);

  // Once the other process lets go, the write goes through.
  holder.Release();
  store.WriteString("Vesmar", "speed", "5");
  EXPECT_EQ(ReadText(path), "[Vesmar]\nspeed=5\n");
}

// As the instance lock: a lock file someone else made could be held by them
// for ever.
TEST(IniFileStore, RefusesALockFileThatIsNotTheUsers) {
  if (!IsRoot()) GTEST_SKIP() << "needs root to make a file of another user";
  TempFolder folder;
  const std::string path = folder / "control.ini";
  WriteText(path, "[Vesmar]\nspeed=1\n");
  WriteText(path + ".lock", "");
  ASSERT_EQ(::chown((path + ".lock").c_str(), NobodyId, NobodyId), 0);
  IniFileStore store(path);
  ExpectWriteError(store, "speed", "5");
  EXPECT_EQ(ReadText(path), "[Vesmar]\nspeed=1\n");
}

TEST(IniFileStore, LoadingNeverCreatesOrTouchesTheFile) {
  TempFolder folder;
  const std::string missing = folder / "vesmar/control.ini";
  IniFileStore absent(missing);
  Settings s;
  LoadSettings(absent, s);
  EXPECT_TRUE(FolderListing(folder.Path()).empty());

  const std::string path = folder / "control.ini";
  const std::string original =
      "[Vesmar]\nspeed= 3 \nnumber of images=4\nimage#1=/p/a.jpg\nimage#3=\n";
  WriteText(path, original);
  // An old time stamp, so a rewrite shows even on a coarse clock.
  const struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
  IniFileStore store(path);
  LoadSettings(store, s);
  EXPECT_EQ(s.speed, 3);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);
  EXPECT_EQ(st.st_mtim.tv_nsec, 0);
  EXPECT_EQ(ReadText(path), original);
  EXPECT_EQ(FolderListing(folder.Path()), std::set<std::string>{"control.ini"});
}

std::string RefusalOf(const std::string& path) {
  return MessageOf<ReadError>([&] { ReadSettingsFile(path); });
}

// As found: a FIFO as settings file made every read wait for a writer for
// ever. The alarm ends the test if a read or a write blocks.
TEST(IniFileStore, ReadsOnlyARegularFileAndNeverBlocks) {
  TempFolder folder;
  const std::string fifo = folder / "control.ini";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directory(folder / "folder.ini");
  ::alarm(20);
  IniFileStore store(fifo);
  Settings s = Settings{};
  s.speed = 7;
  LoadSettings(store, s);
  EXPECT_EQ(s, Settings{});
  EXPECT_EQ(store.ReadString("Vesmar", "speed", "fallback"), "fallback");
  ExpectWriteError(store, "speed", "2");
  for (const std::string& path : {fifo, std::string("/dev/zero"), folder / "folder.ini"}) {
    EXPECT_EQ(RefusalOf(path),
              "Cannot read the settings file " + path + ": it is not a regular file");
  }
  ::alarm(0);
  struct stat st {};
  ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO was replaced";
  EXPECT_EQ(ReadSettingsFile(folder / "missing.ini"), std::nullopt);
  EXPECT_EQ(ReadSettingsFile(folder / "control.ini/below.ini"), std::nullopt);
}

TEST(IniFileStore, RefusesAFileOverTheSizeLimit) {
  TempFolder folder;
  const std::string path = folder / "control.ini";
  WriteText(path, "[Vesmar]\nspeed=5\n");
  IniFileStore store(path);
  // Sparse, so the test costs no disk: the rest of the file reads as NULs.
  fs::resize_file(path, MaxSettingsFileBytes);
  EXPECT_EQ(store.ReadString("Vesmar", "speed", ""), "5") << "the limit itself is allowed";
  fs::resize_file(path, MaxSettingsFileBytes + 1);
  EXPECT_EQ(RefusalOf(path),
            "Cannot read the settings file " + path + ": it is larger than 64 MiB");
  Settings s;
  LoadSettings(store, s);
  EXPECT_EQ(s, Settings{});
  ExpectWriteError(store, "speed", "2");
  EXPECT_EQ(fs::file_size(path), MaxSettingsFileBytes + 1);
}

TEST(IniFileStore, NeverLocksThroughAPlantedLink) {
  TempFolder folder;
  const std::string path = folder / "control.ini";
  fs::create_symlink(folder / "elsewhere", path + ".lock");
  IniFileStore store(path);
  ExpectWriteError(store, "speed", "1");
  EXPECT_FALSE(fs::exists(folder / "elsewhere"));
  EXPECT_FALSE(fs::exists(path));
}

// Gives a link to the unprivileged user, as if they had planted it.
void GiveAway(const std::string& link) {
  ASSERT_EQ(::lchown(link.c_str(), NobodyId, NobodyId), 0) << link;
}

TEST(IniFileStore, WritesThroughOnlyTheUsersOwnLinks) {
  if (!IsRoot()) GTEST_SKIP() << "needs root to make a link of another user";
  TempFolder folder;
  const std::string real = folder / "real.ini";
  WriteText(real, "[Vesmar]\nspeed=1\n");
  const std::string link = folder / "control.ini";
  fs::create_symlink(real, link);
  GiveAway(link);
  IniFileStore store(link);
  ExpectWriteError(store, "speed", "5");
  EXPECT_EQ(ReadText(real), "[Vesmar]\nspeed=1\n");
  EXPECT_TRUE(fs::is_symlink(link));

  // Our own link to someone else's link is refused as well.
  const std::string theirs = folder / "theirs.ini";
  fs::create_symlink(real, theirs);
  GiveAway(theirs);
  const std::string ours = folder / "ours.ini";
  fs::create_symlink(theirs, ours);
  IniFileStore chained(ours);
  ExpectWriteError(chained, "speed", "5");
  EXPECT_EQ(ReadText(real), "[Vesmar]\nspeed=1\n");

  // A chain of our own links, one of them relative, is followed to the end.
  fs::create_symlink("real.ini", folder / "relative.ini");
  fs::create_symlink(folder / "relative.ini", folder / "mine.ini");
  IniFileStore own(folder / "mine.ini");
  own.WriteString("Vesmar", "speed", "6");
  EXPECT_EQ(ReadText(real), "[Vesmar]\nspeed=6\n");
  EXPECT_TRUE(fs::is_symlink(folder / "mine.ini"));
  EXPECT_TRUE(fs::is_symlink(folder / "relative.ini"));
}

// As found: a control.ini of mode 0444 in a writable folder was replaced.
// Root writes any file, so the store must look at the mode itself.
TEST(IniFileStore, LeavesAReadOnlyFileAsItIs) {
  TempFolder folder;
  const std::string path = folder / "control.ini";
  WriteText(path, "[Vesmar]\nspeed=1\n");
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  IniFileStore store(path);
  ExpectWriteError(store, "speed", "5");
  EXPECT_EQ(ReadText(path), "[Vesmar]\nspeed=1\n");
  EXPECT_EQ(ModeOf(path), 0444u);

  if (!IsRoot()) GTEST_SKIP() << "needs root to act as another user";
  // Another user's file that only its owner may write, in a folder anyone may
  // write to.
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  ASSERT_EQ(::chmod(folder.Path().c_str(), 0777), 0);
  EXPECT_EQ(RunAsNobody([&] {
              try {
                IniFileStore(path).WriteString("Vesmar", "speed", "5");
              } catch (const WriteError&) {
                return 0;
              }
              return 1;
            }),
            0);
  EXPECT_EQ(ReadText(path), "[Vesmar]\nspeed=1\n");
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 0u);
}

bool AllDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// A line the concurrent writers can produce: the header, the sentinel, or
// "w<writer>_<n>=v<n>" whole.
bool IsWriterLine(std::string_view line) {
  if (line == "[Vesmar]" || line == "sentinel=here") return true;
  size_t eq = line.find('=');
  if (eq == std::string_view::npos || !line.starts_with('w')) return false;
  std::string_view key = line.substr(1, eq - 1), value = line.substr(eq + 1);
  size_t underscore = key.find('_');
  return underscore != std::string_view::npos && AllDigits(key.substr(0, underscore)) &&
         AllDigits(key.substr(underscore + 1)) && value.starts_with('v') &&
         AllDigits(value.substr(1)) && key.substr(underscore + 1) == value.substr(1);
}

// Several processes, each with its own store, write their own keys at once.
// The lock must keep every write (a lost update drops a key) and readers must
// only ever see whole files.
TEST(IniFileStore, ConcurrentWritersLoseNoKey) {
  constexpr int Writers = 4;
  constexpr int KeysEach = 40;
  TempFolder folder;
  const std::string path = folder / "control.ini";
  IniFileStore(path).WriteString("Vesmar", "sentinel", "here");

  std::vector<pid_t> children;
  for (int w = 0; w < Writers; ++w) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      try {
        IniFileStore store(path);
        for (int k = 0; k < KeysEach; ++k) {
          store.WriteString("Vesmar", "w" + std::to_string(w) + "_" + std::to_string(k),
                            "v" + std::to_string(k));
        }
      } catch (...) {
        ::_exit(1);
      }
      ::_exit(0);
    }
    children.push_back(child);
  }

  // Read while they write: every snapshot is a complete file.
  std::vector<int> statuses(children.size(), 0);
  std::vector<bool> ended(children.size(), false);
  for (size_t running = children.size(); running > 0;) {
    std::string text = ReadText(path);
    ASSERT_TRUE(text.starts_with("[Vesmar]\nsentinel=here\n")) << text;
    ASSERT_TRUE(text.ends_with("\n")) << text;
    std::istringstream lines(text);
    for (std::string l; std::getline(lines, l);) ASSERT_TRUE(IsWriterLine(l)) << l;
    for (size_t i = 0; i < children.size(); ++i) {
      if (!ended[i] && ::waitpid(children[i], &statuses[i], WNOHANG) == children[i]) {
        ended[i] = true;
        --running;
      }
    }
  }
  for (int status : statuses) EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  IniFileStore store(path);
  for (int w = 0; w < Writers; ++w) {
    for (int k = 0; k < KeysEach; ++k) {
      const std::string key = "w" + std::to_string(w) + "_" + std::to_string(k);
      EXPECT_EQ(store.ReadString("Vesmar", key, "lost"), "v" + std::to_string(k)) << key;
    }
  }
  EXPECT_EQ(store.ReadKeyNames("Vesmar")->size(), 1u + Writers * KeysEach);
  EXPECT_EQ(FolderListing(folder.Path()),
            (std::set<std::string>{"control.ini", "control.ini.lock"}));
}

// As found: a link at $XDG_CONFIG_HOME/vesmar to another user's folder made
// O K make control.ini.lock there and write that user's control.ini.
TEST(IniFileStore, NeverWritesThroughAFolderAnotherUserCouldRedirect) {
  if (!IsRoot()) GTEST_SKIP() << "needs root to make a link of another user";
  TempFolder folder;
  const std::string theirs = folder / "theirs";
  fs::create_directory(theirs);
  WriteText(theirs + "/control.ini", "[Vesmar]\nspeed=1\n");
  ASSERT_EQ(::chown(theirs.c_str(), NobodyId, NobodyId), 0);
  fs::create_directory(folder / "config");
  fs::create_directory_symlink(theirs, folder / "config/vesmar");
  GiveAway(folder / "config/vesmar");
  IniFileStore planted(folder / "config/vesmar/control.ini");
  ExpectWriteError(planted, "speed", "5");
  EXPECT_EQ(FolderListing(theirs), std::set<std::string>{"control.ini"});
  EXPECT_EQ(ReadText(theirs + "/control.ini"), "[Vesmar]\nspeed=1\n");

  // A folder of theirs that others may write could have its file swapped.
  ASSERT_EQ(::chmod(theirs.c_str(), 0777), 0);
  IniFileStore shared(theirs + "/control.ini");
  ExpectWriteError(shared, "speed", "5");
  EXPECT_EQ(FolderListing(theirs), std::set<std::string>{"control.ini"});

  // The user's own link to a folder of theirs is followed.
  fs::create_directory(folder / "dotfiles");
  fs::create_directory_symlink(folder / "dotfiles", folder / "config/own");
  IniFileStore own(folder / "config/own/control.ini");
  own.WriteString("Vesmar", "speed", "6");
  EXPECT_EQ(ReadText(folder / "dotfiles/control.ini"), "[Vesmar]\nspeed=6\n");
}

// As found: kill -9 during O K left control.ini.XXXXXX behind after 15 of
// 30 kills. The next write removes what killed ones left, and the file is
// always the old one or the new one.
TEST(IniFileStore, TheNextWriteRemovesWhatAKilledOneLeft) {
  TempFolder folder;
  const std::string path = folder / "control.ini";
  IniFileStore(path).WriteString("Vesmar", "speed", "0");
  for (int kill = 0; kill < 30; ++kill) {
    const std::string before = ReadText(path);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      IniFileStore store(path);
      for (int n = 1;; ++n) store.WriteString("Vesmar", "speed", std::to_string(n));
    }
    // Killed once it has written, wherever in a write that finds it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (ReadText(path) == before && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::yield();
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    const std::string text = ReadText(path);
    ASSERT_TRUE(text.starts_with("[Vesmar]\nspeed=") && text.ends_with("\n")) << text;
  }
  // One a kill left, planted as well, and a file of the user's that only
  // looks like one.
  WriteText(folder / ".control.ini.Ab3dE9", "[Vesmar]\nspeed=");
  WriteText(folder / "control.ini.backup", "[Vesmar]\nspeed=2\n");
  IniFileStore(path).WriteString("Vesmar", "speed", "7");
  EXPECT_EQ(ReadText(path), "[Vesmar]\nspeed=7\n");
  EXPECT_EQ(FolderListing(folder.Path()),
            (std::set<std::string>{"control.ini", "control.ini.lock", "control.ini.backup"}));
}

TEST(SettingsPath, FollowsTheXdgRules) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;  // null: no usable folder
  };
  const Case cases[] = {
      {"/x/cfg", "/home/u", "/x/cfg/vesmar/control.ini"},
      {"/x/cfg/", "/home/u", "/x/cfg/vesmar/control.ini"},
      {"relative/cfg", "/home/u", "/home/u/.config/vesmar/control.ini"},
      {"", "/home/u", "/home/u/.config/vesmar/control.ini"},
      {nullptr, "/home/u/", "/home/u/.config/vesmar/control.ini"},
      {"/x", nullptr, "/x/vesmar/control.ini"},
      {nullptr, nullptr, nullptr},
      {"", "", nullptr},
      {"rel", "home", nullptr},
  };
  for (const Case& c : cases) {
    const std::string label =
        std::string(c.xdg ? c.xdg : "(unset)") + " " + (c.home ? c.home : "(unset)");
    if (c.expected) {
      EXPECT_EQ(SettingsPathFor(c.xdg, c.home), c.expected) << label;
    } else {
      EXPECT_THROW(SettingsPathFor(c.xdg, c.home), Error) << label;
    }
  }
}

}  // namespace
}  // namespace vesmar
