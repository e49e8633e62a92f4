#include "core/codecs/Bmp.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>

#include "core/base/Errors.h"
#include "core/base/Files.h"
#include "core/codecs/PictureDecoder.h"
#include "core/gfx/DrawingHelpers.h"

namespace vesmar {

namespace {

constexpr std::string_view kKind = "bitmap";

constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiRle8 = 1;
constexpr uint32_t kBiRle4 = 2;
constexpr uint32_t kBiBitfields = 3;

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;    // OS/2 BITMAPCOREHEADER
constexpr uint32_t kInfoHeaderSize = 40;    // BITMAPINFOHEADER
constexpr uint32_t kPixelsPerMetre = 3780;  // 96 dpi

uint16_t Get16(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}
uint32_t Get32(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
         (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  Put16(b, at, v);
  Put16(b, at + 2, v >> 16);
}

// One colour channel of a 16- or 32-bit pixel, scaled to 0..255. A zero mask
// reads as 0.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  int bits = 0;
  std::array<uint8_t, 256> scale{};  // for masks of up to 8 bits

  uint8_t Get(uint32_t pixel) const {
    const uint32_t v = (pixel & mask) >> shift;
    return bits > 8 ? static_cast<uint8_t>(v >> (bits - 8)) : scale[v];
  }
};

struct Header {
  int width = 0;
  int height = 0;
  bool topDown = false;
  int bitCount = 0;
  uint32_t compression = kBiRgb;
  size_t dataOffset = 0;
  uint64_t dataLength = 0;  // bytes of pixel data (RLE: of compressed data)
  // Blue, green, red for every possible index; black beyond the file's entries.
  std::array<uint8_t, size_t{256} * 3> palette{};
  Channel red, green, blue;
  bool plain32 = false;  // 32 bits laid out as blue, green, red, unused
};

// Reads the headers from the start of the file, in the order they come, and
// no further: the pixel data follows them in the reader.
class HeaderParser {
 public:
  HeaderParser(ByteReader& file, std::string_view name)
      : file_(file), size_(file.Size()), name_(name) {}

  Header Parse();

 private:
  DecodeError Fail(const std::string& reason) const {
    return PictureDecodeError(kKind, name_, reason);
  }
  // Reads on until head_ holds the file's first `end` bytes; the caller has
  // checked that the file is that long.
  void ReadTo(size_t end);
  Channel MakeChannel(uint32_t mask, int bitCount) const;
  void ReadCompressionAndBits(Header& h, bool core, uint32_t compression) const;
  size_t ReadPalette(Header& h, bool core, size_t tableStart, uint32_t offBits,
                     uint32_t colorsUsed);
  void CheckPixelData(Header& h, uint32_t sizeImage) const;

