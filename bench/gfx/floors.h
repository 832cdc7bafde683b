// The plain way to each headline service's result, the floor its benchmark is compared with:
// no clipping, no general cases, just the work the picture needs. Each floor must leave display
// memory exactly as the service does for the benchmark's case (gfx-bench --check-floors).
#pragma once

#include <cstdint>
#include <span>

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

}  // namespace zgr::bench
