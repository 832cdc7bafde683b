// The shape and block tools at their largest, each iteration one key through the tool's loop as
// a user would press it (poll, trap window, handler), or one bank switch: a 319 x 199 block
// moved one step, a 320 x 200 block mirrored, a circle of radius 300 resized, a bank switch.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <random>
#include <stdexcept>
#include <vector>

#include "core/editor.h"
#include "runtime/headless_backend.h"
#include "runtime/runtime.h"
#include "tools/block_tool.h"
#include "tools/circle_tool.h"
#include "tools/screen_banks.h"

namespace {

using namespace zgr;
namespace scan = rt::scan;

// A key of a benchmark: an arrow (gray) or a letter.
struct Key {
  std::uint8_t scan = 0;
  char letter = 0;
};
constexpr Key kUp{scan::kUp}, kDown{scan::kDown}, kLeft{scan::kLeft}, kRight{scan::kRight},
    kEnter{scan::kEnter};

// Thrown by the idle hook when the benchmark has run enough iterations.
struct Finished {};

// An editor on a random picture, state as start-up leaves it, every failure fatal to the run.
class Bench {
 public:
  Bench() {
    std::mt19937 random(5);
    for (auto& b : runtime.screen) b = static_cast<std::uint8_t>(random());
    EditorState& s = ed.state;
    s.step = 1;
    s.draw_colour = 3;
    s.circle_radius = 1;
    s.circle_aspect = 0.85f;
    s.current_bank = 1;
    for (int bank = 1; bank <= 5; ++bank) ed.gfx.GET(0, 0, 319, 199, ed.bank_image[bank]);
    runtime.failures.install(
        [](int number) { throw std::runtime_error("failure " + std::to_string(number)); });
  }

  // Runs `tool`; its first waits get the `setup` keys, then each wait one key of `cycle` per
  // iteration, timed.
  void drive(benchmark::State& state, const std::function<Next(Editor&)>& tool,
             const std::vector<Key>& setup, const std::vector<Key>& cycle) {
    std::size_t next_setup = 0, next_cycle = 0;
    backend.set_idle_hook([&] {
      if (!backend.queue_empty()) return;
      if (next_setup < setup.size()) return press(setup[next_setup++]);
      if (!state.KeepRunning()) throw Finished{};
      press(cycle[next_cycle++ % cycle.size()]);
    });
    try {
      tool(ed);
      state.SkipWithError("the tool ended");
    } catch (const Finished&) {
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());
    }
  }

  rt::HeadlessBackend backend;
  rt::Runtime runtime{backend};
  Editor ed{runtime};

 private:
  void press(const Key& key) {
    if (key.letter)
      backend.type(std::string(1, key.letter));
    else
      backend.tap(key.scan, 0, rt::Layout::Latin, key.scan != scan::kEnter);
  }
};

std::vector<Key> repeated(Key key, int times) {
  return std::vector<Key>(times, key);
}
std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A block from the bottom-left corner, taken, then one step right and back: each move is two
// XOR PUTs of the rectangle and nothing else. Arg 1 is 319 x 199, arg 0 a 2 x 2 block for the
// cost of the loop itself.
void BM_MoveBlockOneStep(benchmark::State& state) {
  Bench b;
  b.ed.state.cursor_x = 0;
  b.ed.state.cursor_y = 199;
  const bool large = state.range(0) != 0;
  b.drive(state, block_tool,
          repeated(kUp, large ? 198 : 0) + repeated(kRight, large ? 317 : 0) + std::vector{kEnter},
          {kRight, kLeft});
  state.SetLabel(large ? "319x199" : "2x2");
}
BENCHMARK(BM_MoveBlockOneStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A whole-screen block mirrored in place, over and over.
void BM_MirrorWholeScreenBlock(benchmark::State& state) {
  Bench b;
  b.ed.state.cursor_x = 0;
  b.ed.state.cursor_y = 199;
  const Key mirror{0, state.range(0) ? 'h' : 'v'};
  b.drive(state, block_tool, repeated(kUp, 199) + repeated(kRight, 319) + std::vector{kEnter},
          {mirror});
  state.SetLabel(state.range(0) ? "H" : "V");
}
BENCHMARK(BM_MirrorWholeScreenBlock)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Radius 300 about the centre: the box is the whole screen; Up and Down by 1.
void BM_ResizeCircleOfRadius300(benchmark::State& state) {
  Bench b;
  b.ed.state.cursor_x = 160;
  b.ed.state.cursor_y = 100;
  b.ed.state.circle_radius = 300;
  b.drive(state, circle_tool, {}, {kUp, kDown});
}
BENCHMARK(BM_ResizeCircleOfRadius300)->Unit(benchmark::kMicrosecond);

// Banks 1 and 2 in turn, from drawing mode (arg 0) or with a whole-screen block held (arg 1).
void BM_BankSwitch(benchmark::State& state) {
  Bench b;
  b.ed.state.cursor_x = 0;
  b.ed.state.cursor_y = 199;
  if (state.range(0)) {
    b.ed.block.taken = true;
    b.ed.block.dx = 319;
    b.ed.block.dy = 199;
    b.ed.gfx.GET(0, 0, 319, 199, b.ed.work_image);
  }
  int bank = 1;
  for (auto _ : state) {
    bank = 3 - bank;
    switch_bank(b.ed, bank);
    benchmark::ClobberMemory();
  }
  state.SetLabel(state.range(0) ? "block held" : "drawing mode");
}
BENCHMARK(BM_BankSwitch)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
