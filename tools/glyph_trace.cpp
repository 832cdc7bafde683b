// The tracer covers the picture with straight strokes (rows, columns and 45-degree diagonals,
// the lines DRAW's eight directions draw exactly), then walks them with as few pen lifts as a
// simple greedy walk finds. Short strings matter: a field holds at most 255 characters.
#include "glyph_trace.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace zgr::tools {
namespace {

struct Stroke {
  Pixel a, b;  // ends; a == b for a lone pixel
};

constexpr Pixel kDirections[] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};

Pixel add(Pixel p, Pixel d) {
  return {p.first + d.first, p.second + d.second};
}
Pixel sub(Pixel p, Pixel d) {
  return {p.first - d.first, p.second - d.second};
}

int sign(int v) {
  return (v > 0) - (v < 0);
}

// The pixels of the straight line a..b (one of the eight directions).
std::vector<Pixel> stroke_pixels(Pixel a, Pixel b) {
  std::vector<Pixel> out;
  const Pixel d{sign(b.first - a.first), sign(b.second - a.second)};
  for (Pixel p = a;; p = add(p, d)) {
    out.push_back(p);
    if (p == b) break;
  }
  return out;
}

bool is_straight(Pixel a, Pixel b) {
  const int dx = std::abs(b.first - a.first), dy = std::abs(b.second - a.second);
  return dx == 0 || dy == 0 || dx == dy;
}

// One command of the eight directions, length max(|dx|,|dy|); the length 1 is left out.
std::string command(int dx, int dy) {
  static const char* const kLetters =
      "hlg"
      "u?d"
      "erf";  // indexed by (sx+1)*3 + (sy+1)
  const int n = std::max(std::abs(dx), std::abs(dy));
  const char letter = kLetters[(sign(dx) + 1) * 3 + (sign(dy) + 1)];
  std::string out(1, letter);
  if (n != 1) out += std::to_string(n);
  return out;
}

std::string drawn_move(Pixel from, Pixel to) {
  if (from == to) return "u0";
  return command(to.first - from.first, to.second - from.second);
}

// A pen lift from one point to another: a diagonal part, then a straight part.
std::string blank_move(Pixel from, Pixel to) {
  const int dx = to.first - from.first, dy = to.second - from.second;
  const int diag = std::min(std::abs(dx), std::abs(dy));
  std::string out;
  if (diag > 0) out += "b" + command(sign(dx) * diag, sign(dy) * diag);
  const int rx = dx - sign(dx) * diag, ry = dy - sign(dy) * diag;
  if (rx != 0 || ry != 0) out += "b" + command(rx, ry);
  return out;
}

std::vector<Stroke> cover(const std::set<Pixel>& pixels) {
  // Every maximal run of two or more pixels in the four line directions.
  std::vector<Stroke> runs;
  for (Pixel d : kDirections) {
    for (Pixel p : pixels) {
      if (pixels.count(sub(p, d))) continue;
      Pixel q = p;
      while (pixels.count(add(q, d))) q = add(q, d);
      if (q != p) runs.push_back({p, q});
    }
  }
  std::set<Pixel> uncovered = pixels;
  std::vector<Stroke> chosen;
  auto gain = [&](const Stroke& s) {
    int n = 0;
    for (Pixel p : stroke_pixels(s.a, s.b)) n += static_cast<int>(uncovered.count(p));
    return n;
  };
  for (;;) {
    const Stroke* best = nullptr;
    int best_gain = 1, best_axis = 0;
    for (const Stroke& s : runs) {
      const int g = gain(s);
      const int axis = s.a.first == s.b.first || s.a.second == s.b.second;
      if (g > best_gain || (g == best_gain && best && axis > best_axis)) {
        best = &s;
        best_gain = g;
        best_axis = axis;
      }
    }
    if (!best) break;
    for (Pixel p : stroke_pixels(best->a, best->b)) uncovered.erase(p);
    chosen.push_back(*best);
  }
  // Pixels left over join a neighbour, preferably the end of a chosen stroke, or stand alone.
  for (Pixel p : uncovered) {
    std::optional<Pixel> partner;
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        const Pixel q{p.first + dx, p.second + dy};
        if (q == p || !pixels.count(q)) continue;
        const bool at_end = std::any_of(chosen.begin(), chosen.end(),
                                        [&](const Stroke& s) { return s.a == q || s.b == q; });
        if (!partner || at_end) partner = q;
      }
    }
    chosen.push_back({partner.value_or(p), p});
  }
  return chosen;
}

}  // namespace

std::string trace_glyph(const GlyphPicture& glyph) {
  std::vector<Stroke> left = cover(glyph.pixels);
  std::string out;
  Pixel pen{0, 0};
  auto degree = [&](Pixel p, const Stroke* except) {
    int n = 0;
    for (const Stroke& s : left)
      if (&s != except && (s.a == p || s.b == p)) n += s.a == s.b ? 2 : 1;
    return n;
  };
  while (!left.empty()) {
    std::vector<std::size_t> here;
    for (std::size_t i = 0; i < left.size(); ++i)
      if (left[i].a == pen || left[i].b == pen) here.push_back(i);
    if (here.empty()) {
      // Lift the pen to the cheapest stroke end, preferring ends where a walk should start.
      std::optional<Pixel> target;
      std::size_t best_cost = 0;
      bool best_odd = false;
      for (const Stroke& s : left) {
        for (Pixel e : {s.a, s.b}) {
          const std::size_t cost = blank_move(pen, e).size();
          const bool odd = degree(e, nullptr) % 2 == 1;
          if (!target || cost < best_cost || (cost == best_cost && odd && !best_odd)) {
            target = e;
            best_cost = cost;
            best_odd = odd;
          }
        }
      }
      // Drawing across is as good as lifting when the way lies wholly on the glyph.
      bool on_glyph = is_straight(pen, *target);
      if (on_glyph)
        for (Pixel p : stroke_pixels(pen, *target)) on_glyph = on_glyph && glyph.pixels.count(p);
      out += on_glyph ? drawn_move(pen, *target) : blank_move(pen, *target);
      pen = *target;
      continue;
    }
    // A dead end among several strokes is drawn there and back (N); otherwise walk on.
    std::size_t pick = here.front();
    bool go_back = false;
    if (here.size() > 1) {
      for (std::size_t i : here) {
        const Stroke& s = left[i];
        const Pixel far = s.a == pen ? s.b : s.a;
        if (far != pen && degree(far, &s) == 0) {
          pick = i;
          go_back = true;
          break;
        }
      }
    }
    const Stroke s = left[pick];
    left.erase(left.begin() + static_cast<std::ptrdiff_t>(pick));
    const Pixel far = s.a == pen ? s.b : s.a;
    out += (go_back ? "n" : "") + drawn_move(pen, far);
    if (!go_back) pen = far;
  }
  out += blank_move(pen, {kAdvance, 0});
  return out;
}

}  // namespace zgr::tools