  ByteReader& file_;
  uint64_t size_;
  std::string_view name_;
  std::vector<uint8_t> head_;  // the file's bytes read so far
};

void HeaderParser::ReadTo(size_t end) {
  while (head_.size() < end) {
    const std::span<const uint8_t> piece = file_.Next(end - head_.size());
    // Only a file that shrank since it was opened ends early.
    if (piece.empty()) throw Fail("the file ended while its headers were read");
    head_.insert(head_.end(), piece.begin(), piece.end());
  }
}

Channel HeaderParser::MakeChannel(uint32_t mask, int bitCount) const {
  Channel c;
  if (mask == 0) return c;
  if (bitCount < 32 && (mask >> bitCount) != 0) {
    throw Fail("a colour mask has bits outside the " + std::to_string(bitCount) + "-bit pixel");
  }
  c.mask = mask;
  c.shift = std::countr_zero(mask);
  const uint32_t m = mask >> c.shift;
  if ((m & (m + 1)) != 0) throw Fail("a colour mask's bits are not contiguous");
  c.bits = std::popcount(m);
  if (c.bits <= 8) {
    for (uint32_t v = 0; v <= m; ++v) c.scale[v] = static_cast<uint8_t>((v * 255 + m / 2) / m);
  }
  return c;
}

std::string CompressionName(uint32_t compression) {
  switch (compression) {
    case kBiRgb: return "BI_RGB";
    case kBiRle8: return "BI_RLE8";
    case kBiRle4: return "BI_RLE4";
    case kBiBitfields: return "BI_BITFIELDS";
    case 4: return "BI_JPEG";
    case 5: return "BI_PNG";
    case 6: return "BI_ALPHABITFIELDS";
    default: return std::to_string(compression);
  }
}

void HeaderParser::ReadCompressionAndBits(Header& h, bool core, uint32_t compression) const {
  const int bits = h.bitCount;
  bool fits = false;
  switch (compression) {
    case kBiRgb:
      fits = bits == 1 || bits == 4 || bits == 8 || bits == 24 ||
             (!core && (bits == 16 || bits == 32));
      break;
    case kBiRle8: fits = bits == 8; break;
    case kBiRle4: fits = bits == 4; break;
    case kBiBitfields: fits = bits == 16 || bits == 32; break;
    default: throw Fail("the compression " + CompressionName(compression) + " is not supported");
  }
  if (!fits) {
    throw Fail(std::to_string(bits) + " bits per pixel with " + CompressionName(compression) +
               " is not supported");
  }
  h.compression = compression;
}

// Reads the colour table at tableStart and returns where it ends.
size_t HeaderParser::ReadPalette(Header& h, bool core, size_t tableStart, uint32_t offBits,
                                 uint32_t colorsUsed) {
  const uint32_t most = 1u << h.bitCount;
  const size_t entrySize = core ? 3 : 4;
  uint64_t count = most;
  if (core) {
    // The core header has no entry count; old writers that store fewer
    // entries say so only through the pixel data offset.
    if (offBits >= tableStart) count = std::min<uint64_t>(count, (offBits - tableStart) / 3);
    if (count == 0) {
      throw Fail("the pixel data offset " + std::to_string(offBits) +
                 " leaves no room for the colour table");
    }
  } else if (colorsUsed != 0) {
    if (colorsUsed > most) {
      throw Fail("the colour table has " + std::to_string(colorsUsed) + " entries, more than the " +
                 std::to_string(most) + " that " + std::to_string(h.bitCount) +
                 " bits per pixel can use");
    }
    count = colorsUsed;
  }
  const uint64_t tableEnd = tableStart + count * entrySize;
  if (tableEnd > size_) throw Fail("the colour table is truncated");
  ReadTo(static_cast<size_t>(tableEnd));
  for (uint64_t i = 0; i < count; ++i) {
    std::memcpy(&h.palette[3 * i], &head_[tableStart + i * entrySize], 3);
  }
  return static_cast<size_t>(tableEnd);
}

void HeaderParser::CheckPixelData(Header& h, uint32_t sizeImage) const {
  const uint64_t present = size_ - h.dataOffset;
  if (h.compression == kBiRle8 || h.compression == kBiRle4) {
    if (sizeImage > present) {
      throw Fail("the compressed data size " + std::to_string(sizeImage) +
                 " runs past the end of the file");
    }
    h.dataLength = sizeImage != 0 ? sizeImage : present;
    return;
  }
  // The last row's padding may be missing; its pixels may not.
  const uint64_t rowBits = static_cast<uint64_t>(h.width) * h.bitCount;
  const uint64_t stride = (rowBits + 31) / 32 * 4;
  const uint64_t needed = stride * (h.height - 1) + (rowBits + 7) / 8;
  if (needed > present) {
    throw Fail("the pixel data is truncated (" + std::to_string(needed) + " bytes needed, " +
               std::to_string(present) + " present)");
  }
  h.dataLength = needed;
}

Header HeaderParser::Parse() {
  const uint64_t size = size_;
  if (size < kFileHeaderSize + 4) throw Fail("the file is too short for a bitmap header");
  ReadTo(kFileHeaderSize + 4);
  if (head_[0] != 'B' || head_[1] != 'M') throw Fail("the file is not a Windows bitmap");
  const uint32_t offBits = Get32(head_, 10);
  const uint32_t headerSize = Get32(head_, 14);
  switch (headerSize) {
    case kCoreHeaderSize:
    case kInfoHeaderSize:
    case 52:   // BITMAPV2INFOHEADER: + RGB masks
    case 56:   // BITMAPV3INFOHEADER: + alpha mask
    case 108:  // BITMAPV4HEADER
    case 124:  // BITMAPV5HEADER
      break;
    default: throw Fail("the header size " + std::to_string(headerSize) + " is not supported");
  }
  if (size < kFileHeaderSize + headerSize) throw Fail("the bitmap header is truncated");
  ReadTo(kFileHeaderSize + headerSize);

  Header h;
  const bool core = headerSize == kCoreHeaderSize;
  int64_t width, height;
  uint32_t planes, compression = kBiRgb, sizeImage = 0, colorsUsed = 0;
  if (core) {
    width = Get16(head_, 18);
    height = Get16(head_, 20);
    planes = Get16(head_, 22);
    h.bitCount = Get16(head_, 24);
  } else {
    width = static_cast<int32_t>(Get32(head_, 18));
    height = static_cast<int32_t>(Get32(head_, 22));
    planes = Get16(head_, 26);
    h.bitCount = Get16(head_, 28);
    compression = Get32(head_, 30);
    sizeImage = Get32(head_, 34);
    colorsUsed = Get32(head_, 46);
  }
  if (planes != 1) throw Fail("the plane count " + std::to_string(planes) + " is not 1");
  h.topDown = height < 0;
  if (h.topDown) height = -height;  // int64: INT32_MIN negates safely
  CheckPictureSize(kKind, name_, width, height);
  h.width = static_cast<int>(width);
  h.height = static_cast<int>(height);
  ReadCompressionAndBits(h, core, compression);

  size_t tableStart = kFileHeaderSize + headerSize;
  if (h.bitCount == 16 || h.bitCount == 32) {
    uint32_t masks[3];
    if (compression == kBiBitfields) {
      // After a plain info header the three masks follow it; later headers
      // hold them in the fields right after the first 40 bytes.
      const size_t at = kFileHeaderSize + kInfoHeaderSize;
      if (headerSize == kInfoHeaderSize) {
        if (size < tableStart + 12) throw Fail("the colour masks are truncated");
        tableStart += 12;
        ReadTo(tableStart);
      }
      for (size_t i = 0; i < 3; ++i) masks[i] = Get32(head_, at + 4 * i);
    } else if (h.bitCount == 16) {
      masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    } else {
      masks[0] = 0xFF0000, masks[1] = 0x00FF00, masks[2] = 0x0000FF;
    }
    h.red = MakeChannel(masks[0], h.bitCount);
    h.green = MakeChannel(masks[1], h.bitCount);
    h.blue = MakeChannel(masks[2], h.bitCount);
    h.plain32 =
        h.bitCount == 32 && masks[0] == 0xFF0000 && masks[1] == 0x00FF00 && masks[2] == 0x0000FF;
  }
  const size_t headersEnd =
      h.bitCount <= 8 ? ReadPalette(h, core, tableStart, offBits, colorsUsed) : tableStart;

  if (offBits < headersEnd) {
    throw Fail("the pixel data offset " + std::to_string(offBits) + " points into the headers");
  }
  if (offBits >= size) {
    throw Fail("the pixel data offset " + std::to_string(offBits) +
               " lies beyond the end of the file (" + std::to_string(size) + " bytes)");
  }
  h.dataOffset = offBits;
  CheckPixelData(h, sizeImage);
  // Whatever lies between the headers and the pixel data is not read.
  file_.Skip(h.dataOffset - head_.size());
  return h;
}

// The pixel data, from where the headers left the reader to the end that
// CheckPixelData found, a piece at a time.
class PixelData {
 public:
  PixelData(ByteReader& file, uint64_t length) : file_(file), left_(length) {}

