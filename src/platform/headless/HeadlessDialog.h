// The configuration dialog without a display, as vesmar-render --dialog makes
// it: a DialogRun on a HeadlessHost over a HeadlessDialogView, created and
// shown once. Its client area is what the core draws (the artwork, the
// labels in their colours, the frame); there are no native widgets.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/pixels/Bitmap.h"
#include "host/ConfigDialogView.h"
#include "host/ProfileStore.h"
#include "platform/headless/HeadlessRun.h"

namespace vesmar {

// A dialog window without widgets: it keeps its caption and client size,
// drops what the form mirrors to the widgets it does not have, cancels the
// picture dialog, opens no address and has no saver window to show.
class HeadlessDialogView : public ConfigDialogView {
 public:
  void SetCaption(const std::string& caption) override { caption_ = caption; }
  void SetClientSize(int width, int height) override { clientSize_ = Size{width, height}; }
  const std::string& Caption() const { return caption_; }
  Size ClientSize() const { return clientSize_; }

  void SetBounds(DialogControl, const Rect&) override {}
  void SetVisible(DialogControl, bool) override {}
  void SetEnabled(DialogControl, bool) override {}
  void SetScrollRange(DialogControl, int, int, int, int) override {}
  void SetScrollPosition(DialogControl, int) override {}
  void SetChecked(DialogControl, bool) override {}
  void SetListItems(const std::vector<std::string>&) override {}
  void SetListSelection(int) override {}
  void SetPreview(const Bitmap&) override {}
  std::optional<std::vector<std::string>> RunOpenPictureDialog(const std::string&) override {
    return std::nullopt;
  }
  void OpenUrl(const std::string&) override {}
  void ShowSaverWindow() override {}
  void EndApplication() override {}
  void Present(const Bitmap&, std::span<const Rect>) override {}

 private:
  std::string caption_;
  Size clientSize_;
};

// The dialog's client area right after it is shown, for the options' seed
// and overrides over the settings in `settings` (read, never written).
Bitmap RenderDialog(const RenderOptions& options, ProfileStore& settings);

}  // namespace vesmar
