/*
 * Checks how the pictures folder and the configuration folder are found from paths passed in as
 * arguments. The fixture builds a home and a configuration folder inside a temporary one, and its
 * tests write a user-dirs.dirs file there before asking for the folder. Whatever is wrong with
 * that file, the answer falls back to the home.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/posix/UserFolders.h"
#include "support/TempFolder.h"

namespace vesmar {
namespace {

namespace fs = std::filesystem;

class PicturesFolder : public ::testing::Test {
 protected:
  PicturesFolder() : home(dir / "home"), config(dir / "config") {
    fs::create_directories(home);
    fs::create_directories(config);
  }
  void WriteUserDirs(const std::string& text) { std::ofstream(config + "/user-dirs.dirs") << text; }

  // Declared first because home and config are initialised from it.
  TempFolder dir;
  std::string home;
  std::string config;
};

TEST_F(PicturesFolder, IsTheOneTheUserDirsFileNames) {
  fs::create_directories(home + "/Bilder");
  WriteUserDirs("XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
  EXPECT_EQ(PicturesFolderFor(config, home), home + "/Bilder");
}

// Each write replaces the whole file, so every check sees only the line written just before it.
TEST_F(PicturesFolder, IsTheHomeWithoutAFileOrAFolderItNames) {
  EXPECT_EQ(PicturesFolderFor(config, home), home) << "no file";
  WriteUserDirs("XDG_PICTURES_DIR=\"$HOME/gone\"\n");
  EXPECT_EQ(PicturesFolderFor(config, home), home) << "the folder it names is missing";
  std::ofstream(home + "/plain") << "x";
  WriteUserDirs("XDG_PICTURES_DIR=\"$HOME/plain\"\n");
  EXPECT_EQ(PicturesFolderFor(config, home), home) << "it names a file";
  WriteUserDirs("XDG_MUSIC_DIR=\"$HOME\"\n");
  EXPECT_EQ(PicturesFolderFor(config, home), home) << "it names no pictures folder";
  EXPECT_EQ(PicturesFolderFor(std::nullopt, home), home) << "no configuration folder";
}

// Relative and empty values count as unset; without an absolute home there is no answer at all.
TEST(ConfigFolder, IsAnAbsoluteXdgConfigHomeElseTheHomesDotConfig) {
  EXPECT_EQ(ConfigFolderFor("/c", "/h"), "/c");
  EXPECT_EQ(ConfigFolderFor("c", "/h"), "/h/.config");
  EXPECT_EQ(ConfigFolderFor(nullptr, "/h"), "/h/.config");
  EXPECT_EQ(ConfigFolderFor("", "/h"), "/h/.config");
  EXPECT_EQ(ConfigFolderFor(nullptr, "h"), std::nullopt);
  EXPECT_EQ(ConfigFolderFor(nullptr, nullptr), std::nullopt);
}

}  // namespace
}  // namespace vesmar
