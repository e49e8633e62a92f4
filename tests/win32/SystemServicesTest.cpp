// The Windows services behind the platform interface, against the real
// system (under wine in the build's test run): the named semaphore, the
// profile functions with the settings' own edge cases, the registry setting
// and the libraries of the password check and change, and the helpers around
// them.
#include <gtest/gtest.h>

#include <string>

#include "core/base/Errors.h"
#include "core/settings/Settings.h"
#include "platform/win32/FileDialogs.h"
#include "platform/win32/Handles.h"
#include "platform/win32/InstanceSemaphore.h"
#include "platform/win32/PasswordChange.h"
#include "platform/win32/ProfileFunctions.h"
#include "platform/win32/ScreenSaverPasswords.h"
#include "platform/win32/SystemLibrary.h"

namespace vesmar::win32 {
namespace {

// A name that no other run of the tests uses at the same time.
std::string Unique(const std::string& stem) {
  // The process number keeps runs going at the same time apart and stays the same within one run,
  // so a second call with the same stem gives the same name. The ProfileFile tests rely on that
  // when they build the file name again to compare it.
  return stem + "-" + std::to_string(::GetCurrentProcessId());
}

TEST(InstanceSemaphore, TheFirstGetsItASecondFindsItAndItGoesWithItsGuard) {
  const std::string name = Unique("VesmarTestSemaphore");
  std::unique_ptr<InstanceGuard> first;
  ASSERT_EQ(AcquireInstanceSemaphore(name, first), InstanceOutcome::Acquired);
  ASSERT_NE(first, nullptr);
  std::unique_ptr<InstanceGuard> second;
  // The name is still held by the guard in first, so this call reports the running instance and
  // leaves second null: a caller gets a guard only together with Acquired.
  EXPECT_EQ(AcquireInstanceSemaphore(name, second), InstanceOutcome::AlreadyRunning);
  EXPECT_EQ(second, nullptr);
  // Dropping the guard is what frees the name. The same call that failed above must now succeed,
  // in the same process and without any wait.
  first.reset();
  EXPECT_EQ(AcquireInstanceSemaphore(name, second), InstanceOutcome::Acquired);
}

// A settings file of its own in the Windows folder, removed afterwards.
class ProfileFile : public ::testing::Test {
 protected:
  ProfileFile() : store(Unique("vesmar-test") + ".ini") {}
  // The call with section, key and value all null asks the profile functions to write out what
  // they hold for the file. It comes before the delete, so that nothing held back can bring the
  // file into being again.
  ~ProfileFile() override {
    ::WritePrivateProfileStringA(nullptr, nullptr, nullptr, store.FileName().c_str());
    char folder[MAX_PATH] = {};
    ::GetWindowsDirectoryA(folder, MAX_PATH);
    ::DeleteFileA(JoinSystemPath(folder, store.FileName()).c_str());
  }
  ProfileFunctions store;
};

// The value goes in with two spaces at each end and comes back without them, its closing backslash
// kept. Section and key are found whatever their case, and a missing key or section gives the
// caller's fallback, even an empty one.
TEST_F(ProfileFile, ReadsBackWhatItWroteTrimmedAndFallsBackForWhatIsMissing) {
  store.WriteString("Vesmar", "dir", "  C:\\pics\\  ");
  EXPECT_EQ(store.ReadString("vesmar", "DIR", "x"), "C:\\pics\\");
  EXPECT_EQ(store.ReadString("Vesmar", "missing", "fallback"), "fallback");
  EXPECT_EQ(store.ReadString("Other", "dir", ""), "");
  EXPECT_EQ(store.FileName(), Unique("vesmar-test") + ".ini");
}

TEST_F(ProfileFile, AValueIsReadBackToAtMost2047Characters) {
  // Of the 3000 characters written the first 2047 come back and the other 953 are dropped without
  // an error.
  store.WriteString("Vesmar", "image#1", std::string(3000, 'p'));
  EXPECT_EQ(store.ReadString("Vesmar", "image#1", ""), std::string(2047, 'p'));
}

// Each number tests one form: "abc" is no number and gives 1, "0x12" is read as hexadecimal 18,
// 257 comes back as 1, "$2" is hexadecimal too, and an order of -1 turns the fixed order off.
TEST_F(ProfileFile, LoadSettingsReadsTheValueFormsOfTheFile) {
  for (const auto& [key, value] : {std::pair<const char*, const char*>{"speed", "abc"},
                                   {"size", "0x12"},
                                   {"impat", "257"},
                                   {"patmode", "$2"},
                                   {"number of images", "3"},
                                   {"order", "-1"},
                                   {"dir", "C:\\pics\\"},
                                   {"image#1", "C:\\pics\\a.jpg"},
                                   {"image#3", "C:\\pics\\c.bmp"}}) {
    store.WriteString("Vesmar", key, value);
  }
  Settings s;
  LoadSettings(store, s);
  EXPECT_EQ(s.speed, 1);
  EXPECT_EQ(s.size, 18);
  EXPECT_EQ(s.impat, 1);
  EXPECT_EQ(s.patmode, 2);
  EXPECT_FALSE(s.fixedOrder);
  EXPECT_EQ(s.dir, "C:\\pics\\");
  // The file says three images but has no image#2. The gap is skipped and the count follows the
  // names really found, so a.jpg and c.bmp end up next to each other.
  EXPECT_EQ(s.imageCount, 2);
  EXPECT_EQ(s.images, (std::vector<std::string>{"C:\\pics\\a.jpg", "C:\\pics\\c.bmp"}));
}

TEST_F(ProfileFile, SavedSettingsLoadAgainAndAShorterListLeavesOldKeysUnread) {
  Settings s;
  // The file does not exist yet, so this load fills every setting the test does not change with
  // its fallback value.
  LoadSettings(store, s);
  s.speed = 7;
  s.patmode = pmWaves;
  s.fixedOrder = false;
  SaveSettings(store, s, {"a.jpg", "b.jpg", "c.jpg"});
  // The second save rewrites image#1 and the number of images but removes nothing. The keys
  // image#2 and image#3 stay in the file, and only the count of 1 keeps them from being loaded.
  SaveSettings(store, s, {"z.bmp"});
  Settings again;
  LoadSettings(store, again);
  EXPECT_EQ(again.speed, 7);
  EXPECT_EQ(again.patmode, pmWaves);
  EXPECT_FALSE(again.fixedOrder);
  EXPECT_EQ(again.images, std::vector<std::string>{"z.bmp"});
  EXPECT_EQ(store.ReadString("Vesmar", "image#3", ""), "c.jpg");
}

TEST(ProfileFunctions, AFailedWriteNamesTheFile) {
  // A name the profile functions cannot make a file of.
  ProfileFunctions store("<>|.ini");
  try {
    store.WriteString("Vesmar", "speed", "1");
    // FAIL leaves the test by returning, so it does not end up in the handler below. An exception
    // of another type is not caught here and fails the test as well.
    FAIL() << "the write succeeded";
  } catch (const WriteError& e) {
    EXPECT_STREQ(e.what(), "Unable to write to <>|.ini");
  }
}

TEST(SystemLibrary, JoinsTheFolderAndTheNameWithOneBackslash) {
  EXPECT_EQ(JoinSystemPath("C:\\WINDOWS\\system32", "MPR.DLL"), "C:\\WINDOWS\\system32\\MPR.DLL");
  // A root folder already ends in a backslash and gets no second one; an empty folder adds none,
  // which leaves the bare name.
  EXPECT_EQ(JoinSystemPath("C:\\", "MPR.DLL"), "C:\\MPR.DLL");
  EXPECT_EQ(JoinSystemPath("", "MPR.DLL"), "MPR.DLL");
}

TEST(SystemLibrary, LoadsFromTheSystemFolderAndFindsEntries) {
  EXPECT_FALSE(SystemFolder().empty());
  const UniqueModule kernel = LoadSystemLibrary("KERNEL32.DLL");
  ASSERT_TRUE(kernel);
  EXPECT_NE(FindEntry<FARPROC>(kernel.Get(), "GetTickCount"), nullptr);
  EXPECT_EQ(FindEntry<FARPROC>(kernel.Get(), "VerifyScreenSavePwd"), nullptr);
  EXPECT_FALSE(LoadSystemLibrary("VESMAR-NO-SUCH.DLL"));
}

// The user's desktop setting, put back as it was afterwards.
class PasswordSetting : public ::testing::Test {
 protected:
  // Keeps the user's value with its type and size, then deletes it, so that each test starts with
  // the value missing.
  PasswordSetting() {
    ::RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, nullptr, 0,
                      KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key_, nullptr);
    // Goes in as the room in saved_ and comes back as the number of bytes read.
    DWORD size = sizeof saved_;
    hadValue_ =
        ::RegQueryValueExA(key_, kValue, nullptr, &savedType_, saved_, &size) == ERROR_SUCCESS;
    savedSize_ = size;
    ::RegDeleteValueA(key_, kValue);
  }
  // The value a test left is deleted first; if the user had none, that alone restores the earlier
  // state.
  ~PasswordSetting() override {
    ::RegDeleteValueA(key_, kValue);
    if (hadValue_) ::RegSetValueExA(key_, kValue, 0, savedType_, saved_, savedSize_);
    ::RegCloseKey(key_);
  }
  void Set(DWORD type, const void* data, DWORD size) {
    ASSERT_EQ(::RegSetValueExA(key_, kValue, 0, type, static_cast<const BYTE*>(data), size),
              ERROR_SUCCESS);
  }
  // A new object opens and reads the setting on each call, so a value set just before is seen.
  bool Required() {
    ScreenSaverPasswords passwords;
    EXPECT_TRUE(passwords.OpenSetting());
    const bool required = passwords.PasswordRequired();
    passwords.CloseSetting();
    return required;
  }