  // The next `count` bytes, valid until the next call; empty when fewer
  // than that are left.
  std::span<const uint8_t> Take(size_t count) {
    if (count > left_) return {};
    std::span<const uint8_t> piece = file_.Next(count);
    if (piece.size() < count) {
      // Across the end of the reader's piece: gathered here.
      gathered_.assign(piece.begin(), piece.end());
      while (gathered_.size() < count) {
        piece = file_.Next(count - gathered_.size());
        if (piece.empty()) return {};  // a file that shrank since it was opened
        gathered_.insert(gathered_.end(), piece.begin(), piece.end());
      }
      piece = gathered_;
    }
    left_ -= count;
    return piece;
  }

 private:
  ByteReader& file_;
  uint64_t left_;
  std::vector<uint8_t> gathered_;
};

class PixelWriter {
 public:
  PixelWriter(const Header& h, Bitmap& out) : h_(h), out_(out) {}

  // Row y in the file's order of rows.
  uint8_t* Row(int y) const { return out_.ScanLine(h_.topDown ? y : h_.height - 1 - y); }
  void PutIndex(uint8_t* p, unsigned index) const {
    std::memcpy(p, &h_.palette[size_t{3} * index], 3);
  }
  void PutMasked(uint8_t* p, uint32_t pixel) const {
    p[0] = h_.blue.Get(pixel);
    p[1] = h_.green.Get(pixel);
    p[2] = h_.red.Get(pixel);
  }

