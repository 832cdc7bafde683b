// The memory undo takes: 100 steps in each of the five banks, of the sizes the editor's commands
// make (strokes, lines, circles, stamps, typed characters, with a whole-screen clear now and then)
// and at their worst (every step a whole new screen). Reported as counters: the steps' bytes and
// the five pictures' copies. Each iteration records and undoes all 500 steps.
#include <benchmark/benchmark.h>

#include <random>

#include "core/undo_history.h"
#include "runtime/graphics.h"

namespace {

using namespace zgr;

// One command's change to the picture, drawn with the graphics services on `screen`.
void typical_step(rt::Graphics& g, std::mt19937& random, int i) {
  const auto at = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const int x = at(300) + 10, y = at(180) + 10, colour = 1 + i % 3;
  switch (i % 10) {
    case 0:
    case 1:  // a stroke of a few dozen points
      for (int k = 0; k < 40; ++k) g.PSET(x + k % 20, y + k / 20, colour);
      break;
    case 2:
    case 3:  // a line
      g.LINE(x, y, at(320), at(200), colour);
      break;
    case 4:  // a circle
      g.CIRCLE(x, y, 5 + at(60), colour, 0.85f);
      break;
    case 5:  // a stamp of a 40 x 30 block
      g.LINE(x, y, x + 40, y + 30, colour, rt::LineStyle::FilledBox);
      break;
    case 6:
    case 7:
    case 8:  // a typed character
      g.LINE(x, y, x + 3, y + 9, colour, rt::LineStyle::Box);
      break;
    case 9:  // a fill of a large part, or the whole screen cleared
      if (i % 50 == 9)
        g.CLS();
      else
        g.LINE(0, y / 2, 319, y / 2 + 80, colour, rt::LineStyle::FilledBox);
      break;
  }
}

void BM_UndoMemoryOf100StepsIn5Banks(benchmark::State& state) {
  const bool worst = state.range(0) == 1;
  std::size_t step_bytes = 0;
  for (auto _ : state) {
    std::array<UndoHistory, 5> banks;
    step_bytes = 0;
    for (int b = 0; b < 5; ++b) {
      rt::DisplayMemory screen{};
      rt::Failures failures;
      failures.install([](int) {});
      rt::Graphics g(screen, failures);
      std::mt19937 random(static_cast<unsigned>(b + 1));
      banks[b].start(screen, {});
      for (int i = 0; i < 100; ++i) {
        if (worst)
          for (std::uint8_t& byte : screen) byte = static_cast<std::uint8_t>(random());
        else
          typical_step(g, random, i);
        banks[b].record(screen, {});
      }
      step_bytes += banks[b].bytes();
      while (banks[b].undo()) {
      }
    }
    benchmark::DoNotOptimize(banks);
  }
  state.counters["step_bytes"] = static_cast<double>(step_bytes);
  state.counters["picture_bytes"] = 5.0 * sizeof(rt::DisplayMemory);
}
BENCHMARK(BM_UndoMemoryOf100StepsIn5Banks)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
