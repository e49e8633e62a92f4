#include "core/codecs/Jpeg.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>

#include "core/base/Errors.h"
#include "core/base/Files.h"
#include "core/codecs/ExifOrientation.h"
#include "core/codecs/PictureDecoder.h"

// libjpeg reports fatal errors through error_exit, which must not return. We
// leave with longjmp back to a setjmp in one of the Run* functions below.
// Those functions touch only the plain job structs handed to them: no object
// with a destructor lives in a frame that a longjmp can skip, and every value
// needed after the jump is held in the job (memory), not in a local. The
// source manager's callbacks read through a ByteReader, whose exceptions
// must not cross libjpeg: they are caught, kept in the job and rethrown once
// the jump is back in C++.

namespace vesmar {

namespace {

constexpr std::string_view kKind = "JPEG picture";

// A progressive stream can repeat scans without end; each costs a pass over
// the whole coefficient buffer. Real pictures have about ten.
constexpr int kMaxScans = 500;

// Rows handed to one jpeg_read_scanlines call; a few rows at a time let the
// merged upsampler write straight into the bitmap.
constexpr JDIMENSION kRowsPerRead = 16;

struct ErrorManager {
  jpeg_error_mgr pub;  // first, so that a jpeg_error_mgr* is an ErrorManager*
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void OnFatalError(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

// Warnings and trace messages are not printed: a damaged but decodable
// stream decodes as far as it goes, silently.
void OnOutputMessage(j_common_ptr) {}

void InstallErrorManager(ErrorManager& err) {
  jpeg_std_error(&err.pub);
  err.pub.error_exit = OnFatalError;
  err.pub.output_message = OnOutputMessage;
  err.message[0] = '\0';
}

struct ProgressGuard {
  jpeg_progress_mgr pub;  // first, as above
  ErrorManager* err;
};

// True, with the message set, once the stream has passed kMaxScans.
bool TooManyScans(const jpeg_decompress_struct* cinfo, ErrorManager& err) {
  if (cinfo->input_scan_number <= kMaxScans) return false;
  std::snprintf(err.message, sizeof err.message, "the picture has more than %d scans", kMaxScans);
  return true;
}

void OnProgress(j_common_ptr cinfo) {
  if (!cinfo->is_decompressor) return;
  auto* progress = reinterpret_cast<ProgressGuard*>(cinfo->progress);
  const auto* dinfo = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (TooManyScans(dinfo, *progress->err)) std::longjmp(progress->err->jump, 1);
}

// The bytes libjpeg reads, taken from a ByteReader a piece at a time.
struct ReaderSource {
  jpeg_source_mgr pub;  // first, as above
  ByteReader* reader;
  ErrorManager* err;
  bool started;                // some bytes have come
  bool ranOut;                 // libjpeg asked for more than the file holds
  uint64_t handed;             // bytes handed to libjpeg or skipped for it
  std::exception_ptr failure;  // what the reader threw
};

// The bytes libjpeg has used so far.
uint64_t BytesUsed(const ReaderSource& source) {
  return source.handed - source.pub.bytes_in_buffer;
}

// What libjpeg reads past the end of the bytes, as its own sources do: an
// end-of-image marker, so that a cut picture decodes as far as it goes.
constexpr JOCTET kFakeEndOfImage[2] = {0xFF, JPEG_EOI};

// Asks for this much at a time, as much as a marker segment can hold.
constexpr size_t kReadPiece = size_t{64} * 1024;

void OnInitSource(j_decompress_ptr) {}
void OnTermSource(j_decompress_ptr) {}

// Runs `read` on the reader; an exception it throws is kept and the decoder
// left through the error jump.
template <class Read>
void ReadOrLeave(ReaderSource& source, Read&& read) {
  bool failed = false;
  try {
    read(*source.reader);
  } catch (...) {
    source.failure = std::current_exception();
    failed = true;
  }
  // Outside the handler, so that the jump skips no live exception.
  if (failed) std::longjmp(source.err->jump, 1);
}

boolean OnFillInput(j_decompress_ptr cinfo) {
  auto* source = reinterpret_cast<ReaderSource*>(cinfo->src);
  std::span<const uint8_t> piece;
  ReadOrLeave(*source, [&](ByteReader& reader) { piece = reader.Next(kReadPiece); });
  if (piece.empty()) {
    if (!source->started) ERREXIT(cinfo, JERR_INPUT_EMPTY);
    source->ranOut = true;
    WARNMS(cinfo, JWRN_JPEG_EOF);
    source->pub.next_input_byte = kFakeEndOfImage;
    source->pub.bytes_in_buffer = sizeof kFakeEndOfImage;
    return TRUE;
  }
  source->started = true;
  source->handed += piece.size();
  source->pub.next_input_byte = piece.data();
  source->pub.bytes_in_buffer = piece.size();
  return TRUE;
}

void OnSkipInput(j_decompress_ptr cinfo, long count) {
  if (count <= 0) return;
  auto* source = reinterpret_cast<ReaderSource*>(cinfo->src);
  const auto wanted = static_cast<size_t>(count);
  if (wanted <= source->pub.bytes_in_buffer) {
    source->pub.next_input_byte += wanted;
    source->pub.bytes_in_buffer -= wanted;
    return;
  }
  const uint64_t beyond = wanted - source->pub.bytes_in_buffer;
  source->pub.bytes_in_buffer = 0;  // the next read fills the buffer
  source->handed += beyond;
  ReadOrLeave(*source, [&](ByteReader& reader) { reader.Skip(beyond); });
}

void InstallSource(jpeg_decompress_struct& cinfo, ReaderSource& source) {
  source.pub.init_source = OnInitSource;
  source.pub.fill_input_buffer = OnFillInput;
  source.pub.skip_input_data = OnSkipInput;
  source.pub.resync_to_restart = jpeg_resync_to_restart;
  source.pub.term_source = OnTermSource;
  source.pub.next_input_byte = nullptr;
  source.pub.bytes_in_buffer = 0;
  cinfo.src = &source.pub;
}

struct DecodeJob {
  jpeg_decompress_struct cinfo;
  ErrorManager err;
  ProgressGuard progress;
  ReaderSource source;
  // From the header.
  int width;
  int height;
  bool supported;  // a colour space we can turn into 24-bit colour
  int components;
  bool cmyk;      // decoded as four components and converted here
  bool inverted;  // Adobe CMYK: the file holds 255 - value
  // From the EXIF block, Normal without one.
  Orientation orientation;
  // The output rows, holding the picture's rows from rowOffset on, and, for
  // CMYK, one row of four-byte pixels.
  uint8_t* pixels;
  size_t rowBytes;
  JDIMENSION rowOffset;
  uint8_t* cmykRow;
  // The rows (or, while a buffered stream's scans are read, the bytes) the
  // next read may take; whether the scans are being read; whether the last
  // row is made.
  JDIMENSION budget;
  bool reading;
  bool finished;
};

// Destroys the decompressor on every way out of DecodeJpeg. jpeg_destroy
// is safe on a zeroed struct, so it runs whether or not creation finished.
struct DecompressCleanup {
  DecodeJob& job;
  bool armed = true;
  ~DecompressCleanup() {
    if (armed) jpeg_destroy_decompress(&job.cinfo);
  }
};

bool RunReadHeader(DecodeJob* job) {
  InstallErrorManager(job->err);
  job->cinfo.err = &job->err.pub;
  if (setjmp(job->err.jump)) return false;
  jpeg_create_decompress(&job->cinfo);
  job->progress.pub.progress_monitor = OnProgress;
  job->progress.err = &job->err;
  job->cinfo.progress = &job->progress.pub;
  job->source.err = &job->err;
  InstallSource(job->cinfo, job->source);
  // APP1 holds the EXIF block with the orientation.
  jpeg_save_markers(&job->cinfo, JPEG_APP0 + 1, 0xFFFF);
  jpeg_read_header(&job->cinfo, TRUE);
  job->orientation = Orientation::Normal;
  for (jpeg_saved_marker_ptr m = job->cinfo.marker_list; m != nullptr; m = m->next) {
    const std::span<const uint8_t> segment(m->data, m->data_length);
    if (m->marker != JPEG_APP0 + 1 || !IsExifSegment(segment)) continue;
    job->orientation = ExifOrientation(segment);  // the first EXIF block counts
    break;
  }

  job->width = static_cast<int>(job->cinfo.image_width);
  job->height = static_cast<int>(job->cinfo.image_height);
  const J_COLOR_SPACE space = job->cinfo.jpeg_color_space;
  job->components = job->cinfo.num_components;
  job->cmyk = space == JCS_CMYK || space == JCS_YCCK;
  job->supported = job->cmyk || space == JCS_GRAYSCALE || space == JCS_YCbCr || space == JCS_RGB;
  // Adobe applications write CMYK inverted and mark the file with their
  // APP14 segment; libjpeg leaves the values as stored.
  job->inverted = job->cmyk && job->cinfo.saw_Adobe_marker;
  job->cinfo.out_color_space = job->cmyk ? JCS_CMYK : JCS_EXT_BGR;
  return true;
}

inline uint8_t Scale255(unsigned a, unsigned b) {
  return static_cast<uint8_t>((a * b + 127) / 255);
}

void CmykRowToBgr(const uint8_t* cmyk, uint8_t* bgr, int width, bool inverted) {
  for (int x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
    unsigned c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
    if (!inverted) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    // Now each value is the amount of light left: 255 - ink.
    bgr[0] = Scale255(y, k);
    bgr[1] = Scale255(m, k);
    bgr[2] = Scale255(c, k);
  }
}

// A stream of several scans (progressive) is read in buffered-image mode:
// its scans are taken into the coefficient buffer a piece at a time, then
// the rows are made from the complete buffer, as a plain decode makes them.
bool RunStartDecompress(DecodeJob* job) {
  if (setjmp(job->err.jump)) return false;
  job->cinfo.buffered_image = jpeg_has_multiple_scans(&job->cinfo);
  jpeg_start_decompress(&job->cinfo);
  job->reading = job->cinfo.buffered_image;
  return true;
}

// Takes up to job->budget bytes more of a buffered stream's scans; once all
// are in, starts the output of the rows.
bool RunReadScans(DecodeJob* job) {
  if (setjmp(job->err.jump)) return false;
  jpeg_decompress_struct* cinfo = &job->cinfo;
  const uint64_t until = BytesUsed(job->source) + job->budget;
  while (BytesUsed(job->source) < until) {
    if (TooManyScans(cinfo, job->err)) return false;
    if (jpeg_consume_input(cinfo) == JPEG_REACHED_EOI) {
      jpeg_start_output(cinfo, cinfo->input_scan_number);
      job->reading = false;
      break;
    }
  }
  return true;
}

// Reads up to job->budget more rows into job->pixels; finishes the
// decompressor after the last one.
bool RunReadRows(DecodeJob* job) {
  if (setjmp(job->err.jump)) return false;
  jpeg_decompress_struct* cinfo = &job->cinfo;
  JDIMENSION budget = job->budget;
  while (budget > 0 && cinfo->output_scanline < cinfo->output_height) {
    const JDIMENSION first = cinfo->output_scanline;
    JDIMENSION got;
    if (job->cmyk) {
      JSAMPROW row = job->cmykRow;
      got = jpeg_read_scanlines(cinfo, &row, 1);
      if (got == 1) {
        CmykRowToBgr(job->cmykRow, job->pixels + (first - job->rowOffset) * job->rowBytes,
                     job->width, job->inverted);
      }
    } else {
      JSAMPROW rows[kRowsPerRead];
      const JDIMENSION count = std::min({kRowsPerRead, cinfo->output_height - first, budget});
      for (JDIMENSION i = 0; i < count; ++i) {
        rows[i] = job->pixels + (first - job->rowOffset + i) * job->rowBytes;
      }
      got = jpeg_read_scanlines(cinfo, rows, count);
    }
    if (got == 0) {
      // Our source never suspends; guard against looping anyway.
      std::snprintf(job->err.message, sizeof job->err.message, "the decoder stopped early");
      return false;
    }
    budget -= std::min(budget, got);
  }
  if (cinfo->output_scanline >= cinfo->output_height) {
    if (cinfo->buffered_image) jpeg_finish_output(cinfo);
    jpeg_finish_decompress(cinfo);
    job->finished = true;
  }
  return true;
}

// The reader's own error when it failed, else the decoder's.
[[noreturn]] void ThrowJpegError(std::string_view name, const DecodeJob& job) {
  if (job.source.failure) std::rethrow_exception(job.source.failure);
  throw PictureDecodeError(kKind, name, job.err.message[0] ? job.err.message : "unknown error");
}

struct EncodeJob {
  jpeg_compress_struct cinfo;
  ErrorManager err;
  const uint8_t* pixels;
  size_t rowBytes;
  int width;
  int height;
  int quality;
  unsigned char* out;  // malloc'ed by libjpeg's memory destination
  unsigned long outSize;
};

struct CompressCleanup {
  EncodeJob& job;
  ~CompressCleanup() {
    jpeg_destroy_compress(&job.cinfo);
    std::free(job.out);
  }
};

bool RunEncode(EncodeJob* job) {
  InstallErrorManager(job->err);
  job->cinfo.err = &job->err.pub;
  if (setjmp(job->err.jump)) return false;
  jpeg_compress_struct* cinfo = &job->cinfo;
  jpeg_create_compress(cinfo);
  jpeg_mem_dest(cinfo, &job->out, &job->outSize);
  cinfo->image_width = static_cast<JDIMENSION>(job->width);
  cinfo->image_height = static_cast<JDIMENSION>(job->height);
  cinfo->input_components = 3;
  cinfo->in_color_space = JCS_EXT_BGR;
  jpeg_set_defaults(cinfo);  // YCbCr, 4:2:0, sequential baseline
  jpeg_set_quality(cinfo, job->quality, TRUE);
  cinfo->optimize_coding = TRUE;
  jpeg_start_compress(cinfo, TRUE);
  while (cinfo->next_scanline < cinfo->image_height) {
    // libjpeg's row type is not const, but compression only reads the rows.
    JSAMPROW row = const_cast<uint8_t*>(job->pixels + cinfo->next_scanline * job->rowBytes);
    jpeg_write_scanlines(cinfo, &row, 1);
  }
  jpeg_finish_compress(cinfo);
  return true;
}

// Reads the header and makes every check that needs no pixels.
void ReadHeader(DecodeJob& job, ByteReader& reader, std::string_view name) {
  job.source.reader = &reader;
  if (!RunReadHeader(&job)) ThrowJpegError(name, job);
  CheckPictureSize(kKind, name, job.width, job.height);
  if (!job.supported) {
    throw PictureDecodeError(
        kKind, name,
        "its colour layout of " + std::to_string(job.components) + " components is not supported");
  }
}

// The decoder of one picture, reading from a reader that outlives it. The
// job is on the heap: libjpeg keeps pointers into it. With `turn`, the
// picture comes the right way up by its EXIF orientation: the stored rows
// are decoded a band at a time into a band of their own and turned from
// there into the target, so no second whole picture is held.
class JpegDecoder final : public PictureDecoder {
 public:
  // Reads the header and makes every check that needs no pixels.
  JpegDecoder(ByteReader& reader, std::string_view name, bool turn);
  ~JpegDecoder() override;
  JpegDecoder(const JpegDecoder&) = delete;
  JpegDecoder& operator=(const JpegDecoder&) = delete;

  PictureSize Size() const override;
  bool Step(Bitmap& target, int rows) override;
  int64_t RowsLeft() const override;
  std::string Shortfall() const override;
  // The orientation the EXIF block gives, whether or not it is applied.
  Orientation StoredOrientation() const { return job_->orientation; }

 private:
  bool Turned() const { return turn_ && job_->orientation != Orientation::Normal; }
  // Decodes up to `rows` rows through the band and turns them into `target`.
  bool StepTurned(Bitmap& target, int rows);
  // Throws the decoder's error; the rows of `target` not made turn white.
  [[noreturn]] void Fail(Bitmap* target);
  // A buffered stream's bytes that count as one row of work.
  uint64_t BytesPerRow() const {
    return std::max<uint64_t>(1, job_->source.reader->Size() / static_cast<uint64_t>(job_->height));
  }

  std::unique_ptr<DecodeJob> job_;
  std::string name_;
  bool turn_;
  // The stored rows of one step, before they are turned.
  Bitmap band_;
  // One row of four-byte pixels, for CMYK.
  std::vector<uint8_t> cmykRow_;
  bool started_ = false;
  bool sized_ = false;
  bool failed_ = false;
};

JpegDecoder::JpegDecoder(ByteReader& reader, std::string_view name, bool turn)
    : job_(std::make_unique<DecodeJob>()), name_(name), turn_(turn) {
  // Destroys the decompressor when the header fails: no destructor runs then.
  DecompressCleanup cleanup{*job_};
  ReadHeader(*job_, reader, name_);
  cleanup.armed = false;
}

JpegDecoder::~JpegDecoder() { jpeg_destroy_decompress(&job_->cinfo); }

PictureSize JpegDecoder::Size() const {
  const vesmar::Size shown =
      OrientedSize(job_->width, job_->height, turn_ ? job_->orientation : Orientation::Normal);
  return PictureSize{shown.Width, shown.Height};
}

int64_t JpegDecoder::RowsLeft() const {
  if (failed_ || job_->finished) return 0;
  // A stream of several scans is read before its first row, about as much
  // work again as making its rows, counted by the bytes.
  const int64_t height = job_->height;
  if (!started_) return jpeg_has_multiple_scans(&job_->cinfo) ? 2 * height : height;
  const int64_t rows = height - job_->cinfo.output_scanline;
  if (!job_->reading) return rows;
  const uint64_t size = job_->source.reader->Size();
  const uint64_t used = std::min(size, BytesUsed(job_->source));
  return rows + static_cast<int64_t>((size - used) / BytesPerRow());
}

std::string JpegDecoder::Shortfall() const {
  if (!job_->finished || !job_->source.ranOut) return {};
  return PictureDecodeError(kKind, name_, "the file ends early; shown as far as it goes").what();
}

bool JpegDecoder::Step(Bitmap& target, int rows) {
  if (failed_) throw PictureDecodeError(kKind, name_, "the picture failed before");
  if (job_->finished) return true;
  if (!started_) {
    if (!RunStartDecompress(job_.get())) Fail(nullptr);
    started_ = true;
  }
  if (job_->reading) {
    job_->budget = static_cast<JDIMENSION>(
        std::min<uint64_t>(static_cast<uint64_t>(std::max(rows, 1)) * BytesPerRow(),
                           std::numeric_limits<JDIMENSION>::max()));
    if (!RunReadScans(job_.get())) Fail(nullptr);
    if (job_->reading) return false;
  }
  if (!sized_) {
    const PictureSize size = Size();
    target.SetSizeUnfilled(size.Width, size.Height);
    cmykRow_.resize(job_->cmyk ? static_cast<size_t>(job_->width) * 4 : 0);
    sized_ = true;
  }
  job_->cmykRow = cmykRow_.data();
  if (Turned()) return StepTurned(target, rows);
  job_->pixels = target.ScanLine(0);
  job_->rowBytes = target.Pitch();
  job_->rowOffset = 0;
  job_->budget = static_cast<JDIMENSION>(std::max(rows, 1));
  if (!RunReadRows(job_.get())) Fail(&target);
  return job_->finished;
}

bool JpegDecoder::StepTurned(Bitmap& target, int rows) {
  // A band as tall as libjpeg's reads, so that a step of any size costs the
  // band's memory only.
  constexpr int kBandRows = static_cast<int>(kRowsPerRead);
  if (band_.Width() != job_->width) band_.SetSizeUnfilled(job_->width, kBandRows);
  int left = std::max(rows, 1);
  while (left > 0 && !job_->finished) {
    const JDIMENSION first = job_->cinfo.output_scanline;
    job_->pixels = band_.ScanLine(0);
    job_->rowBytes = band_.Pitch();
    job_->rowOffset = first;
    job_->budget = static_cast<JDIMENSION>(std::min(left, kBandRows));
    const bool read = RunReadRows(job_.get());
    const int made = static_cast<int>(job_->cinfo.output_scanline - first);
    if (made > 0) {
      OrientBand(band_, static_cast<int>(first), made, job_->height, job_->orientation, target);
    }
    if (!read) Fail(&target);
    left -= std::max(made, 1);
  }
  return job_->finished;
}

void JpegDecoder::Fail(Bitmap* target) {
  failed_ = true;
  // The rows not made are white, as a fresh bitmap's; turned, they are
  // wherever the turn puts the stored rows not made.
  if (target != nullptr && sized_ && Turned()) {
    band_.SetSize(job_->width, static_cast<int>(kRowsPerRead), ClWhite);
    for (int first = static_cast<int>(job_->cinfo.output_scanline); first < job_->height;
         first += band_.Height()) {
      OrientBand(band_, first, band_.Height(), job_->height, job_->orientation, *target);
    }
  } else if (target != nullptr && sized_) {
    for (int y = static_cast<int>(job_->cinfo.output_scanline); y < target->Height(); ++y) {
      std::memset(target->ScanLine(y), 0xFF, target->RowBytes());
    }
  }
  ThrowJpegError(name_, *job_);
}

}  // namespace

PictureSize ProbeJpegSize(std::span<const uint8_t> bytes, std::string_view name) {
  MemoryReader reader(bytes);
  DecodeJob job{};
  DecompressCleanup cleanup{job};
  ReadHeader(job, reader, name);
  return PictureSize{job.width, job.height};
}

Bitmap DecodeJpeg(std::span<const uint8_t> bytes, std::string_view name) {
  MemoryReader reader(bytes);
  return DecodeJpeg(reader, name);
}

Bitmap DecodeJpeg(ByteReader& reader, std::string_view name, Orientation* orientation) {
  JpegDecoder decoder(reader, name, false);
  Bitmap bitmap;
  DecodeWhole(decoder, bitmap);
  if (orientation != nullptr) *orientation = decoder.StoredOrientation();
  return bitmap;
}

Bitmap LoadJpegFile(const std::string& path) {
  Bitmap bitmap;
  DecodeWhole(*OpenJpegFile(path), bitmap);
  return bitmap;
}

namespace {

// Bytes in memory that the reader owns.
class OwnedBytes final : public ByteReader {
 public:
  explicit OwnedBytes(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)), reader_(bytes_) {}
  std::span<const uint8_t> Next(size_t most) override { return reader_.Next(most); }
  void Skip(uint64_t count) override { reader_.Skip(count); }
  uint64_t Size() const override { return reader_.Size(); }

