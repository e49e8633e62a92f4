#include "core/render/PictureSource.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "core/base/Files.h"
#include "core/base/Strings.h"
#include "core/codecs/Jpeg.h"
#include "core/codecs/PictureDecoder.h"
#include "core/codecs/PictureFile.h"
#include "core/gfx/Canvas.h"
#include "core/render/PictureChange.h"

namespace vesmar {

Size FrameAspect(const Program& program) {
  const WorkArea& w = program.Work;
  if (program.Settings.keepAspect && w.ScreenWidth > 0 && w.ScreenHeight > 0) {
    return Size{w.ScreenWidth, w.ScreenHeight};
  }
  return Size{4, 3};
}

FramedPicture FramePicture(Bitmap picture, Size aspect) {
  const int w = picture.Width();
  const int h = picture.Height();
  const int64_t across = aspect.Width;
  const int64_t down = aspect.Height;
  // Only one side grows. The products fit: a picture is at most
  // MaxPicturePixels, a screen side far less than 2^31. A long picture on a
  // screen as long the other way may need a side beyond an int; the frame
  // stops there, the picture still inside it.
  const auto side = [](int64_t length) {
    return static_cast<int>(std::min<int64_t>(length, std::numeric_limits<int>::max()));
  };
  int frameWidth = w;
  int frameHeight = h;
  if (across * h < down * w) {
    frameHeight = side(down * w / across);
  } else if (across * h > down * w) {
    frameWidth = side(across * h / down);
  }
  return FramedPicture(std::move(picture), frameWidth, frameHeight, (frameWidth - w) / 2,
                       (frameHeight - h) / 2);
}

void DrawMissingFileCard(FramedPicture& picture, FontEngine& fonts, Size aspect) {
  // What resizing the frame to the card would keep: its top-left part, new
  // area white. The solid white brush puts each word in a white cell.
  Bitmap card = picture.TopLeft(320, 240);
  Canvas canvas(card, &fonts);
  canvas.font.Color = ClBlack;
  canvas.font.Height = 85;  // 64 points at 96 dots per inch
  canvas.font.Bold = true;
  int y = 0;
  for (const char* word : {"FILE", "NOT", "FOUND"}) {
    canvas.TextOut(160 - canvas.TextWidth(word) / 2, y, word);
    y += 80;
  }
  picture = FramePicture(std::move(card), aspect);
}

int32_t PictureCount(Program& program) {
  const Settings& s = program.Settings;
  const std::vector<std::string>& pictures = program.Pictures.Pictures(s.images);
  // As many more as the folders add; the count itself without folders.
  return s.imageCount + static_cast<int32_t>(pictures.size()) -
         static_cast<int32_t>(s.images.size());
}

void NextPicture(Program& program) {
  if (std::unique_ptr<PictureDecoder> decoder = StartNextPicture(program)) {
    PictureLoad load(std::move(decoder), FrameAspect(program));
    while (!load.Step(program.Work.SourcePicture, std::numeric_limits<int>::max())) {
    }
    ReportShortfall(program, load);
  }
}

std::unique_ptr<PictureDecoder> StartNextPicture(Program& program) {
  Settings& s = program.Settings;
  WorkArea& w = program.Work;
  if (s.imageCount == 0) s.impat = 0;

  if (s.impat == 0) {
    int n;
    do {
      n = program.Random.Random(5) + 1;
    } while (n == w.PictureIndex);
    w.PictureIndex = n;
    return OpenJpeg(program.host.ReadResource(n), "built-in picture " + std::to_string(n));
  }

  // The entries with each folder replaced by its pictures.
  const int32_t count = PictureCount(program);
  const std::vector<std::string>& pictures = program.Pictures.Pictures(s.images);
  if (s.fixedOrder) {
    ++w.PictureIndex;
    if (w.PictureIndex >= count) w.PictureIndex = 0;
  } else {
    int n;
    do {
      n = program.Random.Random(count);
    } while (n == w.PictureIndex && count != 1);
    w.PictureIndex = n;
  }

  // The count and the list agree after loading; guard a record whose list was
  // shortened in memory since.
  if (w.PictureIndex < 0 || w.PictureIndex >= static_cast<int>(pictures.size())) return nullptr;
  const std::string& path = pictures[static_cast<size_t>(w.PictureIndex)];
  if (path.empty() || ExtractFileExt(path).empty()) return nullptr;
  if (!FileExists(path)) {
    DrawMissingFileCard(w.SourcePicture, program.host.Fonts(), FrameAspect(program));
    return nullptr;
  }
  // A file of another type is left out.
  if (PictureFileTypeOf(path) == PictureFileType::Other) return nullptr;
  return OpenPictureFile(path);
}

}  // namespace vesmar
