// Draws Vesmar's five built-in pictures and writes them as baseline JPEG
// through the program's own encoder.
//
// To regenerate them after changing a scene:
//   cmake --build BUILD --target vesmar-make-pictures
//   BUILD/resources/generator/vesmar-make-pictures resources/pictures
// then look at the pictures and commit the five files. Nothing here reads a
// clock or a random device, so an unchanged scene gives the same bytes again.
//
// The pictures are rebuilt on screen out of tiles of 8 to 24 pixels, each in
// the averaged colour under it, so the scenes use large shapes and strong
// colours; fine detail would vanish in the mosaic. Every scene is drawn in a
// 320 x 240 design space, supersampled for smooth edges, and scaled to its
// own output size.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <iostream>
#include <string>
#include <vector>

#include "core/base/Files.h"
#include "core/codecs/Jpeg.h"
#include "core/pixels/Bitmap.h"

namespace {

constexpr float kDesignWidth = 320.0f;
constexpr float kDesignHeight = 240.0f;
constexpr int kSupersample = 4;
constexpr int kJpegQuality = 90;
constexpr float kPi = 3.14159265358979f;

// ---------------------------------------------------------------------------
// Colours and deterministic noise

struct Col {
  float r, g, b;
};

constexpr Col Hex(uint32_t rgb) {
  return Col{static_cast<float>((rgb >> 16) & 0xFF), static_cast<float>((rgb >> 8) & 0xFF),
             static_cast<float>(rgb & 0xFF)};
}

Col Mix(Col a, Col b, float t) {
  return Col{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

float Smooth(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

struct Stop {
  float at;
  Col col;
};

// Piecewise-linear colour ramp over stops given in increasing order.
Col Ramp(std::initializer_list<Stop> stops, float t) {
  const Stop* prev = stops.begin();
  if (t <= prev->at) return prev->col;
  for (const Stop* s = prev + 1; s != stops.end(); prev = s, ++s) {
    if (t <= s->at) return Mix(prev->col, s->col, (t - prev->at) / (s->at - prev->at));
  }
  return prev->col;
}

uint32_t Hash(uint32_t a, uint32_t b, uint32_t seed) {
  uint32_t h = seed * 0x9E3779B9u ^ a * 0x85EBCA6Bu ^ b * 0xC2B2AE35u;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}

float Hash01(int32_t a, int32_t b, uint32_t seed) {
  return static_cast<float>(Hash(static_cast<uint32_t>(a), static_cast<uint32_t>(b), seed) >> 8) /
         16777216.0f;
}

// Smooth 1-D value noise in 0..1.
float Noise(float x, uint32_t seed) {
  const float cell = std::floor(x);
  const auto i = static_cast<int32_t>(cell);
  return Hash01(i, 0, seed) + (Hash01(i + 1, 0, seed) - Hash01(i, 0, seed)) * Smooth(x - cell);
}

// ---------------------------------------------------------------------------
// Shapes: each knows its bounding box and whether a design-space point lies
// inside it.

struct Box {
  float x0, y0, x1, y1;
};

constexpr Box kWholeScene{0.0f, 0.0f, kDesignWidth, kDesignHeight};

struct Circle {
  float cx, cy, r;
  Box Bounds() const { return {cx - r, cy - r, cx + r, cy + r}; }
  bool operator()(float x, float y) const {
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
  }
};

struct Ellipse {
  float cx, cy, rx, ry;
  Box Bounds() const { return {cx - rx, cy - ry, cx + rx, cy + ry}; }
  bool operator()(float x, float y) const {
    const float u = (x - cx) / rx;
    const float v = (y - cy) / ry;
    return u * u + v * v <= 1.0f;
  }
};

struct Rect {
  float x0, y0, x1, y1;
  Box Bounds() const { return {x0, y0, x1, y1}; }
  bool operator()(float x, float y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

struct Point {
  float x, y;
};

// A thick straight stroke with round ends.
struct Stroke {
  Point a, b;
  float halfWidth;
  Box Bounds() const {
    return {std::min(a.x, b.x) - halfWidth, std::min(a.y, b.y) - halfWidth,
            std::max(a.x, b.x) + halfWidth, std::max(a.y, b.y) + halfWidth};
  }
  bool operator()(float x, float y) const {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float len2 = dx * dx + dy * dy;
    const float t =
        len2 > 0.0f ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / len2, 0.0f, 1.0f) : 0.0f;
    const float ex = x - (a.x + t * dx);
    const float ey = y - (a.y + t * dy);
    return ex * ex + ey * ey <= halfWidth * halfWidth;
  }
};

// A filled polygon by the even-odd rule.
struct Polygon {
  std::vector<Point> pts;
  Box Bounds() const {
    Box b{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
    for (const Point& p : pts) {
      b = {std::min(b.x0, p.x), std::min(b.y0, p.y), std::max(b.x1, p.x), std::max(b.y1, p.y)};
    }
    return b;
  }
  bool operator()(float x, float y) const {
    bool inside = false;
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
      const Point& p = pts[i];
      const Point& q = pts[j];
      if ((p.y > y) != (q.y > y) && x < (q.x - p.x) * (y - p.y) / (q.y - p.y) + p.x) {
        inside = !inside;
      }
    }
    return inside;
  }
};

// ---------------------------------------------------------------------------
// The drawing surface

struct Ink {
  Col col;
  float alpha;  // 0 leaves the sample alone
};

class Scene {
 public:
  Scene(int width, int height)
      : width_(width),
        height_(height),
        samplesWide_(width * kSupersample),
        samplesHigh_(height * kSupersample),
        samples_(static_cast<size_t>(samplesWide_) * samplesHigh_, Col{0, 0, 0}) {}

  // Blends ink(x, y) over every sample in the box; x and y are design units.
  void Paint(Box box, const std::function<Ink(float, float)>& ink) {
    const float sx = samplesWide_ / kDesignWidth;
    const float sy = samplesHigh_ / kDesignHeight;
    const int i0 = std::max(0, static_cast<int>(std::floor(box.x0 * sx)));
    const int i1 = std::min(samplesWide_, static_cast<int>(std::ceil(box.x1 * sx)) + 1);
    const int j0 = std::max(0, static_cast<int>(std::floor(box.y0 * sy)));
    const int j1 = std::min(samplesHigh_, static_cast<int>(std::ceil(box.y1 * sy)) + 1);
    for (int j = j0; j < j1; ++j) {
      const float y = (static_cast<float>(j) + 0.5f) / sy;
      Col* row = samples_.data() + static_cast<size_t>(j) * samplesWide_;
      for (int i = i0; i < i1; ++i) {
        const float x = (static_cast<float>(i) + 0.5f) / sx;
        const Ink k = ink(x, y);
        if (k.alpha > 0.0f) row[i] = Mix(row[i], k.col, std::min(k.alpha, 1.0f));
      }
    }
  }

  // Paints a shape in one colour.
  template <class Shape>
  void Fill(const Shape& shape, Col col, float alpha = 1.0f) {
    Paint(shape.Bounds(), [&](float x, float y) {
      return shape(x, y) ? Ink{col, alpha} : Ink{col, 0.0f};
    });
  }

  // Paints a shape with a colour that varies over it.
  template <class Shape, class ShadeFn>
  void Shade(const Shape& shape, ShadeFn shade, float alpha = 1.0f) {
    Paint(shape.Bounds(), [&](float x, float y) {
      return shape(x, y) ? Ink{shade(x, y), alpha} : Ink{Col{}, 0.0f};
    });
  }

  // Averages the samples down to the output size, adds a faint grain so the
  // flat areas do not look printed, and gives RGB bytes, rows from the top.
  vesmar::Bitmap Resolve(uint32_t seed) const {
    vesmar::Bitmap picture(width_, height_);
    constexpr float kWeight = 1.0f / (kSupersample * kSupersample);
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        Col sum{0, 0, 0};
        for (int j = 0; j < kSupersample; ++j) {
          const Col* row =
              samples_.data() + static_cast<size_t>(y * kSupersample + j) * samplesWide_;
          for (int i = 0; i < kSupersample; ++i) {
            const Col& c = row[x * kSupersample + i];
            sum = Col{sum.r + c.r, sum.g + c.g, sum.b + c.b};
          }
        }
        const float grain = (Hash01(x, y, seed) - 0.5f) * 6.0f;
        // Halves round away from zero here, as when the committed pictures
        // were made; the program's own rounding would change a few pixels.
        const auto channel = [&](float total) {
          return static_cast<int>(std::clamp(std::lround(total * kWeight + grain), 0L, 255L));
        };
        picture.SetPixel(x, y, vesmar::Rgb(channel(sum.r), channel(sum.g), channel(sum.b)));
      }
    }
    return picture;
  }

  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  int width_;
  int height_;
  int samplesWide_;
  int samplesHigh_;
  std::vector<Col> samples_;
};

// Soft halo around a disc: strongest at its rim, gone at `reach` radii.
void Glow(Scene& s, Circle c, Col col, float strength, float reach) {
  const float outer = c.r * reach;
  s.Paint(Box{c.cx - outer, c.cy - outer, c.cx + outer, c.cy + outer}, [=](float x, float y) {
    const float d = std::hypot(x - c.cx, y - c.cy);
    const float t = 1.0f - (d - c.r) / (outer - c.r);
    return d < c.r || t <= 0.0f ? Ink{col, 0.0f} : Ink{col, strength * t * t};
  });
}

// A cloud of overlapping puffs on a flat base.
void Cloud(Scene& s, float x, float y, float size, Col col) {
  const std::array<std::array<float, 3>, 5> puffs{{{-1.1f, 0.15f, 0.55f},
                                                   {-0.45f, -0.25f, 0.75f},
                                                   {0.35f, -0.35f, 0.85f},
                                                   {1.05f, 0.0f, 0.6f},
                                                   {0.0f, 0.2f, 0.7f}}};
  const Col shadow = Mix(col, Hex(0x8090b0), 0.25f);
  for (const auto& p : puffs) {
    s.Fill(Circle{x + p[0] * size, y + p[1] * size + size * 0.12f, p[2] * size}, shadow);
  }
  for (const auto& p : puffs) s.Fill(Circle{x + p[0] * size, y + p[1] * size, p[2] * size}, col);
}

// ---------------------------------------------------------------------------
// Picture 1: the sun going down behind layered mountains over a lake.

float MountainHeight(float x, uint32_t seed) {
  const float broad = Noise(x / 85.0f, seed);
  const float ridged = 1.0f - std::fabs(2.0f * Noise(x / 32.0f, seed + 1) - 1.0f);
  const float fine = Noise(x / 9.0f, seed + 2);
  return 0.62f * broad + 0.3f * ridged + 0.08f * fine;
}

void DrawSunset(Scene& s) {
  s.Paint(kWholeScene, [](float, float y) {
    return Ink{Ramp({{0, Hex(0x24104f)},
                     {55, Hex(0x6a1f7e)},
                     {105, Hex(0xd23a63)},
                     {140, Hex(0xfb7f2d)},
                     {170, Hex(0xffc44f)}},
                    y),
               1.0f};
  });
  const Circle sun{206, 128, 34};
  Glow(s, sun, Hex(0xffd77a), 0.55f, 3.2f);
  s.Fill(sun, Hex(0xfff0b0));

  struct Layer {
    float base, amplitude;
    uint32_t seed;
    Col top, bottom;
  };
  const std::array<Layer, 3> layers{{
      {150, 62, 11, Hex(0xd0507a), Hex(0xa63c78)},
      {172, 58, 23, Hex(0x8a2b74), Hex(0x6a2066)},
      {192, 44, 37, Hex(0x4f1a5a), Hex(0x3a1248)},
  }};
  for (const Layer& l : layers) {
    s.Paint(Box{0, l.base - l.amplitude, kDesignWidth, 200}, [&](float x, float y) {
      const float ridge = l.base - l.amplitude * MountainHeight(x, l.seed);
      return y >= ridge ? Ink{Mix(l.top, l.bottom, (y - ridge) / (200.0f - ridge)), 1.0f}
                        : Ink{l.top, 0.0f};
    });
  }

  // The lake mirrors the sky's warm band, with the sun's path across it.
  s.Shade(Rect{0, 200, kDesignWidth, kDesignHeight}, [](float, float y) {
    return Ramp({{200, Hex(0xe0605a)}, {215, Hex(0x9a3270)}, {240, Hex(0x3a1650)}}, y);
  });
  for (int i = 0; i < 7; ++i) {
    const float y = 203.0f + static_cast<float>(i) * 5.5f;
    const float half = 30.0f - static_cast<float>(i) * 2.6f + 6.0f * Hash01(i, 7, 5);
    s.Fill(Ellipse{sun.cx + 4.0f * (Hash01(i, 3, 5) - 0.5f), y, half, 1.8f}, Hex(0xffd27a), 0.85f);
  }

  // A dark shore with firs in front on the left.
  const Polygon shore{{{0, 188}, {40, 192}, {95, 206}, {140, 222}, {150, 240}, {0, 240}}};
  s.Fill(shore, Hex(0x1d0a26));
  const std::array<std::array<float, 3>, 6> firs{
      {{14, 190, 44}, {32, 192, 36}, {52, 197, 30}, {70, 201, 24}, {88, 206, 18}, {104, 212, 13}}};
  for (const auto& f : firs) {
    const float w = f[2] * 0.32f;
    s.Fill(Polygon{{{f[0], f[1] - f[2]}, {f[0] + w, f[1] + 2}, {f[0] - w, f[1] + 2}}},
           Hex(0x1d0a26));
  }
}

// ---------------------------------------------------------------------------
// Picture 2: sailing boats on a summer sea.

struct BoatStyle {
  Col hull, mainsail, jib, stripe;
};

void Boat(Scene& s, float x, float waterline, float k, const BoatStyle& style) {
  // Reflection first, so the hull sits on it.
  s.Fill(Ellipse{x + 4 * k, waterline + 6 * k, 56 * k, 7 * k}, Hex(0x06284a), 0.45f);
  s.Fill(Polygon{{{x - 58 * k, waterline - 15 * k},
                  {x + 66 * k, waterline - 15 * k},
                  {x + 44 * k, waterline + 3 * k},
                  {x - 46 * k, waterline + 3 * k}}},
         style.hull);
  s.Fill(Rect{x - 56 * k, waterline - 15 * k, x + 64 * k, waterline - 10 * k}, style.stripe);
  s.Fill(Stroke{{x, waterline - 15 * k}, {x, waterline - 132 * k}, 1.6f * k + 0.4f}, Hex(0x4a3020));
  s.Fill(Polygon{{{x - 2.5f * k, waterline - 126 * k},
                  {x - 2.5f * k, waterline - 22 * k},
                  {x - 56 * k, waterline - 22 * k}}},
         style.mainsail);
  // A shaded band along the mainsail's luff gives it some belly.
  s.Fill(Polygon{{{x - 2.5f * k, waterline - 126 * k},
                  {x - 2.5f * k, waterline - 22 * k},
                  {x - 18 * k, waterline - 22 * k}}},
         Hex(0x000000), 0.12f);
  s.Fill(Polygon{{{x + 3 * k, waterline - 118 * k},
                  {x + 3 * k, waterline - 24 * k},
                  {x + 52 * k, waterline - 24 * k}}},
         style.jib);
  s.Fill(
      Polygon{
          {{x, waterline - 132 * k}, {x + 16 * k, waterline - 127 * k}, {x, waterline - 122 * k}}},
      style.stripe);
}

void DrawSailingBoats(Scene& s) {
  constexpr float kHorizon = 118.0f;
  s.Paint(kWholeScene, [](float, float y) {
    return Ink{Ramp({{0, Hex(0x2f86d8)}, {kHorizon, Hex(0xa9dbf5)}}, y), 1.0f};
  });
  const Circle sun{262, 34, 18};
  Glow(s, sun, Hex(0xfff6c8), 0.5f, 2.6f);
  s.Fill(sun, Hex(0xfff8d8));
  Cloud(s, 70, 40, 20, Hex(0xffffff));
  Cloud(s, 190, 70, 13, Hex(0xf4f8ff));

  // Sea: darker toward the viewer, with crests that spread out with distance.
  s.Paint(Box{0, kHorizon, kDesignWidth, kDesignHeight}, [](float x, float y) {
    const float depth = (y - kHorizon) / (kDesignHeight - kHorizon);
    const Col base = Ramp({{0, Hex(0x2f78b8)}, {0.4f, Hex(0x17589c)}, {1, Hex(0x0b3a78)}}, depth);
    const float phase =
        10.5f * std::log(y - kHorizon + 3.0f) + 0.9f * std::sin(x * 0.045f + y * 0.08f);
    const float crest = std::sin(phase * kPi);
    Col col = base;
    if (crest > 0.72f)
      col = Mix(base, Hex(0x8ccaf0), 0.55f);
    else if (crest < -0.8f)
      col = Mix(base, Hex(0x062a5a), 0.35f);
    return Ink{col, 1.0f};
  });
  // Sun glitter below the sun.
  for (int i = 0; i < 9; ++i) {
    const float y = kHorizon + 4.0f + static_cast<float>(i * i) * 0.9f;
    s.Fill(Ellipse{sun.cx + 10.0f * (Hash01(i, 1, 9) - 0.5f), y,
                   5.0f + static_cast<float>(i) * 1.8f, 0.9f + static_cast<float>(i) * 0.15f},
           Hex(0xfff2c0), 0.7f);
  }

  Boat(s, 250, 141, 0.38f, {Hex(0x27305a), Hex(0xffffff), Hex(0xffc21a), Hex(0xe03a2e)});
  Boat(s, 196, 158, 0.55f, {Hex(0xf4f0e6), Hex(0xffd21a), Hex(0xff7a1a), Hex(0x2a7a40)});
  Boat(s, 92, 196, 1.0f, {Hex(0x7a2a18), Hex(0xe8362a), Hex(0xfff4e0), Hex(0xf0c030)});
}

// ---------------------------------------------------------------------------
// Picture 3: hot-air balloons over green hills.

// Half the envelope's width at height t (in radii, 0 at the widest point).
float EnvelopeHalfWidth(float t) {
  if (t < -1.0f || t > 1.42f) return 0.0f;
  if (t <= 0.35f) return std::sqrt(1.0f - t * t);
  const float top = std::sqrt(1.0f - 0.35f * 0.35f);
  return top + (0.26f - top) * Smooth((t - 0.35f) / 1.07f);
}

void Balloon(Scene& s, float cx, float cy, float r, std::initializer_list<Col> palette) {
  const std::vector<Col> colours(palette);
  const int gores = 10;
  const float basketTop = cy + 1.62f * r;
  for (const float side : {-1.0f, 1.0f}) {
    s.Fill(Stroke{{cx + side * 0.24f * r, cy + 1.4f * r},
                  {cx + side * 0.16f * r, basketTop},
                  std::max(0.35f, 0.025f * r)},
           Hex(0x4a3426));
  }
  s.Fill(Rect{cx - 0.19f * r, basketTop, cx + 0.19f * r, basketTop + 0.28f * r}, Hex(0x8a5426));
  s.Fill(Rect{cx - 0.19f * r, basketTop, cx + 0.19f * r, basketTop + 0.07f * r}, Hex(0x5a3418));

  s.Paint(Box{cx - r, cy - r, cx + r, cy + 1.42f * r}, [&](float x, float y) {
    const float t = (y - cy) / r;
    const float half = EnvelopeHalfWidth(t);
    const float u = (x - cx) / r;
    if (half <= 0.0f || std::fabs(u) > half) return Ink{Col{}, 0.0f};
    // Gores follow the envelope's curve: spread by the arc sine across it.
    const float a = std::asin(std::clamp(u / half, -1.0f, 1.0f)) / kPi + 0.5f;
    const int gore = std::min(gores - 1, static_cast<int>(a * gores));
    Col col = colours[static_cast<size_t>(gore) % colours.size()];
    // Light from the upper left.
    const float light = 0.5f * (-u / half) - 0.35f * t;
    col = light > 0 ? Mix(col, Hex(0xffffff), 0.22f * light)
                    : Mix(col, Hex(0x000000), -0.35f * light);
    if (t > 1.18f) col = Mix(col, Hex(0x000000), 0.35f);
    return Ink{col, 1.0f};
  });
}

void DrawBalloons(Scene& s) {
  s.Paint(kWholeScene, [](float, float y) {
    return Ink{Ramp({{0, Hex(0x1f6fd0)}, {130, Hex(0x6fb6ec)}, {200, Hex(0xc5e6f8)}}, y), 1.0f};
  });
  Cloud(s, 268, 112, 17, Hex(0xffffff));
  Cloud(s, 48, 150, 14, Hex(0xf8fbff));
  Cloud(s, 170, 30, 10, Hex(0xf0f6ff));

  s.Paint(Box{0, 160, kDesignWidth, kDesignHeight}, [](float x, float y) {
    const float far = 190.0f - 18.0f * Noise(x / 60.0f, 41) - 8.0f * std::sin(x * 0.02f);
    const float near = 212.0f - 22.0f * Noise(x / 75.0f + 3.0f, 43);
    if (y >= near) return Ink{Mix(Hex(0x4fa83a), Hex(0x2f7a26), (y - near) / 40.0f), 1.0f};
    if (y >= far) return Ink{Mix(Hex(0x8fcf5a), Hex(0x6ab44a), (y - far) / 40.0f), 1.0f};
    return Ink{Col{}, 0.0f};
  });
  // Round trees standing on the near hill.
  for (const float x : {26.0f, 44.0f, 286.0f, 306.0f}) {
    const float ground = 212.0f - 22.0f * Noise(x / 75.0f + 3.0f, 43);
    s.Fill(Stroke{{x, ground + 2.0f}, {x, ground - 10.0f}, 1.6f}, Hex(0x5a3a1e));
    s.Fill(Circle{x, ground - 16.0f, 9.0f}, Hex(0x2a6a2a));
    s.Fill(Circle{x - 2.5f, ground - 19.0f, 5.0f}, Hex(0x3f8a34));
  }

  Balloon(s, 40, 52, 17, {Hex(0x8a3ac8), Hex(0xff7ac0)});
  Balloon(s, 238, 58, 30, {Hex(0x1a4fd0), Hex(0xffffff), Hex(0x1a4fd0), Hex(0x40c0f0)});
  Balloon(s, 272, 150, 22, {Hex(0x2aa84a), Hex(0xff9a1a)});
  Balloon(s, 118, 82, 52, {Hex(0xe4262e), Hex(0xffd21e), Hex(0xff7a1a)});
}

// ---------------------------------------------------------------------------
// Picture 4: a bowl of fruit on a table.

void Shine(Scene& s, float cx, float cy, float r) {
  s.Fill(Ellipse{cx - 0.35f * r, cy - 0.38f * r, 0.32f * r, 0.22f * r}, Hex(0xffffff), 0.45f);
}

void ShadedBall(Scene& s, Circle c, Col col) {
  s.Shade(c, [=](float x, float y) {
    const float d = std::hypot(x - (c.cx - 0.35f * c.r), y - (c.cy - 0.35f * c.r)) / (1.6f * c.r);
    return Mix(Mix(col, Hex(0xffffff), 0.15f), Mix(col, Hex(0x000000), 0.45f), Smooth(d));
  });
  Shine(s, c.cx, c.cy, c.r);
}

void DrawFruitBowl(Scene& s) {
  s.Paint(kWholeScene, [](float x, float y) {
    const float d = std::hypot((x - 160.0f) / 220.0f, (y - 90.0f) / 170.0f);
    return Ink{Mix(Hex(0x1f8a8a), Hex(0x0c4a56), Smooth(d)), 1.0f};
  });
  // Table top and its front edge.
  s.Shade(Rect{0, 172, kDesignWidth, kDesignHeight},
          [](float, float y) { return Mix(Hex(0xd07a32), Hex(0xa0501e), (y - 172.0f) / 50.0f); });
  s.Fill(Rect{0, 224, kDesignWidth, kDesignHeight}, Hex(0x6a2e12));
  s.Fill(Ellipse{164, 214, 124, 15}, Hex(0x3a1a08), 0.45f);

  // The far half of the rim, inside the bowl.
  s.Fill(Ellipse{160, 150, 112, 18}, Hex(0x123a8a));

  // Fruit, back to front.
  const Col banana = Hex(0xffd526);
  s.Paint(Box{60, 40, 260, 150}, [&](float x, float y) {
    const bool outer = std::hypot(x - 152.0f, y - 172.0f) < 118.0f;
    const bool inner = std::hypot(x - 152.0f, y - 192.0f) < 122.0f;
    const bool ends = x > 72.0f && x < 236.0f;
    if (!(outer && !inner && ends)) return Ink{banana, 0.0f};
    return Ink{Mix(banana, Hex(0xc89a10), Smooth((y - 54.0f) / 40.0f) * 0.6f), 1.0f};
  });
  s.Fill(Stroke{{234, 82}, {242, 76}, 2.2f}, Hex(0x5a4a10));
  s.Fill(Stroke{{74, 90}, {66, 86}, 2.2f}, Hex(0x5a4a10));

  // The pear: a small ball on a big one, and its stalk.
  s.Fill(Stroke{{96, 70}, {100, 58}, 2.2f}, Hex(0x5a3a14));
  ShadedBall(s, Circle{98, 86, 17}, Hex(0x9ccc2a));
  ShadedBall(s, Circle{100, 114, 29}, Hex(0x9ccc2a));
  ShadedBall(s, Circle{208, 112, 28}, Hex(0xff8a12));

  ShadedBall(s, Circle{72, 140, 24}, Hex(0xe02a3a));
  ShadedBall(s, Circle{148, 128, 33}, Hex(0xd81e2e));
  s.Fill(Stroke{{148, 96}, {153, 84}, 2.2f}, Hex(0x4a2a10));
  s.Fill(Ellipse{162, 86, 9, 4}, Hex(0x3a9a2a));
  ShadedBall(s, Circle{200, 140, 25}, Hex(0xff9a1e));

  // The bowl's body covers the fruit below the rim.
  s.Paint(Box{48, 150, 272, 222}, [](float x, float y) {
    const float u = (x - 160.0f) / 112.0f;
    const float v = (y - 150.0f) / 64.0f;
    if (u * u + v * v > 1.0f || y < 150.0f) return Ink{Col{}, 0.0f};
    const float light = Smooth(0.5f + 0.7f * u + 0.4f * v);
    Col col = Mix(Hex(0x3a6ee8), Hex(0x12308a), light);
    if (std::fabs(v - 0.42f) < 0.07f) col = Mix(col, Hex(0xffd21e), 0.85f);
    return Ink{col, 1.0f};
  });
  s.Fill(Ellipse{160, 151, 112, 3.5f}, Hex(0x6a9af8));
  s.Fill(Ellipse{110, 172, 16, 7}, Hex(0xffffff), 0.25f);

  // Grapes hanging over the rim, in front of the bowl.
  s.Fill(Stroke{{238, 118}, {246, 104}, 1.8f}, Hex(0x3a6a1a));
  s.Fill(Ellipse{254, 110, 10, 4.5f}, Hex(0x3a9a2a));
  for (int row = 0; row < 5; ++row) {
    for (int i = 0; i < 5 - row; ++i) {
      const float gx = 214.0f + static_cast<float>(i) * 12.0f + static_cast<float>(row) * 6.0f;
      const float gy = 126.0f + static_cast<float>(row) * 11.0f;
      ShadedBall(s, Circle{gx, gy, 7.5f}, Hex(0x7a2a9a));
    }
  }
}

// ---------------------------------------------------------------------------
// Picture 5: a lighthouse on a cliff at dusk.

void DrawLighthouse(Scene& s) {
  constexpr float kHorizon = 160.0f;
  s.Paint(kWholeScene, [](float, float y) {
    return Ink{Ramp({{0, Hex(0x0e1848)},
                     {70, Hex(0x2c2c84)},
                     {120, Hex(0x8a4a9a)},
                     {kHorizon, Hex(0xf0905a)}},
                    y),
               1.0f};
  });
  const Circle moon{58, 44, 19};
  Glow(s, moon, Hex(0xdfe4ff), 0.35f, 2.4f);
  s.Fill(moon, Hex(0xf4f0d8));
  s.Fill(Circle{51, 38, 4}, Hex(0xd8d0b4));
  s.Fill(Circle{64, 52, 3}, Hex(0xd8d0b4));
  for (int i = 0; i < 14; ++i) {
    const float x = 320.0f * Hash01(i, 0, 77);
    const float y = 95.0f * Hash01(i, 1, 77);
    if (std::hypot(x - moon.cx, y - moon.cy) > 30.0f) s.Fill(Circle{x, y, 1.3f}, Hex(0xfff8e0));
  }

  // Sea, with the last light on the swell.
  s.Paint(Box{0, kHorizon, kDesignWidth, kDesignHeight}, [](float x, float y) {
    const float depth = (y - kHorizon) / (kDesignHeight - kHorizon);
    const Col base = Mix(Hex(0x3a3a8a), Hex(0x0c1a4a), Smooth(depth * 1.4f));
    const float phase = 9.0f * std::log(y - kHorizon + 3.0f) + 0.8f * std::sin(x * 0.05f);
    const bool crest = std::sin(phase * kPi) > 0.75f;
    const Col shine = Mix(Hex(0xf0a070), Hex(0x6a7ad0), Smooth(depth * 1.5f));
    return Ink{crest ? Mix(base, shine, 0.5f) : base, 1.0f};
  });

  // Beams from the lantern, under the tower.
  const Point lamp{238, 44};
  s.Fill(Polygon{{lamp, {0, 8}, {0, 58}}}, Hex(0xfff0a0), 0.3f);
  s.Fill(Polygon{{lamp, {320, 20}, {320, 52}}}, Hex(0xfff0a0), 0.22f);

  // The cliff: a rock face with a grass top, falling to the sea on the left.
  const Polygon rock{{{128, 240},
                      {140, 196},
                      {136, 176},
                      {150, 150},
                      {160, 122},
                      {178, 112},
                      {320, 104},
                      {320, 240}}};
  s.Shade(rock, [](float x, float y) {
    const float strata = Noise(y / 7.0f + x / 60.0f, 91);
    return Mix(Mix(Hex(0x8a5a40), Hex(0x4a2c26), Smooth((y - 110.0f) / 130.0f)), Hex(0x3a2220),
               0.35f * strata);
  });
  s.Fill(Polygon{{{158, 126}, {178, 112}, {320, 104}, {320, 118}, {230, 122}, {176, 126}}},
         Hex(0x3e8a34));
  // A sea stack off the cliff, with foam around its foot.
  s.Fill(Ellipse{104, 226, 24, 5}, Hex(0xe8ecff), 0.55f);
  s.Fill(Polygon{{{86, 227}, {92, 206}, {104, 196}, {114, 204}, {122, 227}}}, Hex(0x4a2c26));
  s.Fill(Polygon{{{92, 206}, {104, 196}, {108, 199}, {98, 212}}}, Hex(0x8a5a40));
  s.Fill(Ellipse{104, 228, 20, 2.5f}, Hex(0xf4f6ff), 0.7f);

  // The tower: red and white bands narrowing upward.
  const float base = 116.0f;
  const float top = 58.0f;
  s.Paint(Box{214, top, 262, base}, [&](float x, float y) {
    const float t = (base - y) / (base - top);
    const float half = 19.0f - 7.0f * t;
    if (std::fabs(x - 238.0f) > half) return Ink{Col{}, 0.0f};
    const bool red = static_cast<int>(t * 4.0f) % 2 == 1;
    Col col = red ? Hex(0xe02a2a) : Hex(0xf8f4ec);
    // Lit from the setting sun on the left.
    col = Mix(col, Hex(0x2a1040), Smooth((x - 238.0f + half) / (2.0f * half)) * 0.45f);
    return Ink{col, 1.0f};
  });
  s.Fill(Rect{226, 52, 250, 58}, Hex(0x2a2a34));  // gallery
  s.Fill(Rect{230, 36, 246, 52}, Hex(0xfff2a0));  // lantern
  Glow(s, Circle{lamp.x, lamp.y, 8}, Hex(0xfff2a0), 0.7f, 2.8f);
  s.Fill(Stroke{{233, 36}, {233, 52}, 0.8f}, Hex(0x2a2a34));
  s.Fill(Stroke{{243, 36}, {243, 52}, 0.8f}, Hex(0x2a2a34));
  s.Fill(Polygon{{{226, 37}, {238, 24}, {250, 37}}}, Hex(0xc81e1e));
  s.Fill(Rect{232, 96, 239, 108}, Hex(0x3a2a2a));  // door
  s.Fill(Rect{235, 74, 240, 82}, Hex(0x2a2a4a));   // window
}

// ---------------------------------------------------------------------------
// JPEG output

void WriteJpeg(const Scene& scene, uint32_t seed, const std::filesystem::path& path) {
  vesmar::WriteFileBytes(path.string(), vesmar::EncodeJpeg(scene.Resolve(seed), kJpegQuality));
}

struct PictureRecipe {
  const char* name;
  int width, height;
  void (*draw)(Scene&);
};

constexpr std::array<PictureRecipe, 5> kPictures{{
    {"picture1.jpg", 320, 240, DrawSunset},
    {"picture2.jpg", 240, 180, DrawSailingBoats},
    {"picture3.jpg", 320, 240, DrawBalloons},
    {"picture4.jpg", 200, 150, DrawFruitBowl},
    {"picture5.jpg", 200, 150, DrawLighthouse},
}};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: vesmar-make-pictures OUTDIR\n";
    return 2;
  }
  try {
    const std::filesystem::path outDir(argv[1]);
    std::filesystem::create_directories(outDir);
    uint32_t seed = 1;
    for (const PictureRecipe& p : kPictures) {
      Scene scene(p.width, p.height);
      p.draw(scene);
      WriteJpeg(scene, seed++, outDir / p.name);
    }
  } catch (const std::exception& e) {
    std::cerr << "vesmar-make-pictures: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
