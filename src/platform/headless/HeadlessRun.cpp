/*
 * Drives a saver run tick by tick without a display and emits its screen as numbered frames. The
 * constructor applies the overrides and hooks the engine's reports; Start prepares the folder,
 * starts the saver and paints once; each Tick then advances the saver, counts, and emits a frame
 * when one is due. Done decides from the tick limit, the finished picture and the view's timer
 * when to stop.
 */
#include "platform/headless/HeadlessRun.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "core/base/Errors.h"
#include "core/base/Files.h"
#include "core/base/SystemFiles.h"
#include "core/png/Png.h"
#include "core/render/PatternEngine.h"

namespace vesmar {

void MakeFramesFolder(const std::string& folder) {
  // Before anything is made: a planted link on the way would have the
  // folders made, and the frames written, wherever it leads.
  if (std::optional<std::string> unsafe = UnsafeFolder(folder)) {
    throw WriteError("Unable to write frames into the folder " + folder + ": " + *unsafe);
  }
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  std::error_code ignored;
  // Checked separately, so that a path which exists as something other than a directory is
  // reported even if creation gave no error.
  if (!error && !std::filesystem::is_directory(folder, ignored)) {
    error = std::make_error_code(std::errc::not_a_directory);
  }
  if (error) throw WriteError("Unable to create the folder " + folder + ": " + error.message());
}

std::string FramePath(const std::string& folder, int64_t number) {
  char name[32];
  // Five digits are a minimum: 7 gives frame-00007.png and 123456 gives frame-123456.png. Even the
  // longest 64-bit number fits the 32 bytes.
  std::snprintf(name, sizeof name, "frame-%05lld.png", static_cast<long long>(number));
  return (std::filesystem::path(folder) / name).string();
}

bool IsFrameName(std::string_view name) {
  constexpr std::string_view prefix = "frame-", suffix = ".png";
  // The <= demands at least one digit, because all_of below would accept an empty range:
  // frame-.png is 10 characters, just prefix plus suffix, and is refused.
  if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) ||
      !name.ends_with(suffix)) {
    return false;
  }
  const std::string_view digits =
      name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  return std::all_of(digits.begin(), digits.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

HeadlessRun::HeadlessRun(RenderOptions options, std::unique_ptr<ProfileStore> settings)
    : options_(std::move(options)),
      settings_(std::move(settings)),
      overrides_(*settings_),
      host_(options_.screenWidth, options_.screenHeight, overrides_),
      saver_(host_, view_, options_.seed) {
  // Tick takes the tick count modulo this value, so zero must not get through.
  if (options_.every < 1) throw Error("Frames are written every 1 or more ticks.");
  overrides_.Apply(options_);
  // Both callbacks hold this, which is why the run can be neither copied nor assigned.
  GetProgram().OnPictureFinished = [this] { pictureFinished_ = true; };
  GetProgram().OnPictureShortfall = [this](const std::string& shortfall) {
    shortfalls_.push_back(shortfall);
  };
}

HeadlessRun::~HeadlessRun() = default;

void HeadlessRun::Start() {
  if (started_) return;
  started_ = true;
  try {
    if (!options_.framesDir.empty()) {
      MakeFramesFolder(options_.framesDir);
      // The frames are this run's to write: a temporary of one is what a
      // killed run left.
      RemoveStaleTemporaries(options_.framesDir, [](std::string_view stem) {
        // Matches a frame name behind a leading dot, such as .frame-00001.png.
        return stem.starts_with('.') && IsFrameName(stem.substr(1));
      });
    }
    saver_.Start();
  } catch (...) {
    // Marks the run as done, so a later Tick returns false instead of ticking a saver that never
    // started.
    failed_ = true;
    throw;
  }
  saver_.Paint();
}

bool HeadlessRun::Done() const {
  // Before Start this gives false; after a failed start, true.
  if (!started_ || failed_) return started_;
  if (options_.ticks) return ticks_ >= *options_.ticks || !view_.TimerEnabled();
  return pictureFinished_ || !view_.TimerEnabled();
}

bool HeadlessRun::Tick() {
  if (!started_) Start();
  if (Done()) return false;
  saver_.Tick();
  ++ticks_;
  // The run's results (its errors, what its picture lacks) are those of a
  // change done whole: what the pause has left to decode is decoded now.
  if (Done()) saver_.FinishPictureDecoding();
  // With every 10 and a limit of 25, frames fall on ticks 10 and 20 and the last tick writes none.
  // Decoding is finished first, so a frame on the last tick is taken after it.
  if (ticks_ % options_.every == 0) EmitFrame();
  return !Done();
}

void HeadlessRun::RunToEnd(const std::function<void(const HeadlessRun&)>& afterTick) {
  Start();
  while (!Done()) {
    Tick();
    if (afterTick) afterTick(*this);
  }
}

void HeadlessRun::EmitFrame() {
  if (options_.framesDir.empty() && !options_.onFrame) return;
  // Frames are numbered from 1 in sequence, not by tick, and file and callback get the same
  // number.
  ++frames_;
  if (!options_.framesDir.empty()) SavePngFile(Screen(), FramePath(options_.framesDir, frames_));
  if (options_.onFrame) options_.onFrame(frames_, Screen());
}

void HeadlessRun::WriteScreen(const std::string& path) const { SavePngFile(Screen(), path); }

double HeadlessRun::Progress() const {
  if (options_.ticks) {
    // A limit of 0 counts as complete, which avoids dividing by zero; 30 of 120 ticks gives 0.25.
    return *options_.ticks == 0 ? 1.0
                                : std::min(1.0, static_cast<double>(ticks_) / *options_.ticks);
  }
  if (pictureFinished_) return 1.0;
  return PictureProgress(GetProgram());
}

}  // namespace vesmar
