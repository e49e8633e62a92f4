#include "core/render/PictureChange.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "core/render/PictureSource.h"
#include "core/render/Program.h"

namespace vesmar {

namespace {

// The change is spread over at most this many ticks: enough to keep each
// short, few enough that a repaint seldom finds much left to do.
constexpr int kChangeTicks = 32;

// Decoding a pixel costs about this many times writing a pixel of grout.
constexpr int64_t kDecodeCost = 16;

int RowsFor(int64_t units, int64_t perRow) {
  if (perRow <= 0) return std::numeric_limits<int>::max();
  return static_cast<int>(
      std::min<int64_t>((units + perRow - 1) / perRow, std::numeric_limits<int>::max()));
}

}  // namespace

bool PictureLoad::Step(FramedPicture& source, int rows) {
  if (!taken_) {
    picture_ = source.TakePicture();
    taken_ = true;
  }
  bool done = false;
  try {
    done = decoder_->Step(picture_, rows);
  } catch (...) {
    source = FramePicture(std::move(picture_), aspect_);
    throw;
  }
  if (done) source = FramePicture(std::move(picture_), aspect_);
  return done;
}

void ReportShortfall(Program& program, const PictureLoad& load) {
  if (!program.OnPictureShortfall) return;
  if (const std::string shortfall = load.Shortfall(); !shortfall.empty()) {
    program.OnPictureShortfall(shortfall);
  }
}

void BeginPictureChange(Program& program) {
  if (const std::exception_ptr error = FinishPictureChange(program)) {
    std::rethrow_exception(error);
  }
  WorkArea& w = program.Work;
  PictureChange& change = program.Change;
  const uint32_t start = program.Random.State();
  program.Random.Seed(GroutDrawsEnd(w.WorkCanvas.Width(), w.WorkCanvas.Height(), w.Margin, start));
  change.grout.emplace(w.WorkCanvas, w.Margin, start);
  program.LoadSettings();
  if (std::unique_ptr<PictureDecoder> decoder = StartNextPicture(program)) {
    change.load.emplace(std::move(decoder), FrameAspect(program));
  }
}

namespace {

void GrowRows(PictureChange& change, int rows) {
  if (change.grout && change.grout->Grow(rows)) change.grout.reset();
}

void DecodeRows(Program& program, int rows) {
  PictureChange& change = program.Change;
  if (!change.load) return;
  bool done = true;
  try {
    done = change.load->Step(program.Work.SourcePicture, rows);
  } catch (...) {
    change.load.reset();
    throw;
  }
  if (!done) return;
  ReportShortfall(program, *change.load);
  change.load.reset();
}

}  // namespace

void StepPictureChange(Program& program, int ticksLeft) {
  PictureChange& change = program.Change;
  if (!change.Pending()) return;
  const int64_t groutRow = program.Work.WorkCanvas.Width();
  const int64_t pictureRow = change.load ? kDecodeCost * change.load->Width() : 0;
  const int64_t groutLeft = change.grout ? change.grout->RowsLeft() * groutRow : 0;
  const int64_t pictureLeft = change.load ? change.load->RowsLeft() * pictureRow : 0;
  const int64_t ticks = std::clamp(ticksLeft, 1, kChangeTicks);
  int64_t share = (groutLeft + pictureLeft + ticks - 1) / ticks;

  if (change.grout) {
    const int rows = RowsFor(std::min(share, groutLeft), groutRow);
    GrowRows(change, rows);
    share -= std::min(share, static_cast<int64_t>(rows) * groutRow);
  }
  if (share > 0 && !change.grout) DecodeRows(program, RowsFor(share, pictureRow));
}

std::exception_ptr FinishPictureChange(Program& program) {
  PictureChange& change = program.Change;
  GrowRows(change, std::numeric_limits<int>::max());
  try {
    DecodeRows(program, std::numeric_limits<int>::max());
  } catch (...) {
    return std::current_exception();
  }
  return nullptr;
}

}  // namespace vesmar