 private:
  std::vector<uint8_t> bytes_;
  MemoryReader reader_;
};

}  // namespace

std::unique_ptr<PictureDecoder> OpenJpeg(std::vector<uint8_t> bytes, std::string_view name) {
  return std::make_unique<OwningDecoder<OwnedBytes, JpegDecoder>>(std::move(bytes), name, false);
}

std::unique_ptr<PictureDecoder> OpenJpegFile(const std::string& path) {
  return std::make_unique<OwningDecoder<InputFile, JpegDecoder>>(path, path, true);
}

std::vector<uint8_t> EncodeJpeg(const Bitmap& bitmap, int quality) {
  if (bitmap.Width() <= 0 || bitmap.Height() <= 0) {
    throw WriteError("Cannot encode an empty picture as JPEG");
  }
  EncodeJob job{};
  CompressCleanup cleanup{job};
  job.pixels = bitmap.ScanLine(0);
  job.rowBytes = bitmap.Pitch();
  job.width = bitmap.Width();
  job.height = bitmap.Height();
  job.quality = std::clamp(quality, 1, 100);
  if (!RunEncode(&job)) {
    throw WriteError(std::string("Cannot encode the picture as JPEG: ") + job.err.message);
  }
  return std::vector<uint8_t>(job.out, job.out + job.outSize);
}

}  // namespace vesmar
