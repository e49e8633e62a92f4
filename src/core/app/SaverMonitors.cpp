#include "core/app/SaverMonitors.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <utility>

#include "core/app/Startup.h"
#include "core/base/Random.h"
#include "host/Dispatch.h"

namespace vesmar {

SaverMonitors::SaverMonitors(Program& program, MonitorWindow& first, MonitorWindows& windows,
                             bool isMainForm)
    : program_(program),
      windows_(windows),
      application_(isMainForm ? std::make_unique<ApplicationEnd>(first) : nullptr),
      first_{Rect{}, first,
             application_ ? SaverRun(program, first, *application_)
                          : SaverRun(program, first, /*isMainForm=*/false)} {}

SaverRun& SaverMonitors::RunAt(std::size_t index) {
  if (index >= Count()) throw std::out_of_range("no saver on that monitor");
  return index == 0 ? first_.run : *others_[index - 1].run;
}

void SaverMonitors::RetireOthers() {
  std::move(others_.begin(), others_.end(), std::back_inserter(retired_));
  others_.clear();
}

void SaverMonitors::Show(std::span<const Rect> monitors) {
  // A fresh saver (another test run): the windows of the last one go.
  RetireOthers();
  shown_ = true;
  first_.area = monitors.empty() ? Rect{} : monitors.front();
  first_.window.Show(first_.run, first_.area);
  Follow(monitors);
}

void SaverMonitors::Follow(std::span<const Rect> monitors) {
  if (!shown_ || Ended() || monitors.empty()) return;
  if (first_.area != monitors.front()) {
    first_.area = monitors.front();
    first_.window.Cover(first_.area);
  }
  const std::span<const Rect> rest = monitors.subspan(1);
  // A monitor that kept its place keeps its window; the others' windows
  // move to the monitors that are new or changed, in order; what is left
  // over opens or goes.
  std::vector<std::optional<Screen>> placed(rest.size());
  std::vector<Screen> unplaced;
  for (Screen& s : others_) {
    std::size_t i = 0;
    while (i < rest.size() && (placed[i] || rest[i] != s.area)) ++i;
    if (i < rest.size()) {
      placed[i] = std::move(s);
    } else {
      unplaced.push_back(std::move(s));
    }
  }
  others_.clear();
  auto moving = unplaced.begin();
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (placed[i]) {
      others_.push_back(std::move(*placed[i]));
    } else if (moving != unplaced.end()) {
      moving->area = rest[i];
      moving->window->Cover(rest[i]);
      others_.push_back(std::move(*moving++));
    } else {
      Open(rest[i], others_);
    }
  }
  std::move(moving, unplaced.end(), std::back_inserter(retired_));
}

uint32_t SaverMonitors::NextSeed() {
  RandomGenerator clock;
  clock.Randomize();
  // Apart from the first run's seed, also within the same millisecond.
  return clock.State() + ++seeds_ * 0x9E3779B9u;
}

void SaverMonitors::Open(const Rect& area, std::vector<Screen>& into) {
  Screen s;
  s.area = area;
  s.program = std::make_unique<Program>(program_.host);
  s.program->Mode = program_.Mode;
  bool started = false;
  // A program that cannot start leaves its monitor uncovered, as it would
  // leave the screen; the error is the host's to show.
  Dispatch(program_.host, [&] {
    StartProgram(*s.program, NextSeed());
    started = true;
  });
  if (!started) return;
  s.window = windows_.Open(area);
  s.run = application_ ? std::make_unique<SaverRun>(*s.program, *s.window, *application_)
                       : std::make_unique<SaverRun>(*s.program, *s.window, /*isMainForm=*/false);
  into.push_back(std::move(s));
  into.back().window->Show(*into.back().run, area);
}

void SaverMonitors::Input(const InputEvent& event, Point pointer) {
  if (!shown_ || closing_ || Ended()) return;
  SaverRun* target = &first_.run;
  if (!Contains(first_.area, pointer)) {
    for (Screen& s : others_) {
      if (Contains(s.area, pointer)) {
        target = s.run.get();
        break;
      }
    }
  }
  target->Input(event);
}

void SaverMonitors::RunClosed(const SaverRun& closed) {
  if (closing_ || !shown_) return;
  closing_ = true;
  if (&closed != &first_.run) first_.run.Stop();
  for (Screen& s : others_) {
    if (s.run.get() != &closed) s.run->Stop();
  }
  closing_ = false;
  shown_ = false;
  RetireOthers();
}

}  // namespace vesmar
