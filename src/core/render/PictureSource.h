// Chooses, loads and frames the next picture: one of the five built-in
// pictures (never the same twice in a row) or the next of the user's files,
// in list or random order, centred in a 4:3 frame on white (or, with
// Settings.keepAspect, in a frame of the screen's proportions).
#pragma once

#include <memory>

#include "core/codecs/PictureDecoder.h"
#include "core/pixels/Bitmap.h"
#include "core/render/FramedPicture.h"
#include "core/render/Program.h"
#include "host/FontEngine.h"

namespace vesmar {

// The number of pictures PictureIndex runs over in the picked list: the
// image count, with each folder entry counted as the pictures it stands for.
int32_t PictureCount(Program& program);

// Moves PictureIndex on and fills SourcePicture. A file that exists but
// cannot be decoded throws, with PictureIndex already moved on.
void NextPicture(Program& program);

// NextPicture up to the decoding: PictureIndex moved on, what needs no
// decoding done (the missing-file card; nothing for a file of another type),
// and the decoder of the picture to show, its header read, or none. Throws
// as NextPicture for a header that is refused.
std::unique_ptr<PictureDecoder> StartNextPicture(Program& program);

// The proportions of the frame a picture is put in, which the tiles then
// stretch over the screen: 4:3; with Settings.keepAspect the screen's own, so
// that a picture keeps its proportions on the screen.
Size FrameAspect(const Program& program);

// `picture` centred in its frame: one side grown to make the proportions of
// `aspect` (no side grows beyond the largest int), with white bands.
FramedPicture FramePicture(Bitmap picture, Size aspect = {4, 3});

// "FILE", "NOT", "FOUND" on a 320 x 240 card over what the picture held,
// the text drawn through `fonts`; the card framed as a picture in `aspect`.
void DrawMissingFileCard(FramedPicture& picture, FontEngine& fonts, Size aspect);

}  // namespace vesmar
