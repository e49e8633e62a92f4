#include "core/codecs/PngDecode.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include <png.h>

#include "core/base/Errors.h"
#include "core/base/Files.h"
#include "core/gfx/DrawingHelpers.h"

// libpng reports fatal errors through our error function, which leaves with
// png_longjmp to the setjmp in one of the Run* functions below. Those
// functions and the callbacks touch only the plain job struct handed to
// them: no object with a destructor lives in a frame that the jump can skip.
// The read callback takes its bytes from a ByteReader, whose exceptions must
// not cross libpng: they are caught, kept in the job and rethrown once the
// jump is back in C++.

namespace vesmar {

namespace {

constexpr std::string_view kKind = "PNG picture";

// Deflate packs at most 1032 bytes into one (zlib's own figure), so a file
// smaller than its picture's rows over that cannot hold them: refused before
// the bitmap is made.
constexpr uint64_t kMostDeflateRatio = 1032;

struct PngReadJob {
  png_structp png;
  png_infop info;
  ByteReader* reader;
  std::exception_ptr failure;  // what the reader threw
  char message[256];
  // From the header.
  uint32_t width;
  uint32_t height;
  int colourType;
  int bitDepth;
  int interlace;
  // The rows libpng writes: straight into the bitmap (3 bytes a pixel), or,
  // for pictures with transparency, blue, green, red and alpha into the one
  // row `alpha`, composited into the bitmap pixel by pixel as each pass
  // brings them.
  bool transparent;
  int passes;
  uint8_t* pixels;
  size_t rowBytes;
  uint8_t* alpha;
  // The next row to read: libpng hands out every row of every pass in turn.
  int pass;
  uint32_t row;
  // The pixels the next read may still write (see RowCost).
  int64_t budget;
};

[[noreturn]] void OnError(png_structp png, png_const_charp message) {
  auto* job = static_cast<PngReadJob*>(png_get_error_ptr(png));
  std::snprintf(job->message, sizeof job->message, "%s", message);
  png_longjmp(png, 1);
}

// Warnings (a damaged ancillary chunk, which is left out) do not fail.
void OnWarning(png_structp, png_const_charp) {}

// Copies up to `length` bytes from the reader; how many came. Keeps what the
// reader throws in the job.
size_t ReadInto(PngReadJob& job, uint8_t* data, size_t length) noexcept {
  size_t got = 0;
  try {
    while (got < length) {
      const std::span<const uint8_t> piece = job.reader->Next(length - got);
      if (piece.empty()) break;
      std::memcpy(data + got, piece.data(), piece.size());
      got += piece.size();
    }
  } catch (...) {
    job.failure = std::current_exception();
  }
  return got;
}

void OnRead(png_structp png, png_bytep data, size_t length) {
  auto* job = static_cast<PngReadJob*>(png_get_io_ptr(png));
  const size_t got = ReadInto(*job, data, length);
  if (job->failure) png_error(png, "the file could not be read");
  if (got < length) png_error(png, got == 0 ? "the file ends early" : "the file ends in a chunk");
}

bool RunReadHeader(PngReadJob* job) {
  if (setjmp(png_jmpbuf(job->png))) return false;
  png_set_read_fn(job->png, job, OnRead);
  // Our own size limit applies, with its own message.
  png_set_user_limits(job->png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
  // Every chunk but the ones that make the pixels is skipped unread.
  png_set_keep_unknown_chunks(job->png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_read_info(job->png, job->info);
  png_get_IHDR(job->png, job->info, &job->width, &job->height, &job->bitDepth, &job->colourType,
               &job->interlace, nullptr, nullptr);
  return true;
}

// Sets the transforms to 8-bit blue, green, red (and alpha when the picture
// has transparency) and checks the row size they give.
bool RunSetTransforms(PngReadJob* job) {
  if (setjmp(png_jmpbuf(job->png))) return false;
  png_structp png = job->png;
  if (job->bitDepth == 16) png_set_scale_16(png);
  if (job->colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (job->colourType == PNG_COLOR_TYPE_GRAY && job->bitDepth < 8) {
    png_set_expand_gray_1_2_4_to_8(png);
  }
  job->transparent = (job->colourType & PNG_COLOR_MASK_ALPHA) != 0;
  if (png_get_valid(png, job->info, PNG_INFO_tRNS)) {
    png_set_tRNS_to_alpha(png);
    job->transparent = true;
  }
  if ((job->colourType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
  png_set_bgr(png);
  job->passes = png_set_interlace_handling(png);
  png_read_update_info(png, job->info);
  const size_t wanted = size_t{job->width} * (job->transparent ? 4 : 3);
  if (png_get_rowbytes(png, job->info) != wanted) {
    std::snprintf(job->message, sizeof job->message, "its pixel layout is not supported");
    return false;
  }
  return true;
}

inline uint8_t OnWhite(unsigned c, unsigned a) {
  return static_cast<uint8_t>((c * a + 255 * (255 - a) + 127) / 255);
}

// Composites the pixels x = first, first + step, ... of the row.
void CompositeOnWhite(const uint8_t* bgra, uint8_t* bgr, uint32_t width, uint32_t first,
                      uint32_t step) {
  for (uint32_t x = first; x < width; x += step) {
    const uint8_t* in = bgra + 4 * size_t{x};
    uint8_t* out = bgr + 3 * size_t{x};
    out[0] = OnWhite(in[0], in[3]);
    out[1] = OnWhite(in[1], in[3]);
    out[2] = OnWhite(in[2], in[3]);
  }
}

// The Adam7 passes: the rows and columns each one brings.
struct InterlacePass {
  uint32_t firstRow, rowStep, firstColumn, columnStep;
};
constexpr InterlacePass kAdam7[7] = {{0, 8, 0, 8}, {0, 8, 4, 8}, {4, 8, 0, 4}, {0, 4, 2, 4},
                                     {2, 4, 0, 2}, {0, 2, 1, 2}, {1, 2, 0, 1}};
constexpr InterlacePass kWhole = {0, 1, 0, 1};

const InterlacePass& PassOf(const PngReadJob& job, int pass) {
  return job.passes > 1 ? kAdam7[pass] : kWhole;
}

// How many of first, first + step, ... lie in [from, end).
int64_t CountIn(uint32_t first, uint32_t step, uint32_t from, uint32_t end) {
  const uint32_t start = from <= first ? first : first + (from - first + step - 1) / step * step;
  return start < end ? (end - 1 - start) / step + 1 : 0;
}

// The pixels that reading `row` in `pass` writes: none for a row the pass
// leaves out, which libpng passes over without decompressing anything.
int64_t RowCost(const PngReadJob& job, int pass, uint32_t row) {
  const InterlacePass& p = PassOf(job, pass);
  if (row % p.rowStep != p.firstRow) return 0;
  return CountIn(p.firstColumn, p.columnStep, 0, job.width);
}

// The pixels that the reads from the next row on still write.
int64_t PixelsLeft(const PngReadJob& job) {
  int64_t left = 0;
  for (int pass = job.pass; pass < job.passes; ++pass) {
    const InterlacePass& p = PassOf(job, pass);
    const uint32_t from = pass == job.pass ? job.row : 0;
    left += CountIn(p.firstRow, p.rowStep, from, job.height) *
            CountIn(p.firstColumn, p.columnStep, 0, job.width);
  }
  return left;
}

// Reads rows from the next one on until they have written job->budget
// pixels and the next row writes some, or the last row of the last pass is
// read: a step never leaves only rows that write nothing.
bool RunReadRows(PngReadJob* job) {
  if (setjmp(png_jmpbuf(job->png))) return false;
  while (job->pass < job->passes && (job->budget > 0 || RowCost(*job, job->pass, job->row) == 0)) {
    const InterlacePass& p = PassOf(*job, job->pass);
    const uint32_t y = job->row;
    uint8_t* out = job->pixels + y * job->rowBytes;
    if (!job->transparent) {
      png_read_row(job->png, out, nullptr);
    } else {
      // libpng writes only this pass's pixels of the rows it brings, and
      // none of a row the pass leaves out.
      png_read_row(job->png, job->alpha, nullptr);
      if (y % p.rowStep == p.firstRow) {
        CompositeOnWhite(job->alpha, out, job->width, p.firstColumn, p.columnStep);
      }
    }
    job->budget -= RowCost(*job, job->pass, y);
    if (++job->row == job->height) {
      job->row = 0;
      ++job->pass;
    }
  }
  return true;
}

// Owns libpng's structs for one decode.
struct ReadStructs {
  PngReadJob& job;
  ~ReadStructs() { png_destroy_read_struct(&job.png, &job.info, nullptr); }
};

[[noreturn]] void ThrowPngError(std::string_view name, const PngReadJob& job) {
  if (job.failure) std::rethrow_exception(job.failure);
  throw PictureDecodeError(kKind, name, job.message[0] ? job.message : "unknown error");
}

// Makes libpng's structs, reads the header and makes every check that needs
// no pixels.
void ReadHeader(PngReadJob& job, ByteReader& reader, std::string_view name) {
  job.reader = &reader;
  job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, OnError, OnWarning);
  if (job.png != nullptr) job.info = png_create_info_struct(job.png);
  if (job.png == nullptr || job.info == nullptr) {
    throw PictureDecodeError(kKind, name, "libpng could not start");
  }
  if (!RunReadHeader(&job)) ThrowPngError(name, job);
  CheckPictureSize(kKind, name, job.width, job.height);
  const uint64_t samples = job.colourType == PNG_COLOR_TYPE_RGB_ALPHA ? 4
                           : job.colourType == PNG_COLOR_TYPE_RGB     ? 3
                           : job.colourType == PNG_COLOR_TYPE_GA      ? 2
                                                                      : 1;
  const uint64_t rowBytes = (uint64_t{job.width} * samples * job.bitDepth + 7) / 8 + 1;
  if (reader.Size() < rowBytes * job.height / kMostDeflateRatio) {
    throw PictureDecodeError(kKind, name,
                             "the file is too short for a picture of " + std::to_string(job.width) +
                                 " x " + std::to_string(job.height) + " pixels");
  }
}

// The pixels decoded a band at a time, straight into the target: the header
// is read and checked, and the transforms set, when it is made. A step reads
// rows until they have written `rows` rows' worth of pixels, so the seven
// passes of an interlaced picture cost what a plain one costs.
class PngDecoder final : public PictureDecoder {
 public:
  PngDecoder(ByteReader& reader, std::string_view name)
      : job_(std::make_unique<PngReadJob>()), structs_{*job_}, name_(name) {
    ReadHeader(*job_, reader, name_);
    if (!RunSetTransforms(job_.get())) ThrowPngError(name_, *job_);
  }

  PictureSize Size() const override {
    return PictureSize{static_cast<int>(job_->width), static_cast<int>(job_->height)};
  }

  int64_t RowsLeft() const override {
    if (failed_ || Finished()) return 0;
    return (PixelsLeft(*job_) + job_->width - 1) / job_->width;
  }

  bool Step(Bitmap& target, int rows) override {
    if (failed_) throw PictureDecodeError(kKind, name_, "the picture failed before");
    if (Finished()) return true;
    if (!started_) {
      // Every pixel is written, a transparent one by the pass that brings it.
      target.SetSizeUnfilled(static_cast<int>(job_->width), static_cast<int>(job_->height));
      alpha_.resize(job_->transparent ? size_t{job_->width} * 4 : 0);
      started_ = true;
    }
    job_->pixels = target.ScanLine(0);
    job_->rowBytes = target.Pitch();
    job_->alpha = alpha_.data();
    job_->budget = int64_t{std::max(rows, 1)} * job_->width;
    if (!RunReadRows(job_.get())) {
      failed_ = true;
      FillBitmap(target, ClWhite);
      ThrowPngError(name_, *job_);
    }
    return Finished();
  }

 private:
  bool Finished() const { return job_->pass >= job_->passes; }

  // libpng keeps pointers to the job: it stays where it was made.
  std::unique_ptr<PngReadJob> job_;
  ReadStructs structs_;
  std::string name_;
  // One row of blue, green, red and alpha, for a picture with transparency.
  std::vector<uint8_t> alpha_;
  bool started_ = false;
  bool failed_ = false;
};

}  // namespace

PictureSize ProbePngSize(std::span<const uint8_t> bytes, std::string_view name) {
  MemoryReader reader(bytes);
  PngReadJob job{};
  ReadStructs structs{job};
  ReadHeader(job, reader, name);
  return PictureSize{static_cast<int>(job.width), static_cast<int>(job.height)};
}

Bitmap DecodePng(std::span<const uint8_t> bytes, std::string_view name) {
  MemoryReader reader(bytes);
  return DecodePng(reader, name);
}

Bitmap DecodePng(ByteReader& reader, std::string_view name) {
  Bitmap bitmap;
  DecodeWhole(*OpenPng(reader, name), bitmap);
  return bitmap;
}

std::unique_ptr<PictureDecoder> OpenPng(ByteReader& reader, std::string_view name) {
  return std::make_unique<PngDecoder>(reader, name);
}

Bitmap LoadPngFile(const std::string& path) {
  Bitmap bitmap;
  DecodeWhole(*OpenPngFile(path), bitmap);
  return bitmap;
}

std::unique_ptr<PictureDecoder> OpenPngFile(const std::string& path) {
  return std::make_unique<OwningDecoder<InputFile, PngDecoder>>(path, path);
}

}  // namespace vesmar
