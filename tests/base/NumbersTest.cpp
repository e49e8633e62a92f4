/*
 * Checks how numbers and text are converted: rounding to a 32-bit integer, parsing integers from
 * text, upper-casing, and splitting paths. The tests share no state and can run in any order.
 * Rounding is checked twice, first against a table of fixed answers and then against a second
 * statement of the rule over many values. Parsing is checked through both the form that returns an
 * empty optional and the form that throws.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/base/Errors.h"
#include "core/base/Rounding.h"
#include "core/base/Strings.h"

namespace vesmar {
namespace {

TEST(Round, HalvesGoToTheEvenNeighbour) {
  struct Case {
    Real in;
    int32_t out;
  };
  for (const Case& c : {Case{40.5L, 40},
                        {41.5L, 42},
                        {0.5L, 0},
                        {1.5L, 2},
                        {2.5L, 2},
                        {-0.5L, 0},
                        {-1.5L, -2},
                        {-2.5L, -2},
                        {2.4999L, 2},
                        {2.5001L, 3},
                        {-2.6L, -3},
                        {22.627417L, 23},
                        {33.941125L, 34},
                        {0.0L, 0}}) {
    EXPECT_EQ(Round(c.in), c.out) << static_cast<double>(c.in);
  }
}

// The rule written out with floor, over halves, their nearest long double
// neighbours on both sides and the ends of int's range.
TEST(Round, MatchesTheRuleWrittenOut) {
  // The remainder after floor lies in [0, 1), so negative values need no separate branch. For -0.5
  // the floor is -1, which is odd, so the tie goes up to 0; for -1.5 it is -2, which is even and
  // stays.
  const auto rule = [](Real v) {
    Real r = std::floor(v);
    const Real diff = v - r;
    if (diff > 0.5L || (diff == 0.5L && std::fmod(r, 2.0L) != 0.0L)) r += 1.0L;
    return static_cast<int32_t>(r);
  };
  for (int32_t k = -3000; k <= 3000; ++k) {
    const Real half = static_cast<Real>(k) + 0.5L;
    for (const Real v : {half, std::nextafter(half, -1e9L), std::nextafter(half, 1e9L),
                         static_cast<Real>(k), static_cast<Real>(k) / 7.0L}) {
      ASSERT_EQ(Round(v), rule(v)) << static_cast<double>(v);
    }
  }
  // Both halves here have an even floor, so the rule adds nothing and its cast stays within
  // int32_t.
  for (const Real v : {2147483647.0L, 2147483646.5L, -2147483648.0L, -2147483647.5L}) {
    EXPECT_EQ(Round(v), rule(v)) << static_cast<double>(v);
  }
}

TEST(StrToInt, TakesBlanksSignDecimalAndDollarHex) {
  struct Case {
    const char* in;
    std::optional<int32_t> out;
  };
  // Hex may fill all 32 bits and wraps to negative, while decimal must fit the signed range.
  // Blanks may lead but not trail.
  const Case cases[] = {
      {"12", 12},
      {"  12", 12},
      {"-7", -7},
      {"+7", 7},
      {"$1F", 31},
      {"-$10", -16},
      {"$FFFFFFFF", -1},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt},
      {"", std::nullopt},
      {" ", std::nullopt},
      {"abc", std::nullopt},
      {"12a", std::nullopt},
      {"12 ", std::nullopt},
      {"0x12", std::nullopt},
      {"-", std::nullopt},
      {"$", std::nullopt},
      {"$100000000", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(TryStrToInt(c.in), c.out) << '"' << c.in << '"';
}

TEST(StrToInt, ThrowsTheConversionMessage) {
  try {
    StrToInt("hello");
    FAIL();
  } catch (const ConvertError& e) {
    EXPECT_STREQ(e.what(), "'hello' is not a valid integer value");
  }
  EXPECT_THROW(StrToInt(""), ConvertError);
}

TEST(Strings, UpperCaseTouchesOnlyAsciiLetters) {
  // The z ends the hex escape; a letter from a to f there would be read as part of it.
  EXPECT_EQ(UpperCase("/c:1234 ab\xe9z"), "/C:1234 AB\xe9Z");
}

TEST(Strings, ExtractFileExtLooksOnlyAtTheFileName) {
  EXPECT_EQ(ExtractFileExt("C:\\pics\\photo.Jpeg"), ".Jpeg");
  EXPECT_EQ(ExtractFileExt("C:\\pics\\photo"), "");
  // The only dot belongs to a directory, so it must not start an extension.
  EXPECT_EQ(ExtractFileExt("C:\\old.pics\\photo"), "");
  EXPECT_EQ(ExtractFileExt("/home/u/old.pics/photo"), "");
  EXPECT_EQ(ExtractFileExt("/home/u/a.b.bmp"), ".bmp");
  EXPECT_EQ(ExtractFileExt("photo."), ".");
  EXPECT_EQ(ExtractFilePath("/home/u/a.jpg"), "/home/u/");
  EXPECT_EQ(ExtractFilePath("a.jpg"), "");
}

}  // namespace
}  // namespace vesmar