 private:
  const Header& h_;
  Bitmap& out_;
};

// Rows stored one after another, each padded to four bytes.
class UncompressedRows {
 public:
  UncompressedRows(const Header& h, std::string_view name) : h_(h), name_(name) {}

  // Decodes up to `rows` more rows (at least one); true once the last is
  // made.
  bool Step(PixelData& data, Bitmap& out, int rows);
  int RowsLeft() const { return h_.height - y_; }

 private:
  void DecodeRow(const PixelWriter& writer, const uint8_t* src, uint8_t* dst) const;

  const Header& h_;
  std::string_view name_;
  int y_ = 0;  // the next row, in the file's order
};

bool UncompressedRows::Step(PixelData& data, Bitmap& out, int rows) {
  const PixelWriter writer(h_, out);
  const size_t rowBits = static_cast<size_t>(h_.width) * h_.bitCount;
  const size_t stride = (rowBits + 31) / 32 * 4;
  for (const int end = y_ + std::clamp(rows, 1, h_.height - y_); y_ < end; ++y_) {
    // The last row's padding may be missing.
    const std::span<const uint8_t> row = data.Take(y_ + 1 < h_.height ? stride : (rowBits + 7) / 8);
    if (row.empty()) throw PictureDecodeError(kKind, name_, "the file ended inside the pixel data");
    DecodeRow(writer, row.data(), writer.Row(y_));
  }
  return y_ == h_.height;
}

void UncompressedRows::DecodeRow(const PixelWriter& writer, const uint8_t* src,
                                 uint8_t* dst) const {
  const int w = h_.width;
  switch (h_.bitCount) {
    case 1:
      for (int x = 0; x < w; ++x)
        writer.PutIndex(dst + PixelBytes * x, (src[x >> 3] >> (7 - (x & 7))) & 1);
      break;
    case 4:
      for (int x = 0; x < w; ++x)
        writer.PutIndex(dst + PixelBytes * x, (src[x >> 1] >> ((x & 1) ? 0 : 4)) & 15);
      break;
    case 8:
      for (int x = 0; x < w; ++x) writer.PutIndex(dst + PixelBytes * x, src[x]);
      break;
    case 16:
      for (int x = 0; x < w; ++x)
        writer.PutMasked(dst + PixelBytes * x,
                         src[2 * ptrdiff_t{x}] | (src[2 * ptrdiff_t{x} + 1] << 8));
      break;
    case 24: std::memcpy(dst, src, static_cast<size_t>(w) * 3); break;
    case 32:
      if (h_.plain32) {
        for (int x = 0; x < w; ++x) std::memcpy(dst + PixelBytes * x, src + ptrdiff_t{4} * x, 3);
      } else {
        for (int x = 0; x < w; ++x) {
          writer.PutMasked(dst + PixelBytes * x, Get32(std::span(src + ptrdiff_t{4} * x, 4), 0));
        }
      }
      break;
    default: break;  // excluded by the header checks
  }
}

// Run-length data: a stream of runs and escapes that moves a cursor over the
// rows. Pixels it never writes hold palette entry 0: each row is painted so
// when the cursor first reaches or passes it, and the rows below where the
// data ends are painted after it.
class RleRows {
 public:
  RleRows(const Header& h, std::string_view name) : h_(h), name_(name) {}

  // Decodes on until `rows` more rows (at least one) are complete, or until
  // the data taken would have made as many rows (escapes that move nothing
  // make none); true once the picture is complete.
  bool Step(PixelData& data, Bitmap& out, int rows);
  // At least one until the picture is complete: the end mark may be left.
  int RowsLeft() const { return done_ ? 0 : std::max(1, h_.height - Complete()); }

 private:
  DecodeError Fail(const char* reason) const { return PictureDecodeError(kKind, name_, reason); }
  // The rows that nothing more is written to: those above the cursor, or,
  // once the data has ended, those painted.
  int Complete() const { return ended_ ? painted_ : y_; }
  // Paints the rows from painted_ up to `end` (exclusive) with entry 0.
  void PaintTo(const PixelWriter& writer, int64_t end);
  // Checks that `count` pixels fit at the cursor; then the caller writes them.
  void Room(unsigned count) const;

