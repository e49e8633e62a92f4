/*
 * Puts every form handler through the same three steps in Run: nothing once the saver has ended,
 * the handler under Dispatch, then the form's surface to the window. Start stands outside Run and
 * comes first, since it alone prepares a program that the run owns.
 */
#include "core/app/SaverRun.h"

#include <exception>
#include <utility>

#include "core/app/Startup.h"
#include "core/render/PictureChange.h"
#include "host/Dispatch.h"

namespace vesmar {

// The members' declaration order matters: program_ binds to *ownProgram_, and form_ takes both
// program_ and ownApplication_, so it is built last.
SaverRun::SaverRun(Host& host, SaverWindowView& window, std::optional<uint32_t> seed)
    : ownProgram_(std::make_unique<Program>(host)),
      ownApplication_(std::make_unique<ApplicationEnd>(window)),
      program_(*ownProgram_),
      seed_(seed),
      window_(window),
      form_(program_, window, ownApplication_.get()) {
  program_.Mode = rmSaver;
}

SaverRun::SaverRun(Program& program, SaverWindowView& window, bool isMainForm)
    : ownApplication_(isMainForm ? std::make_unique<ApplicationEnd>(window) : nullptr),
      program_(program),
      window_(window),
      form_(program, window, ownApplication_.get()) {}

SaverRun::SaverRun(Program& program, SaverWindowView& window, ApplicationEnd& application)
    : program_(program), window_(window), form_(program, window, &application) {}

template <class Handler>
void SaverRun::Run(Handler&& handler) {
  // Checked only beforehand: a handler that itself ends the saver still has its last drawing
  // presented.
  if (Ended()) return;
  Dispatch(program_.host, std::forward<Handler>(handler));
  form_.Surface().PresentTo(window_);
}

void SaverRun::Start(std::optional<Size> window) {
  if (ownProgram_) StartProgram(program_, seed_);
  program_.WindowScreen = window;
  // The window covers the screen before its first picture's error is shown.
  std::exception_ptr error;
  try {
    form_.Show();
  } catch (...) {
    error = std::current_exception();
  }
  form_.Surface().PresentTo(window_);
  // Rethrown inside Dispatch, so the host gets it like an error of any other handler.
  if (error) Dispatch(program_.host, [&] { std::rethrow_exception(error); });
}

void SaverRun::Paint() {
  Run([this] { form_.FormPaint(); });
}

bool SaverRun::Tick() {
  if (Ended()) return false;
  // Read before the handler runs, because the tick may end the pause: a PauseCount going from 1 to
  // 0 still returns true, as does one going from 0 to 5.
  const bool pausing = Pausing();
  Run([this] { form_.Timer1Timer(); });
  return pausing || (!Ended() && Pausing());
}

void SaverRun::Input(const InputEvent& event) {
  Run([this, &event] { form_.Input(event); });
}

void SaverRun::Reshape(int width, int height) {
  program_.WindowScreen = Size{width, height};
  Run([this] { form_.Reshape(); });
}

void SaverRun::ResetStartCursorPos() {
  Run([this] { form_.ResetStartCursorPos(); });
}

void SaverRun::Stop() {
  Run([this] { form_.Close(); });
}

void SaverRun::FinishPictureDecoding() {
  Run([this] {
    // The qualification is needed: the plain name would find this member, which takes no argument.
    // The function returns its error, which is thrown here for Dispatch to catch.
    if (const std::exception_ptr error = vesmar::FinishPictureDecoding(program_)) {
      std::rethrow_exception(error);
    }
  });
}

}  // namespace vesmar
