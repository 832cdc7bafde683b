// Drawing of the terminal back end: the console's cells in curses' colours (or in reverse video
// and bold on a monochrome terminal), written only where they changed, and the message shown
// while the window is too small for the game.
#include "ascii_shapes.h"
#include "cp866.h"
#include "terminal_impl.h"

#include <sys/ioctl.h>

#include <climits>
#include <cwchar>
#include <string>

namespace typer {
namespace {

// CGA colours have blue in bit 0, curses has red there.
int curses_colour(int cga) {
  return ((cga & 1) << 2) | (cga & 2) | ((cga & 4) >> 2);
}

constexpr const wchar_t* kTooSmall[] = {
    L"Окно терминала слишком мало для игры:",
    L"нужно не меньше 80×25 знакомест;",
    L"когда окно станет достаточно большим,",
    L"игра продолжится после нажатия клавиши",
};

}  // namespace

attr_t TerminalDevice::Impl::attrs_of(std::uint8_t attr, short& pair) {
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x07;
  attr_t attrs = A_NORMAL;
  pair = 0;
  if (!colours) {
    // Monochrome: raised bars in reverse video, the bright banner in bold.
    if (bg != 0 && bg != 3) attrs |= A_REVERSE;
    if (fg & 8) attrs |= A_BOLD;
    return attrs;
  }
  if (pair_of_attr[attr] == 0 && next_pair < COLOR_PAIRS) {
    int curses_fg = curses_colour(fg);
    if (fg & 8) curses_fg += sixteen_colours ? 8 : 0;
    init_pair(static_cast<short>(next_pair), static_cast<short>(curses_fg),
              static_cast<short>(curses_colour(bg)));
    pair_of_attr[attr] = static_cast<short>(next_pair++);
  }
  pair = pair_of_attr[attr];
  if ((fg & 8) && !sixteen_colours) attrs |= A_BOLD;
  return attrs;
}

// A window larger than 80x25 gets the field in its middle and the rest in the background
// colour of the field's corner (the game's screen colour), so the game reads as one screen.
void TerminalDevice::Impl::place_field() {
  too_small = LINES < kRows || COLS < kColumns;
  top = too_small ? 0 : (LINES - kRows) / 2;
  left = too_small ? 0 : (COLS - kColumns) / 2;
  margin_attr = 0xFF;
}

void TerminalDevice::Impl::paint_margins() {
  margin_attr = static_cast<std::uint8_t>((wanted[0].attr & 0x70) | 0x07);
  short pair = 0;
  const attr_t attrs = attrs_of(margin_attr, pair);
  const wchar_t blank[2] = {L' ', 0};
  cchar_t cc;
  setcchar(&cc, blank, attrs, pair, nullptr);
  for (int row = 0; row < LINES; ++row) {
    const bool field_row = row >= top && row < top + kRows;
    for (int col = 0; col < COLS; ++col) {
      if (field_row && col == left) col += kColumns;
      if (col < COLS) mvwadd_wch(stdscr, row, col, &cc);
    }
  }
}

void TerminalDevice::Impl::paint() {
  if (!painted_valid || (wanted[0].attr & 0x70) != (margin_attr & 0x70)) paint_margins();
  for (int row = 0; row < kRows; ++row)
    for (int col = 0; col < kColumns; ++col) {
      const Cell& c = wanted[row * kColumns + col];
      Cell& p = painted[row * kColumns + col];
      if (painted_valid && c == p) continue;
      short pair = 0;
      const attr_t attrs = attrs_of(c.attr, pair);
      const wchar_t glyph[2] = {shown[c.ch], 0};
      cchar_t cc;
      setcchar(&cc, glyph, attrs, pair, nullptr);
      mvwadd_wch(stdscr, top + row, left + col, &cc);
      p = c;
    }
  painted_valid = true;
  message_shown = false;
  wmove(stdscr, top + cursor_row - 1, left + cursor_column - 1);
  wrefresh(stdscr);
}

// The terminal writes what the locale's character set holds; the rest takes its ASCII shape.
wchar_t representable(wchar_t c) {
  char bytes[MB_LEN_MAX];
  std::mbstate_t state{};
  if (std::wcrtomb(bytes, c, &state) != static_cast<std::size_t>(-1)) return c;
  return static_cast<wchar_t>(nearest_ascii(static_cast<char32_t>(c)));
}

void TerminalDevice::Impl::choose_glyphs() {
  for (int b = 0; b < 256; ++b)
    shown[b] = representable(static_cast<wchar_t>(cp866::glyph(static_cast<std::uint8_t>(b))));
}

void TerminalDevice::Impl::show_too_small() {
  werase(stdscr);
  int row = 0;
  for (const wchar_t* line : kTooSmall) {
    std::wstring text(line);
    for (wchar_t& c : text) c = representable(c);
    if (row < LINES) mvwaddnwstr(stdscr, row++, 0, text.c_str(), COLS);
  }
  wmove(stdscr, row < LINES ? row : LINES - 1, 0);
  wrefresh(stdscr);
  painted_valid = false;
  message_shown = true;
}

void TerminalDevice::Impl::handle_resize() {
  g_resized = 0;
  struct winsize ws;
  if (ioctl(out_fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
    resize_term(ws.ws_row, ws.ws_col);
  const bool was_too_small = too_small;
  place_field();
  if (was_too_small && !too_small) interrupted = true;
  make_reset_string();
  clearok(curscr, TRUE);
  if (too_small) {
    show_too_small();
  } else {
    werase(stdscr);
    painted_valid = false;
    paint();
  }
}

}  // namespace typer