  const Header& h_;
  std::string_view name_;
  int x_ = 0, y_ = 0;   // the cursor; invariant: x_ <= width, y_ <= height
  int painted_ = 0;     // rows painted with entry 0: those above the cursor and its own
  bool ended_ = false;  // the end-of-bitmap mark is read
  bool done_ = false;
};

void RleRows::PaintTo(const PixelWriter& writer, int64_t end) {
  for (end = std::min<int64_t>(end, h_.height); painted_ < end; ++painted_) {
    uint8_t* row = writer.Row(painted_);
    for (int x = 0; x < h_.width; ++x) writer.PutIndex(row + PixelBytes * x, 0);
  }
}

void RleRows::Room(unsigned count) const {
  if (y_ >= h_.height) throw Fail("the compressed data runs past the last row");
  if (static_cast<int>(count) > h_.width - x_) {
    throw Fail("a run of compressed pixels runs past the end of a row");
  }
}

bool RleRows::Step(PixelData& data, Bitmap& out, int rows) {
  const PixelWriter writer(h_, out);
  const bool rle4 = h_.compression == kBiRle4;
  const int64_t wanted = std::max(rows, 1);
  const int64_t until = Complete() + wanted;
  // A pair costs one, and one more for each pixel it writes. A row whose
  // pairs each move the cursor on costs at most twice its width and its
  // last pair, so only escapes that move nothing use up the budget before
  // the rows are made.
  const int64_t budget = wanted * (2 * int64_t{h_.width} + 2);
  int64_t spent = 0;
  // Below the last row only the end mark may come: it is read with that row.
  while (!ended_ && (Complete() < until || y_ == h_.height) && spent < budget) {
    PaintTo(writer, y_ + 1);
    const std::span<const uint8_t> pair = data.Take(2);
    if (pair.empty()) throw Fail("the compressed data ends before its end-of-bitmap mark");
    ++spent;
    const unsigned count = pair[0], value = pair[1];
    if (count > 0) {  // a run: count pixels of one index (RLE4: two alternating)
      Room(count);
      uint8_t* dst = writer.Row(y_) + PixelBytes * x_;
      for (unsigned i = 0; i < count; ++i) {
        writer.PutIndex(dst + size_t{3} * i, rle4 ? ((i & 1) ? value & 15 : value >> 4) : value);
      }
      x_ += static_cast<int>(count);
      spent += count;
      continue;
    }
    switch (value) {
      case 0:  // end of line
        x_ = 0;
        if (++y_ > h_.height) throw Fail("an end of line runs past the last row");
        break;
      case 1:  // end of bitmap
        ended_ = true;
        break;
      case 2: {  // delta: move right and down
        const std::span<const uint8_t> move = data.Take(2);
        if (move.empty()) throw Fail("the compressed data ends inside a delta");
        const int dx = move[0], dy = move[1];
        if (dx > h_.width - x_ || dy > h_.height - y_)
          throw Fail("a delta moves outside the picture");
        x_ += dx;
        y_ += dy;
        break;
      }
      default: {  // absolute: `value` literal indexes, padded to a 16-bit word
        Room(value);
        const size_t bytes = rle4 ? (value + 1) / 2 : value;
        const std::span<const uint8_t> literal = data.Take(bytes + (bytes & 1));
        if (literal.empty()) throw Fail("the compressed data ends inside a literal run");
        uint8_t* dst = writer.Row(y_) + PixelBytes * x_;
        for (unsigned i = 0; i < value; ++i) {
          const unsigned index = rle4 ? (literal[i / 2] >> ((i & 1) ? 0 : 4)) & 15 : literal[i];
          writer.PutIndex(dst + size_t{3} * i, index);
        }
        x_ += static_cast<int>(value);
        spent += value;
        break;
      }
    }
  }
  if (ended_) PaintTo(writer, until);
  done_ = ended_ && painted_ == h_.height;
  return done_;
}

// The pixels decoded a band of rows at a time, straight into the target:
// the headers are read and checked when it is made.
class BmpDecoder final : public PictureDecoder {
 public:
  BmpDecoder(ByteReader& reader, std::string_view name)
      : name_(name),
        header_(HeaderParser(reader, name_).Parse()),
        data_(reader, header_.dataLength),
        plain_(header_, name_),
        rle_(header_, name_) {}
  // The rows' decoders keep references to the header and the name.
  BmpDecoder(const BmpDecoder&) = delete;
  BmpDecoder& operator=(const BmpDecoder&) = delete;

