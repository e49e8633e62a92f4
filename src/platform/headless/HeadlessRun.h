// One saver run without a display, as vesmar-render makes it and as tests
// drive it in-process: a SaverRun on a HeadlessHost over a HeadlessSaverView,
// started and painted once, then timer ticks simulated one after another
// without sleeping. The screen is the run's window surface.
//
// Flow: Start() starts the saver run and gives it its first paint, which
// enables the timer. Each Tick() is one tick of the run and writes a frame
// when one is due. A picture that cannot be shown, the first as any later
// one, is reported (Errors) and the run goes on. The
// run is done after the given number of ticks, or, without one, at the tick
// in which the engine reports the first picture finished; also when the
// timer goes off.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/SaverRun.h"
#include "core/forms/Tmainscreen.h"
#include "core/pixels/Bitmap.h"
#include "core/render/Program.h"
#include "core/settings/SettingsOverrides.h"
#include "host/ProfileStore.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/headless/HeadlessSaverView.h"

namespace vesmar {

// The settings it overrides (which hold for the whole run, see
// SettingsOverrides), and the run's own options.
struct RenderOptions : OverriddenSettings {
  int screenWidth = 1024;
  int screenHeight = 768;
  // The generator's state; none: from the clock.
  std::optional<uint32_t> seed;
  // Stop after this many ticks (0: the first paint only); none: at the tick
  // that finishes the first picture.
  std::optional<int64_t> ticks;
  // Every `every` ticks the screen is a frame: written as
  // framesDir/frame-00001.png, ... when framesDir is set (the folder is made
  // when missing) and handed to onFrame when that is set.
  std::string framesDir;
  int64_t every = 1;
  std::function<void(int64_t number, const Bitmap& screen)> onFrame;
};

// Makes the frames folder and the folders above it where they are missing.
// Throws WriteError "Unable to create the folder <folder>: <reason>", or
// "Unable to write frames into the folder <folder>: <reason>" when someone
// else could redirect it (see UnsafeFolder).
void MakeFramesFolder(const std::string& folder);

// The name of frame `number` in `folder`: folder/frame-00001.png.
std::string FramePath(const std::string& folder, int64_t number);

// Whether `name` is one that frames are written under: "frame-", digits,
// ".png".
bool IsFrameName(std::string_view name);

class HeadlessRun {
 public:
  // `settings` is the settings file the run reads (never writes).
  HeadlessRun(RenderOptions options, std::unique_ptr<ProfileStore> settings);
  ~HeadlessRun();
  HeadlessRun(const HeadlessRun&) = delete;
  HeadlessRun& operator=(const HeadlessRun&) = delete;

  // Shows and paints the saver window. An error of the first picture is
  // reported and the run goes on; what fails before the window is shown
  // (the frames folder cannot be made, the settings cannot be read) is
  // thrown, and the run is then done.
  void Start();
  // One timer tick, unless the run is done (starting it first if Start was
  // not called). Throws WriteError when a frame cannot be written. Returns
  // false once the run is done.
  bool Tick();
  // Start, then tick until done; `afterTick` is called after every tick.
  void RunToEnd(const std::function<void(const HeadlessRun&)>& afterTick = {});
  bool Done() const;

  const Bitmap& Screen() const { return saver_.Screen(); }
  // Writes the screen as a PNG file. Throws WriteError.
  void WriteScreen(const std::string& path) const;

  int64_t Ticks() const { return ticks_; }
  int64_t FramesWritten() const { return frames_; }
  // True once the engine has reported the first picture finished.
  bool PictureFinished() const { return pictureFinished_; }
  // A rough share of the run done, 0..1, for a progress bar: the share of
  // the ticks asked for, or how far the pattern has come toward the finish.
  double Progress() const;
  // The errors reported during the run (by Dispatch of a tick).
  const std::vector<std::string>& Errors() const { return host_.Errors(); }
  // What the pictures shown so far lack although they decoded (a file that
  // ends early), which a saver passes over without a word.
  const std::vector<std::string>& Shortfalls() const { return shortfalls_; }

  Program& GetProgram() { return saver_.GetProgram(); }
  const Program& GetProgram() const { return saver_.GetProgram(); }
  HeadlessHost& GetHost() { return host_; }
  HeadlessSaverView& View() { return view_; }
  SaverRun& Saver() { return saver_; }
  Tmainscreen& Form() { return saver_.Form(); }
  // The settings file as given, under the overrides.
  ProfileStore& BaseSettings() { return *settings_; }
  SettingsOverrides& Overrides() { return overrides_; }

 private:
  void EmitFrame();

  RenderOptions options_;
  std::unique_ptr<ProfileStore> settings_;
  SettingsOverrides overrides_;
  HeadlessHost host_;
  HeadlessSaverView view_;
  SaverRun saver_;
  bool started_ = false;
  bool failed_ = false;
  bool pictureFinished_ = false;
  int64_t ticks_ = 0;
  int64_t frames_ = 0;
  std::vector<std::string> shortfalls_;
};

}  // namespace vesmar
