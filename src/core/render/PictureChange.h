// The change to the next picture, spread over the pause that follows every
// finished picture, so that no timer tick stalls on a large photo.
//
// Flow: the finish (BeginPictureChange) takes everything that draws from
// the generator or can be refused at once, in the order the one-tick change
// took it: the grout's draws, the settings, the choice of the next picture
// and its header. What is left is writing: the picture's rows, of which each
// pause tick decodes a share (StepPictureChange), and the grout's rows.
// The grout waits for whatever needs the new canvas or picture before the
// pause is over (a repaint, the end of the pause, a reset, closing the
// window), which finishes the change at once (FinishPictureChange): until
// then the work canvas still holds the finished picture that the window
// shows, so the window needs no pixels of its own (growing it costs about a
// millisecond at 3840 x 2160). Nothing samples the picture or shows the work
// canvas during the pause, so the pixels are those of the one-tick change.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "core/codecs/PictureDecoder.h"
#include "core/pixels/Geometry.h"
#include "core/render/FramedPicture.h"
#include "core/render/Grout.h"

namespace vesmar {

class Program;

// A picture decoded into the memory of the one it replaces. The old picture
// stays in its frame until the decoder writes its first row.
class PictureLoad {
 public:
  // The picture will be framed in the proportions of `aspect`.
  PictureLoad(std::unique_ptr<PictureDecoder> decoder, Size aspect)
      : decoder_(std::move(decoder)), aspect_(aspect) {}

  // Decodes about `rows` more rows. Once the picture is complete (true), or
  // when the decoder throws, `source` holds what it made, framed.
  bool Step(FramedPicture& source, int rows);
  int64_t RowsLeft() const { return decoder_->RowsLeft(); }
  int Width() const { return decoder_->Size().Width; }
  std::string Shortfall() const { return decoder_->Shortfall(); }

 private:
  std::unique_ptr<PictureDecoder> decoder_;
  Size aspect_;
  Bitmap picture_;
  bool taken_ = false;
};

// Tells program.OnPictureShortfall what the completed load's picture lacks,
// if anything.
void ReportShortfall(Program& program, const PictureLoad& load);

// The work still to do, owned by the program.
struct PictureChange {
  std::optional<GroutGrower> grout;
  std::optional<PictureLoad> load;
  bool Pending() const { return grout.has_value() || load.has_value(); }
};

// The finish of a picture after the pause has begun: the grout's draws, the
// settings reloaded, the next picture chosen and opened. Throws what
// LoadSettings or opening the picture throws, as the one-tick change did.
void BeginPictureChange(Program& program);

// A pause tick's share of the decoding, `ticksLeft` ticks (this one
// included) being left before the tick that ends the pause. Throws the
// picture's decode error.
void StepPictureChange(Program& program, int ticksLeft);

// Does all that is left. The picture's error, if any, is returned for the
// caller to raise once its own work is done, so that a decode error never
// keeps the fresh grout from the window.
[[nodiscard]] std::exception_ptr FinishPictureChange(Program& program);

// Decodes all that is left of the picture, as FinishPictureChange does, and
// leaves the grout to the pause's end: the work canvas keeps the finished
// picture that the window shows.
[[nodiscard]] std::exception_ptr FinishPictureDecoding(Program& program);

}  // namespace vesmar
