/*
 * Feeds short configuration texts to UserDirFromText and compares the folder it returns, where an
 * empty string means that no line gave a valid one.
 */
#include "core/base/UserDirs.h"

#include <gtest/gtest.h>

namespace vesmar {
namespace {

TEST(UserDirs, FindTheFolderAsTheDesktopWritesIt) {
  struct Case {
    const char* text;
    const char* folder;
  };
  // The last valid line wins, so a followed by b gives b. Spaces around the name and a carriage
  // return at the end do no harm, and backslash escapes inside the quotes are undone.
  const Case cases[] = {
      {"XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/home/u/Pictures"},
      {"XDG_PICTURES_DIR=\"/srv/photos\"", "/srv/photos"},
      {"XDG_PICTURES_DIR=\"$HOME/\"\n", "/home/u/"},
      {"XDG_PICTURES_DIR=\"$HOME\"\n", "/home/u"},
      {"  XDG_PICTURES_DIR = \"$HOME/Bilder\"\n", "/home/u/Bilder"},
      {"# written by the desktop\nXDG_MUSIC_DIR=\"$HOME/Music\"\nXDG_PICTURES_DIR=\"$HOME/Fotos\"\n"
       "XDG_VIDEOS_DIR=\"$HOME/Videos\"\n",
       "/home/u/Fotos"},
      {"XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=\"$HOME/b\"\n", "/home/u/b"},
      {"XDG_PICTURES_DIR=\"$HOME/My \\\"best\\\" \\\\shots\"\n", "/home/u/My \"best\" \\shots"},
      {"XDG_PICTURES_DIR=\"$HOME/a\"\r\n", "/home/u/a"},
      // Not one of the two forms, or not this name: nothing.
      {"", ""},
      {"# XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", ""},
      {"XDG_PICTURES_DIR=\"Pictures\"\n", ""},
      {"XDG_PICTURES_DIR=\"$HOMEWORK/x\"\n", ""},
      {"XDG_PICTURES_DIR=$HOME/Pictures\n", ""},
      {"XDG_PICTURES_DIR=\"$HOME/Pictures\n", ""},
      {"XDG_PICTURES_DIRS=\"$HOME/Pictures\"\n", ""},
      {"MY_XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", ""},
      {"XDG_MUSIC_DIR=\"$HOME/Music\"\n", ""},
  };
  for (const Case& c : cases) {
    // $HOME is replaced by /home/u only as a whole path part, so $HOMEWORK/x gives nothing.
    EXPECT_EQ(UserDirFromText(c.text, "XDG_PICTURES_DIR", "/home/u"), c.folder) << c.text;
  }
}

// The relative "p" starts with neither $HOME nor a slash, so it is passed over and /p stays.
TEST(UserDirs, AValidLineIsNotUndoneByALaterBadOne) {
  EXPECT_EQ(UserDirFromText("XDG_PICTURES_DIR=\"/p\"\nXDG_PICTURES_DIR=\"p\"\n", "XDG_PICTURES_DIR",
                            "/home/u"),
            "/p");
}

}  // namespace
}  // namespace vesmar
