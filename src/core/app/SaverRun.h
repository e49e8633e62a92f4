// One run of the saver window, driven by whatever hosts it: the full-screen
// window of saver mode, a screen locker's window, the headless renderer (and
// the test run of the configuration dialog). A host creates its window, hands
// it to a SaverRun and calls the entry points below as its own events come;
// it never calls the form's handlers itself.
//
// Flow: Start shows the form (FormShow); Paint repaints it (the first
// paint starts the timer); Tick is one timer tick; Input is one event of the
// window; Reshape follows a window that changed size; ResetStartCursorPos
// follows a dialog over another of the saver's windows; Stop closes the form.
// Every entry reports an error that escapes the form through the host (as
// the platform's application object would) and carries on; after every
// entry what the form drew is handed to the window's Present.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "core/forms/Tmainscreen.h"
#include "core/render/Program.h"
#include "host/Input.h"
#include "host/RunHost.h"

namespace vesmar {

class SaverRun {
 public:
  // A saver of its own: Start first makes the program's shared objects
  // (seeding the generator with `seed`, or from the clock) and loads the
  // settings, as start-up does for every mode.
  SaverRun(Host& host, SaverWindowView& window, std::optional<uint32_t> seed = std::nullopt);
  // The saver of a program that start-up has already prepared; `isMainForm`:
  // its closing ends the saver (told to `window`), else it hides the window
  // (a test run).
  SaverRun(Program& program, SaverWindowView& window, bool isMainForm = true);
  // The same, as one of the runs of a saver that `application` ends (one on
  // each monitor).
  SaverRun(Program& program, SaverWindowView& window, ApplicationEnd& application);
  SaverRun(const SaverRun&) = delete;
  SaverRun& operator=(const SaverRun&) = delete;

  // Shows the window. `window`: the window is not the screen but has this
  // size (a screen locker's window), which stands for the screen. A first
  // picture that cannot be read is reported once the window covers the
  // screen, and the window still shows. A saver of its own throws what
  // preparing its program throws: there is no window to show then.
  void Start(std::optional<Size> window = std::nullopt);
  void Paint();
  // One timer tick; true when it was a picture-change tick: the one that
  // finishes a picture, or one of the pause after it, during which the next
  // picture is prepared.
  bool Tick();
  void Input(const InputEvent& event);
  // The window now has this size, which stands for the screen from now on.
  void Reshape(int width, int height);
  // A modal dialog over another window of the same saver has closed: the
  // mouse-movement test starts again from where the pointer is now.
  void ResetStartCursorPos();
  // The host ends the run (its window went away, it was asked to stop).
  void Stop();
  // Decodes what is left of the next picture in the pause, if anything, and
  // raises its error: for a host that reads the program's state before the
  // pause is over (the headless renderer at the end of its run). The screen
  // keeps the finished picture; the grout comes at the pause's end.
  void FinishPictureDecoding();

  // True once the saver has ended, by this run's form or another's: nothing
  // more runs.
  bool Ended() const { return form_.ApplicationEnded(); }

  Program& GetProgram() { return program_; }
  const Program& GetProgram() const { return program_; }
  Tmainscreen& Form() { return form_; }
  const Bitmap& Screen() const { return form_.Surface().Pixels(); }

 private:
  template <class Handler>
  void Run(Handler&& handler);
  bool Pausing() const { return program_.Pattern.PauseCount > 0; }

  std::unique_ptr<Program> ownProgram_;
  std::unique_ptr<ApplicationEnd> ownApplication_;
  Program& program_;
  std::optional<uint32_t> seed_;
  SaverWindowView& window_;
  Tmainscreen form_;
};

}  // namespace vesmar
