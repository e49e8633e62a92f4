#include "core/render/PictureCollection.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <set>
#include <system_error>
#include <utility>

#include "core/codecs/PictureFile.h"

namespace vesmar {

namespace {

namespace fs = std::filesystem;

struct FolderItem {
  std::string name;
  bool folder;
};

// One folder's visible pictures and subfolders, sorted by name. A folder
// that cannot be read, or stops being readable part way, gives what was read.
std::vector<FolderItem> ReadFolder(const fs::path& folder) {
  std::vector<FolderItem> items;
  std::error_code ec;
  for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::string name;
    try {
      name = it->path().filename().string();
    } catch (const std::system_error&) {
      continue;  // a name the system's narrow encoding cannot hold cannot be opened either
    }
    if (name.empty() || name[0] == '.') continue;
    // Both tests follow links; for anything else the type comes with the
    // folder's listing, without a look at the file.
    std::error_code typeError;
    if (it->is_directory(typeError)) {
      items.push_back({std::move(name), true});
    } else if (PictureFileTypeOf(name) != PictureFileType::Other &&
               it->is_regular_file(typeError)) {
      items.push_back({std::move(name), false});
    }
  }
  std::sort(items.begin(), items.end(),
            [](const FolderItem& a, const FolderItem& b) { return a.name < b.name; });
  return items;
}

// A folder being walked: its items and the next one to take.
struct Level {
  fs::path folder;
  std::vector<FolderItem> items;
  size_t next = 0;
};

}  // namespace

std::vector<std::string> ListPictureFolder(const std::string& folder) {
  std::vector<std::string> pictures;
  // The folders met so far, by their real path, so that each is walked once.
  std::set<fs::path> seen;
  const auto enter = [&](const fs::path& path, std::vector<Level>& levels) {
    std::error_code ec;
    const fs::path real = fs::canonical(path, ec);
    if (ec || !seen.insert(real).second) return;
    levels.push_back(Level{path, ReadFolder(path)});
  };
  // An explicit stack rather than recursion: a deep tree cannot exhaust the
  // call stack.
  std::vector<Level> levels;
  enter(fs::path(folder), levels);
  while (!levels.empty()) {
    Level& level = levels.back();
    if (level.next == level.items.size()) {
      levels.pop_back();
      continue;
    }
    const FolderItem& item = level.items[level.next++];
    fs::path path = level.folder / item.name;
    if (item.folder) {
      enter(path, levels);  // may move `level`
    } else {
      pictures.push_back(path.string());
    }
  }
  return pictures;
}

const std::vector<std::string>& PictureCollection::Pictures(
    const std::vector<std::string>& entries) {
  if (listed_ && entries == entries_) return pictures_;
  pictures_.clear();
  for (const std::string& entry : entries) {
    std::error_code ec;
    if (entry.empty() || !fs::is_directory(entry, ec)) {
      pictures_.push_back(entry);
      continue;
    }
    std::vector<std::string> found = ListPictureFolder(entry);
    if (found.empty()) {
      pictures_.emplace_back();  // an entry of no picture
    } else {
      pictures_.insert(pictures_.end(), std::make_move_iterator(found.begin()),
                       std::make_move_iterator(found.end()));
    }
  }
  entries_ = entries;
  listed_ = true;
  return pictures_;
}

}  // namespace vesmar
