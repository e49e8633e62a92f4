// Folder listing where POSIX file systems differ from Windows ones: links
// (followed, without loops) and folders that cannot be read.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/render/PictureCollection.h"
#include "support/OtherUser.h"
#include "support/PictureFiles.h"

namespace vesmar {
namespace {

namespace fs = std::filesystem;

TEST(PictureFolderLinks, FollowsLinksButWalksEachFolderOnce) {
  TempFolder dir;
  const fs::path root = dir.Path() / "root";
  rendertest::WriteBytes(dir, "root/a/p.jpg", "x");
  rendertest::WriteBytes(dir, "elsewhere/q.png", "x");
  // The link leads from inside "a" back to its parent. Without a record of the folders already
  // walked, the listing would go round through "up/a/up" again and again.
  fs::create_directory_symlink(root, root / "a" / "up");           // a loop back to the top
  fs::create_directory_symlink(root / "a", root / "b-same-as-a");  // a folder seen twice
  fs::create_directory_symlink(dir.Path() / "elsewhere", root / "c");
  fs::create_symlink(root / "a" / "p.jpg", root / "alias.jpg");
  fs::create_symlink(root / "nowhere.jpg", root / "broken.jpg");

  // "b-same-as-a" sorts after "a", so its folder has been walked by then and adds nothing. Links
  // to files are not merged: "alias.jpg" is listed beside the file it leads to, while the broken
  // link is left out.
  EXPECT_EQ(
      ListPictureFolder(root.string()),
      (std::vector<std::string>{(root / "a" / "p.jpg").string(), (root / "alias.jpg").string(),
                                (root / "c" / "q.png").string()}));
}

TEST(PictureFolderLinks, AFolderEntryThatIsALinkIsAFolder) {
  TempFolder dir;
  rendertest::WriteBytes(dir, "real/p.jpg", "x");
  fs::create_directory_symlink(dir.Path() / "real", dir.Path() / "link");
  PictureCollection collection;
  // The path keeps the link's name and is not resolved to "real".
  EXPECT_EQ(collection.Pictures({dir / "link"}),
            std::vector<std::string>{(dir.Path() / "link" / "p.jpg").string()});
}

TEST(PictureFolderLinks, AnUnreadableSubfolderIsLeftOutAndTheRestListed) {
  // Root can read a folder whatever its permissions, so the listing has to run as a user they
  // apply to.
  if (!IsRoot()) GTEST_SKIP() << "needs root to run the listing as another user";
  TempFolder dir;
  rendertest::WriteBytes(dir, "top/a.jpg", "x");
  rendertest::WriteBytes(dir, "top/locked/b.jpg", "x");
  rendertest::WriteBytes(dir, "top/z.jpg", "x");
  // The folders above are opened to everyone, so that "locked" is the only one to stop the other
  // user.
  fs::permissions(dir.Path(), fs::perms::all);
  fs::permissions(dir.Path() / "top", fs::perms::all);
  fs::permissions(dir.Path() / "top" / "locked", fs::perms::none);
  const std::string top = dir / "top";
  const int listed = RunAsNobody([&] { return static_cast<int>(ListPictureFolder(top).size()); });
  // "z.jpg" sorts after "locked", so a count of 2 shows the walk went on past the folder it
  // couldn't read.
  EXPECT_EQ(listed, 2);
  // The unreadable folder asked for directly gives an empty list as well, not an exception.
  const int unreadable =
      RunAsNobody([&] { return static_cast<int>(ListPictureFolder(top + "/locked").size()); });
  EXPECT_EQ(unreadable, 0);
}

}  // namespace
}  // namespace vesmar
