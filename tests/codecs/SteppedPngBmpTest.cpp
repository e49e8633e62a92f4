// The PNG and bitmap decoders a band of rows at a time: whatever the rows
// per step, the picture is the whole decode's, pixel for pixel, every pixel
// written over what the target held; a step does about the rows it is given;
// and data that fails part-way fails a later step with the whole decode's
// error, leaving the picture white.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CodecTestSupport.h"
#include "RawPng.h"
#include "core/base/Errors.h"
#include "core/codecs/Bmp.h"
#include "core/codecs/PictureDecoder.h"
#include "core/codecs/PngDecode.h"
#include "support/PixelCompare.h"
#include "support/TestReaders.h"

namespace vesmar {
namespace {

using namespace codectest;
using Bytes = std::vector<uint8_t>;

enum class Format { Png, Bmp };

Bitmap DecodeWholeBytes(Format format, ByteReader& reader) {
  return format == Format::Png ? DecodePng(reader, "picture") : DecodeBmp(reader, "picture");
}
std::unique_ptr<PictureDecoder> Open(Format format, ByteReader& reader) {
  return format == Format::Png ? OpenPng(reader, "picture") : OpenBmp(reader, "picture");
}

// A byte that depends on where it is, so that a row or a pixel out of place
// shows.
uint8_t PatternByte(size_t i, size_t y) { return static_cast<uint8_t>(i * 7 + y * 13 + i / 5); }

// Stored rows of `rowBytes` bytes each, padded to `stride`.
Bytes PatternRows(size_t rowBytes, size_t stride, uint32_t height) {
  Bytes rows;
  for (uint32_t y = 0; y < height; ++y) {
    for (size_t i = 0; i < stride; ++i) rows.push_back(i < rowBytes ? PatternByte(i, y) : 0);
  }
  return rows;
}

Bytes Png(uint32_t w, uint32_t h, int colourType, int depth, bool interlaced) {
  RawPng p;
  p.width = w, p.height = h, p.colourType = colourType, p.bitDepth = depth;
  p.interlaced = interlaced;
  const int channels = colourType == PNG_COLOR_TYPE_RGB_ALPHA ? 4
                       : colourType == PNG_COLOR_TYPE_RGB     ? 3
                       : colourType == PNG_COLOR_TYPE_GA      ? 2
                                                              : 1;
  const size_t rowBytes = (size_t{w} * channels * depth + 7) / 8;
  p.rows = PatternRows(rowBytes, rowBytes, h);
  if (colourType == PNG_COLOR_TYPE_PALETTE) {
    for (int i = 0; i < (1 << depth); ++i) {
      p.palette.push_back(png_color{static_cast<uint8_t>(i * 3), static_cast<uint8_t>(255 - i),
                                    static_cast<uint8_t>(i * 5)});
      p.paletteAlpha.push_back(static_cast<uint8_t>(i * 17));
    }
  }
  return EncodeRawPng(p);
}

BmpLayout BmpOf(int w, int h, uint16_t bitCount) {
  BmpLayout s;
  s.width = w, s.height = h, s.bitCount = bitCount;
  if (bitCount <= 8) {
    std::vector<uint8_t> palette;
    for (int i = 0; i < (1 << bitCount); ++i) {
      palette.insert(palette.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                                     static_cast<uint8_t>(i * 3), 0});
    }
    s.palette = palette;
  }
  const size_t rowBits = static_cast<size_t>(w) * bitCount;
  const uint32_t rows = static_cast<uint32_t>(h < 0 ? -h : h);
  s.pixels = PatternRows((rowBits + 7) / 8, (rowBits + 31) / 32 * 4, rows);
  return s;
}

Bytes Bmp(int w, int h, uint16_t bitCount) { return MakeBmp(BmpOf(w, h, bitCount)); }

Bytes Bitfields565(int w, int h) {
  BmpLayout s = BmpOf(w, h, 16);
  s.compression = 3, s.masksAfterHeader = true;
  s.masks[0] = 0xF800, s.masks[1] = 0x07E0, s.masks[2] = 0x001F;
  return MakeBmp(s);
}

// Run-length data of 16 palette entries, written a pair at a time.
struct RleData {
  Bytes bytes;
  RleData& Run(uint8_t count, uint8_t index) { return Pair(count, index); }
  RleData& EndOfLine() { return Pair(0, 0); }
  RleData& End() { return Pair(0, 1); }
  RleData& Delta(uint8_t dx, uint8_t dy) { return Pair(0, 2).Pair(dx, dy); }
  RleData& Literal(const Bytes& packed, uint8_t count) {
    Pair(0, count);
    bytes.insert(bytes.end(), packed.begin(), packed.end());
    if (packed.size() % 2 != 0) bytes.push_back(0);
    return *this;
  }
  RleData& Pair(uint8_t a, uint8_t b) {
    bytes.insert(bytes.end(), {a, b});
    return *this;
  }
};

Bytes Rle(int w, int h, bool rle4, const RleData& data) {
  BmpLayout s = BmpOf(w, h, rle4 ? 4 : 8);
  s.compression = rle4 ? 2 : 1;
  s.pixels = data.bytes;
  return MakeBmp(s);
}

// Every row made of runs of a few pixels.
Bytes DenseRle8(int w, int h) {
  RleData d;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; x += 5) d.Run(static_cast<uint8_t>(std::min(5, w - x)), (x + y) & 255);
    d.EndOfLine();
  }
  return Rle(w, h, false, d.End());
}

