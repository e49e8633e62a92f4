/*
 * Finds or makes the GDI font for a name, height and weight, keeping each in a map that owns the
 * handles. PitchAndFamilyOf supplies the family hint when a font is made.
 */
#include "platform/win32/GdiFonts.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "core/base/Errors.h"

namespace vesmar::win32 {

namespace {

struct FaceFamily {
  std::string_view face;
  BYTE family;
};

constexpr std::array<FaceFamily, 3> kFaceFamilies{{
    {"Times New Roman", FF_ROMAN},
    {"Arial", FF_SWISS},
    {"MS Sans Serif", FF_SWISS},
}};

bool SameFace(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // The casts matter: tolower is undefined for negative char values other than EOF.
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

BYTE PitchAndFamilyOf(std::string_view face) {
  for (const FaceFamily& known : kFaceFamilies) {
    if (SameFace(face, known.face)) return DEFAULT_PITCH | known.family;
  }
  return DEFAULT_PITCH | FF_DONTCARE;
}

// The map keeps ownership of the returned handle, so callers must not delete it, and it is valid
// only as long as this object.
HFONT GdiFonts::For(const Font& font) {
  auto key = std::make_tuple(font.Name, font.Height, font.Bold);
  auto found = fonts_.find(key);
  if (found == fonts_.end()) {
    // A negative height is the character height, without the internal leading.
    HFONT made = ::CreateFontA(-font.Height, 0, 0, 0, font.Bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE,
                               FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                               quality_, PitchAndFamilyOf(font.Name), font.Name.c_str());
    // Thrown before anything is stored, so a later call for the same font tries again.
    if (made == nullptr) throw FontError("Cannot make the font \"" + font.Name + "\".");
    found = fonts_.emplace(std::move(key), UniqueGdiObject(made)).first;
  }
  return static_cast<HFONT>(found->second.Get());
}

}  // namespace vesmar::win32
