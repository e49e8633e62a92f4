// A configuration dialog window that keeps what the form mirrors to it and
// answers the picture dialog from a script; over any view interface that
// extends ConfigDialogView.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/ConfigDialogView.h"

namespace vesmar::testing {

// Setters copy what they are given into public fields for a test to read, mostly the latest value,
// while the counters and the URL and folder lists grow for the life of the object. Control runs
// the other way in two places: the picture dialog takes its answers from a queue filled
// beforehand, and showing the saver calls back into the test.
template <class View = ConfigDialogView>
class FakeDialogViewOf : public View {
 public:
  struct Range {
    int min = 0, max = 0, smallChange = 0, largeChange = 0;
  };

  std::string caption;
  Size clientSize;
  // A control has an entry here only after the form has set it; reading with operator[] adds a
  // default one, so use find or at to tell "never set" from a zero value.
  std::map<DialogControl, Rect> bounds;
  std::map<DialogControl, bool> visible;
  std::map<DialogControl, bool> enabled;
  std::map<DialogControl, Range> ranges;
  std::map<DialogControl, int> positions;
  std::map<DialogControl, bool> checked;
  std::vector<std::string> items;
  int selection = -1;
  std::optional<Bitmap> preview;
  int previews = 0;
  // The picture dialog's answers, one per run (none left: cancelled), and
  // the folders it was opened in.
  std::deque<std::optional<std::vector<std::string>>> pictureAnswers;
  std::vector<std::string> pictureFolders;
  std::vector<std::string> urls;
  int saverShows = 0;
  std::function<void()> onShowSaver;
  bool ended = false;
  int presents = 0;
  std::vector<Rect> presented;  // the rectangles of the last present

  void SetCaption(const std::string& text) override { caption = text; }
  void SetClientSize(int width, int height) override { clientSize = Size{width, height}; }
  void SetBounds(DialogControl c, const Rect& r) override { bounds[c] = r; }
  void SetVisible(DialogControl c, bool on) override { visible[c] = on; }
  void SetEnabled(DialogControl c, bool on) override { enabled[c] = on; }
  void SetScrollRange(DialogControl c, int min, int max, int smallChange,
                      int largeChange) override {
    ranges[c] = Range{min, max, smallChange, largeChange};
  }
  void SetScrollPosition(DialogControl c, int position) override { positions[c] = position; }
  void SetChecked(DialogControl c, bool on) override { checked[c] = on; }
  // New items drop the selection, so a form that fills the list after selecting ends at -1.
  void SetListItems(const std::vector<std::string>& list) override {
    items = list;
    selection = -1;
  }
  void SetListSelection(int index) override { selection = index; }
  void SetPreview(const Bitmap& picture) override {
    preview = picture;
    ++previews;
  }
  std::optional<std::vector<std::string>> RunOpenPictureDialog(
      const std::string& initialFolder) override {
    // Noted before the queue is looked at, so cancelled runs count too: one queued answer and
    // three runs leave three folders.
    pictureFolders.push_back(initialFolder);
    if (pictureAnswers.empty()) return std::nullopt;
    auto answer = pictureAnswers.front();
    pictureAnswers.pop_front();
    return answer;
  }
  void OpenUrl(const std::string& url) override { urls.push_back(url); }
  void ShowSaverWindow() override {
    // Counted first, so the callback already sees its own show.
    ++saverShows;
    if (onShowSaver) onShowSaver();
  }
  void EndApplication() override { ended = true; }
  void Present(const Bitmap&, std::span<const Rect> changed) override {
    ++presents;
    presented.assign(changed.begin(), changed.end());
  }
};

using FakeDialogView = FakeDialogViewOf<>;

}  // namespace vesmar::testing
