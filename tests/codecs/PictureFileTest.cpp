/*
 * Checks that the last extension of a path, in any letter case, gives the picture's type, and that
 * this type picks the decoder whatever the bytes are. The path table needs no files. The loading
 * test writes its pictures into a temporary folder and reads them back, expecting a DecodeError
 * for content or names that cannot be taken and a ReadError for a missing file.
 */
#include "core/codecs/PictureFile.h"

#include <gtest/gtest.h>

#include "core/base/Errors.h"
#include "core/base/Files.h"
#include "core/codecs/Bmp.h"
#include "core/codecs/Jpeg.h"
#include "core/png/Png.h"
#include "support/TempFolder.h"

namespace vesmar {
namespace {

TEST(PictureFile, TheExtensionNamesTheTypeInAnyLetterCase) {
  struct Case {
    const char* path;
    PictureFileType type;
  };
  const Case cases[] = {
      {"/p/a.bmp", PictureFileType::Bmp},    {"/p/A.BMP", PictureFileType::Bmp},
      {"/p/a.jpg", PictureFileType::Jpeg},   {"/p/a.JpEg", PictureFileType::Jpeg},
      {"/p/a.png", PictureFileType::Png},    {"/p/A.PnG", PictureFileType::Png},
      {"/p/a.pngx", PictureFileType::Other}, {"/p/a.bmp.txt", PictureFileType::Other},
      {"/p/photo", PictureFileType::Other},  {"/p.jpg/photo", PictureFileType::Other},
      {"/p/a.jpgx", PictureFileType::Other},
  };
  for (const Case& c : cases) EXPECT_EQ(PictureFileTypeOf(c.path), c.type) << c.path;
}

TEST(PictureFile, LoadsByTheExtensionAndRefusesOtherTypes) {
  TempFolder dir;
  Bitmap picture(6, 4, Rgb(10, 200, 30));
  SaveBmpFile(picture, dir / "p.BMP");
  const std::vector<uint8_t> jpeg = EncodeJpeg(picture, 95);
  WriteFileBytes(dir / "p.jpeg", jpeg);
  // The same JPEG bytes under a bitmap's name go to the bitmap decoder.
  WriteFileBytes(dir / "jpeg.bmp", jpeg);
  // The bytes are a good JPEG, so only the name can be the reason for the refusal.
  WriteFileBytes(dir / "p.gif", jpeg);
  SavePngFile(picture, dir / "p.Png");

  EXPECT_EQ(LoadPictureFile(dir / "p.BMP").GetPixel(5, 3), Rgb(10, 200, 30));
  // JPEG is lossy, so the size is compared and not a colour.
  EXPECT_EQ(LoadPictureFile(dir / "p.jpeg").Width(), 6);
  EXPECT_EQ(LoadPictureFile(dir / "p.Png").GetPixel(5, 3), Rgb(10, 200, 30));
  EXPECT_THROW(LoadPictureFile(dir / "jpeg.bmp"), DecodeError);
  try {
    LoadPictureFile(dir / "p.gif");
    ADD_FAILURE() << "a GIF name was loaded";
  } catch (const DecodeError& e) {
    EXPECT_NE(std::string(e.what()).find("p.gif"), std::string::npos) << e.what();
  }
  // The extension is one that loads, so the error comes from opening the file.
  EXPECT_THROW(LoadPictureFile(dir / "none.jpg"), ReadError);
}

}  // namespace
}  // namespace vesmar