  PictureSize Size() const override { return PictureSize{header_.width, header_.height}; }
  int64_t RowsLeft() const override {
    if (failed_) return 0;
    return Compressed() ? rle_.RowsLeft() : plain_.RowsLeft();
  }
  bool Step(Bitmap& target, int rows) override {
    if (failed_) throw PictureDecodeError(kKind, name_, "the picture failed before");
    if (RowsLeft() == 0) return true;
    // Every pixel is written: RLE data paints palette entry 0 where it
    // writes nothing.
    if (!started_) target.SetSizeUnfilled(header_.width, header_.height);
    started_ = true;
    try {
      return Compressed() ? rle_.Step(data_, target, rows) : plain_.Step(data_, target, rows);
    } catch (...) {
      failed_ = true;
      FillBitmap(target, ClWhite);
      throw;
    }
  }

 private:
  bool Compressed() const {
    return header_.compression == kBiRle8 || header_.compression == kBiRle4;
  }

  std::string name_;
  Header header_;
  PixelData data_;
  UncompressedRows plain_;
  RleRows rle_;
  bool started_ = false;
  bool failed_ = false;
};

}  // namespace

PictureSize ProbeBmpSize(std::span<const uint8_t> bytes, std::string_view name) {
  MemoryReader reader(bytes);
  const Header h = HeaderParser(reader, name).Parse();
  return PictureSize{h.width, h.height};
}

Bitmap DecodeBmp(std::span<const uint8_t> bytes, std::string_view name) {
  MemoryReader reader(bytes);
  return DecodeBmp(reader, name);
}

Bitmap DecodeBmp(ByteReader& reader, std::string_view name) {
  Bitmap out;
  DecodeWhole(*OpenBmp(reader, name), out);
  return out;
}

std::unique_ptr<PictureDecoder> OpenBmp(ByteReader& reader, std::string_view name) {
  return std::make_unique<BmpDecoder>(reader, name);
}

Bitmap LoadBmpFile(const std::string& path) {
  Bitmap out;
  DecodeWhole(*OpenBmpFile(path), out);
  return out;
}

std::unique_ptr<PictureDecoder> OpenBmpFile(const std::string& path) {
  return std::make_unique<OwningDecoder<InputFile, BmpDecoder>>(path, path);
}

std::vector<uint8_t> EncodeBmp(const Bitmap& bitmap) {
  const int w = bitmap.Width(), h = bitmap.Height();
  if (w <= 0 || h <= 0) throw WriteError("Cannot write an empty picture as a bitmap");
  const size_t rowBytes = bitmap.RowBytes();
  const size_t stride = (rowBytes + 3) & ~size_t{3};
  const size_t offset = kFileHeaderSize + kInfoHeaderSize;
  const uint64_t imageSize = static_cast<uint64_t>(stride) * h;
  if (offset + imageSize > UINT32_MAX) {
    throw WriteError("The picture is too large for a bitmap file");
  }
  std::vector<uint8_t> out(offset + imageSize);
  out[0] = 'B';
  out[1] = 'M';
  Put32(out, 2, static_cast<uint32_t>(out.size()));
  Put32(out, 10, static_cast<uint32_t>(offset));
  Put32(out, 14, kInfoHeaderSize);
  Put32(out, 18, static_cast<uint32_t>(w));
  Put32(out, 22, static_cast<uint32_t>(h));  // positive: bottom-up
  Put16(out, 26, 1);                         // planes
  Put16(out, 28, 24);                        // bits per pixel
  Put32(out, 30, kBiRgb);
  Put32(out, 34, static_cast<uint32_t>(imageSize));
  Put32(out, 38, kPixelsPerMetre);
  Put32(out, 42, kPixelsPerMetre);
  // Colours used and important stay 0; the padding bytes stay 0.
  for (int y = 0; y < h; ++y) {
    std::memcpy(out.data() + offset + static_cast<size_t>(h - 1 - y) * stride, bitmap.ScanLine(y),
                rowBytes);
  }
  return out;
}

void SaveBmpFile(const Bitmap& bitmap, const std::string& path) {
  WriteFileBytes(path, EncodeBmp(bitmap));
}

}  // namespace vesmar
