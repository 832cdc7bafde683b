// fixed_cells.h -- the cells of the game's screen that nothing after the start screen may
// change. Shared by the random-key soak test and the game's fuzz target.
#pragma once

namespace typer::test {

// The banner, the shaft walls and floor with their shadows, the frames and the keys panel
// (1-based column c and row r).
inline bool fixed_cell(int c, int r) {
  if (r >= 3 && r <= 8 && c >= 2 && c <= 35) return true;
  if (c == 36 || c == 44 || c == 45 || r == 25) return true;
  if (r == 24 && c >= 36 && c <= 44) return true;
  if (c == 37 && r >= 2) return true;
  if (c >= 3 && c <= 33 && r >= 9 && r <= 19) return true;
  if (c == 48 || c == 78 || r == 2 || r == 6 || r == 7 || r == 19 || r == 20 || r == 24)
    return (c >= 48 && c <= 78) || (c >= 3 && c <= 33);
  return false;
}

}  // namespace typer::test
