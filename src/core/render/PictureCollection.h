// The pictures the user's list stands for. An entry that names an existing
// folder stands for the picture files in it and in its subfolders; any other
// entry stands for itself. The saver walks the result, the effective list,
// with PictureIndex; Settings.images keeps the entries as the user wrote
// them.
//
// A folder's pictures, in the order they come:
// - The files whose extension names a picture type (.bmp, .jpg, .jpeg,
//   .png in any letter case), in tree order: the names in each folder
//   sorted by their bytes (so "B.jpg" before "a.jpg" and "10.jpg" before
//   "9.jpg"), each subfolder's pictures in its name's place. For a/1.jpg,
//   a/b/2.jpg, a/c.jpg and b.jpg that is the order written.
// - Names beginning with "." (hidden files and folders, and the "._" files
//   other systems leave beside pictures) are left out.
// - Links are followed, to files and to folders; a folder reached a second
//   time (through a link, or a link back up the tree) is left out, so a loop
//   of links ends.
// - A folder or subfolder that cannot be read is left out; a folder without
//   pictures stands for one empty entry, which leaves the picture unchanged
//   as an entry of no picture type does.
//
// Listing: the settings are read again at every picture change, so the
// effective list is kept while the entries stay the same, and each folder is
// listed only when the entries change or the collection is told to forget
// (the saver does at each reset of the work canvas). A picture added to a
// folder meanwhile comes with the next listing; one removed meanwhile shows
// as a missing file, as a missing file entry does.
#pragma once

#include <string>
#include <vector>

namespace vesmar {

// The picture files a folder stands for, as full paths (the folder as
// written, joined with each relative path), in the order above. Empty when
// it has none or cannot be read.
std::vector<std::string> ListPictureFolder(const std::string& folder);

class PictureCollection {
 public:
  // The effective list for `entries`: listed afresh when they differ from
  // the entries of the last call or after Forget, else the same list again.
  const std::vector<std::string>& Pictures(const std::vector<std::string>& entries);
  // The next call of Pictures lists every folder again.
  void Forget() { listed_ = false; }

 private:
  bool listed_ = false;
  std::vector<std::string> entries_;
  std::vector<std::string> pictures_;
};

}  // namespace vesmar