// Deltas that skip pixels and whole rows, and an end mark far above the last
// row: the rows it never reaches hold entry 0.
Bytes SparseRle8(int w, int h) {
  RleData d;
  d.Run(3, 7).Delta(4, 2).Run(2, 9).EndOfLine().Delta(1, 3).Run(static_cast<uint8_t>(w - 1), 5);
  return Rle(w, h, false, d.End());
}

// Literal runs of packed indexes, of odd and even lengths.
Bytes LiteralRle4(int w, int h) {
  RleData d;
  for (int y = 0; y < h; ++y) {
    d.Literal({0x12, 0x34, 0x5}, 5).Literal({0x67, 0x89}, 4).Run(static_cast<uint8_t>(w - 9), 0xAB);
    d.EndOfLine();
  }
  return Rle(w, h, true, d.End());
}

// Between rows, runs of escapes that move nothing (deltas of 0, 0).
Bytes IdleRle8(int w, int h) {
  RleData d;
  for (int y = 0; y < h; ++y) {
    for (int k = 0; k < 3 * w; ++k) d.Delta(0, 0);
    d.Run(static_cast<uint8_t>(w), y & 255).EndOfLine();
  }
  return Rle(w, h, false, d.End());
}

// How closely the steps follow the rows they are given.
enum class Pace {
  Exact,     // each step but the last makes exactly its rows
  ByPixels,  // each step but the last makes at least its rows' pixels, at
             // most one row's more
  Loose,     // the data sets it: escapes that move nothing make no rows
};

struct SteppedCase {
  const char* label;
  Format format;
  Bytes bytes;
  Pace pace;
};
void PrintTo(const SteppedCase& c, std::ostream* os) { *os << c.label; }

std::vector<SteppedCase> SteppedCases() {
  const Format P = Format::Png, B = Format::Bmp;
  return {
      {"PngRgb8", P, Png(61, 47, PNG_COLOR_TYPE_RGB, 8, false), Pace::Exact},
      {"PngRgba8OnWhite", P, Png(61, 47, PNG_COLOR_TYPE_RGB_ALPHA, 8, false), Pace::Exact},
      {"PngRgb16", P, Png(17, 13, PNG_COLOR_TYPE_RGB, 16, false), Pace::Exact},
      {"PngGrey1", P, Png(70, 20, PNG_COLOR_TYPE_GRAY, 1, false), Pace::Exact},
      {"PngPalette4WithAlpha", P, Png(33, 29, PNG_COLOR_TYPE_PALETTE, 4, false), Pace::Exact},
      {"PngRgb8Adam7", P, Png(61, 47, PNG_COLOR_TYPE_RGB, 8, true), Pace::ByPixels},
      {"PngRgba8Adam7", P, Png(61, 47, PNG_COLOR_TYPE_RGB_ALPHA, 8, true), Pace::ByPixels},
      // Passes that bring no column, and passes that bring no row.
      {"PngGreyAlphaAdam7Narrow", P, Png(3, 19, PNG_COLOR_TYPE_GA, 8, true), Pace::ByPixels},
      {"PngRgb8Adam7OneRow", P, Png(23, 1, PNG_COLOR_TYPE_RGB, 8, true), Pace::ByPixels},
      {"Bmp24BottomUp", B, Bmp(37, 23, 24), Pace::Exact},
      {"Bmp24TopDown", B, Bmp(37, -23, 24), Pace::Exact},
      {"Bmp32", B, Bmp(21, 19, 32), Pace::Exact},
      {"Bmp16Bitfields", B, Bitfields565(21, 19), Pace::Exact},
      {"Bmp8", B, Bmp(37, 23, 8), Pace::Exact},
      {"Bmp4", B, Bmp(37, 23, 4), Pace::Exact},
      {"Bmp1", B, Bmp(37, 23, 1), Pace::Exact},
      {"Rle8Dense", B, DenseRle8(40, 30), Pace::ByPixels},
      {"Rle8SparseEndingEarly", B, SparseRle8(40, 30), Pace::ByPixels},
      {"Rle4Literals", B, LiteralRle4(20, 17), Pace::ByPixels},
      {"Rle8IdleEscapes", B, IdleRle8(12, 9), Pace::Loose},
  };
}

