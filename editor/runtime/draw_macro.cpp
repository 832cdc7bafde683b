// DRAW: the draw-macro interpreter. Pen moves U D L R E F G H and M, prefixes B and N, colour C,
// scale S, quarter turns A and free angles TA. A malformed command raises failure 5 and the
// rest of the string is dropped.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "graphics.h"
#include "pixel_runs.h"

namespace zgr::rt {
namespace {

// Pixels are taller than wide on the 4:3 screen: a turned move keeps its length on the glass.
constexpr float kPixelAspect = 5.0f / 6.0f;  // width over height
constexpr int kLargestNumber = 32767;
constexpr std::int64_t kFarthest = std::int64_t{1} << 30;

// Commands and numbers are plain ASCII, whatever the locale.
char ascii_upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

// Walks the string with a pointer pair: DRAW runs once per glyph of text, so the reader stays
// in registers and checks only the end it walks towards.
class MacroReader {
 public:
  explicit MacroReader(std::string_view text) : at_(text.data()), end_(text.data() + text.size()) {}

  bool at_end() {
    // Every command letter lies above both separators: one test in the usual case.
    while (at_ != end_ && *at_ <= ';' && (*at_ == ' ' || *at_ == ';')) ++at_;
    return at_ == end_;
  }
  // Clearing bit 5 folds only a letter's two cases onto its capital; every other character
  // still lands outside the command letters.
  char next_command() { return static_cast<char>(*at_++ & ~0x20); }
  bool next_is(char c) {
    skip_spaces();
    if (at_ != end_ && ascii_upper(*at_) == c) {
      ++at_;
      return true;
    }
    return false;
  }
  // An unsigned number if digits follow (after spaces); nullopt when none do.
  std::optional<int> number(bool* bad) {
    if (at_ == end_) return std::nullopt;
    if (!is_digit(*at_)) {  // the digit right after the command is the usual case
      skip_spaces();
      if (at_ == end_ || !is_digit(*at_)) return std::nullopt;
    }
    int value = *at_++ - '0';
    if (at_ == end_ || !is_digit(*at_)) return value;  // one digit, as text mostly has
    do {
      value = std::min(value * 10 + (*at_++ - '0'), kLargestNumber + 1);
    } while (at_ != end_ && is_digit(*at_));
    if (value > kLargestNumber) *bad = true;
    return value;
  }
  // A number with an optional sign; reports whether a sign was written.
  std::optional<int> signed_number(bool* bad, bool* had_sign) {
    skip_spaces();
    int sign = 1;
    *had_sign = false;
    if (at_ != end_ && (*at_ == '+' || *at_ == '-')) {
      sign = *at_ == '-' ? -1 : 1;
      *had_sign = true;
      ++at_;
    }
    std::optional<int> n = number(bad);
    if (!n) return std::nullopt;
    return sign * *n;
  }

