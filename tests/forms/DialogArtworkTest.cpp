/*
 * Checks the mosaic painted behind the dialog: fifteen rings of tiles round a centre tile, with
 * three lines of credits over them. The first tests check the geometry and colours as plain
 * functions of ring and tile. The Painted fixture then paints once per test and keeps the start
 * angle that each ring was given, so that the same functions can tell where every tile must lie.
 * Pixels are read both from the larger work canvas and from the artwork cut out of its middle.
 */
#include "core/forms/DialogArtwork.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "core/base/Strings.h"
#include "core/forms/ProductInfo.h"
#include "support/FakeHost.h"

namespace vesmar {
namespace {

using testing::FakeHost;

constexpr int kCentre = 27 + 160;  // the artwork's centre on the work canvas

TEST(DialogArtwork, RingsHoldTheirCircumferenceInTiles) {
  // Each count is the circumference over the tile pitch, rounded: 2 * pi * ring. Ring 2 gives
  // 12.57, so 13, and ring 9 gives 56.55, so 57.
  const int expected[ArtworkRingCount] = {6,  13, 19, 25, 31, 38, 44, 50,
                                          57, 63, 69, 75, 82, 88, 94};
  int total = 0;
  for (int ring = 1; ring <= ArtworkRingCount; ++ring) {
    EXPECT_EQ(RingTileCount(ring), expected[ring - 1]) << "ring " << ring;
    total += RingTileCount(ring);
  }
  EXPECT_EQ(total, 754);
}

TEST(DialogArtwork, RingTilesHaveTheirWorkedCorners) {
  // Worked out independently, in double precision, where no rounding lies
  // near a half.
  struct Case {
    int ring, j, start;
    TileQuad quad;
  };
  const Case cases[] = {
      {1, 0, 10, {188, 200, 199, 192, 196, 214, 209, 204}},   // three parts chord, one circle
      {1, 2, 100, {189, 174, 177, 179, 185, 159, 169, 165}},  // past a half turn
      {2, 3, 17, {216, 186, 212, 173, 231, 183, 226, 167}},   // half and half
      {7, 11, 250, {124, 98, 113, 107, 115, 86, 103, 96}},
      {15, 40, 359, {78, 397, 92, 404, 72, 411, 85, 417}},  // off the work canvas
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RingTile(c.ring, c.j, c.start, kCentre), c.quad) << c.ring << "/" << c.j;
  }
}

TEST(DialogArtwork, NeighboursShareTheirInnerCornerAndTheRingCloses) {
  for (int ring = 1; ring <= ArtworkRingCount; ++ring) {
    const int n = RingTileCount(ring);
    for (int j = 0; j < n; ++j) {
      const TileQuad a = RingTile(ring, j, 123, kCentre);
      // The remainder makes the last tile's neighbour tile 0, so the same comparison also proves
      // that the ring closes without a gap.
      const TileQuad b = RingTile(ring, (j + 1) % n, 123, kCentre);
      EXPECT_EQ((Point{a.x2, a.y2}), (Point{b.x1, b.y1})) << "ring " << ring << " tile " << j;
    }
  }
}

TEST(DialogArtwork, RingColoursRunFromYellowToBlue) {
  // The three samples lie on one straight line: each ring outward takes 16 from red and 8 from
  // green and adds 16 to blue. Seven rings on from ring 1, red is 239 - 112 = 127.
  EXPECT_EQ(RingColour(1), Rgb(239, 216, 16));
  EXPECT_EQ(RingColour(8), Rgb(127, 160, 128));
  EXPECT_EQ(RingColour(15), Rgb(15, 104, 240));
}

class Painted : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateSharedObjects(program, 4321u);
    // A size other than 16, so that the 16 found after painting can only come from the painting
    // itself.
    program.Settings.size = 10;
    starts = PaintDialogArtwork(program, artwork);
  }
  FakeHost host;
  Program program{host};
  Bitmap artwork;
  std::array<int, ArtworkRingCount> starts{};
};

// The far limit is inclusive: a corner is a coordinate between pixels, so 374 still counts as on a
// canvas whose last pixel is 373.
bool OnCanvas(const TileQuad& q, int side) {
  for (int v : {q.x1, q.y1, q.x2, q.y2, q.x3, q.y3, q.x4, q.y4}) {
    if (v < 0 || v > side) return false;
  }
  return true;
}

TEST_F(Painted, TheWorkCanvasTakesTheArtworksGeometry) {
  const WorkArea& w = program.Work;
  EXPECT_EQ(artwork.Width(), 320);
  EXPECT_EQ(artwork.Height(), 320);
  EXPECT_EQ(w.TileBox, 27);
  EXPECT_EQ(w.Margin, 27);
  EXPECT_EQ(w.TileBuffer.Width(), 27);
  EXPECT_EQ(w.WorkCanvas.Width(), 374);
  EXPECT_EQ(w.WorkCanvas.Height(), 374);
  EXPECT_EQ(program.Settings.size, 16) << "the tiles are drawn at size 16";
  for (int start : starts) {
    EXPECT_GE(start, 0);
    EXPECT_LT(start, 360);
  }
}

