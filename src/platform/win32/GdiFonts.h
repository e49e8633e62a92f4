// The GDI fonts of the program's faces, made once per face, size and weight
// and kept until the owner goes. Each font names its face and also the
// family the face belongs to, so that where the face is not installed GDI
// maps it to a font of that family (a serif for "Times New Roman", a sans
// for "Arial") with metrics close to the face's, and captions laid out for
// the face keep to their labels.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <tuple>

#include "host/FontEngine.h"
#include "platform/win32/Handles.h"

namespace vesmar::win32 {

// The pitch and family byte of LOGFONT for the face named `face`: the
// family of the faces the program uses (case ignored, as GDI ignores it),
// "don't care" for any other face; the pitch is left to the face.
BYTE PitchAndFamilyOf(std::string_view face);

class GdiFonts {
 public:
  // Fonts rendered with `quality` (a LOGFONT quality such as
  // ANTIALIASED_QUALITY).
  explicit GdiFonts(DWORD quality) : quality_(quality) {}

  // The GDI font for `font`, made at its first use; the height is the em
  // size. Throws FontError when GDI cannot make it.
  HFONT For(const Font& font);

 private:
  DWORD quality_;
  std::map<std::tuple<std::string, int, bool>, UniqueGdiObject> fonts_;
};

}  // namespace vesmar::win32
