// A picture decoded a band of rows at a time, so that a large picture can be
// made over many timer ticks instead of in one.
//
// Flow: an opener (OpenJpeg, OpenPictureFile, ...) reads and checks the
// header and throws what the codec throws for a header it refuses; then each
// Step decodes about the rows it is given, straight into the target bitmap,
// until it reports the picture complete.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "core/base/Files.h"
#include "core/codecs/PictureLimits.h"
#include "core/pixels/Bitmap.h"

namespace vesmar {

class PictureDecoder {
 public:
  virtual ~PictureDecoder() = default;

  // The finished picture's size, as the header gives it.
  virtual PictureSize Size() const = 0;

  // Decodes about `rows` more rows (at least one) into `target`; true once
  // the whole picture is in it. Until a step writes its first row `target`
  // stays as it is; that step gives it Size() with SetSizeUnfilled, so its
  // storage is reused and every pixel is then written by the decoder. Call it
  // with the same bitmap every time. Throws DecodeError or ReadError; after a
  // throw `target` is either untouched or white but for the rows made so far
  // that the format keeps (a JPEG keeps them, a PNG or a bitmap none), and
  // the decoder is done: a further step throws DecodeError.
  virtual bool Step(Bitmap& target, int rows) = 0;

  // The rows of work still to do, as Step counts them.
  virtual int64_t RowsLeft() const = 0;

  // Once the picture is complete: what it lacks although it decoded (a file
  // that ends early, shown as far as it goes), as a message naming the file;
  // empty for a whole picture.
  virtual std::string Shortfall() const { return {}; }
};

// A decoder that owns the bytes it reads: the reader is made from
// `source` (a path for an InputFile), then `Decoder(reader, name, extra...)`
// over it.
template <class Reader, class Decoder>
class OwningDecoder final : public PictureDecoder {
 public:
  template <class Source, class... Extra>
  OwningDecoder(Source&& source, std::string_view name, Extra&&... extra)
      : reader_(std::forward<Source>(source)),
        decoder_(reader_, name, std::forward<Extra>(extra)...) {}
  PictureSize Size() const override { return decoder_.Size(); }
  bool Step(Bitmap& target, int rows) override { return decoder_.Step(target, rows); }
  int64_t RowsLeft() const override { return decoder_.RowsLeft(); }
  std::string Shortfall() const override { return decoder_.Shortfall(); }

 private:
  Reader reader_;
  Decoder decoder_;
};

// Runs the decoder to its end in `target`.
void DecodeWhole(PictureDecoder& decoder, Bitmap& target);

// The decoder for the file, by the loader its extension names (as
// LoadPictureFile chooses). Throws as LoadPictureFile for a header it refuses
// or an extension that names no loader.
std::unique_ptr<PictureDecoder> OpenPictureFile(const std::string& path);

}  // namespace vesmar