int64_t StepsFor(int64_t rows, int64_t perStep) { return (rows + perStep - 1) / perStep; }

class SteppedDecode : public ::testing::TestWithParam<SteppedCase> {};

TEST_P(SteppedDecode, GivesTheWholeDecodesPixelsForAnyRowsPerStep) {
  const SteppedCase& c = GetParam();
  ASSERT_FALSE(c.bytes.empty());
  MemoryReader wholeReader(c.bytes);
  const Bitmap whole = DecodeWholeBytes(c.format, wholeReader);
  const int height = whole.Height();
  for (const int rows : {1, 2, 3, 7, 1000}) {
    SCOPED_TRACE(std::to_string(rows) + " rows a step");
    MemoryReader reader(c.bytes);
    const auto decoder = Open(c.format, reader);
    EXPECT_EQ(decoder->Size(), (PictureSize{whole.Width(), height}));
    EXPECT_EQ(decoder->RowsLeft(), height);
    // The last picture's memory, larger and of other pixels: every pixel of
    // the new one is written over it.
    Bitmap target = Noise(83, 71, 5);
    int64_t steps = 0;
    bool done = false;
    while (!done) {
      const int64_t before = decoder->RowsLeft();
      done = decoder->Step(target, rows);
      ++steps;
      ASSERT_LT(steps, 100000) << "the decoder does not come to an end";
      if (done) break;
      if (c.pace == Pace::Loose) {
        EXPECT_LE(decoder->RowsLeft(), before);
      } else {
        EXPECT_LT(decoder->RowsLeft(), before);
      }
      EXPECT_GT(decoder->RowsLeft(), 0);
    }
    EXPECT_EQ(decoder->RowsLeft(), 0);
    switch (c.pace) {
      case Pace::Exact: EXPECT_EQ(steps, StepsFor(height, rows)); break;
      case Pace::ByPixels:
        EXPECT_GE(steps, StepsFor(height, rows + 1));
        EXPECT_LE(steps, StepsFor(height, rows));
        break;
      case Pace::Loose: EXPECT_GE(steps, StepsFor(height, rows)); break;
    }
    EXPECT_TRUE(SamePixels(target, whole));
    // Done is done: a further step changes nothing.
    EXPECT_TRUE(decoder->Step(target, rows));
    EXPECT_TRUE(SamePixels(target, whole));
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, SteppedDecode, ::testing::ValuesIn(SteppedCases()),
                         [](const auto& info) { return std::string(info.param.label); });

// Colour noise, which deflate cannot pack: libpng writes it in data chunks
// of 8 KB, that libpng reads one at a time.
Bytes NoisePng(int w, int h, bool interlaced) {
  RawPng p;
  p.width = static_cast<uint32_t>(w), p.height = static_cast<uint32_t>(h);
  p.interlaced = interlaced;
  const Bitmap noise = Noise(w, h, 3);
  for (int y = 0; y < h; ++y) {
    p.rows.insert(p.rows.end(), noise.ScanLine(y), noise.ScanLine(y) + noise.RowBytes());
  }
  return EncodeRawPng(p);
}

// Noise whose last data chunk holds broken compressed data, its CRC mended,
// so that the rows before it decode.
Bytes PngBrokenLate() {
  Bytes png = NoisePng(200, 100, false);
  size_t last = FindChunk(png, "IDAT");
  for (size_t at = last; at + 8 <= png.size(); at += 12 + BigEndian32(png, at)) {
    if (std::string(png.begin() + at + 4, png.begin() + at + 8) == "IDAT") last = at;
  }
  EXPECT_GT(last, FindChunk(png, "IDAT")) << "one data chunk only";
  for (size_t i = last + 8; i < last + 8 + BigEndian32(png, last); ++i) png[i] = 0xFF;
  MendCrc(png, last);
  return png;
}

Bytes Cut(Bytes bytes, double share) {
  bytes.resize(static_cast<size_t>(static_cast<double>(bytes.size()) * share));
  return bytes;
}

struct FailingCase {
  const char* label;
  Format format;
  Bytes bytes;
  size_t failAt = SIZE_MAX;  // a read past this many bytes throws ReadError
};
void PrintTo(const FailingCase& c, std::ostream* os) { *os << c.label; }

std::vector<FailingCase> FailingCases() {
  const Format P = Format::Png, B = Format::Bmp;
  const Bytes noisePng = NoisePng(120, 90, false);
  const Bytes bmp = Bmp(60, 50, 24);
  RleData runPastRow;
  for (int y = 0; y < 20; ++y) runPastRow.Run(40, 3).EndOfLine();
  runPastRow.Run(30, 1).Run(11, 2);
  RleData noEnd;
  for (int y = 0; y < 25; ++y) noEnd.Run(40, static_cast<uint8_t>(y)).EndOfLine();
  return {
      {"PngCutInTheRows", P, Cut(noisePng, 0.6)},
      {"PngAdam7CutInTheRows", P, Cut(NoisePng(120, 90, true), 0.8)},
      {"PngBrokenCompressedDataLate", P, PngBrokenLate()},
      {"PngReadFailsLate", P, noisePng, noisePng.size() * 2 / 3},
      {"Rle8RunPastARowLate", B, Rle(40, 30, false, runPastRow)},
      {"Rle8NoEndMark", B, Rle(40, 30, false, noEnd)},
      {"BmpReadFailsLate", B, bmp, bmp.size() * 2 / 3},
  };
}

// The case's bytes, failing where it says.
std::unique_ptr<ByteReader> ReaderOf(const FailingCase& c) {
  if (c.failAt == SIZE_MAX) return std::make_unique<MemoryReader>(c.bytes);
  return std::make_unique<FailingReader>(c.bytes, c.failAt, "the disk failed");
}

class FailingPartWay : public ::testing::TestWithParam<FailingCase> {};

TEST_P(FailingPartWay, FailsALaterStepWithTheWholeDecodesErrorAndLeavesWhite) {
  const FailingCase& c = GetParam();
  std::string expected;
  try {
    DecodeWholeBytes(c.format, *ReaderOf(c));
    FAIL() << "the whole decode passed";
  } catch (const Error& e) {
    expected = e.what();
  }
  for (const int rows : {1, 4, 1000}) {
    SCOPED_TRACE(std::to_string(rows) + " rows a step");
    const auto reader = ReaderOf(c);
    const auto decoder = Open(c.format, *reader);
    const PictureSize size = decoder->Size();
    Bitmap target = Noise(30, 20, 1);
    int passed = 0;
    std::string message;
    try {
      while (!decoder->Step(target, rows)) ++passed;
      ADD_FAILURE() << "decoded without error";
    } catch (const Error& e) {
      message = e.what();
    }
    EXPECT_EQ(message, expected);
    if (rows < size.Height / 4) {
      EXPECT_GT(passed, 1) << "the failure came at once";
    }
    ASSERT_EQ(target.Width(), size.Width);
    ASSERT_EQ(target.Height(), size.Height);
    EXPECT_TRUE(SamePixels(target, Bitmap(size.Width, size.Height, ClWhite)));
    EXPECT_EQ(decoder->RowsLeft(), 0);
    EXPECT_THROW(decoder->Step(target, rows), DecodeError);
  }
}

INSTANTIATE_TEST_SUITE_P(Damage, FailingPartWay, ::testing::ValuesIn(FailingCases()),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace vesmar