 private:
  void skip_spaces() {
    while (at_ != end_ && *at_ == ' ') ++at_;
  }
  const char* at_;
  const char* end_;
};

void Graphics::draw_move(int dx, int dy, bool relative, bool no_draw, bool go_back) {
  if (relative) {
    dx = dx * draw_scale_ / 4;
    dy = dy * draw_scale_ / 4;
  }
  int tx = dx, ty = dy;
  if (relative && draw_angle_ != 0) {
    if (!draw_turned_) {
      // Quarter turns anticlockwise, stretched across by the pixel shape (6/5 wide, 5/6
      // high), cut towards zero.
      switch (draw_angle_) {
        case 90:
          tx = dy * 6 / 5;
          ty = -dx * 5 / 6;
          break;
        case 180:
          tx = -dx;
          ty = -dy;
          break;
        case 270:
          tx = -dy * 6 / 5;
          ty = dx * 5 / 6;
          break;
      }
    } else {
      const float a = static_cast<float>(draw_angle_) * 3.14159265f / 180.0f;
      const float c = std::cos(a), s = std::sin(a);
      const float fx = dx * c + dy * s / kPixelAspect;
      const float fy = -dx * s * kPixelAspect + dy * c;
      // Halves go to the even neighbour, as the old integer conversion did.
      tx = static_cast<int>(std::nearbyint(fx));
      ty = static_cast<int>(std::nearbyint(fy));
    }
  }
  // A pen driven far off by long moves stays within reach of int arithmetic.
  auto step = [](int from, int by) {
    return static_cast<int>(
        std::clamp<std::int64_t>(std::int64_t{from} + by, -kFarthest, kFarthest));
  };
  const int nx = step(pen_x_, tx), ny = step(pen_y_, ty);
  if (!no_draw) draw_line(pen_x_, pen_y_, nx, ny, draw_colour_);
  if (!go_back) {
    pen_x_ = nx;
    pen_y_ = ny;
  }
}

void Graphics::DRAW(std::string_view macro) {
  // Text sets its colour before every glyph with a macro of just this ("C0" to "C3").
  if (macro.size() == 2 && (macro[0] & ~0x20) == 'C' && macro[1] >= '0' && macro[1] <= '3') {
    draw_colour_ = macro[1] - '0';
    return;
  }
  run_macro(macro);
}

// The commands that set something instead of moving the pen: M (it moves, but by its own
// numbers), C, S, A and TA. False for an unknown command or a bad number.
bool Graphics::run_setting(char cmd, MacroReader& in, bool& no_draw, bool& go_back) {
  bool bad = false;
  switch (cmd) {
    case 'M': {
      bool relative = false, y_sign = false;
      const std::optional<int> x = in.signed_number(&bad, &relative);
      if (!x || bad || !in.next_is(',')) return false;
      const std::optional<int> y = in.signed_number(&bad, &y_sign);
      if (!y || bad) return false;
      if (relative)
        draw_move(*x, *y, true, no_draw, go_back);
      else
        draw_move(*x - pen_x_, *y - pen_y_, false, no_draw, go_back);
      no_draw = go_back = false;
      return true;
    }
    case 'C': {
      const std::optional<int> n = in.number(&bad);
      if (!n || bad || *n > 3) return false;
      draw_colour_ = *n;
      return true;
    }
    case 'S': {
      const std::optional<int> n = in.number(&bad);
      if (!n || bad || *n < 1 || *n > 255) return false;
      draw_scale_ = *n;
      return true;
    }
    case 'A': {
      const std::optional<int> n = in.number(&bad);
      if (!n || bad || *n > 3) return false;
      draw_angle_ = 90 * *n;
      draw_turned_ = false;
      return true;
    }
    case 'T': {
      bool sign = false;
      if (!in.next_is('A')) return false;
      const std::optional<int> n = in.signed_number(&bad, &sign);
      if (!n || bad || *n < -360 || *n > 360) return false;
      draw_angle_ = *n;
      draw_turned_ = true;
      return true;
    }
    default:
      return false;
  }
}

void Graphics::run_macro(std::string_view macro) {
  MacroReader in(macro);
  bool no_draw = false, go_back = false;
  // Unscaled and unturned, from a pen on the screen: a letter's strokes need nothing more
  // (kept up to date by S, A, TA and moves the long way).
  auto plain_now = [&] {
    return draw_scale_ == 4 && draw_angle_ == 0 && on_screen(pen_x_, pen_y_);
  };
  bool plain = plain_now();
  while (!in.at_end()) {
    const char cmd = in.next_command();
    int dx = 0, dy = 0;
    switch (cmd) {
      case 'B':
        no_draw = true;
        continue;
      case 'N':
        go_back = true;
        continue;
      case 'U':
        dy = -1;
        break;
      case 'D':
        dy = 1;
        break;
      case 'L':
        dx = -1;
        break;
      case 'R':
        dx = 1;
        break;
      case 'E':
        dx = 1, dy = -1;
        break;
      case 'F':
        dx = 1, dy = 1;
        break;
      case 'G':
        dx = -1, dy = 1;
        break;
      case 'H':
        dx = -1, dy = -1;
        break;
      default:
        if (!run_setting(cmd, in, no_draw, go_back)) return failures_.raise(failure::kBadArgument);
        plain = plain_now();
        continue;
    }
    bool bad = false;
    const std::optional<int> n = in.number(&bad);
    if (bad) return failures_.raise(failure::kBadArgument);
    const int length = n.value_or(1);
    // Text's strokes, unscaled and unturned between two points on the screen, are drawn here
    // without the general move's scaling, turning and clipping (which give the same for them).
    // The one fast path: the general move has none, so M's moves take the long way.
    const int x = pen_x_, y = pen_y_, nx = x + dx * length, ny = y + dy * length;
    if (plain && on_screen(nx, ny)) {
      if (!go_back) {
        pen_x_ = nx;
        pen_y_ = ny;
      }
      if (!no_draw && dx == 0)  // upright, as most of a letter's strokes are
        runs::column(screen_, x, std::min(y, ny), std::max(y, ny), draw_colour_);
      else if (!no_draw && dy == 0)
        runs::row(screen_, y, std::min(x, nx), std::max(x, nx), draw_colour_);
      else if (!no_draw)
        runs::stroke(screen_, x, y, dx, dy, length, draw_colour_);
    } else {
      draw_move(dx * length, dy * length, true, no_draw, go_back);
      plain = plain_now();
    }
    no_draw = go_back = false;
  }
}

}  // namespace zgr::rt
