// Pictures are read from their files a piece at a time: a huge or endless
// file costs only what the picture needs, a file decodes as its bytes in
// memory do, and a failing read reaches the caller as the reader's error.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "CodecTestSupport.h"
#include "core/base/Errors.h"
#include "core/base/Files.h"
#include "core/codecs/Bmp.h"
#include "core/codecs/Jpeg.h"
#include "support/ErrorMessage.h"
#include "support/PixelCompare.h"
#include "support/TempFolder.h"
#include "support/TestReaders.h"

namespace vesmar {
namespace {

using namespace codectest;
using Bytes = std::vector<uint8_t>;

constexpr uint64_t kThreeGigabytes = uint64_t{3} << 30;
// What the JPEG decoder asks its reader for at a time.
constexpr uint64_t kJpegPiece = uint64_t{64} * 1024;

enum class Kind { Bmp, Jpeg };

Bitmap Decode(Kind kind, ByteReader& reader, const std::string& name) {
  return kind == Kind::Bmp ? DecodeBmp(reader, name) : DecodeJpeg(reader, name);
}
Bitmap Load(Kind kind, const std::string& path) {
  return kind == Kind::Bmp ? LoadBmpFile(path) : LoadJpegFile(path);
}

Bytes SmallBmp() {
  BmpLayout s;
  s.width = 4, s.height = 3;
  s.pixels = Rows({Bgr({Rgb(1, 2, 3), Rgb(4, 5, 6), Rgb(7, 8, 9), Rgb(10, 11, 12)}),
                   Bytes(12, 0x40), Bytes(12, 0x80)});
  return MakeBmp(s);
}

// RLE8 data without an image size: the compressed data runs to the end of
// the file, however long that is.
Bytes SmallRle() {
  BmpLayout s;
  s.width = 4, s.height = 2, s.bitCount = 8, s.compression = 1, s.colorsUsed = 2;
  s.palette = Palette({Rgb(0, 0, 0), Rgb(9, 9, 9)});
  s.pixels = {0x04, 1};
  return MakeBmp(s);
}

struct HugeFileCase {
  std::string name;  // also the file's name
  Kind kind;
  Bytes head;  // the file's first bytes; then zeros up to 3 GB
  // Decoded: the picture's size; else a part of the decoder's message.
  std::optional<PictureSize> size;
  std::string reason;
  uint64_t mostRead;  // bytes the decoder may take from the file
};

void PrintTo(const HugeFileCase& c, std::ostream* os) { *os << c.name; }

std::vector<HugeFileCase> HugeFileCases() {
  const Bytes jpeg = EncodeJpeg(Gradient(24, 16), 90);
  const Bytes bmp = SmallBmp();
  const Bytes rle = SmallRle();
  return {
      // As found: a 3 GB sparse file named .jpg was read whole.
      {"zeros.jpg", Kind::Jpeg, {}, std::nullopt, "Not a JPEG file", kJpegPiece},
      // A picture with gigabytes after it: reading ends at its end marker.
      {"picture-then-zeros.jpg", Kind::Jpeg, jpeg, PictureSize{24, 16}, "",
       jpeg.size() + kJpegPiece},
      {"zeros.bmp", Kind::Bmp, {}, std::nullopt, "not a Windows bitmap", 18},
      // Headers and the rows they describe; nothing after them.
      {"picture-then-zeros.bmp", Kind::Bmp, bmp, PictureSize{4, 3}, "", bmp.size()},
      // Zeros read as ends of line: the rows run out after three of them.
      {"rle-then-zeros.bmp", Kind::Bmp, rle, std::nullopt, "past the last row", rle.size() + 6},
  };
}

class HugeFile : public ::testing::TestWithParam<HugeFileCase> {
 protected:
  void SetUp() override {
    path = dir / c.name;
    WriteFileBytes(path, c.head);
    std::filesystem::resize_file(path, kThreeGigabytes);  // sparse: no disk used
  }
  const HugeFileCase& c = GetParam();
  TempFolder dir;
  std::string path;
};

TEST_P(HugeFile, ReadsOnlyWhatThePictureNeeds) {
  InputFile file(path);
  ASSERT_EQ(file.Size(), kThreeGigabytes);
  CountingReader counted(file);
  std::string message;
  try {
    const Bitmap b = Decode(c.kind, counted, path);
    ASSERT_TRUE(c.size.has_value()) << "decoded, but expected: " << c.reason;
    EXPECT_EQ(b.Width(), c.size->Width);
    EXPECT_EQ(b.Height(), c.size->Height);
  } catch (const DecodeError& e) {
    message = e.what();
    EXPECT_FALSE(c.size.has_value()) << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    EXPECT_NE(message.find(path), std::string::npos) << message;
  }
  EXPECT_LE(counted.HandedOut(), c.mostRead);

  // The file loaders come to the same end.
  if (c.size) {
    EXPECT_EQ(Load(c.kind, path).Width(), c.size->Width);
  } else {
    EXPECT_EQ(MessageOf<DecodeError>([&] { Load(c.kind, path); }), message);
  }
}

INSTANTIATE_TEST_SUITE_P(Files, HugeFile, ::testing::ValuesIn(HugeFileCases()),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           for (char& ch : name)
                             ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           return name;
                         });

// As found: /dev/zero named as a picture was read until memory ran out, and
// a FIFO would wait for a writer for ever. The alarm ends the test if either
// happens.
TEST(PictureFiles, OnlyRegularFilesAreOpened) {
  TempFolder dir;
  const std::string fifo = dir / "fifo.jpg";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ::alarm(20);
  for (const Kind kind : {Kind::Jpeg, Kind::Bmp}) {
    for (const std::string& path : {fifo, std::string("/dev/zero")}) {
      EXPECT_EQ(MessageOf<ReadError>([&] { Load(kind, path); }),
                "Cannot open file \"" + path + "\": it is not a regular file");
    }
  }
  ::alarm(0);
}

struct LargeCase {
  const char* name;
  Kind kind;
  std::function<Bytes()> make;
};

// Pictures of more than one of the file reader's pieces, so that rows, runs
// and markers straddle them.
std::vector<LargeCase> LargeCases() {
  return {
      {"Bmp24", Kind::Bmp, [] { return EncodeBmp(Noise(300, 100, 1)); }},
      {"Bmp1", Kind::Bmp,
       [] {
         BmpLayout s;
         s.width = 2001, s.height = 300, s.bitCount = 1;
         s.palette = Palette({Rgb(10, 20, 30), Rgb(200, 100, 50)});
         const Bitmap noise = Noise(252, 300, 2);
         for (int y = 0; y < 300; ++y) {
           s.pixels.insert(s.pixels.end(), noise.ScanLine(y), noise.ScanLine(y) + 252);
         }
         return MakeBmp(s);
       }},
      {"Rle8", Kind::Bmp,
       [] {
         BmpLayout s;
         s.width = 600, s.height = 200, s.bitCount = 8, s.compression = 1;
         for (int i = 0; i < 256; ++i) s.palette.insert(s.palette.end(), {uint8_t(i), 7, 9, 0});
         const Bitmap noise = Noise(200, 600, 3);
         for (int y = 0; y < 200; ++y) {
           for (int run = 0; run < 3; ++run) {  // literal runs of 200 indexes
             s.pixels.insert(s.pixels.end(), {0x00, 200});
             const uint8_t* from = noise.ScanLine(3 * y + run);
             s.pixels.insert(s.pixels.end(), from, from + 200);
           }
           s.pixels.insert(s.pixels.end(), {0x00, 0x00});
         }
         s.pixels.insert(s.pixels.end(), {0x00, 0x01});
         return MakeBmp(s);
       }},
      {"Jpeg", Kind::Jpeg, [] { return EncodeJpeg(Noise(256, 256, 4), 95); }},
  };
}

void PrintTo(const LargeCase& c, std::ostream* os) { *os << c.name; }

class LargePicture : public ::testing::TestWithParam<LargeCase> {};

TEST_P(LargePicture, TheFileDecodesAsItsBytesDo) {
  const LargeCase& c = GetParam();
  const Bytes bytes = c.make();
  ASSERT_GT(bytes.size(), kJpegPiece) << "too small to straddle the file's pieces";
  const Bitmap fromMemory =
      c.kind == Kind::Bmp ? DecodeBmp(bytes, "memory") : DecodeJpeg(bytes, "memory");
  TempFolder dir;
  const std::string path = dir / "picture";
  WriteFileBytes(path, bytes);
  EXPECT_TRUE(SamePixels(Load(c.kind, path), fromMemory));
  for (const size_t piece : {size_t{1}, size_t{5}, size_t{4096}}) {
    PieceReader reader(bytes, piece);
    EXPECT_TRUE(SamePixels(Decode(c.kind, reader, "pieces"), fromMemory)) << piece << " a time";
  }
}

INSTANTIATE_TEST_SUITE_P(Pictures, LargePicture, ::testing::ValuesIn(LargeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A read that fails part way (a disk error, a file on a lost network share)
// is the reader's ReadError, not a decoding error, wherever it happens: in
// the headers or in the pixels, inside libjpeg's callbacks too.
TEST(PictureFiles, AFailingReadIsTheReadersError) {
  const Bytes jpeg = EncodeJpeg(Noise(64, 64, 5), 90);
  const Bytes bmp = EncodeBmp(Noise(64, 64, 6));
  for (const Kind kind : {Kind::Jpeg, Kind::Bmp}) {
    const Bytes& bytes = kind == Kind::Jpeg ? jpeg : bmp;
    for (const size_t failAt : {size_t{0}, size_t{10}, bytes.size() / 2, bytes.size() - 3}) {
      FailingReader reader(bytes, failAt, "Cannot read file \"x\": Input/output error");
      EXPECT_EQ(MessageOf<ReadError>([&] { Decode(kind, reader, "x"); }),
                "Cannot read file \"x\": Input/output error")
          << (kind == Kind::Jpeg ? "JPEG" : "bitmap") << ", failing at byte " << failAt;
    }
  }
}

}  // namespace
}  // namespace vesmar
