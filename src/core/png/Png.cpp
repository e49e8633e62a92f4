#include "core/png/Png.h"

#include <csetjmp>
#include <cstdio>
#include <new>

#include <png.h>

#include "core/base/Errors.h"
#include "core/base/Files.h"

// libpng reports errors by calling our error function, which must not
// return; it leaves with png_longjmp to the setjmp in RunWrite. RunWrite and
// the callbacks touch only the plain job struct, so no object with a
// destructor lives in a frame that the jump can skip.

namespace vesmar {

namespace {

struct PngJob {
  const uint8_t* pixels;
  size_t rowBytes;
  uint32_t width;
  uint32_t height;
  std::vector<uint8_t>* out;
  char message[256];
};

[[noreturn]] void OnError(png_structp png, png_const_charp message) {
  auto* job = static_cast<PngJob*>(png_get_error_ptr(png));
  std::snprintf(job->message, sizeof job->message, "%s", message);
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

bool Append(std::vector<uint8_t>& out, const uint8_t* data, size_t size) noexcept {
  try {
    out.insert(out.end(), data, data + size);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

void OnWrite(png_structp png, png_bytep data, size_t size) {
  auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
  if (!Append(*job->out, data, size)) png_error(png, "out of memory");
}

void OnFlush(png_structp) {}

bool RunWrite(PngJob* job) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, job, OnError, OnWarning);
  if (png == nullptr) {
    std::snprintf(job->message, sizeof job->message, "libpng could not start");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    std::snprintf(job->message, sizeof job->message, "libpng could not start");
    return false;
  }
  // png and info are not changed after this point, so they are still valid
  // when the error path comes back here.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, job, OnWrite, OnFlush);
  png_set_IHDR(png, info, job->width, job->height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Headless runs write many frames, and grout grain compresses poorly.
  // Measured on 1080p and 4K renders: level 1 with no row filter is about
  // three times as fast as level 3 with adaptive filters, and its files are
  // smaller (the filters turn the repeated grout and tile colours into noise).
  png_set_compression_level(png, 1);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_write_info(png, info);
  png_set_bgr(png);  // our rows are blue, green, red
  for (uint32_t y = 0; y < job->height; ++y) png_write_row(png, job->pixels + y * job->rowBytes);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::vector<uint8_t> EncodePng(const Bitmap& bitmap) {
  if (bitmap.Width() <= 0 || bitmap.Height() <= 0) {
    throw WriteError("Cannot write an empty picture as PNG");
  }
  std::vector<uint8_t> out;
  // Filtered, compressed data is rarely much above a third of the raw size.
  out.reserve(bitmap.RowBytes() * bitmap.Height() / 3 + 1024);
  PngJob job{};
  job.pixels = bitmap.ScanLine(0);
  job.rowBytes = bitmap.RowBytes();
  job.width = static_cast<uint32_t>(bitmap.Width());
  job.height = static_cast<uint32_t>(bitmap.Height());
  job.out = &out;
  if (!RunWrite(&job))
    throw WriteError(std::string("Cannot encode the picture as PNG: ") + job.message);
  return out;
}

void SavePngFile(const Bitmap& bitmap, const std::string& path) {
  WriteFileBytes(path, EncodePng(bitmap));
}

}  // namespace vesmar