TEST_F(Painted, ATileIsLaidExactlyWhereAllFourCornersLieOnTheWorkCanvas) {
  const Bitmap& canvas = program.Work.WorkCanvas;
  for (int ring = 1; ring <= ArtworkRingCount; ++ring) {
    int laid = 0;
    for (int j = 0; j < RingTileCount(ring); ++j) {
      const TileQuad q = RingTile(ring, j, starts[static_cast<size_t>(ring - 1)], kCentre);
      const int cx = (q.x1 + q.x2 + q.x3 + q.x4) / 4;
      const int cy = (q.y1 + q.y2 + q.y3 + q.y4) / 4;
      const bool inside = cx >= 0 && cy >= 0 && cx < 374 && cy < 374;
      // The face of a laid tile has the ring's colour at its centre.
      const bool faced = inside && canvas.GetPixel(cx, cy) == RingColour(ring);
      EXPECT_EQ(faced, OnCanvas(q, 374)) << "ring " << ring << " tile " << j;
      laid += faced ? 1 : 0;
    }
    // By the worked corners above, a ring's outer corners lie about 16 * ring + 12 px from the
    // centre. That is 172 for ring 10 and 188 for ring 11, while the canvas edge is 187 away.
    if (ring <= 10) {
      EXPECT_EQ(laid, RingTileCount(ring)) << "ring " << ring << " is whole";
    } else {
      EXPECT_GT(laid, 0) << "ring " << ring << " shows toward the corners";
      EXPECT_LT(laid, RingTileCount(ring)) << "ring " << ring << " is cut by the edges";
    }
  }
}

TEST_F(Painted, TheCentreTileIsYellowAndSixteenPixelsAcross) {
  EXPECT_EQ(artwork.GetPixel(160, 160), CentreTileColour);
  // Outline and bevel stay inside 152..168; the grout is just outside.
  EXPECT_EQ(artwork.GetPixel(156, 156), CentreTileColour);
  EXPECT_NE(artwork.GetPixel(153, 160), CentreTileColour);
  for (Point p : {Point{150, 160}, Point{170, 160}, Point{160, 150}, Point{160, 170}}) {
    EXPECT_NE(artwork.GetPixel(p.X, p.Y), CentreTileColour) << p.X << "," << p.Y;
  }
}

TEST_F(Painted, TheArtworkIsTheMiddleOfTheWorkCanvasBelowTheCredits) {
  const Bitmap& canvas = program.Work.WorkCanvas;
  for (int y = 100; y < 320; ++y) {
    for (int x = 0; x < 320; ++x) {
      ASSERT_EQ(artwork.GetPixel(x, y), canvas.GetPixel(x + 27, y + 27)) << x << "," << y;
    }
  }
}

TEST_F(Painted, EachLightCreditLineSpansFortyToTwoEighty) {
  for (int top : CreditLineTops) {
    // Starting values beyond either side: a row without a light pixel leaves them as they are and
    // fails both checks below.
    int left = 320;
    int right = -1;
    for (int x = 0; x < 320; ++x) {
      if (artwork.GetPixel(x, top) != CreditLightColour) continue;
      left = std::min(left, x);
      right = std::max(right, x);
    }
    EXPECT_EQ(left, 40) << "line at " << top;
    EXPECT_EQ(right, 279) << "line at " << top;
    // The black copies stand out above, left and below right.
    EXPECT_EQ(artwork.GetPixel(39, top - 1), ClBlack);
    EXPECT_EQ(artwork.GetPixel(281, top + 2), ClBlack);
  }
}

TEST(DialogArtwork, CreditsAreCapitalsWithTheirPrefixesAndNameTheSiteTheDialogOpens) {
  const std::array<std::string, 3> lines = CreditLines();
  for (const std::string& line : lines) EXPECT_EQ(line, UpperCase(line));
  // The sign is one byte, not a UTF-8 pair. Finding the prefix at position 0, with the search held
  // to that position, is a test for "starts with".
  EXPECT_EQ(lines[0].rfind("\xA9 ", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1].rfind("E-MAIL: ", 0), 0u) << lines[1];
  EXPECT_EQ(lines[2], "WEBSITE: " + UpperCase(WebHost()));
  EXPECT_EQ(WebAddress(), "https://" + WebHost() + "/e_screensaver.html");
  EXPECT_FALSE(WebHost().empty());
}

TEST(DialogArtwork, TheArtworkDiffersWithTheGenerator) {
  FakeHost host;
  Bitmap first;
  Bitmap second;
  std::array<int, ArtworkRingCount> a{};
  std::array<int, ArtworkRingCount> b{};
  // The tuple is copied but holds pointers, so the results land in the variables above. Each seed
  // gets a Program of its own, and nothing is carried over from the first painting.
  for (auto [seed, bitmap, starts] : {std::tuple{1u, &first, &a}, std::tuple{2u, &second, &b}}) {
    Program program(host);
    CreateSharedObjects(program, seed);
    *starts = PaintDialogArtwork(program, *bitmap);
  }
  EXPECT_NE(a, b);
  // 960 bytes are one row of 320 pixels at 3 bytes each. Row 200 lies below the credits, so only
  // the tiles can make it differ.
  EXPECT_NE(std::vector<uint8_t>(first.ScanLine(200), first.ScanLine(200) + 960),
            std::vector<uint8_t>(second.ScanLine(200), second.ScanLine(200) + 960));
}

}  // namespace
}  // namespace vesmar
