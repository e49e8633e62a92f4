// The JPEG decoder a band of rows at a time: whatever the rows per step, the
// picture is DecodeJpeg's, pixel for pixel, and its memory is the target's.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CodecTestSupport.h"
#include "core/base/Errors.h"
#include "core/codecs/Jpeg.h"
#include "core/codecs/PictureDecoder.h"
#include "support/PixelCompare.h"

namespace vesmar {
namespace {

using namespace codectest;
using Bytes = std::vector<uint8_t>;

// A photo-like stream of `components` channels.
RawJpeg Layout(int w, int h, int components, J_COLOR_SPACE input, J_COLOR_SPACE stored) {
  RawJpeg layout;
  layout.width = w, layout.height = h, layout.components = components;
  layout.input = input, layout.stored = stored;
  layout.quality = 80;
  const Bitmap noise = Noise(w, h, 7);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const Colour c = noise.GetPixel(x, y);
      const int v[4] = {RedOf(c), GreenOf(c), BlueOf(c), (x * 7 + y) & 0xFF};
      for (int k = 0; k < components; ++k) {
        layout.samples.push_back(static_cast<uint8_t>((v[k] + x + 2 * y) & 0xFF));
      }
    }
  }
  return layout;
}

struct StreamCase {
  const char* label;
  Bytes bytes;
  bool scans = false;  // several scans: read before the rows, in steps of their own
};
void PrintTo(const StreamCase& c, std::ostream* os) { *os << c.label; }

std::vector<StreamCase> Streams() {
  std::vector<StreamCase> cases;
  cases.push_back({"Baseline", EncodeRawJpeg(Layout(77, 53, 3, JCS_RGB, JCS_YCbCr))});
  RawJpeg progressive = Layout(64, 40, 3, JCS_RGB, JCS_YCbCr);
  progressive.progressive = true;
  cases.push_back({"Progressive", EncodeRawJpeg(progressive), true});
  cases.push_back({"Greyscale", EncodeRawJpeg(Layout(45, 33, 1, JCS_GRAYSCALE, JCS_GRAYSCALE))});
  cases.push_back({"Cmyk", EncodeRawJpeg(Layout(39, 27, 4, JCS_CMYK, JCS_CMYK))});
  RawJpeg plainCmyk = Layout(39, 27, 4, JCS_CMYK, JCS_YCCK);
  plainCmyk.adobeMarker = false;
  cases.push_back({"PlainYcck", EncodeRawJpeg(plainCmyk)});
  // Cut inside the scan: the decoder warns and makes the rest up.
  Bytes cut = EncodeRawJpeg(Layout(80, 64, 3, JCS_RGB, JCS_YCbCr));
  cut.resize(cut.size() / 2);
  cases.push_back({"CutInsideTheScan", cut});
  return cases;
}

class StepwiseJpeg : public ::testing::TestWithParam<StreamCase> {};

TEST_P(StepwiseJpeg, GivesDecodeJpegsPixelsForAnyRowsPerStep) {
  const Bitmap whole = DecodeJpeg(GetParam().bytes, "whole");
  for (int rows : {1, 3, 16, 17, 1000}) {
    auto decoder = OpenJpeg(GetParam().bytes, "stepped");
    EXPECT_EQ(decoder->Size(), (PictureSize{whole.Width(), whole.Height()}));
    Bitmap target;
    int steps = 1;
    while (!decoder->Step(target, rows)) ++steps;
    EXPECT_EQ(decoder->RowsLeft(), 0);
    const int rowSteps = (whole.Height() + rows - 1) / rows;
    if (GetParam().scans && rows < whole.Height()) {
      EXPECT_GT(steps, rowSteps) << rows << " rows a step";
    } else {
      EXPECT_EQ(steps, rowSteps) << rows << " rows a step";
    }
    ASSERT_EQ(target.Width(), whole.Width());
    ASSERT_EQ(target.Height(), whole.Height());
    for (int y = 0; y < whole.Height(); ++y) {
      ASSERT_EQ(0, std::memcmp(target.ScanLine(y), whole.ScanLine(y), whole.RowBytes()))
          << "row " << y << " at " << rows << " rows a step";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, StepwiseJpeg, ::testing::ValuesIn(Streams()),
                         [](const auto& info) { return std::string(info.param.label); });

// libjpeg's own decode of a colour stream, without buffered-image mode.
Bitmap PlainLibjpegDecode(const Bytes& bytes) {
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr err{};
  cinfo.err = jpeg_std_error(&err);
  err.emit_message = [](j_common_ptr, int) {};
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&cinfo, TRUE);
  cinfo.out_color_space = JCS_EXT_BGR;
  jpeg_start_decompress(&cinfo);
  Bitmap out(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height));
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = out.ScanLine(static_cast<int>(cinfo.output_scanline));
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return out;
}

