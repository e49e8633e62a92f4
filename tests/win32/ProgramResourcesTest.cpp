// The resources bound into vesmar.scr, read from the built program: the five
// pictures as RCDATA 1 to 5 at their sizes, the name the screen-saver
// settings list, the icon, the version information and the manifest.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/codecs/Jpeg.h"
#include "platform/win32/Handles.h"
#include "platform/win32/ModuleResources.h"

namespace vesmar::win32 {
namespace {

// ASCII text as the UTF-16 bytes of version information.
std::string Utf16(const std::string& text) {
  std::string bytes;
  for (char c : text) {
    bytes.push_back(c);
    bytes.push_back('\0');
  }
  return bytes;
}

class ProgramResources : public ::testing::Test {
 protected:
  ProgramResources()
      : program(::LoadLibraryExA(VESMAR_SCR_PATH, nullptr, LOAD_LIBRARY_AS_DATAFILE)) {}
  // The bytes of resource `name` of `type`, empty when there is none.
  std::string Bytes(LPCSTR name, LPCSTR type) {
    HRSRC found = ::FindResourceA(program.Get(), name, type);
    if (found == nullptr) return {};
    HGLOBAL loaded = ::LoadResource(program.Get(), found);
    const auto* bytes = static_cast<const char*>(::LockResource(loaded));
    return std::string(bytes, ::SizeofResource(program.Get(), found));
  }
  UniqueModule program;
};

TEST_F(ProgramResources, ThePicturesAreJpegsOfTheirSizes) {
  ASSERT_TRUE(program) << VESMAR_SCR_PATH;
  const Size sizes[] = {{320, 240}, {240, 180}, {320, 240}, {200, 150}, {200, 150}};
  for (int id = 1; id <= 5; ++id) {
    const Bitmap picture = DecodeJpeg(ReadModuleResource(id, program.Get()), "picture");
    EXPECT_EQ((Size{picture.Width(), picture.Height()}), sizes[id - 1]) << id;
  }
  EXPECT_THROW(ReadModuleResource(6, program.Get()), Error);
}

TEST_F(ProgramResources, StringOneIsTheNameTheSettingsList) {
  ASSERT_TRUE(program);
  char name[64] = {};
  ASSERT_GT(::LoadStringA(program.Get(), 1, name, sizeof name), 0);
  EXPECT_STREQ(name, "Vesmar");
}

TEST_F(ProgramResources, ItHasAnIconVersionInformationAndItsManifest) {
  ASSERT_TRUE(program);
  // The icon's images: 16 to 256 px, each of 32 bits (with alpha).
  const std::string group = Bytes(MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(14) /* RT_GROUP_ICON */);
  ASSERT_GE(group.size(), 6u);
  std::string sides;
  for (size_t at = 6; at + 14 <= group.size(); at += 14) {
    const int side = static_cast<uint8_t>(group[at]) == 0 ? 256 : static_cast<uint8_t>(group[at]);
    sides += std::to_string(side) + " ";
    EXPECT_EQ(static_cast<uint8_t>(group[at + 6]), 32) << side << " px: bits per pixel";
  }
  EXPECT_EQ(sides, "16 24 32 48 256 ");
  const std::string version = Bytes(MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(16) /* RT_VERSION */);
  for (const char* part :
       {"StringFileInfo", "ProductName", "Vesmar", "vesmar.scr", "LegalCopyright",
        "The Vesmar authors, MIT licence", VESMAR_VERSION_QUAD}) {
    EXPECT_NE(version.find(Utf16(part)), std::string::npos) << part;
  }
  const std::string manifest = Bytes(MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24) /* RT_MANIFEST */);
  const std::string identity =
      std::string("name=\"Vesmar.ScreenSaver\" version=\"") + VESMAR_VERSION_QUAD + "\"";
  for (const std::string& part :
       {std::string("Microsoft.Windows.Common-Controls"), std::string("version=\"6.0.0.0\""),
        std::string(">PerMonitorV2<"), std::string(">true/pm<"), identity}) {
    EXPECT_NE(manifest.find(part), std::string::npos) << part;
  }
}

}  // namespace
}  // namespace vesmar::win32
