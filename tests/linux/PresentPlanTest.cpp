// The present path without a display: how changed rectangles are merged and
// packed into the staging image, and the conversion of bitmap rectangles
// into XImages of the server's pixel formats.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/linux/PixelCopy.h"
#include "platform/linux/PresentPlan.h"

namespace vesmar {
namespace {

struct StagingCase {
  Size window;
  Size staging;
};

class StagingSizeTest : public ::testing::TestWithParam<StagingCase> {};

// The height is the number of whole rows that fit into 1 MiB at four bytes a pixel, but no more
// than the window has. For 640 pixels a row takes 2560 bytes, and 1048576 / 2560 = 409.6 gives 409
// rows. A row too long for the limit still gets an image one row high.
TEST_P(StagingSizeTest, IsAsWideAsTheWindowAndAsTallAsFits) {
  EXPECT_EQ(StagingSize(GetParam().window, 4), GetParam().staging);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, StagingSizeTest,
    ::testing::Values(StagingCase{{400, 300}, {400, 300}},       // the whole window fits
                      StagingCase{{640, 480}, {640, 409}},       // 1 MiB of 2560-byte rows
                      StagingCase{{1920, 1080}, {1920, 136}},    // of 7680-byte rows
                      StagingCase{{3840, 2160}, {3840, 68}},     //
                      StagingCase{{1 << 20, 10}, {1 << 20, 1}},  // one row at least
                      StagingCase{{0, 0}, {1, 1}}));             // never empty

// Every pixel of `areas` clipped to `bounds`, once each, as a mask.
std::vector<int> Coverage(const std::vector<Rect>& areas, const Rect& bounds) {
  // The index takes no account of the left and top edges of the bounds, so they must start at 0,0,
  // as they do in every plan case.
  std::vector<int> mask(static_cast<size_t>(bounds.Width() * bounds.Height()), 0);
  for (const Rect& area : areas) {
    const Rect r = Intersect(area, bounds);
    for (int y = r.Top; y < r.Bottom; ++y) {
      for (int x = r.Left; x < r.Right; ++x) mask[static_cast<size_t>(y) * bounds.Width() + x] = 1;
    }
  }
  return mask;
}

// One side is widened before the multiplication, so the product is computed in 64 bits.
int64_t Pixels(const Rect& r) { return int64_t{r.Width()} * r.Height(); }

struct PlanCase {
  const char* name;
  std::vector<Rect> areas;
  Rect bounds;
  Size staging;
  // The number of times the staging image has to be filled; 0 when nothing is left after clipping.
  size_t batches;
  // The rectangles sent, in order; empty: not checked one by one.
  std::vector<Rect> sent;
};

class PlanTest : public ::testing::TestWithParam<PlanCase> {};

// The checks in the loop hold for any valid plan, so the cases that list no rectangles are still
// tested for placement, coverage and cost.
TEST_P(PlanTest, SendsTheChangedPixelsThroughTheStagingImage) {
  const PlanCase& c = GetParam();
  const std::vector<StagedBatch> plan = PlanPresent(c.areas, c.bounds, c.staging);
  EXPECT_EQ(plan.size(), c.batches);
  std::vector<Rect> sent;
  int64_t sentPixels = 0;
  for (const StagedBatch& batch : plan) {
    EXPECT_FALSE(batch.empty());
    // Starts afresh for each batch, because a batch may reuse the places of the one before; only
    // areas within one batch must not overlap.
    std::vector<Rect> placed;
    for (const StagedArea& a : batch) {
      // The place the area takes in the staging image: its own size, moved to the position the
      // plan gave it.
      const Rect at{a.At.X, a.At.Y, a.At.X + a.Source.Width(), a.At.Y + a.Source.Height()};
      // Inside the window and the staging image, apart from the batch's others.
      EXPECT_EQ(Intersect(a.Source, c.bounds), a.Source);
      EXPECT_FALSE(a.Source.IsEmpty());
      EXPECT_EQ(Intersect(at, Rect{0, 0, c.staging.Width, c.staging.Height}), at);
      for (const Rect& other : placed) EXPECT_TRUE(Intersect(at, other).IsEmpty());
      placed.push_back(at);
      sent.push_back(a.Source);
      sentPixels += Pixels(a.Source);
    }
  }
  // All that changed is sent, and never more pixels than the areas hold.
  std::vector<int> missing = Coverage(c.areas, c.bounds);
  const std::vector<int> covered = Coverage(sent, c.bounds);
  // Leaves 1 only where a pixel changed but was not sent.
  for (size_t i = 0; i < missing.size(); ++i) missing[i] &= covered[i] ^ 1;
  EXPECT_EQ(std::count(missing.begin(), missing.end(), 1), 0);
  int64_t changedPixels = 0;
  // Overlaps are counted once per area, which is what makes merging pay. Two 20 by 20 squares
  // shifted by 2 hold 800 pixels, and their common 22 by 22 box only 484, so they may be joined.
  // Two diagonal 10 by 10 squares hold 200 against 400 for their box, so they must stay apart.
  for (const Rect& r : c.areas) changedPixels += Pixels(Intersect(r, c.bounds));
  EXPECT_LE(sentPixels, changedPixels);
  if (!c.sent.empty()) {
    EXPECT_EQ(sent, c.sent);
  }
}

// The large frame needs 2160 / 68, rounded up to 32 batches. In the case with rows, two 40-pixel
// areas fit side by side in 100 pixels; a second row would end at 24, below the image's 20 rows,
// so the other two areas go into a new batch.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlanTest,
    ::testing::Values(
        PlanCase{"DistantTilesAlone",
                 {{10, 10, 30, 30}, {500, 300, 520, 322}},
                 {0, 0, 640, 480},
                 {640, 480},
                 1,
                 {{10, 10, 30, 30}, {500, 300, 520, 322}}},
        PlanCase{"TouchingSquaresAsOne",
                 {{10, 10, 30, 30}, {30, 10, 50, 30}},
                 {0, 0, 640, 480},
                 {640, 480},
                 1,
                 {{10, 10, 50, 30}}},
        PlanCase{"OverlappingSquaresAsOne",
                 {{10, 10, 30, 30}, {12, 12, 32, 32}},
                 {0, 0, 640, 480},
                 {640, 480},
                 1,
                 {{10, 10, 32, 32}}},
        PlanCase{"DiagonalNeighboursApart",
                 {{0, 0, 10, 10}, {10, 10, 20, 20}},
                 {0, 0, 640, 480},
                 {640, 480},
                 1,
                 {{0, 0, 10, 10}, {10, 10, 20, 20}}},
        PlanCase{"OneInsideAnother",
                 {{0, 0, 50, 50}, {10, 10, 20, 20}},
                 {0, 0, 640, 480},
                 {640, 480},
                 1,
                 {{0, 0, 50, 50}}},
        PlanCase{"ClippedToTheWindow",
                 {{-5, -5, 10, 10}, {630, 470, 700, 500}, {700, 0, 710, 10}},
                 {0, 0, 640, 480},
                 {640, 480},
                 1,
                 {{0, 0, 10, 10}, {630, 470, 640, 480}}},
        PlanCase{"AWholeLargeFrameInBands",
                 {{0, 0, 3840, 2160}},
                 {0, 0, 3840, 2160},
                 {3840, 68},
                 32,
                 {}},
        PlanCase{"AStagingImageNarrowerThanTheArea",
                 {{0, 0, 100, 10}},
                 {0, 0, 100, 10},
                 {30, 10},
                 4,
                 {{0, 0, 30, 10}, {30, 0, 60, 10}, {60, 0, 90, 10}, {90, 0, 100, 10}}},
        PlanCase{"RowsFillTheImageThenANewBatch",
                 {{0, 0, 40, 12}, {100, 0, 140, 12}, {200, 0, 240, 12}, {300, 0, 340, 12}},
                 {0, 0, 400, 100},
                 {100, 20},
                 2,
                 {}},
        PlanCase{"NothingToSend", {{5, 5, 5, 9}}, {0, 0, 640, 480}, {640, 480}, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A whole window (an expose, fresh grout) through the staging image made
// for it: one full-width band per batch, top to bottom, each filling the
// image from its top, the last one as tall as the rows left.
class WholeWindowTest : public ::testing::TestWithParam<Size> {};

// A 1366 by 768 window gets a staging image of 191 rows, so it goes out in five bands: four full
// ones up to row 764 and a last one of four rows.
TEST_P(WholeWindowTest, GoesInFullWidthBandsOneABatch) {
  const Size window = GetParam();
  const Size staging = StagingSize(window, 4);
  EXPECT_LE(int64_t{4} * staging.Width * staging.Height, kStagingBytes);
  const Rect all{0, 0, window.Width, window.Height};
  const std::vector<StagedBatch> plan = PlanPresent(std::span(&all, 1), all, staging);
  int top = 0;
  for (const StagedBatch& batch : plan) {
    // This has to stop the test on failure, since the lines below read the first element of the
    // batch.
    ASSERT_EQ(batch.size(), 1u) << "band from row " << top;
    const StagedArea expected{{0, top, window.Width, std::min(top + staging.Height, window.Height)},
                              {0, 0}};
    EXPECT_EQ(batch[0], expected) << "band from row " << top;
    // The next band must begin where this one ended, so a gap or an overlap shows at once, and the
    // check after the loop shows that the last row was reached.
    top = batch[0].Source.Bottom;
  }
  EXPECT_EQ(top, window.Height);
}

INSTANTIATE_TEST_SUITE_P(Screens, WholeWindowTest,
                         ::testing::Values(Size{1920, 1080}, Size{3840, 2160}, Size{2560, 1440},
                                           Size{1366, 768}, Size{7680, 4320}, Size{320, 240}),
                         [](const auto& info) {
                           return std::to_string(info.param.Width) + "x" +
                                  std::to_string(info.param.Height);
                         });

TEST(Plan, PacksRowsLeftToRightAndStartsANewRowWhereOneIsFull) {
  // The areas lie apart, so none are merged. The first two use 80 of the 100 columns, and the
  // third does not fit beside them. It starts a row at 15, the height of the taller one, not at
  // 10.
  const Rect areas[] = {{0, 0, 40, 10}, {100, 0, 140, 15}, {200, 0, 240, 10}};
  const std::vector<StagedBatch> plan = PlanPresent(areas, Rect{0, 0, 400, 100}, Size{100, 50});
  ASSERT_EQ(plan.size(), 1u);
  const StagedBatch expected = {{{0, 0, 40, 10}, {0, 0}},
                                {{100, 0, 140, 15}, {40, 0}},
                                {{200, 0, 240, 10}, {0, 15}}};  // below the row's tallest
  EXPECT_EQ(plan[0], expected);
}

// A region filled by areas one after another, as the presents of
// successive ticks fill a half of the shared staging image.
TEST(ShelfPacker, FillsRowsLeftToRightAndSaysWhenTheRegionIsFull) {
  struct Step {
    Size size;
    // Empty where the packer must refuse the size.
    std::optional<Point> at;
  };
  const Step steps[] = {
      {{40, 10}, Point{0, 0}},   {{50, 15}, Point{40, 0}},  // a row as tall as its tallest
      {{20, 5}, Point{0, 15}},                              // too wide for what is left
      {{101, 1}, std::nullopt},                             // wider than the region
      {{80, 20}, Point{20, 15}}, {{100, 5}, Point{0, 35}},  //
      {{10, 11}, std::nullopt},                             // the rows left are too few
  };
  // The steps build on each other. The second row starts at 15; the refused 101-pixel size leaves
  // it as it was, so the next area still goes to column 20 and fills the row exactly. That row
  // ends at 35 and the one after it at 40, where 11 more rows would pass the limit of 45.
  ShelfPacker packer(Size{100, 45});
  EXPECT_TRUE(packer.Empty());
  for (const Step& step : steps) {
    EXPECT_EQ(packer.Place(step.size), step.at) << step.size.Width << "x" << step.size.Height;
  }
  EXPECT_FALSE(packer.Empty());
  packer.Clear();
  EXPECT_TRUE(packer.Empty());
  // The size refused last fits once the packer is cleared, and it is placed at the origin again.
  EXPECT_EQ(packer.Place(Size{10, 11}), (Point{0, 0}));
}

// The first two areas join and are clipped to 40 by 10, then cut into columns of 16, 16 and 8 and
// rows of 8 and 2. The third is clipped to 10 by 10 and needs cutting only in height; the empty
// one yields nothing. Pieces come row by row, left to right.
TEST(CutToFit, MergesClipsAndCutsIntoPiecesNoLargerThanAsked) {
  const Rect areas[] = {{-10, 0, 25, 10}, {25, 0, 40, 10}, {90, 90, 120, 120}, {5, 5, 5, 9}};
  const std::vector<Rect> pieces = CutToFit(areas, Rect{0, 0, 100, 100}, Size{16, 8});
  const std::vector<Rect> expected = {{0, 0, 16, 8},     {16, 0, 32, 8},    {32, 0, 40, 8},
                                      {0, 8, 16, 10},    {16, 8, 32, 10},   {32, 8, 40, 10},
                                      {90, 90, 100, 98}, {90, 98, 100, 100}};
  EXPECT_EQ(pieces, expected);
  // A piece size without width gives no pieces, where cutting in steps of zero would never end.
  EXPECT_TRUE(CutToFit(areas, Rect{0, 0, 100, 100}, Size{0, 8}).empty());
}

// XImages of the server formats that matter, made without a display.
struct Format {
  const char* name;
  int depth;
  // Kept apart from the depth because 24 bits of colour may be stored in 32 bits or packed into
  // 24.
  int bitsPerPixel;
  int byteOrder;
  PixelMasks masks;
};

class CopyToImageTest : public ::testing::TestWithParam<Format> {
 protected:
  // An image of `width` x `height` filled with 0xA5 bytes.
  XImage* Make(int width, int height) {
    const Format& f = GetParam();
    image_ = XImage{};
    image_.width = width;
    image_.height = height;
    image_.format = ZPixmap;
    image_.byte_order = f.byteOrder;
    image_.bitmap_unit = 32;
    image_.bitmap_bit_order = MSBFirst;
    image_.bitmap_pad = 32;
    image_.depth = f.depth;
    image_.bits_per_pixel = f.bitsPerPixel;
    // Rows are padded to whole 32-bit units: seven pixels of 24 bits need 21 bytes and take 24. A
    // copy that assumed rows without padding would slant the picture.
    image_.bytes_per_line = ((width * f.bitsPerPixel + 31) / 32) * 4;
    image_.red_mask = f.masks.Red;
    image_.green_mask = f.masks.Green;
    image_.blue_mask = f.masks.Blue;
    data_.assign(static_cast<size_t>(image_.bytes_per_line) * height, 0xA5);
    // Taken after the assign, which may move the buffer. The image only borrows these bytes, so
    // the next call of Make invalidates what an earlier one set up.
    image_.data = reinterpret_cast<char*>(data_.data());
    // Installs the functions that XGetPixel calls, chosen from the fields above, so it must come
    // after they are set; it returns zero if they do not agree.
    EXPECT_NE(XInitImage(&image_), 0);
    return &image_;
  }

  XImage image_{};
  std::vector<uint8_t> data_;
};

TEST_P(CopyToImageTest, PutsEachPixelOfTheAreaAtItsPlaceInTheImagesFormat) {
  // Widths around the four pixels the fast copy takes at once.
  for (int width = 1; width <= 9; ++width) {
    Bitmap b(width + 3, 4);
    for (int y = 0; y < b.Height(); ++y) {
      for (int x = 0; x < b.Width(); ++x)
        b.SetPixel(x, y, Rgb(37 * x + 11, 53 * y + 7, 255 - 29 * x));
    }
    XImage* image = Make(width + 6, 5);
    // Read back through the image, since the same filler bytes give a different value in each
    // format, such as 0xA5A5 at 16 bits. The corner lies outside the copied area, which starts at
    // column 4 and row 2.
    const unsigned long untouched = XGetPixel(image, 0, 0);
    // The source starts inside the bitmap and goes to a different offset in the image, so mixing
    // up the two origins shows. Columns left free on both sides catch a fast copy that writes
    // beyond a width that is not a multiple of four.
    const Rect area{2, 1, 2 + width, 4};
    const Point at{4, 2};
    CopyToImage(b, area, *image, at);
    for (int y = 0; y < image->height; ++y) {
      for (int x = 0; x < image->width; ++x) {
        // Maps an image position back to its source pixel: image (4,2) comes from bitmap (2,1).
        const Point from{x - at.X + area.Left, y - at.Y + area.Top};
        const bool inside = x >= at.X && y >= at.Y && Contains(area, from);
        unsigned long expected = untouched;
        if (inside) {
          // The colour is read from the bitmap rather than computed again, so the check compares
          // the image with what the bitmap really holds.
          const Colour c = b.GetPixel(from.X, from.Y);
          expected = PackPixel(GetParam().masks, static_cast<uint8_t>(RedOf(c)),
                               static_cast<uint8_t>(GreenOf(c)), static_cast<uint8_t>(BlueOf(c)));
        }
        EXPECT_EQ(XGetPixel(image, x, y), expected) << "width " << width << " at " << x << "," << y;
      }
    }
  }
}

// The first two formats have equal masks and differ only in the order of bytes in memory, so a
// copy that ignored the byte order would fail the second. The others swap red and blue, or use two
// or three bytes a pixel.
INSTANTIATE_TEST_SUITE_P(
    Formats, CopyToImageTest,
    ::testing::Values(Format{"Xrgb32", 24, 32, LSBFirst, {0xFF0000, 0x00FF00, 0x0000FF}},
                      Format{"Xrgb32BigEndian", 24, 32, MSBFirst, {0xFF0000, 0x00FF00, 0x0000FF}},
                      Format{"Xbgr32", 24, 32, LSBFirst, {0x0000FF, 0x00FF00, 0xFF0000}},
                      Format{"Rgb565", 16, 16, LSBFirst, {0xF800, 0x07E0, 0x001F}},
                      Format{"Rgb24Packed", 24, 24, LSBFirst, {0xFF0000, 0x00FF00, 0x0000FF}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vesmar
