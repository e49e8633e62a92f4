/*
 * Finds a font file through fontconfig, opens it with FreeType, and turns single-byte text into
 * widths and 8-bit coverage masks. A request takes its face from a cache keyed by lower-cased name
 * and boldness, opening the file on a miss, and then sets the face to the font's height. Measuring
 * and drawing go through the same letter loader, so a mask is as wide as the measured text. Cached
 * faces are shared state: sizing one or loading a letter overwrites what the last call left in it,
 * so a face has to be sized before its metrics or letters are read.
 */
#include "platform/freetype/FreeTypeFontEngine.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string_view>
#include <type_traits>
#include <utility>

#include "core/base/Errors.h"

namespace vesmar {

namespace {

struct LibraryDeleter {
  void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceDeleter {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};
struct ConfigDeleter {
  void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
struct PatternDeleter {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using LibraryPtr = std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryDeleter>;
using FacePtr = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceDeleter>;
using ConfigPtr = std::unique_ptr<FcConfig, ConfigDeleter>;
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

// Only ASCII letters change, whatever the locale; bytes from 0x80 up stay as they are.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// The Windows families the saver names, mapped to the metric-compatible
// families that keep the same advance widths.
std::string FamilyFor(std::string_view requested) {
  struct Alias {
    std::string_view windows;
    std::string_view family;
  };
  constexpr std::array<Alias, 3> kAliases{{
      {"times new roman", "Liberation Serif"},
      {"arial", "Liberation Sans"},
      {"ms sans serif", "Liberation Sans"},
  }};
  // The whole name has to match: "Arial" becomes "arial" and gives Liberation Sans, while "Arial
  // Narrow" matches no entry and is returned with its own spelling.
  const std::string key = Lower(requested);
  for (const Alias& a : kAliases) {
    if (key == a.windows) return std::string(a.family);
  }
  return std::string(requested);
}

// Letters are bytes of the Windows Western code page: Latin-1 except for
// 0x80..0x9F, where it has punctuation and a few letters (0 = unassigned,
// kept as the byte's own value).
char32_t CodePoint(unsigned char byte) {
  constexpr std::array<char16_t, 32> kHigh{
      0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
  // Byte 0x92 reads entry 18, 0x2019; 0x81 finds a 0 and stays 0x81; 0xE9 is outside the table and
  // is already its own code point.
  if (byte >= 0x80 && byte < 0xA0 && kHigh[byte - 0x80] != 0) return kHigh[byte - 0x80];
  return byte;
}

std::string Quoted(std::string_view name) { return "\"" + std::string(name) + "\""; }

}  // namespace

struct FreeTypeFontEngine::Impl {
  struct Face {
    FacePtr face;
    bool embolden = false;  // bold asked for, but the file has no bold
    std::string name;
  };

  // Members are destroyed in reverse order, so the faces close before the library.
  // FT_Done_FreeType also frees the faces still open, and closing one after it would free it
  // twice.
  LibraryPtr library;
  ConfigPtr config;
  std::map<std::pair<std::string, bool>, Face> faces;

  // The configuration is a member before FreeType starts, so it is released even when this
  // constructor throws.
  explicit Impl(ConfigPtr cfg) : config(std::move(cfg)) {
    FT_Library lib = nullptr;
    const FT_Error error = FT_Init_FreeType(&lib);
    if (error != 0) {
      throw FontError("The text renderer could not be started (FreeType error " +
                      std::to_string(error) + ")");
    }
    library.reset(lib);
  }

  // The height is not part of the key, so one face serves all heights and keeps the size last set.
  // Map entries do not move, so the reference stays good when other fonts are added. When Open
  // throws, nothing is stored and the next request tries again.
  Face& FaceFor(const Font& font) {
    auto key = std::make_pair(Lower(font.Name), font.Bold);
    auto it = faces.find(key);
    if (it == faces.end()) it = faces.emplace(std::move(key), Open(font)).first;
    return it->second;
  }

