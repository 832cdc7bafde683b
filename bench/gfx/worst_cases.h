// Screens that make PAINT work hardest, made the same way on every machine (fixed seeds, no
// library distributions): for the worst-case benchmarks of gfx-bench.
#pragma once

#include "runtime/display_memory.h"

namespace zgr::bench {

// A maze of one-pixel walls in colour 3 on colour 0: 80 x 50 cells of 3 x 3 pixels, every
// cell reachable from every other by one winding way. (2,2) is inside the first cell.
const rt::DisplayMemory& maze_screen();

// Every pixel random (a quarter of them colour 3, the border of the benchmark), but (160,100)
// colour 0, where the fill starts.
const rt::DisplayMemory& random_screen();

}  // namespace zgr::bench
