// The zip that Windows users download, as they unpack and run it: the
// stripped vesmar.scr, README.txt and LICENSE.txt with CRLF lines, nothing
// else; the program in it runs the saver under wine.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "WineTest.h"
#include "core/base/Files.h"

namespace vesmar::xtest {
namespace {

namespace fs = std::filesystem;

uint32_t Little(const std::vector<uint8_t>& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b.at(at + i);
  return v;
}

std::string WithCrlf(const std::vector<uint8_t>& lf) {
  std::string text;
  for (uint8_t c : lf) {
    if (c == '\n') text += '\r';
    text += static_cast<char>(c);
  }
  return text;
}

class ReleaseZip : public WineTest {
 protected:
  void SetUp() override {
    unpacked = session.Folder() + "/unpacked";
    fs::create_directories(unpacked);
    Process unzip({"/bin/sh", "-c", "cd \"$1\" && exec \"$2\" -E tar xf \"$3\"", "sh", unpacked,
                   VESMAR_CMAKE_COMMAND, VESMAR_WINDOWS_ZIP},
                  session.Environment({}), session.Folder() + "/unzip");
    ASSERT_EQ(unzip.WaitExit(), 0)
        << "cannot unpack " << VESMAR_WINDOWS_ZIP << ": " << unzip.Stderr();
  }
  std::string unpacked;
};

TEST_F(ReleaseZip, HoldsTheProgramTheReadmeAndTheLicenceWithCrlfLines) {
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(unpacked)) {
    names.insert(fs::relative(entry.path(), unpacked).string());
  }
  EXPECT_EQ(names, (std::set<std::string>{"LICENSE.txt", "README.txt", "vesmar.scr"}));
  for (auto [name, source] : {std::pair{"README.txt", "README.md"}, {"LICENSE.txt", "LICENSE"}}) {
    const std::vector<uint8_t> text = ReadFileBytes(unpacked + "/" + name);
    const std::string expected =
        WithCrlf(ReadFileBytes(std::string(VESMAR_SOURCE_DIR) + "/" + source));
    EXPECT_EQ(std::string(text.begin(), text.end()), expected)
        << name << " is not " << source << " with CRLF lines";
  }
}

// Stripped: the COFF header counts no symbols (the string table after it
// stays, for long section names such as .eh_frame), and objdump finds no
// section of debugging information.
TEST_F(ReleaseZip, TheProgramIsStripped) {
  const std::string scr = unpacked + "/vesmar.scr";
  const std::vector<uint8_t> bytes = ReadFileBytes(scr);
  ASSERT_GT(bytes.size(), 0x40u);
  const size_t pe = Little(bytes, 0x3C, 4);
  ASSERT_EQ(Little(bytes, pe, 4), 0x4550u) << "no PE signature";
  EXPECT_EQ(Little(bytes, pe + 4 + 12, 4), 0u) << "symbols";
  Process objdump({VESMAR_OBJDUMP, "-h", scr}, session.Environment({}),
                  session.Folder() + "/objdump");
  ASSERT_EQ(objdump.WaitExit(), 0) << objdump.Stderr();
  const std::string sections = objdump.Stdout();
  EXPECT_NE(sections.find(".text"), std::string::npos) << sections;
  EXPECT_EQ(sections.find(".debug"), std::string::npos) << sections;
}

TEST_F(ReleaseZip, TheProgramInItRunsTheSaver) {
  auto scr = StartWine(unpacked + "/vesmar.scr", {"/S"});
  WaitForGroutScreen(*scr);
  ASSERT_TRUE(session.Xdotool({"key", "x"}));
  ExpectEndsWith(*scr, 0);
}

}  // namespace
}  // namespace vesmar::xtest
