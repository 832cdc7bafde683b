// CIRCLE: circles and ellipses with the aspect rule of the old runtime.
// The rule: the radii are r and r x a (a < 1) or r / a and r (a > 1), the exact product or
// quotient rounded once, halves to even; a radius of 0 becomes 1. Aspect 1 exactly draws the
// round circle: an octant stepped in y, x moving in once (x - 1)^2 + y^2 >= r^2 - r + 1,
// mirrored eight ways. Any other aspect draws the ellipse, even where both radii round alike:
// from (rx, 0), y steps out with x the whole number nearest the curve (squares compared) while
// y + 1 < ry and the curve is still steeper than 45 degrees at y + 1/2; then x steps in from one
// left of the last x down to 0, y nearest the curve. Only the x steps reach (0, ry), so a
// figure four or more times as tall as wide may stop short of it. Mirrored four ways.
#include <cmath>
#include <cstdint>

#include "graphics.h"

namespace zgr::rt {
namespace {

// The whole number k nearest to sqrt(num / den) when squares are compared: the one with
// k^2 - k + 1/2 <= num / den < k^2 + k + 1/2.
std::int64_t square_rounded_root(std::int64_t num, std::int64_t den) {
  std::int64_t k = static_cast<std::int64_t>(std::sqrt(static_cast<double>(num) / den));
  while (k > 0 && (2 * k * k - 2 * k + 1) * den > 2 * num) --k;
  while ((2 * k * k + 2 * k + 1) * den <= 2 * num) ++k;
  return k;
}

constexpr int kLargestRadius = 32767;

// The exact product or quotient, rounded once; half-way cases go to the even neighbour, as the
// old runtime's conversion to integer did. (Rounding to float first would turn 81 / 1.2 into
// 67.5 and so 68, where the old runtime gives 67.)
int round_radius(double value) {
  return static_cast<int>(std::nearbyint(value));
}

// Plots (x +- dx, y +- dy), dropping points off the screen when kClip.
template <bool kClip>
struct MirroredPlot {
  DisplayMemory& screen;
  int x, y, colour;
  [[gnu::always_inline]] void operator()(std::int64_t dx, std::int64_t dy) const {
    put(x + dx, y + dy);
    put(x - dx, y + dy);
    put(x + dx, y - dy);
    put(x - dx, y - dy);
  }
  void put(std::int64_t px, std::int64_t py) const {
    if (kClip && !(px >= 0 && px < kScreenWidth && py >= 0 && py < kScreenHeight)) return;
    write_pixel(screen, static_cast<int>(px), static_cast<int>(py), colour);
  }
};

// Calls plot4(dx, dy) for the points of one octant pair of the round circle of radius r:
// steps y out from the x axis; x moves in once (x - 1)^2 + y^2 reaches r^2 - r + 1.
template <typename Plot4>
void trace_round(std::int64_t r, Plot4 plot4) {
  std::int64_t cx = r;
  for (std::int64_t cy = 0; cy <= cx; ++cy) {
    if (cy > 0 && (cx - 1) * (cx - 1) + cy * cy >= r * r - r + 1) --cx;
    if (cy > cx) break;
    plot4(cx, cy);
    plot4(cy, cx);
  }
}

// Calls plot4(dx, dy) for the points of one quadrant of the ellipse with radii rx, ry.
// Both steps keep the root's test incremental: k is right for v = num / den while
// (2k^2 - 2k + 1) den <= 2 num < (2k^2 + 2k + 1) den.
template <typename Plot4>
void trace_ellipse(int rx, int ry, Plot4 plot4) {
  const std::int64_t a2 = static_cast<std::int64_t>(rx) * rx;
  const std::int64_t b2 = static_cast<std::int64_t>(ry) * ry;
  // x for each y: 2 num = 2 a2 (b2 - y^2) falls as y grows, so x only moves in.
  std::int64_t cx = rx;
  std::int64_t twice_num = 2 * a2 * b2;
  std::int64_t low = (2 * cx * cx - 2 * cx + 1) * b2;  // the left side for k = cx
  // y + 1 follows y while y + 1 < ry and (2y + 1)^2 (a2 + b2) < 4 b2^2, the 45-degree test at
  // y + 1/2; (2y + 1)^2 (a2 + b2) is carried along.
  const std::int64_t steep_limit = 4 * b2 * b2;
  std::int64_t slope = a2 + b2;
  for (std::int64_t cy = 0;; ++cy) {
    while (cx > 0 && low > twice_num) {
      low -= 4 * (cx - 1) * b2;
      --cx;
    }
    plot4(cx, cy);
    if (cy + 1 >= ry || slope >= steep_limit) break;
    twice_num -= 2 * a2 * (2 * cy + 1);
    slope += 8 * (cy + 1) * (a2 + b2);
  }
  // y for each x from cx - 1 in: 2 num = 2 b2 (a2 - x^2) grows as x falls, so y only moves out.
  if (cx == 0) return;
  std::int64_t t = cx - 1;
  std::int64_t k = square_rounded_root(b2 * (a2 - t * t), a2);
  twice_num = 2 * b2 * (a2 - t * t);
  std::int64_t high = (2 * k * k + 2 * k + 1) * a2;  // the right side for k
  for (;;) {
    while (high <= twice_num) {
      ++k;
      high += 4 * k * a2;
    }
    plot4(t, k);
    if (t == 0) break;
    twice_num += 2 * b2 * (2 * t - 1);
    --t;
  }
}

// The round circle's walk for aspect 1 only, the ellipse's for every other aspect, even one
// whose two radii round alike.
template <typename Plot4>
void trace_figure(int rx, int ry, bool round, Plot4 plot4) {
  if (round)
    trace_round(rx, plot4);
  else
    trace_ellipse(rx, ry, plot4);
}

}  // namespace

void Graphics::CIRCLE(int x, int y, int radius, int colour, float aspect) {
  pen_x_ = x;
  pen_y_ = y;
  // The old runtime took radii as 16-bit integers and no negative or undefined aspect.
  if (radius < 0 || radius > kLargestRadius || !(aspect >= 0.0f))
    return failures_.raise(failure::kBadArgument);
  int rx = radius, ry = radius;
  if (aspect < 1.0f)
    ry = round_radius(static_cast<double>(radius) * aspect);
  else
    rx = round_radius(static_cast<double>(radius) / aspect);
  if (rx == 0) rx = 1;
  if (ry == 0) ry = 1;
  const bool round = aspect == 1.0f;
  // A figure wholly on the screen needs no test per point.
  if (x - rx >= 0 && x + rx < kScreenWidth && y - ry >= 0 && y + ry < kScreenHeight)
    trace_figure(rx, ry, round, MirroredPlot<false>{screen_, x, y, colour});
  else
    trace_figure(rx, ry, round, MirroredPlot<true>{screen_, x, y, colour});
  draw_colour_ = colour & 3;
}

}  // namespace zgr::rt
