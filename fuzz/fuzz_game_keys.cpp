// Fuzz target: the typing game on the virtual console, fed key codes at times decoded from the
// input. After every eighth key and at the end the fixed parts of the start screen must still
// stand.
//
// Input: pairs of bytes. The first is the pause before the key: 0..239 are that many times
// 4 ms, 240..254 that many 2-second silences less 239 (letters fall and games end), 255 presses
// Ctrl+Break instead of a key. The second is the key code; code 0 takes the next byte as its
// scan code, as the terminal delivers an extended key. The session ends when the input is used
// up (the game then waits for a key that never comes) or the game ends itself.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/virtual_device.h"
#include "fixed_cells.h"
#include "game.h"

namespace {

using typer::test::fixed_cell;

constexpr std::size_t kMaxKeys = 2000;

// The fixed cells as (column, row), worked out once.
const std::vector<std::pair<int, int>>& fixed_cells() {
  static const std::vector<std::pair<int, int>> cells = [] {
    std::vector<std::pair<int, int>> list;
    for (int r = 1; r <= typer::kRows; ++r)
      for (int c = 1; c <= typer::kColumns; ++c)
        if (fixed_cell(c, r)) list.emplace_back(c, r);
    return list;
  }();
  return cells;
}

struct Run {
  typer::VirtualDevice device;
  typer::Console console{device};
  typer::Game game{console};
  typer::TextScreen start;
  bool have_start = false;

  // The oracle is no code under test: its comparisons would only crowd the coverage map.
  __attribute__((no_sanitize("coverage"))) void check(std::int64_t ms) {
    const typer::TextScreen& now = console.screen();
    if (now.cursor_column() < 1 || now.cursor_column() > typer::kColumns || now.cursor_row() < 1 ||
        now.cursor_row() > typer::kRows) {
      std::fprintf(stderr, "cursor at %d,%d at %lld ms\n", now.cursor_column(), now.cursor_row(),
                   static_cast<long long>(ms));
      std::abort();
    }
    for (const auto& [c, r] : fixed_cells())
      if (!(now.cell(c, r) == start.cell(c, r))) {
        std::fprintf(stderr, "fixed cell %d,%d changed at %lld ms\n", c, r,
                     static_cast<long long>(ms));
        std::abort();
      }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Run run;
  run.device.at(0, [&run] {
    run.start = run.console.screen();
    run.have_start = true;
  });
  std::int64_t t = 1;
  std::size_t keys = 0;
  for (std::size_t i = 0; i + 1 < size && keys < kMaxKeys; i += 2, ++keys) {
    const std::uint8_t pause = data[i];
    const std::uint8_t code = data[i + 1];
    if (pause == 255) {
      run.device.at(t, [&run] { run.device.press_break(); });
      --i;  // the break takes no key byte
      continue;
    }
    t += pause < 240 ? pause * 4 : (pause - 239) * 2000;
    if (code == 0 && i + 2 < size) {
      const std::uint8_t scan = data[i + 2];
      ++i;
      run.device.at(t, [&run, scan] { run.device.type_extended(scan); });
    } else {
      run.device.at(t, [&run, code] { run.device.type(code); });
    }
    if (keys % 8 == 0) run.device.at(t, [&run, t] { run.check(t); });
  }
  try {
    run.game.run();
  } catch (const typer::InputExhausted&) {
    if (run.have_start) run.check(run.device.now());
  } catch (const typer::ConsoleExit&) {
  }
  return 0;
}
