// Replays the fuzz seeds through the fuzz target's own entry in every test
// run, whole and cut short at every length, so that a fault the seeds reach
// shows up without clang or libFuzzer (and under the sanitizer build).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "DecoderFuzzEntry.h"
#include "core/base/Files.h"
#include "core/codecs/Bmp.h"
#include "core/codecs/Jpeg.h"
#include "core/codecs/PngDecode.h"
#include "support/PixelCompare.h"
#include "support/TestReaders.h"

namespace {

using vesmar::fuzzing::Decoded;
using vesmar::fuzzing::DecodeWithEachDecoder;

std::vector<std::filesystem::path> SeedFiles() {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(VESMAR_FUZZ_SEEDS)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string CaseName(const testing::TestParamInfo<std::filesystem::path>& info) {
  std::string name = info.param.filename().string();
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

class SeedReplay : public testing::TestWithParam<std::filesystem::path> {
 protected:
  std::vector<uint8_t> bytes = vesmar::ReadFileBytes(GetParam().string());
};

// Each seed is a valid picture of its kind, and only its own decoder takes it.
TEST_P(SeedReplay, WholeSeedDecodesWithItsOwnDecoderOnly) {
  const std::string kind = GetParam().extension().string();
  ASSERT_TRUE(kind == ".bmp" || kind == ".jpg" || kind == ".png")
      << "a seed of unknown kind: " << GetParam();
  Decoded decoded;
  ASSERT_NO_THROW(decoded = DecodeWithEachDecoder(bytes));
  EXPECT_EQ(decoded.Bmp, kind == ".bmp");
  EXPECT_EQ(decoded.Jpeg, kind == ".jpg");
  EXPECT_EQ(decoded.Png, kind == ".png");
}

// A cut seed is decoded or rejected with a DecodeError, never a crash, a read
// past its end or another exception.
TEST_P(SeedReplay, EveryTruncationIsDecodedOrRejected) {
  for (size_t length = 0; length < bytes.size(); ++length) {
    // A buffer of exactly `length` bytes, so that the sanitizers see a read
    // past the cut.
    const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(length));
    EXPECT_NO_THROW(DecodeWithEachDecoder(cut)) << "cut at " << length << " bytes";
  }
}

// Read a few bytes at a time, as a file is read, each seed decodes to the
// same pixels as from memory.
TEST_P(SeedReplay, ReadInSmallPiecesDecodesAlike) {
  const std::string kind = GetParam().extension().string();
  const auto decode = [&](vesmar::ByteReader& reader) {
    if (kind == ".bmp") return vesmar::DecodeBmp(reader, "seed");
    if (kind == ".png") return vesmar::DecodePng(reader, "seed");
    return vesmar::DecodeJpeg(reader, "seed");
  };
  vesmar::MemoryReader whole(bytes);
  const vesmar::Bitmap expected = decode(whole);
  for (const size_t piece : {size_t{1}, size_t{2}, size_t{3}, size_t{7}, size_t{64}}) {
    vesmar::PieceReader reader(bytes, piece);
    EXPECT_TRUE(vesmar::SamePixels(decode(reader), expected)) << piece << " bytes a time";
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, SeedReplay, testing::ValuesIn(SeedFiles()), CaseName);

}  // namespace
