// The plain way to each headline service's result, the floor its benchmark is compared with:
// no clipping, no general cases, just the work the picture needs. Each floor must leave display
// memory exactly as the service does for the benchmark's case (gfx-bench --check-floors).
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

// A scanline fill of whole bytes for a screen where every row is one span (no flood logic): in
// each row, from the byte of column x, left and right over the bytes that hold no pixel of the
// border colour (a table of the 256 bytes), then pixel by pixel into the two end bytes; the
// span is written with rows[y % rows.size()], whole bytes inside.
void scanline_fill(rt::DisplayMemory& screen, int x, int border,
                   std::span<const std::uint8_t> rows);

// A line stepped along its longer axis from its upper end, the other coordinate carried as a
// Bresenham error term with the services' rounding (halves back towards the upper end). Both
// ends on the screen.
void line(rt::DisplayMemory& screen, int x1, int y1, int x2, int y2, int colour);

// An ellipse with radii rx and ry about (x, y), all of it on the screen, stepped the way
// CIRCLE steps one: y out from the x axis while the curve is steep, then x in, each time the
// other coordinate nearest on the curve, found by moving it on from the last point.
void ellipse(rt::DisplayMemory& screen, int x, int y, int rx, int ry, int colour);

// GET of the whole screen into an image buffer (size header, then the 200 rows of 80 bytes),
// and PUT of it back at (0,0); `op` 0 PSET, 1 PRESET, 2 XOR, 3 OR, 4 AND.
void get_screen(const rt::DisplayMemory& screen, std::uint8_t* buffer);
void put_screen(rt::DisplayMemory& screen, const std::uint8_t* buffer, int op);

// GET (1,0)-(318,199) and PUT of it with PSET at (2,0): every row shifted by a pixel on the
// way in and by two on the way out.
void get_shifted(const rt::DisplayMemory& screen, std::uint8_t* buffer);
void put_shifted(rt::DisplayMemory& screen, const std::uint8_t* buffer);

// DRAW text as plain lines: the pen moves of glyph macros (U D L R E F G H with lengths, B and
// N) worked out once from (x, y), then each stroke drawn with line().
struct Stroke {
  int x1, y1, x2, y2;
};
std::vector<Stroke> strokes(std::span<const std::string> macros, int x, int y);
void draw_strokes(rt::DisplayMemory& screen, std::span<const Stroke> strokes, int colour);

}  // namespace zgr::bench
