/*
 * Carries a picture change from its start to its end: the generator draws and the opening of the
 * next picture happen at once, while grout rows and picture rows are written later. The pending
 * work sits in program.Change, where an empty optional means that part is done. Pause ticks
 * advance only the decoding; finishing runs the grout first and then the remaining rows.
 */
#include "core/render/PictureChange.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

#include "core/render/PictureSource.h"
#include "core/render/Program.h"

namespace vesmar {

namespace {

// The change is spread over at most this many ticks: enough to keep each
// short, few enough that a repaint seldom finds much left to do.
constexpr int kChangeTicks = 32;

// An even share of `rows` over `ticks`, rounded up.
int ShareOf(int64_t rows, int64_t ticks) {
  // Rounding up keeps a remainder from outliving the last tick: 100 rows over 32 ticks give 131 /
  // 32 = 4.
  return static_cast<int>(
      std::min<int64_t>((rows + ticks - 1) / ticks, std::numeric_limits<int>::max()));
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
    // The caller drops this load after a throw, so the bitmap must go back to the source first.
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
  // An unfinished change is completed first, as the emplace below would discard its grower.
  if (const std::exception_ptr error = FinishPictureChange(program)) {
    std::rethrow_exception(error);
  }
  WorkArea& w = program.Work;
  PictureChange& change = program.Change;
  const uint32_t start = program.Random.State();
  // The generator skips past the grout's draws while the grower keeps the state before them, so
  // later draws come out as if the grout were already painted.
  program.Random.Seed(GroutDrawsEnd(w.WorkCanvas.Width(), w.WorkCanvas.Height(), w.Margin, start));
  change.grout.emplace(w.WorkCanvas, w.Margin, start);
  program.LoadSettings();
  if (std::unique_ptr<PictureDecoder> decoder = StartNextPicture(program)) {
    change.load.emplace(std::move(decoder), FrameAspect(program));
  }
}

namespace {

void DecodeRows(Program& program, int rows) {
  PictureChange& change = program.Change;
  if (!change.load) return;
  bool done = true;
  try {
    done = change.load->Step(program.Work.SourcePicture, rows);
  } catch (...) {
    // Dropping the failed load keeps later ticks from stepping its decoder again.
    change.load.reset();
    throw;
  }
  if (!done) return;
  ReportShortfall(program, *change.load);
  change.load.reset();
}

}  // namespace

void StepPictureChange(Program& program, int ticksLeft) {
  const PictureChange& change = program.Change;
  if (!change.load) return;
  const int64_t rowsLeft = change.load->RowsLeft();
  // The share is recomputed from what is left: with 40 ticks to go, 3200 rows give 100, then 3100
  // give 97. At one tick, all remaining rows are requested.
  const int64_t ticks = std::clamp(ticksLeft, 1, kChangeTicks);
  DecodeRows(program, ShareOf(rowsLeft, ticks));
}

std::exception_ptr FinishPictureChange(Program& program) {
  if (std::optional<GroutGrower>& grout = program.Change.grout) {
    grout->Grow(std::numeric_limits<int>::max());
    grout.reset();
  }
  return FinishPictureDecoding(program);
}

std::exception_ptr FinishPictureDecoding(Program& program) {
  try {
    DecodeRows(program, std::numeric_limits<int>::max());
  } catch (...) {
    return std::current_exception();
  }
  return nullptr;
}

}  // namespace vesmar