  static constexpr const char* kValue = "ScreenSaveUsePassword";
  HKEY key_ = nullptr;
  bool hadValue_ = false;
  DWORD savedType_ = 0;
  BYTE saved_[256] = {};
  DWORD savedSize_ = 0;
};

TEST_F(PasswordSetting, OnlyANonZeroDwordAsksForAPassword) {
  EXPECT_FALSE(Required()) << "missing";
  const DWORD zero = 0, one = 1, two = 2;
  Set(REG_DWORD, &zero, sizeof zero);
  EXPECT_FALSE(Required()) << "0";
  Set(REG_DWORD, &one, sizeof one);
  EXPECT_TRUE(Required()) << "1";
  Set(REG_DWORD, &two, sizeof two);
  EXPECT_TRUE(Required()) << "2";
  // The size counts the closing nul of "1". This string and the binary value below, which has the
  // same four bytes as the DWORD 1, show that the type decides before the content does.
  Set(REG_SZ, "1", 2);
  EXPECT_FALSE(Required()) << "a string";
  Set(REG_BINARY, &one, sizeof one);
  EXPECT_FALSE(Required()) << "binary";
}

TEST(PasswordVerifier, AMissingLibraryOrEntryLetsTheSaverClose) {
  // No PASSWORD.CPL in the system folder (as on every Windows since XP).
  ScreenSaverPasswords missingLibrary("VESMAR-NO-SUCH.CPL");
  EXPECT_EQ(missingLibrary.Verify(), std::nullopt);
  // This library loads but has no password entry, so the search fails one step later than above.
  // Both give no answer, which is neither a right nor a wrong password, and Verifying is false
  // again afterwards.
  ScreenSaverPasswords missingEntry("KERNEL32.DLL");
  EXPECT_EQ(missingEntry.Verify(), std::nullopt);
  EXPECT_FALSE(missingEntry.Verifying());
}

// Neither text is a number, so no window can be made of it and the call throws instead of going on
// with 0.
TEST(PasswordChange, TheOwnerIsReadOnceTheLibraryIsLoaded) {
  EXPECT_THROW(ChangeScreenSaverPassword("XYZ"), ConvertError);
  EXPECT_THROW(ChangeScreenSaverPassword(""), ConvertError);
}

TEST(SaveDialog, AFilterBecomesNulSeparatedWithTwoNulsAtTheEnd) {
  // The length is given because a plain literal would end at its first nul: 15 characters and a
  // nul, 5 characters and two nuls make 23.
  EXPECT_EQ(DialogFilter("Bitmaps (*.bmp)|*.bmp"), std::string("Bitmaps (*.bmp)\0*.bmp\0\0", 23));
}

TEST(OpenDialog, OffersJpegThenBitmapsThenPng) {
  const char expected[] =
      "JPEG Image File (*.jpg, *.jpeg)\0*.jpg;*.jpeg\0Bitmaps (*.bmp)\0*.bmp\0"
      "PNG Image File (*.png)\0*.png\0\0";
  // sizeof counts the nul the compiler adds after the two written ones; taking 1 off leaves
  // exactly those two at the end.
  EXPECT_EQ(DialogFilter(PictureOpenFilter), std::string(expected, sizeof expected - 1));
}

}  // namespace
}  // namespace vesmar::win32
