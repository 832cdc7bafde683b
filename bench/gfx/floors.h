// The bound each headline service's benchmark is compared with: the least work the picture
// needs, done the fastest plain way the machine has (SSE2 where it is there), for the
// benchmark's case only. Each floor must leave display memory and the image buffer exactly as
// the service does for that case (gfx-bench --check-floors).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "runtime/display_memory.h"

namespace zgr::bench {

// Every row written as whole bytes: row y gets rows[y % rows.size()] in all its 80 bytes.
// No looking at the screen at all: the bound no fill can beat.
void fill_rows(rt::DisplayMemory& screen, std::span<const std::uint8_t> rows);

// The bound of a fill where every row is one span: each row is read once and checked for a
// pixel of the border colour; a row with none is painted whole with rows[y % rows.size()] and
// passed over. A row that holds the border is scanned pixel by pixel from column x (the
// benchmarks have none; it keeps the floor right for any screen).
void paint_rows(rt::DisplayMemory& screen, int x, int border, std::span<const std::uint8_t> rows);

// A line stepped along its longer axis from its upper end, the other coordinate carried as a
// Bresenham error term with the services' rounding (halves back towards the upper end), and
// the pixels that fall in one byte put together and written once, the byte's place stepped
// from the last. Both ends on the screen.
void line(rt::DisplayMemory& screen, int x1, int y1, int x2, int y2, int colour);

// The bytes a figure touches and which of their pixels (two bits set for each), in the order
// it first touches them: found from the figure drawn in colour 3 on an empty screen.
struct TouchedByte {
  std::uint16_t offset;
  std::uint8_t mask;
};
std::vector<TouchedByte> touched_bytes(const rt::DisplayMemory& drawn_in_3);
// Writes the figure in `colour`, one read and write a byte: what plotting it costs at least,
// whatever walk finds its points.
void plot_bytes(rt::DisplayMemory& screen, std::span<const TouchedByte> bytes, int colour);

// GET of the whole screen into an image buffer (size header, then the 200 rows of 80 bytes):
// a memcpy of each row. PUT of such a buffer back at (0,0), `op` 0 PSET, 1 PRESET, 2 XOR,
// 3 OR, 4 AND: a memcpy of each row for PSET, 16 bytes at a time for the others.
void get_screen(const rt::DisplayMemory& screen, std::uint8_t* buffer);
void put_screen(rt::DisplayMemory& screen, const std::uint8_t* buffer, int op);

// GET (1,0)-(318,199), each row moved left by a pixel, and PUT of that buffer with `op` at
// (2,0), each row moved right by two pixels: 16 bytes at a time.
void get_shifted(const rt::DisplayMemory& screen, std::uint8_t* buffer);
void put_shifted(rt::DisplayMemory& screen, const std::uint8_t* buffer, int op);

// DRAW text as plain lines: the pen moves of glyph macros (U D L R E F G H with lengths, B and
// N) worked out once from (x, y), then each stroke drawn with line().
struct Stroke {
  int x1, y1, x2, y2;
};
std::vector<Stroke> strokes(std::span<const std::string> macros, int x, int y);
void draw_strokes(rt::DisplayMemory& screen, std::span<const Stroke> strokes, int colour);

}  // namespace zgr::bench
