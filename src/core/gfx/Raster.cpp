#include "core/gfx/Raster.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

namespace vesmar::raster {

namespace {

// A colour as the bytes of a run of pixels, blue, green, red over and over:
// the bytes from offset o % 3 on are those of any run from its byte o on, so
// a span is written in a few wide stores instead of three a pixel.
struct ColourRun {
  std::array<uint8_t, 24> bytes;
};

ColourRun ToRun(Colour c) {
  ColourRun run;
  for (size_t i = 0; i < run.bytes.size(); i += 3) {
    run.bytes[i] = static_cast<uint8_t>(BlueOf(c));
    run.bytes[i + 1] = static_cast<uint8_t>(GreenOf(c));
    run.bytes[i + 2] = static_cast<uint8_t>(RedOf(c));
  }
  return run;
}

// Stores `size` bytes of the run at byte `at` of the span from p.
template <size_t size>
void StoreRun(uint8_t* p, size_t at, const ColourRun& c) {
  std::memcpy(p + at, c.bytes.data() + at % 3, size);
}

void FillSpan(Bitmap& target, int y, int x0, int x1, const ColourRun& c) {
  if (x0 >= x1) return;
  uint8_t* p = target.ScanLine(y) + 3 * static_cast<size_t>(x0);
  const size_t n = 3 * static_cast<size_t>(x1 - x0);
  // Overlapping stores at both ends, 16 bytes at a time in between.
  if (n >= 16) {
    for (size_t at = 0; at + 16 < n; at += 16) StoreRun<16>(p, at, c);
    StoreRun<16>(p, n - 16, c);
  } else if (n >= 8) {
    StoreRun<8>(p, 0, c);
    StoreRun<8>(p, n - 8, c);
  } else if (n >= 4) {
    StoreRun<4>(p, 0, c);
    StoreRun<4>(p, n - 4, c);
  } else {
    StoreRun<2>(p, 0, c);
    StoreRun<1>(p, 2, c);
  }
}

// Fills an already clipped rectangle.
void FillClipped(Bitmap& target, const Rect& r, const ColourRun& c) {
  for (int y = r.Top; y < r.Bottom; ++y) FillSpan(target, y, r.Left, r.Right, c);
}

int64_t CeilDiv(int64_t a, int64_t b) {  // b > 0
  return a >= 0 ? (a + b - 1) / b : -((-a) / b);
}

int64_t FloorDiv(int64_t a, int64_t b) {  // b > 0
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

int64_t Sign(int64_t v) { return (v > 0) - (v < 0); }

int64_t Abs(int64_t v) { return v < 0 ? -v : v; }

// A source bitmap that is also the target must not change under the reader.
const Bitmap& StableSource(const Bitmap& target, const Bitmap& source,
                           std::optional<Bitmap>& copy) {
  if (&target != &source) return source;
  copy.emplace(source);
  return *copy;
}

// Nearest-neighbour mapping of one axis: for the visible dest positions whose
// source position lies inside the source, first dest position and the source
// position of each. The mapping is monotonic, so the valid positions are one
// run.
struct NearestAxis {
  int first = 0;
  std::vector<int> source;
};

NearestAxis MapNearest(int64_t destLo, int64_t destHi, int targetSize, int64_t srcLo, int64_t srcHi,
                       int sourceSize) {
  NearestAxis axis;
  const int64_t destLen = destHi - destLo;
  const int64_t srcLen = srcHi - srcLo;
  const int64_t from = std::max<int64_t>(destLo, 0);
  const int64_t to = std::min<int64_t>(destHi, targetSize);
  for (int64_t d = from; d < to; ++d) {
    const int64_t s = srcLo + (2 * (d - destLo) + 1) * srcLen / (2 * destLen);
    if (s < 0 || s >= sourceSize) continue;
    if (axis.source.empty()) axis.first = static_cast<int>(d);
    axis.source.push_back(static_cast<int>(s));
  }
  return axis;
}

// Resampling of one axis: for each visible dest position, the source
// positions that contribute and their integer weights, which add up to total.
struct Tap {
  int source;
  int64_t weight;
};

struct FilterAxis {
  int first = 0;           // first visible dest position
  std::vector<size_t> at;  // taps of dest position first + k: at[k] .. at[k+1]
  std::vector<Tap> taps;
  int64_t total = 1;
  size_t Count() const { return at.empty() ? 0 : at.size() - 1; }
};

FilterAxis MakeFilter(int64_t destLo, int64_t destLen, int targetSize, int64_t srcLen) {
  FilterAxis f;
  const int64_t from = std::max<int64_t>(destLo, 0);
  const int64_t to = std::min<int64_t>(destLo + destLen, targetSize);
  if (from >= to) return f;
  f.first = static_cast<int>(from);
  const int64_t s = srcLen;
  const int64_t d = destLen;
  f.at.push_back(0);
  if (d < s) {
    // Box: dest pixel i covers [i*s, (i+1)*s) and source pixel j covers
    // [j*d, (j+1)*d), both in units of 1/d source pixels.
    f.total = s;
    for (int64_t pos = from; pos < to; ++pos) {
      const int64_t i = pos - destLo;
      const int64_t lo = i * s;
      const int64_t hi = lo + s;
      for (int64_t j = lo / d; j * d < hi; ++j) {
        const int64_t w = std::min(hi, (j + 1) * d) - std::max(lo, j * d);
        if (w > 0) f.taps.push_back(Tap{static_cast<int>(j), w});
      }
      f.at.push_back(f.taps.size());
    }
  } else {
    // Bilinear: dest centre i + 0.5 lands on source coordinate
    // ((2i + 1) * s - d) / (2d) measured between source pixel centres.
    f.total = 2 * d;
    for (int64_t pos = from; pos < to; ++pos) {
      const int64_t i = pos - destLo;
      const int64_t num = (2 * i + 1) * s - d;
      const int64_t j0 = FloorDiv(num, 2 * d);
      const int64_t frac = num - j0 * 2 * d;
      if (j0 < 0) {
        f.taps.push_back(Tap{0, 2 * d});
      } else if (j0 + 1 >= s || frac == 0) {
        f.taps.push_back(Tap{static_cast<int>(std::min(j0, s - 1)), 2 * d});
      } else {
        f.taps.push_back(Tap{static_cast<int>(j0), 2 * d - frac});
        f.taps.push_back(Tap{static_cast<int>(j0 + 1), frac});
      }
      f.at.push_back(f.taps.size());
    }
  }
  return f;
}

// Horizontally filtered source rows in 8.8 fixed point, the last two kept,
// since neighbouring dest rows share source rows.
class FilteredRows {
 public:
  FilteredRows(const Bitmap& source, const FilterAxis& columns)
      : source_(source), columns_(columns) {}

  const std::vector<uint32_t>& Row(int y) {
    for (Slot& s : slots_) {
      if (s.row == y) {
        s.used = ++clock_;
        return s.values;
      }
    }
    Slot& s = slots_[0].used <= slots_[1].used ? slots_[0] : slots_[1];
    s.row = y;
    s.used = ++clock_;
    s.values.resize(3 * columns_.Count());
    const uint8_t* line = source_.ScanLine(y);
    const int64_t total = columns_.total;
    for (size_t k = 0; k < columns_.Count(); ++k) {
      int64_t sum[3] = {0, 0, 0};
      for (size_t t = columns_.at[k]; t < columns_.at[k + 1]; ++t) {
        const uint8_t* p = line + 3 * static_cast<size_t>(columns_.taps[t].source);
        for (int c = 0; c < 3; ++c) sum[c] += columns_.taps[t].weight * p[c];
      }
      for (int c = 0; c < 3; ++c) {
        s.values[3 * k + c] = static_cast<uint32_t>((sum[c] * 256 + total / 2) / total);
      }
    }
    return s.values;
  }

 private:
  struct Slot {
    int row = -1;
    uint64_t used = 0;
    std::vector<uint32_t> values;
  };
  const Bitmap& source_;
  const FilterAxis& columns_;
  Slot slots_[2];
  uint64_t clock_ = 0;
};

// Draws the pen's squares along a run of points that share the minor
// coordinate, as the one rectangle they cover, clipped.
void StampRun(Bitmap& target, int64_t left, int64_t top, int64_t right, int64_t bottom,
              const ColourRun& c, Rect& touched) {
  const Rect r = ClipToBitmap(target, left, top, right, bottom);
  if (r.IsEmpty()) return;
  FillClipped(target, r, c);
  touched = Union(touched, r);
}

// Storage for a few items on the stack, more on the heap: polygons are
// nearly always quads, and allocating per tile would cost more than drawing.
template <typename T, size_t N>
class SmallBuffer {
 public:
  explicit SmallBuffer(size_t n)
      : data_(n <= N ? local_.data() : (heap_.resize(n), heap_.data())) {}
  SmallBuffer(const SmallBuffer&) = delete;
  SmallBuffer& operator=(const SmallBuffer&) = delete;
  T* data() { return data_; }
  T& operator[](size_t i) { return data_[i]; }

 private:
  std::array<T, N> local_{};
  std::vector<T> heap_;
  T* data_;
};

// The crossings of row y with the edges that cover it, sorted, each of those
// edges stepped on to the next row; the number of crossings.
template <typename Edge, typename Value>
size_t CrossRow(Edge* edges, size_t edgeCount, Value y, Value* crossings) {
  size_t n = 0;
  for (size_t k = 0; k < edgeCount; ++k) {
    Edge& e = edges[k];
    if (y < e.y0 || y >= e.y1) continue;
    // Insertion keeps the few crossings sorted.
    size_t at = n++;
    for (; at > 0 && crossings[at - 1] > e.q; --at) crossings[at] = crossings[at - 1];
    crossings[at] = e.q;
    // num grows by dx: q by dq and a carry, r shrinks by dr.
    e.q += e.dq;
    e.r -= e.dr;
    if (e.r < 0) {
      e.r += e.dy;
      e.q += 1;
    }
  }
  return n;
}

}  // namespace

Rect ClipToBitmap(const Bitmap& target, int64_t left, int64_t top, int64_t right, int64_t bottom) {
  const int64_t l = std::max<int64_t>(left, 0);
  const int64_t t = std::max<int64_t>(top, 0);
  const int64_t r = std::min<int64_t>(right, target.Width());
  const int64_t b = std::min<int64_t>(bottom, target.Height());
  if (l >= r || t >= b) return Rect{};
  return Rect{static_cast<int>(l), static_cast<int>(t), static_cast<int>(r), static_cast<int>(b)};
}

Rect FillRect(Bitmap& target, const Rect& r, Colour colour) {
  const Rect c = ClipToBitmap(target, r.Left, r.Top, r.Right, r.Bottom);
  FillClipped(target, c, ToRun(colour));
  return c;
}

Rect StrokeLine(Bitmap& target, Point from, Point to, int width, Colour colour) {
  if (!InRange(from) || !InRange(to)) return Rect{};
  const int w = std::max(width, 1);
  const int64_t dx = static_cast<int64_t>(to.X) - from.X;
  const int64_t dy = static_cast<int64_t>(to.Y) - from.Y;
  const bool xMajor = Abs(dx) >= Abs(dy);
  const int64_t n = xMajor ? Abs(dx) : Abs(dy);
  if (n == 0) return Rect{};
  const int64_t major0 = xMajor ? from.X : from.Y;
  const int64_t minor0 = xMajor ? from.Y : from.X;
  const int64_t step = Sign(xMajor ? dx : dy);
  const int64_t minorStep = Sign(xMajor ? dy : dx);
  const int64_t dm = xMajor ? Abs(dy) : Abs(dx);
  const int64_t majorSize = xMajor ? target.Width() : target.Height();
  const int64_t half = w / 2;

  // Only the steps whose stamp can reach the bitmap along the major axis:
  // a stamp at m covers [m - half, m - half + w).
  const int64_t lo = half - w + 1;
  const int64_t hi = majorSize - 1 + half;
  int64_t first = step > 0 ? lo - major0 : major0 - hi;
  int64_t last = step > 0 ? hi - major0 : major0 - lo;
  first = std::max<int64_t>(first, 0);
  last = std::min<int64_t>(last, n - 1);
  if (first > last) return Rect{};

  // Minor offset at step i: floor((2 i dm + n) / 2n), carried incrementally.
  const int64_t twoN = 2 * n;
  int64_t acc = 2 * first * dm + n;
  int64_t q = acc / twoN;
  acc %= twoN;
  const ColourRun c = ToRun(colour);
  Rect touched;
  // Consecutive points with the same minor coordinate form one run, whose
  // squares make one rectangle: from its first point's major coordinate - half
  // to its last one's - half + w along the
  // major axis, [minor - half, minor - half + w) across it.
  int64_t runStart = first;
  auto flush = [&](int64_t runEnd, int64_t minorOffset) {
    const int64_t a = major0 + step * runStart;
    const int64_t b = major0 + step * runEnd;
    const int64_t majorLo = std::min(a, b) - half;
    const int64_t majorHi = std::max(a, b) - half + w;
    const int64_t minorLo = minor0 + minorStep * minorOffset - half;
    if (xMajor) {
      StampRun(target, majorLo, minorLo, majorHi, minorLo + w, c, touched);
    } else {
      StampRun(target, minorLo, majorLo, minorLo + w, majorHi, c, touched);
    }
  };
  for (int64_t i = first; i <= last; ++i) {
    if (i == last) {
      flush(i, q);
      break;
    }
    acc += 2 * dm;
    if (acc >= twoN) {
      acc -= twoN;
      flush(i, q);
      ++q;
      runStart = i + 1;
    }
  }
  return touched;
}

Rect FillPolygon(Bitmap& target, std::span<const Point> points, Colour colour) {
  if (points.size() < 3) return Rect{};
  // An edge from its upper end down (dy > 0), with its crossing of the
  // current row kept as ceil(num / dy) = q and q * dy - num = r in [0, dy),
  // stepped from row to row without dividing.
  struct Edge {
    int64_t y0, y1, dy;
    int64_t dq, dr;  // dx = dq * dy + dr, 0 <= dr < dy
    int64_t q, r;
  };
  SmallBuffer<Edge, 8> edges(points.size());
  size_t edgeCount = 0;
  int64_t yMin = points[0].Y;
  int64_t yMax = points[0].Y;
  for (const Point& p : points) {
    if (!InRange(p)) return Rect{};
    yMin = std::min<int64_t>(yMin, p.Y);
    yMax = std::max<int64_t>(yMax, p.Y);
  }
  const int64_t rowFrom = std::max<int64_t>(yMin, 0);
  const int64_t rowTo = std::min<int64_t>(yMax, target.Height());
  if (rowFrom >= rowTo) return Rect{};
  for (size_t k = 0; k < points.size(); ++k) {
    const Point& a = points[k];
    const Point& b = points[(k + 1) % points.size()];
    if (a.Y == b.Y) continue;
    const Point& top = a.Y < b.Y ? a : b;
    const Point& bottom = a.Y < b.Y ? b : a;
    const int64_t dx = static_cast<int64_t>(bottom.X) - top.X;
    const int64_t dy = static_cast<int64_t>(bottom.Y) - top.Y;
    Edge e{top.Y, bottom.Y, dy, FloorDiv(dx, dy), 0, 0, 0};
    e.dr = dx - e.dq * dy;
    // The crossing at the first row drawn: x = x0 + (y - y0) * dx / dy.
    const int64_t y = std::max(e.y0, rowFrom);
    const int64_t num = static_cast<int64_t>(top.X) * dy + (y - e.y0) * dx;
    e.q = CeilDiv(num, e.dy);
    e.r = e.q * e.dy - num;
    edges[edgeCount++] = e;
  }
  const ColourRun c = ToRun(colour);
  const int64_t width = target.Width();
  Rect touched;
  SmallBuffer<int64_t, 8> crossings(edgeCount);
  for (int64_t y = rowFrom; y < rowTo; ++y) {
    const size_t n = CrossRow(edges.data(), edgeCount, y, crossings.data());
    for (size_t k = 0; k + 1 < n; k += 2) {
      const int64_t x0 = std::clamp<int64_t>(crossings[k], 0, width);
      const int64_t x1 = std::clamp<int64_t>(crossings[k + 1], 0, width);
      if (x0 >= x1) continue;
      const int row = static_cast<int>(y);
      FillSpan(target, row, static_cast<int>(x0), static_cast<int>(x1), c);
      touched = Union(touched, Rect{static_cast<int>(x0), row, static_cast<int>(x1), row + 1});
    }
  }
  return touched;
}

namespace {

// The quad's interior by the rules of FillPolygon, for corners on the
// bitmap: every edge starts at its upper end, where its crossing is the
// end's own x (remainder 0), and every crossing lies between two corners'
// x, so nothing needs clipping and 32 bits hold every value.
Rect FillQuadOnBitmap(Bitmap& target, const std::array<Point, 4>& points, const ColourRun& c) {
  struct Edge {
    int y0, y1, dy, dq, dr, q, r;
  };
  std::array<Edge, 4> edges;
  size_t edgeCount = 0;
  int yMin = points[0].Y;
  int yMax = points[0].Y;
  for (size_t k = 0; k < points.size(); ++k) {
    const Point& a = points[k];
    const Point& b = points[(k + 1) % points.size()];
    yMin = std::min(yMin, a.Y);
    yMax = std::max(yMax, a.Y);
    if (a.Y == b.Y) continue;
    const Point& top = a.Y < b.Y ? a : b;
    const Point& bottom = a.Y < b.Y ? b : a;
    const int dx = bottom.X - top.X;
    const int dy = bottom.Y - top.Y;
    const int dq = static_cast<int>(FloorDiv(dx, dy));
    edges[edgeCount++] = Edge{top.Y, bottom.Y, dy, dq, dx - dq * dy, top.X, 0};
  }
  int left = 0, right = 0, top = 0, bottom = 0;  // of the spans drawn, once one is
  bool any = false;
  for (int y = yMin; y < yMax; ++y) {
    std::array<int, 4> crossings;
    const size_t n = CrossRow(edges.data(), edgeCount, y, crossings.data());
    for (size_t k = 0; k + 1 < n; k += 2) {
      const int x0 = crossings[k];
      const int x1 = crossings[k + 1];
      if (x0 >= x1) continue;
      FillSpan(target, y, x0, x1, c);
      if (!any) {
        left = x0;
        right = x1;
        top = y;
        any = true;
      }
      left = std::min(left, x0);
      right = std::max(right, x1);
      bottom = y + 1;
    }
  }
  return any ? Rect{left, top, right, bottom} : Rect{};
}

// A line by the rules of StrokeLine whose every stamp lies on the bitmap:
// all steps drawn, each run of one minor coordinate as one rectangle.
Rect StrokeOnBitmap(Bitmap& target, Point from, Point to, int w, const ColourRun& c) {
  const int dx = to.X - from.X;
  const int dy = to.Y - from.Y;
  const bool xMajor = std::abs(dx) >= std::abs(dy);
  const int n = xMajor ? std::abs(dx) : std::abs(dy);
  if (n == 0) return Rect{};
  const int major0 = xMajor ? from.X : from.Y;
  const int minor0 = xMajor ? from.Y : from.X;
  const int step = xMajor ? (dx > 0 ? 1 : -1) : (dy > 0 ? 1 : -1);
  const int minorStep = xMajor ? (dy > 0) - (dy < 0) : (dx > 0) - (dx < 0);
  const int dm = xMajor ? std::abs(dy) : std::abs(dx);
  const int half = w / 2;
  // Minor offset at step i: floor((2 i dm + n) / 2n), carried incrementally.
  const int twoN = 2 * n;
  int acc = n;
  int minorOffset = 0;
  int runStart = 0;
  Rect touched;
  for (int i = 0; i < n; ++i) {
    if (i + 1 < n) {
      acc += 2 * dm;
      if (acc < twoN) continue;
      acc -= twoN;
    }
    const int a = major0 + step * runStart;
    const int b = major0 + step * i;
    const int majorLo = std::min(a, b) - half;
    const int majorHi = std::max(a, b) - half + w;
    const int minorLo = minor0 + minorStep * minorOffset - half;
    const Rect r = xMajor ? Rect{majorLo, minorLo, majorHi, minorLo + w}
                          : Rect{minorLo, majorLo, minorLo + w, majorHi};
    FillClipped(target, r, c);
    touched = Union(touched, r);
    ++minorOffset;
    runStart = i + 1;
  }
  return touched;
}

}  // namespace

Rect FillBevelledQuad(Bitmap& target, const std::array<Point, 4>& outline, int width, Colour face,
                      const std::array<Colour, 4>& edges) {
  const int w = std::max(width, 1);
  const int half = w / 2;
  // A stamp at m covers [m - half, m - half + w): on the bitmap for every
  // point between the corners when the corners are.
  const auto onBitmap = [&](const Point& p) {
    return p.X >= half && p.Y >= half && static_cast<int64_t>(p.X) - half + w <= target.Width() &&
           static_cast<int64_t>(p.Y) - half + w <= target.Height();
  };
  if (!std::all_of(outline.begin(), outline.end(), onBitmap)) {
    Rect touched = FillPolygon(target, outline, face);
    for (size_t k = 0; k < outline.size(); ++k) {
      touched = Union(
          touched, StrokeLine(target, outline[k], outline[(k + 1) % outline.size()], w, edges[k]));
    }
    return touched;
  }
  Rect touched = FillQuadOnBitmap(target, outline, ToRun(face));
  for (size_t k = 0; k < outline.size(); ++k) {
    touched = Union(touched, StrokeOnBitmap(target, outline[k], outline[(k + 1) % outline.size()],
                                            w, ToRun(edges[k])));
  }
  return touched;
}

Rect CopyOneToOne(Bitmap& target, int64_t destLeft, int64_t destTop, const Bitmap& source,
                  const Rect& src) {
  // The part of src inside the source, then its place on the target, clipped.
  const Rect s = ClipToBitmap(source, src.Left, src.Top, src.Right, src.Bottom);
  if (s.IsEmpty()) return Rect{};
  const int64_t offX = destLeft - src.Left;
  const int64_t offY = destTop - src.Top;
  const Rect d = ClipToBitmap(target, s.Left + offX, s.Top + offY, s.Right + offX, s.Bottom + offY);
  if (d.IsEmpty()) return Rect{};
  const int sx = static_cast<int>(d.Left - offX);
  const int sy = static_cast<int>(d.Top - offY);
  const size_t bytes = 3 * static_cast<size_t>(d.Width());
  const uint8_t* const to = target.ScanLine(d.Top) + 3 * static_cast<size_t>(d.Left);
  const uint8_t* const from = source.ScanLine(sy) + 3 * static_cast<size_t>(sx);
  // A view drawn from the bitmap it shows puts every pixel where it is.
  if (to == from && target.Pitch() == source.Pitch()) return d;
  // Where the pixels overlap (one bitmap, or a view and the bitmap it shows),
  // a copy to later memory must read each row before it is overwritten: go
  // from the bottom. memmove covers the overlap within a row.
  const bool bottomUp = std::greater<const uint8_t*>{}(to, from);
  for (int k = 0; k < d.Height(); ++k) {
    const int row = bottomUp ? d.Height() - 1 - k : k;
    std::memmove(target.ScanLine(d.Top + row) + 3 * static_cast<size_t>(d.Left),
                 source.ScanLine(sy + row) + 3 * static_cast<size_t>(sx), bytes);
  }
  return d;
}

Rect CopyNearest(Bitmap& target, const Rect& dest, const Bitmap& source, const Rect& src) {
  if (dest.IsEmpty() || src.IsEmpty() || !InRange(dest) || !InRange(src)) return Rect{};
  const NearestAxis cols =
      MapNearest(dest.Left, dest.Right, target.Width(), src.Left, src.Right, source.Width());
  const NearestAxis rows =
      MapNearest(dest.Top, dest.Bottom, target.Height(), src.Top, src.Bottom, source.Height());
  if (cols.source.empty() || rows.source.empty()) return Rect{};
  std::optional<Bitmap> copy;
  const Bitmap& from = StableSource(target, source, copy);
  for (size_t r = 0; r < rows.source.size(); ++r) {
    uint8_t* out =
        target.ScanLine(rows.first + static_cast<int>(r)) + 3 * static_cast<size_t>(cols.first);
    const uint8_t* in = from.ScanLine(rows.source[r]);
    for (int sx : cols.source) {
      const uint8_t* p = in + 3 * static_cast<size_t>(sx);
      out[0] = p[0];
      out[1] = p[1];
      out[2] = p[2];
      out += 3;
    }
  }
  return Rect{cols.first, rows.first, cols.first + static_cast<int>(cols.source.size()),
              rows.first + static_cast<int>(rows.source.size())};
}

Rect Resample(Bitmap& target, const Rect& dest, const Bitmap& source) {
  if (dest.IsEmpty() || !InRange(dest) || source.Width() == 0 || source.Height() == 0) {
    return Rect{};
  }
  const FilterAxis cols = MakeFilter(dest.Left, static_cast<int64_t>(dest.Right) - dest.Left,
                                     target.Width(), source.Width());
  const FilterAxis rows = MakeFilter(dest.Top, static_cast<int64_t>(dest.Bottom) - dest.Top,
                                     target.Height(), source.Height());
  if (cols.Count() == 0 || rows.Count() == 0) return Rect{};
  std::optional<Bitmap> copy;
  const Bitmap& from = StableSource(target, source, copy);
  FilteredRows filtered(from, cols);
  std::vector<int64_t> sum(3 * cols.Count());
  const int64_t scale = rows.total * 256;
  for (size_t r = 0; r < rows.Count(); ++r) {
    std::fill(sum.begin(), sum.end(), 0);
    for (size_t t = rows.at[r]; t < rows.at[r + 1]; ++t) {
      const std::vector<uint32_t>& values = filtered.Row(rows.taps[t].source);
      const int64_t w = rows.taps[t].weight;
      for (size_t k = 0; k < sum.size(); ++k) sum[k] += w * values[k];
    }
    uint8_t* out =
        target.ScanLine(rows.first + static_cast<int>(r)) + 3 * static_cast<size_t>(cols.first);
    for (size_t k = 0; k < sum.size(); ++k) {
      out[k] = static_cast<uint8_t>(std::min<int64_t>((sum[k] + scale / 2) / scale, 255));
    }
  }
  return Rect{cols.first, rows.first, cols.first + static_cast<int>(cols.Count()),
              rows.first + static_cast<int>(rows.Count())};
}

Rect BlendMask(Bitmap& target, int64_t left, int64_t top, const TextMask& mask, Colour colour) {
  const Rect r = ClipToBitmap(target, left, top, left + mask.Width, top + mask.Height);
  if (r.IsEmpty()) return Rect{};
  const int fg[3] = {BlueOf(colour), GreenOf(colour), RedOf(colour)};
  for (int y = r.Top; y < r.Bottom; ++y) {
    const uint8_t* cover = mask.Coverage.data() + static_cast<size_t>(y - top) * mask.Width +
                           static_cast<size_t>(r.Left - left);
    uint8_t* p = target.ScanLine(y) + 3 * static_cast<size_t>(r.Left);
    for (int x = r.Left; x < r.Right; ++x, ++cover, p += 3) {
      const int a = *cover;
      if (a == 0) continue;
      for (int c = 0; c < 3; ++c)
        p[c] = static_cast<uint8_t>((fg[c] * a + p[c] * (255 - a) + 127) / 255);
    }
  }
  return r;
}

}  // namespace vesmar::raster
