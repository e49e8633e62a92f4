// The eight orientations on a small picture whose every pixel differs, and
// the same result band by band as for the whole picture.
#include "core/gfx/Orientation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/base/Errors.h"

namespace vesmar {
namespace {

// A 3 x 2 picture of the letters
//   A B C
//   D E F
// each letter a colour of its own.
Colour Letter(char c) { return Rgb(c, 2 * c, 255 - c); }
// The first row sets the width, so rows must not be empty and no row may be shorter than the
// first.
Bitmap Letters(const std::vector<std::string>& rows) {
  Bitmap b(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) b.SetPixel(x, y, Letter(rows[y][x]));
  }
  return b;
}
// Reads a bitmap back as rows of letters, the reverse of Letters. A pixel that matches none of A
// to F stays '?', so a failed comparison prints a readable picture with the wrong spots marked.
std::vector<std::string> LettersOf(const Bitmap& b) {
  std::vector<std::string> rows(b.Height(), std::string(b.Width(), '?'));
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) {
      for (char c = 'A'; c <= 'F'; ++c) {
        if (b.GetPixel(x, y) == Letter(c)) rows[y][x] = c;
      }
    }
  }
  return rows;
}

struct OrientCase {
  int tag;
  std::vector<std::string> shown;
};

class Orient : public ::testing::TestWithParam<OrientCase> {};

TEST_P(Orient, TurnsTheStoredPictureTheRightWayUp) {
  // The tag numbers 1 to 8 are used directly as the enum's values.
  const auto orientation = static_cast<Orientation>(GetParam().tag);
  const Bitmap stored = Letters({"ABC", "DEF"});
  const Bitmap shown = Oriented(stored, orientation);
  EXPECT_EQ(LettersOf(shown), GetParam().shown);
  // OrientedSize is checked against the real result because callers use it to make the target for
  // OrientRows. Tag 6, for example, turns 3 x 2 into 2 x 3.
  const Size size = OrientedSize(3, 2, orientation);
  EXPECT_EQ(size.Width, shown.Width());
  EXPECT_EQ(size.Height, shown.Height());
}

INSTANTIATE_TEST_SUITE_P(
    EightTags, Orient,
    ::testing::Values(OrientCase{1, {"ABC", "DEF"}}, OrientCase{2, {"CBA", "FED"}},
                      OrientCase{3, {"FED", "CBA"}}, OrientCase{4, {"DEF", "ABC"}},
                      OrientCase{5, {"AD", "BE", "CF"}}, OrientCase{6, {"DA", "EB", "FC"}},
                      OrientCase{7, {"FC", "EB", "DA"}}, OrientCase{8, {"CF", "BE", "AD"}}),
    [](const auto& info) { return "Tag" + std::to_string(info.param.tag); });

TEST(OrientRows, BandsInAnyOrderMakeTheWholePicture) {
  // Unequal sides make swapped width and height show up.
  Bitmap stored(7, 5);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 7; ++x) stored.SetPixel(x, y, Rgb(x * 30, y * 40, x + y));
  }
  for (int tag = 1; tag <= 8; ++tag) {
    const auto orientation = static_cast<Orientation>(tag);
    const Bitmap whole = Oriented(stored, orientation);
    const Size size = OrientedSize(7, 5, orientation);
    Bitmap banded(size.Width, size.Height, ClBlack);
    // This band asks for rows 4 to 6, but the picture ends at row 4, so just that row is copied.
    // The next two calls bring rows 0 and 1, then 2 and 3, so each stored row is copied once.
    OrientRows(stored, 4, 3, orientation, banded);  // reaches past the last row
    OrientRows(stored, 0, 2, orientation, banded);
    OrientRows(stored, 2, 2, orientation, banded);
    for (int y = 0; y < whole.Height(); ++y) {
      for (int x = 0; x < whole.Width(); ++x) {
        ASSERT_EQ(banded.GetPixel(x, y), whole.GetPixel(x, y))
            << "tag " << tag << " " << x << "," << y;
      }
    }
  }
}

TEST(OrientRows, RefusesATargetOfTheWrongSize) {
  const Bitmap stored(4, 2);
  Bitmap unturned(4, 2);
  // A quarter turn of a 4 x 2 picture needs a 2 x 4 target.
  EXPECT_THROW(OrientRows(stored, 0, 2, Orientation::TurnRight, unturned), Error);
}

}  // namespace
}  // namespace vesmar