  Face Open(const Font& font) const {
    const std::string family = FamilyFor(font.Name);
    PatternPtr pattern(FcPatternCreate());
    if (!pattern) throw FontError("Out of memory looking for the font " + Quoted(font.Name));
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, font.Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    // The configuration's rules and then the defaults have to fill in the pattern before
    // FcFontMatch compares it with the fonts.
    FcConfigSubstitute(config.get(), pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    // The match is the nearest font, not an exact one: a family that is not installed still gets a
    // substitute, and the weight may differ from the one asked for.
    PatternPtr match(FcFontMatch(config.get(), pattern.get(), &result));
    FcChar8* file = nullptr;
    if (!match || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) {
      throw FontError("No installed font can draw the font " + Quoted(font.Name));
    }
    // A font collection holds several faces in one file; the index stays 0 when the match names
    // none.
    int index = 0;
    FcPatternGetInteger(match.get(), FC_INDEX, 0, &index);
    // The file name belongs to the match, so it is copied rather than kept as a pointer.
    const std::string path(reinterpret_cast<const char*>(file));

    FT_Face raw = nullptr;
    if (FT_New_Face(library.get(), path.c_str(), index, &raw) != 0) {
      throw FontError("The font file " + Quoted(path) + " for the font " + Quoted(font.Name) +
                      " cannot be opened");
    }
    Face face;
    // Owned at once, so that an exception while the name is built still closes the face.
    face.face.reset(raw);
    face.embolden = font.Bold && (raw->style_flags & FT_STYLE_FLAG_BOLD) == 0;
    face.name = std::string(raw->family_name ? raw->family_name : "?") + " " +
                (raw->style_name ? raw->style_name : "");
    if (face.embolden) face.name += " (emboldened)";
    return face;
  }

  // The face of the font at the font's size.
  Face& Sized(const Font& font) {
    // Checked before the cast to unsigned below, which would turn -12 into a huge size.
    if (font.Height <= 0) {
      throw FontError("The font " + Quoted(font.Name) + " cannot be drawn " +
                      std::to_string(font.Height) + " pixels high");
    }
    Face& face = FaceFor(font);
    // A width of 0 means the same as the height. The size is set on each request because the
    // cached face may still have another font's height.
    if (FT_Set_Pixel_Sizes(face.face.get(), 0, static_cast<FT_UInt>(font.Height)) != 0) {
      throw FontError("The font " + Quoted(font.Name) + " has no size of " +
                      std::to_string(font.Height) + " pixels");
    }
    return face;
  }

  // Loads (and, when asked, renders) one letter into the face's glyph slot;
  // returns its advance in whole pixels.
  static int Load(const Face& face, const Font& font, unsigned char letter, bool render) {
    FT_Face f = face.face.get();
    // A letter the font lacks gives glyph 0, the font's missing-glyph shape, so it is drawn as
    // that and is no error.
    const FT_UInt glyph = FT_Get_Char_Index(f, CodePoint(letter));
    if (FT_Load_Glyph(f, glyph, FT_LOAD_DEFAULT) != 0) {
      throw FontError("The font " + Quoted(font.Name) + " cannot draw a letter of the text");
    }
    // Done before rendering, which replaces the outline, and before the advance is read, since
    // emboldening widens it too. Measuring takes the same path, so both passes agree.
    if (face.embolden && f->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
      FT_GlyphSlot_Embolden(f->glyph);
    }
    if (render && f->glyph->format != FT_GLYPH_FORMAT_BITMAP &&
        FT_Render_Glyph(f->glyph, FT_RENDER_MODE_NORMAL) != 0) {
      throw FontError("The font " + Quoted(font.Name) + " cannot render a letter of the text");
    }
    // Advances are in 1/64 pixel, and adding 32 rounds to the nearest: 480 (7.5 pixels) gives 8,
    // 479 gives 7.
    return static_cast<int>((f->glyph->advance.x + 32) >> 6);
  }

  // The sum is kept from going below 0 because Render sizes its mask by it; empty text is 0 wide.
  static int Width(const Face& face, const Font& font, std::string_view text) {
    int width = 0;
    for (char c : text) width += Load(face, font, static_cast<unsigned char>(c), false);
    return std::max(width, 0);
  }

  // Both round away from the baseline so that the cell does not cut the face's extent: an ascender
  // of 890/64 gives 14, and a descender of -200/64, negative below the baseline, gives 4. The face
  // must already be sized.
  static std::pair<int, int> AscentDescent(const Face& face) {
    const FT_Size_Metrics& m = face.face->size->metrics;
    const int ascent = static_cast<int>((m.ascender + 63) >> 6);
    const int descent = static_cast<int>(-(m.descender >> 6));
    return {ascent, descent};
  }

  // Adds the rendered glyph in the slot to the mask, its origin at
  // (penX, baseline); coverage of overlapping glyphs takes the larger value.
  static void Add(TextMask& mask, const FT_GlyphSlot slot, int penX, int baseline,
                  const Font& font) {
    const FT_Bitmap& bm = slot->bitmap;
    const bool mono = bm.pixel_mode == FT_PIXEL_MODE_MONO;
    // A blank letter such as a space has no pixels to add, so its pixel mode is not checked
    // either.
    if (bm.rows == 0 || bm.width == 0) return;
    if (!mono && bm.pixel_mode != FT_PIXEL_MODE_GRAY) {
      throw FontError("The font " + Quoted(font.Name) +
                      " has letters in a form that cannot be drawn");
    }
    const int left = penX + slot->bitmap_left;
    // bitmap_top counts upwards from the baseline while mask rows count downwards: with the
    // baseline at 14 and bitmap_top 10, the letter starts in row 4.
    const int top = baseline - slot->bitmap_top;
    const int rows = static_cast<int>(bm.rows);
    const int cols = static_cast<int>(bm.width);
    // A negative pitch means the rows are stored bottom up: of 10 rows, the top one is then read
    // from stored row 9.
    const int pitch = bm.pitch < 0 ? -bm.pitch : bm.pitch;
    for (int r = 0; r < rows; ++r) {
      const int y = top + r;
      if (y < 0 || y >= mask.Height) continue;
      const unsigned char* line =
          bm.buffer + static_cast<size_t>(bm.pitch >= 0 ? r : rows - 1 - r) * pitch;
      for (int c = 0; c < cols; ++c) {
        const int x = left + c;
        // Parts of a letter that reach past the mask, such as a slanted overhang, are cut off; the
        // mask does not grow.
        if (x < 0 || x >= mask.Width) continue;
        // Mono bitmaps pack eight pixels to a byte, leftmost in the highest bit: column 10 is byte
        // 1 shifted right by 5. Grey bytes are coverage already.
        const uint8_t value = mono ? ((line[c >> 3] >> (7 - (c & 7))) & 1 ? 255 : 0) : line[c];
        uint8_t& out = mask.Coverage[static_cast<size_t>(y) * mask.Width + x];
        out = std::max(out, value);
      }
    }
  }
};

namespace {

ConfigPtr SystemConfig() {
  ConfigPtr config(FcInitLoadConfigAndFonts());
  if (!config) throw FontError("The font set-up of this system (fontconfig) cannot be read");
  return config;
}

// Folders are searched with their subfolders. Folders that hold no font at all are accepted here;
// the first request for a face then fails in Open.
ConfigPtr FolderConfig(const std::vector<std::string>& folders) {
  ConfigPtr config(FcConfigCreate());
  if (!config) throw FontError("Out of memory setting up the fonts");
  // File by file rather than FcConfigAppFontAddDir: a bare configuration has
  // no cache folder, and scanning a whole folder would try to write a cache.
  for (const std::string& folder : folders) {
    std::error_code error;
    std::filesystem::recursive_directory_iterator it(folder, error);
    if (error || !std::filesystem::is_directory(folder, error)) {
      throw FontError("The font folder " + Quoted(folder) + " cannot be read");
    }
    for (; it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
      if (error) throw FontError("The font folder " + Quoted(folder) + " cannot be read");
      // The iterator enters subfolders by itself, so their own entries are passed over.
      if (!it->is_regular_file(error)) continue;
      // A file that is not a font is left out, as fontconfig does in a folder.
      FcConfigAppFontAddFile(config.get(), reinterpret_cast<const FcChar8*>(it->path().c_str()));
    }
  }
  return config;
}

}  // namespace

FreeTypeFontEngine::FreeTypeFontEngine() : impl_(std::make_unique<Impl>(SystemConfig())) {}

FreeTypeFontEngine::FreeTypeFontEngine(const std::vector<std::string>& fontFolders)
    : impl_(std::make_unique<Impl>(FolderConfig(fontFolders))) {}

// Defined here because unique_ptr needs the complete Impl to delete it.
FreeTypeFontEngine::~FreeTypeFontEngine() = default;

int FreeTypeFontEngine::TextWidth(const Font& font, std::string_view text) {
  return Impl::Width(impl_->Sized(font), font, text);
}

int FreeTypeFontEngine::CellHeight(const Font& font) {
  const auto [ascent, descent] = Impl::AscentDescent(impl_->Sized(font));
  return ascent + descent;
}

// Goes over the text twice: once to measure it for the mask's size, once to draw. Empty text gives
// a mask of width 0 and full cell height.
TextMask FreeTypeFontEngine::Render(const Font& font, std::string_view text) {
  const Impl::Face& face = impl_->Sized(font);
  const auto [ascent, descent] = Impl::AscentDescent(face);
  TextMask mask;
  mask.Width = Impl::Width(face, font, text);
  mask.Height = ascent + descent;
  mask.Coverage.assign(static_cast<size_t>(mask.Width) * mask.Height, 0);
  int penX = 0;
  for (char c : text) {
    const int advance = Impl::Load(face, font, static_cast<unsigned char>(c), true);
    // The slot holds one letter only, so it is added before the next Load replaces it. The ascent
    // is the baseline's row.
    Impl::Add(mask, face.face->glyph, penX, ascent, font);
    penX += advance;
  }
  return mask;
}

// Needs no size, so a font whose height cannot be drawn still has a face name.
std::string FreeTypeFontEngine::FaceName(const Font& font) { return impl_->FaceFor(font).name; }

}  // namespace vesmar
