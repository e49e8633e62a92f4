// Fakes of the platform interface for the core's form and start-up tests:
// they keep what the core tells them and answer what a test scripts.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "EmbeddedPictures.h"
#include "core/base/Errors.h"
#include "core/settings/MemoryProfileStore.h"
#include "host/RunHost.h"

namespace vesmar::testing {

// Every letter 10 px wide, cells 20 px high, fully covered.
class FixedWidthFonts : public FontEngine {
 public:
  // Counts bytes, not characters: "abc" is 30 px, but a letter of two UTF-8 bytes is 20.
  int TextWidth(const Font&, std::string_view text) override {
    return 10 * static_cast<int>(text.size());
  }
  int CellHeight(const Font&) override { return 20; }
  // Takes its size from the two measuring methods, so a mask always agrees with the layout: "ab"
  // gives 20 by 20 and 400 coverage bytes, empty text a mask of width 0 with no bytes.
  TextMask Render(const Font& font, std::string_view text) override {
    TextMask m;
    m.Width = TextWidth(font, text);
    m.Height = CellHeight(font);
    m.Coverage.assign(static_cast<size_t>(m.Width) * m.Height, 255);
    return m;
  }
};

// openCount is a balance, not a total: successful opens add one and closes take one away, so 0 at
// the end of a test means they were paired.
class FakePasswords : public PasswordService {
 public:
  bool opens = true;
  bool required = true;
  // Starts as a present false, which is a different answer from nullopt; test the value, not just
  // whether there is one.
  std::optional<bool> verdict = false;
  int verifyCalls = 0;
  int openCount = 0;

  bool OpenSetting() override {
    // A refused open leaves the balance alone, so a caller that closes after it drives openCount
    // to -1.
    if (opens) ++openCount;
    return opens;
  }
  bool PasswordRequired() override { return required; }
  std::optional<bool> Verify() override {
    ++verifyCalls;
    return verdict;
  }
  void CloseSetting() override { --openCount; }
};

// Profile and Fonts hand out references to members, so the host must outlive whatever keeps them.
class FakeHost : public Host {
 public:
  explicit FakeHost(int width = 320, int height = 240) : width(width), height(height) {}

  MemoryProfileStore profile;
  FixedWidthFonts fonts;
  int width;
  int height;
  int depth = 24;
  std::vector<std::string> messages;
  std::vector<std::string> errors;
  // Not owned; null until a test points it at its own FakePasswords, which must then live as long
  // as it is used here.
  FakePasswords* passwords = nullptr;
  InstanceOutcome instance = InstanceOutcome::Acquired;
  std::vector<std::string> instanceNames;

  ProfileStore& Profile() override { return profile; }
  FontEngine& Fonts() override { return fonts; }
  std::vector<uint8_t> ReadResource(int id) override {
    auto bytes = EmbeddedPicture(id);
    // An id with no bytes becomes an exception, so the core never gets an empty resource from this
    // host.
    if (bytes.empty()) throw Error("no resource " + std::to_string(id));
    return {bytes.begin(), bytes.end()};
  }
  int ScreenWidth() override { return width; }
  int ScreenHeight() override { return height; }
  int ColourDepth() override { return depth; }
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  void ReportError(const std::string& message) override { errors.push_back(message); }
  PasswordService* Passwords() override { return passwords; }
  InstanceOutcome AcquireInstance(const std::string& name,
                                  std::unique_ptr<InstanceGuard>& guard) override {
    // Kept whatever the outcome, so refused attempts are listed too. The guard is set only on
    // Acquired; otherwise the caller's pointer stays as it was.
    instanceNames.push_back(name);
    if (instance == InstanceOutcome::Acquired) guard = std::make_unique<InstanceGuard>();
    return instance;
  }
};

// A saver window that keeps what the form sets.
class FakeSaverView : public SaverWindowView {
 public:
  Rect bounds;
  int interval = 0;
  bool timer = false;
  int timerSwitches = 0;
  bool cursorShown = true;
  int cursorChanges = 0;  // calls, each of which must change the cursor
  Point cursor{100, 100};
  std::optional<std::string> saveAnswer;
  int saveDialogs = 0;
  bool hidden = false;
  bool ended = false;
  bool timerDuringDialog = false;
  int presents = 0;
  std::vector<Rect> presented;  // the rectangles of the last present

  void SetBounds(int left, int top, int w, int h) override {
    bounds = Rect{left, top, left + w, top + h};
  }
  void Present(const Bitmap&, std::span<const Rect> changed) override {
    ++presents;
    presented.assign(changed.begin(), changed.end());
  }
  void SetTimerInterval(int ms) override { interval = ms; }
  void SetTimerEnabled(bool on) override {
    // Only real changes count: from the initial off, the calls on, on, off make 2 switches.
    if (on != timer) ++timerSwitches;
    timer = on;
  }
  void SetCursorShown(bool shown) override {
    // The cursor starts as shown, so a first call with true already fails. ADD_FAILURE does not
    // stop the test, and the call is still counted.
    if (shown == cursorShown) ADD_FAILURE() << "the cursor is told what it already is";
    cursorShown = shown;
    ++cursorChanges;
  }
  Point CursorPos() override { return cursor; }
  std::optional<std::string> RunSaveDialog() override {
    ++saveDialogs;
    // Sampled as the dialog opens, since the form may switch the timer again once this returns.
    timerDuringDialog = timer;
    return saveAnswer;
  }
  void Hide() override { hidden = true; }
  void EndApplication() override { ended = true; }
};

}  // namespace vesmar::testing