// Several scans are read into the coefficient buffer a step at a time; the
// rows made from it are those of a plain decode, for a whole stream and one
// cut in its later scans.
TEST(StepwiseJpegScans, GiveThePixelsOfAPlainDecode) {
  RawJpeg layout = Layout(96, 72, 3, JCS_RGB, JCS_YCbCr);
  layout.progressive = true;
  const Bytes whole = EncodeRawJpeg(layout);
  const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() * 2 / 3));
  for (const Bytes* bytes : {&whole, &cut}) {
    const Bitmap expected = PlainLibjpegDecode(*bytes);
    auto decoder = OpenJpeg(*bytes, "scans");
    Bitmap target;
    while (!decoder->Step(target, 2)) {
    }
    EXPECT_TRUE(SamePixels(target, expected)) << (bytes == &cut ? "cut" : "whole");
  }
}

// The next picture goes into the last one's memory when it fits, and comes
// out the same as in a fresh bitmap.
TEST(StepwiseJpegMemory, ReusesTheTargetsStorageForASmallerPicture) {
  const Bytes large = EncodeRawJpeg(Layout(120, 90, 3, JCS_RGB, JCS_YCbCr));
  const Bytes small = EncodeRawJpeg(Layout(50, 70, 1, JCS_GRAYSCALE, JCS_GRAYSCALE));
  Bitmap target;
  DecodeWhole(*OpenJpeg(large, "large"), target);
  const uint8_t* storage = target.ScanLine(0);
  DecodeWhole(*OpenJpeg(small, "small"), target);
  EXPECT_EQ(target.ScanLine(0), storage);
  const Bitmap fresh = DecodeJpeg(small, "small");
  ASSERT_EQ(target.Width(), 50);
  ASSERT_EQ(target.Height(), 70);
  EXPECT_EQ(0, std::memcmp(target.ScanLine(0), fresh.ScanLine(0), fresh.RowBytes() * 70));
  // And back to the larger one: every pixel is written again.
  DecodeWhole(*OpenJpeg(large, "large"), target);
  const Bitmap freshLarge = DecodeJpeg(large, "large");
  EXPECT_EQ(0, std::memcmp(target.ScanLine(0), freshLarge.ScanLine(0), freshLarge.RowBytes() * 90));
}

// A refused header throws from the opener, before any target is touched;
// the message is DecodeJpeg's.
TEST(StepwiseJpegErrors, ARefusedHeaderThrowsFromTheOpenerWithDecodeJpegsMessage) {
  const Bytes notJpeg = {'h', 'e', 'l', 'l', 'o'};
  std::string expected;
  try {
    DecodeJpeg(notJpeg, "x.jpg");
  } catch (const DecodeError& e) {
    expected = e.what();
  }
  ASSERT_FALSE(expected.empty());
  try {
    OpenJpeg(notJpeg, "x.jpg");
    ADD_FAILURE() << "no error";
  } catch (const DecodeError& e) {
    EXPECT_EQ(e.what(), expected);
  }
}

// A start-of-image marker inside the scan data: the rows decode (the rest
// made up), and the marker fails the stream at its end.
Bytes WithMarkerInTheScan() {
  Bytes jpeg = EncodeRawJpeg(Layout(64, 64, 3, JCS_RGB, JCS_YCbCr));
  const size_t sos = FindMarker(jpeg, 0xDA);
  const size_t at = sos + (jpeg.size() - sos) / 2;
  jpeg.at(at) = 0xFF;
  jpeg.at(at + 1) = 0xD8;
  return jpeg;
}

TEST(StepwiseJpegErrors, AFailureAfterTheHeaderThrowsFromAStepAndEndsTheDecoder) {
  const Bytes jpeg = WithMarkerInTheScan();
  EXPECT_THROW(DecodeJpeg(jpeg, "marker.jpg"), DecodeError);
  auto decoder = OpenJpeg(jpeg, "marker.jpg");
  Bitmap target;
  bool threw = false;
  try {
    while (!decoder->Step(target, 8)) {
    }
  } catch (const DecodeError& e) {
    threw = true;
    EXPECT_NE(std::string(e.what()).find("marker.jpg"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(threw);
  EXPECT_EQ(target.Width(), 64);
  EXPECT_EQ(decoder->RowsLeft(), 0);
  EXPECT_THROW(decoder->Step(target, 8), DecodeError);
}

}  // namespace
}  // namespace vesmar
