/*
 * Draws the four stock message pictures from geometry instead of stored bitmaps. Each picture is a
 * painter, a function that gives the colour at a point of the unit square, built from distance
 * tests on discs, capsules and a triangle. DrawSystemIcon picks the painter by number, samples it
 * on a fine grid for each pixel and averages the results into ARGB, so the same shapes serve for
 * whatever size is asked.
 */
#include "winapi/system_icons.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace winapi {

namespace {

// Shapes in units of the picture's side: (0, 0) top left, (1, 1) bottom right.
struct Vec {
  double x = 0;
  double y = 0;
};

double Length(Vec v) { return std::hypot(v.x, v.y); }

// Distance from p to the segment a-b.
double SegmentDistance(Vec p, Vec a, Vec b) {
  const Vec ab{b.x - a.x, b.y - a.y};
  const Vec ap{p.x - a.x, p.y - a.y};
  // t is where p projects onto the segment, 0 at a and 1 at b. Clamping makes points beyond an end
  // measure to that end, which gives capsules their round caps. The ends must differ, or this
  // divides by zero.
  const double t = std::clamp((ap.x * ab.x + ap.y * ab.y) / (ab.x * ab.x + ab.y * ab.y), 0.0, 1.0);
  return Length({ap.x - t * ab.x, ap.y - t * ab.y});
}

bool InCapsule(Vec p, Vec a, Vec b, double radius) { return SegmentDistance(p, a, b) <= radius; }
bool InDisc(Vec p, Vec c, double radius) { return Length({p.x - c.x, p.y - c.y}) <= radius; }

// Signed distance to a triangle: negative inside.
double TriangleDistance(Vec p, Vec a, Vec b, Vec c) {
  const double d = std::min({SegmentDistance(p, a, b), SegmentDistance(p, b, c), SegmentDistance(p, c, a)});
  auto side = [&p](Vec u, Vec v) { return (v.x - u.x) * (p.y - u.y) - (v.y - u.y) * (p.x - u.x); };
  const double s1 = side(a, b), s2 = side(b, c), s3 = side(c, a);
  // Both sign patterns are accepted, so the corners may be given in either turning direction.
  const bool inside = (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
  return inside ? -d : d;
}

// What a point shows: 0 nothing, else a colour 0xRRGGBB with 0xFF000000 set.
using Painter = std::function<std::uint32_t(Vec)>;

constexpr std::uint32_t kWhite = 0xFFFFFFFF;

// A round badge with a border and a white sign on it.
Painter Badge(std::uint32_t fill, std::uint32_t border, std::function<bool(Vec)> sign) {
  // The captures are copies because the painter is called after Badge has returned.
  return [=](Vec p) -> std::uint32_t {
    const double d = Length({p.x - 0.5, p.y - 0.5});
    if (d > 0.47) return 0;
    // The sign is tested before the border and fill, so it lies on top of both.
    if (sign(p)) return kWhite;
    return d > 0.43 ? border : fill;
  };
}

bool InformationSign(Vec p) { return InDisc(p, {0.5, 0.28}, 0.068) || InCapsule(p, {0.5, 0.44}, {0.5, 0.74}, 0.058); }

bool ErrorSign(Vec p) {
  return InCapsule(p, {0.34, 0.34}, {0.66, 0.66}, 0.062) || InCapsule(p, {0.66, 0.34}, {0.34, 0.66}, 0.062);
}

// A hook over a short stem and a dot.
bool QuestionSign(Vec p) {
  constexpr Vec kCentre{0.5, 0.37};
  constexpr double kRadius = 0.14;
  constexpr double kHalfWidth = 0.056;
  constexpr double kOpenFrom = 90.0, kOpenTo = 160.0;  // degrees, y downwards: the gap lower left
  const Vec d{p.x - kCentre.x, p.y - kCentre.y};
  const double angle = std::atan2(d.y, d.x) * 180.0 / std::numbers::pi;
  // Keeps the part of the ring outside the gap. Angles run from -180 to 180 with 90 pointing down,
  // so a point at 0 (right) is drawn and one at 120 (lower left) is not.
  if (std::abs(Length(d) - kRadius) <= kHalfWidth && (angle <= kOpenFrom || angle >= kOpenTo)) return true;
  const double end = kOpenTo * std::numbers::pi / 180.0;
  // A disc rounds off the hook's free end at 160 degrees; the other end, at 90, runs into the
  // stem.
  if (InDisc(p, {kCentre.x + kRadius * std::cos(end), kCentre.y + kRadius * std::sin(end)}, kHalfWidth)) return true;
  return InCapsule(p, {0.5, kCentre.y + kRadius}, {0.5, 0.6}, kHalfWidth) || InDisc(p, {0.5, 0.76}, 0.066);
}

Painter Warning() {
  constexpr Vec a{0.5, 0.1}, b{0.93, 0.86}, c{0.07, 0.86};
  constexpr double kRound = 0.05;
  return [=](Vec p) -> std::uint32_t {
    const double d = TriangleDistance(p, a, b, c);
    // Accepting points up to kRound outside the triangle enlarges it and rounds its corners. The
    // darker border is the outer 0.045 of that, from 0.005 to 0.05 beyond the edges.
    if (d > kRound) return 0;
    if (InCapsule(p, {0.5, 0.38}, {0.5, 0.6}, 0.052) || InDisc(p, {0.5, 0.74}, 0.058)) return 0xFF202020;
    return d > kRound - 0.045 ? 0xFFA87A00 : 0xFFF6C516;
  };
}

Painter PainterFor(std::uint16_t id) {
  switch (id) {
    case 0x7F01:  // error
      return Badge(0xFFD8322A, 0xFF9E1F19, ErrorSign);
    case 0x7F02:  // question
      return Badge(0xFF3B7DD8, 0xFF234F96, QuestionSign);
    case 0x7F03:  // warning
      return Warning();
    case 0x7F04:  // information
      return Badge(0xFF2F6FD6, 0xFF1B4A99, InformationSign);
    default:
      // An empty painter marks an unknown number, which DrawSystemIcon tests before drawing.
      return nullptr;
  }
}

const char* ThemeNameFor(std::uint16_t id) {
  switch (id) {
    case 0x7F01:
      return "dialog-error";
    case 0x7F02:
      return "dialog-question";
    case 0x7F03:
      return "dialog-warning";
    case 0x7F04:
      return "dialog-information";
    default:
      return "";
  }
}

}  // namespace

platform::IconImage DrawSystemIcon(std::uint16_t id, int size) {
  platform::IconImage image;
  const Painter paint = PainterFor(id);
  // The image returned here has no pixels, which LoadIconA takes as no such icon.
  if (!paint || size <= 0) return image;
  image.themeName = ThemeNameFor(id);
  image.width = size;
  image.height = size;
  image.argb.resize(static_cast<std::size_t>(size) * size);
  // Four by four samples a pixel give the edges their partial coverage.
  constexpr int kSamples = 4;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      unsigned r = 0, g = 0, b = 0, covered = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          // Samples sit at the centres of a 4 × 4 grid, at 0.125, 0.375, 0.625 and 0.875 of the
          // pixel, then are scaled to the unit square.
          const Vec p{(x + (sx + 0.5) / kSamples) / size, (y + (sy + 0.5) / kSamples) / size};
          const std::uint32_t colour = paint(p);
          if (!colour) continue;
          r += (colour >> 16) & 0xFF;
          g += (colour >> 8) & 0xFF;
          b += colour & 0xFF;
          ++covered;
        }
      }
      // Pixels that no sample touched keep the zero from resize, fully transparent; skipping them
      // also avoids dividing by zero below.
      if (!covered) continue;
      // Coverage becomes alpha: 8 of 16 samples give 8 × 255 / 16 = 127.
      const std::uint32_t alpha = covered * 255 / (kSamples * kSamples);
      // Colours are averaged over the covered samples only, so they are not premultiplied by alpha
      // and edge pixels do not darken.
      image.argb[static_cast<std::size_t>(y) * size + x] =
          alpha << 24 | (r / covered) << 16 | (g / covered) << 8 | (b / covered);
    }
  }
  return image;
}

}  // namespace winapi
