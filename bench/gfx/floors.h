// The plain way to each headline service's result, the floor its benchmark is compared with:
// no clipping, no general cases, just the work the picture needs. Each floor must leave display
// memory exactly as the service does for the benchmark's case (gfx-bench --check-floors).
#pragma once

#include <cstdint>
#include <span>

#include "runtime/display_memory.h"

namespace zgr::bench {

// Every row written as whole bytes: row y gets rows[y % rows.size()] in all its 80 bytes.
void fill_rows(rt::DisplayMemory& screen, std::span<const std::uint8_t> rows);

}  // namespace zgr::bench
