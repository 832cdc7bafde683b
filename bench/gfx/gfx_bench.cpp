// Timings of the graphics services on whole-screen and worst-case work, each headline service
// next to its bound: BM_X and BM_XFloor (the floor's name is the service's with "Floor" added)
// make the same picture, the floor the least work it needs the fastest plain way (floors.h).
// Ratios are read from one run (scripts/bench takes the least of several repetitions).
// `gfx-bench --check-floors` checks, without timing, that every pair leaves the same display
// memory (a CTest test).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "floors.h"
#include "runtime/graphics.h"
#include "worst_cases.h"

namespace {

using namespace zgr::rt;
namespace floors = zgr::bench;

// With --benchmark_repetitions, the least of the runs as well: on a busy machine the run that
// other work disturbed least is the best guess at the cost.
double least(const std::vector<double>& runs) {
  return *std::min_element(runs.begin(), runs.end());
}

struct Bench {
  Bench() {
    failures.install([](int) {});
  }
  DisplayMemory screen{};
  Failures failures;
  Graphics gfx{screen, failures};
  ImageBuffer buffer{ImageBuffer::kWholeScreen};
};

// One benchmark case: what both sides start from (`prepare` once, `reset` before each run, and
// timed with it), the service's way and the floor's way.
struct Pair {
  std::string name;
  std::function<void(Bench&)> prepare, reset, service, floor;
};

void fill_pattern(DisplayMemory& screen) {
  for (int i = 0; i < kDisplayBytes; ++i) screen[i] = static_cast<std::uint8_t>(i * 37 + 11);
}

// A 40-character line of text as draw_text makes it: a colour command and a glyph each.
const std::vector<std::string>& text_run() {
  static const std::vector<std::string> run = [] {
    const char* glyphs[] = {"u6bd3r3bu3d6br2",         "nr3u3nr2u3r3bd6br2", "nu6r3br2",
                            "bu1u4e1r1f1d4g1l1bl1br5", "nu6e3f3nu6br2",      "br4"};
    std::vector<std::string> r;
    for (int i = 0; i < 40; ++i) r.push_back(glyphs[i % 6]);
    return r;
  }();
  return run;
}

const std::uint8_t kRedBlue[] = {0x9A, 0xA9};
const std::uint8_t kRedWhite[] = {0xAB, 0xBC};
const std::uint8_t kCyan[] = {0x55};

DisplayMemory tiled_screen() {
  DisplayMemory screen{};
  floors::fill_rows(screen, kRedBlue);
  return screen;
}

// The bytes a circle or ellipse touches, for its floor: drawn once by the service itself.
std::vector<floors::TouchedByte> figure_bytes(int radius, float aspect) {
  Bench b;
  b.gfx.CIRCLE(160, 100, radius, 3, aspect);
  return floors::touched_bytes(b.screen);
}
const std::vector<floors::TouchedByte>& ellipse_bytes() {
  static const std::vector<floors::TouchedByte> bytes = figure_bytes(100, 0.85f);
  return bytes;
}
const std::vector<floors::TouchedByte>& circle_bytes() {
  static const std::vector<floors::TouchedByte> bytes = figure_bytes(100, 1.0f);
  return bytes;
}

std::vector<Pair> line_pairs() {
  struct Line {
    const char* name;
    int x1, y1, x2, y2;
  };
  const Line lines[] = {{"LineLongDiagonal", 0, 0, 319, 199},
                        {"LineShallow", 0, 40, 319, 80},
                        {"LineSteep", 100, 0, 140, 199}};
  std::vector<Pair> v;
  for (const Line& l : lines)
    v.push_back({l.name, nullptr, nullptr, [l](Bench& b) { b.gfx.LINE(l.x1, l.y1, l.x2, l.y2, 3); },
                 [l](Bench& b) { floors::line(b.screen, l.x1, l.y1, l.x2, l.y2, 3); }});
  return v;
}

// PUT with each action of a buffer GET made once: the whole screen at (0,0), and the rows of
// (1,0)-(318,199) at (2,0).
std::vector<Pair> put_pairs() {
  const char* actions[] = {"Pset", "Preset", "Xor", "Or", "And"};
  std::vector<Pair> v;
  for (int op = 0; op < 5; ++op) {
    const auto action = static_cast<PutAction>(op);
    v.push_back({std::string("PutFullScreen") + actions[op],
                 [](Bench& b) {
                   fill_pattern(b.screen);
                   b.gfx.GET(0, 0, 319, 199, b.buffer);
                 },
                 nullptr, [action](Bench& b) { b.gfx.PUT(0, 0, b.buffer, action); },
                 [op](Bench& b) { floors::put_screen(b.screen, b.buffer.data(), op); }});
    v.push_back({std::string("PutShifted") + actions[op],
                 [](Bench& b) {
                   fill_pattern(b.screen);
                   b.gfx.GET(1, 0, 318, 199, b.buffer);
                 },
                 nullptr, [action](Bench& b) { b.gfx.PUT(2, 0, b.buffer, action); },
                 [op](Bench& b) { floors::put_shifted(b.screen, b.buffer.data(), op); }});
  }
  return v;
}

std::vector<Pair> make_pairs() {
  static const DisplayMemory red_blue_screen = tiled_screen();
  std::vector<Pair> all = {
      // Whole-screen PAINT of the empty screen, with a colour and with a tile.
      {"PaintWholeScreenColour", nullptr, [](Bench& b) { b.gfx.CLS(); },
       [](Bench& b) { b.gfx.PAINT(160, 100, 1, 3); },
       [](Bench& b) { floors::paint_rows(b.screen, 160, 3, kCyan); }},
      {"PaintWholeScreenTile", nullptr, [](Bench& b) { b.gfx.CLS(); },
       [](Bench& b) { b.gfx.PAINT(160, 100, kRedBlue, 3); },
       [](Bench& b) { floors::paint_rows(b.screen, 160, 3, kRedBlue); }},
      // The other editor tile over a screen already tiled: every row is painted again.
      {"PaintOverTile", nullptr, [](Bench& b) { b.screen = red_blue_screen; },
       [](Bench& b) { b.gfx.PAINT(160, 100, kRedWhite, 3); },
       [](Bench& b) { floors::paint_rows(b.screen, 160, 3, kRedWhite); }},
      {"EllipseRadius100Aspect85", [](Bench&) { ellipse_bytes(); }, nullptr,
       [](Bench& b) { b.gfx.CIRCLE(160, 100, 100, 3, 0.85f); },
       [](Bench& b) { floors::plot_bytes(b.screen, ellipse_bytes(), 3); }},
      {"CircleRadius100", [](Bench&) { circle_bytes(); }, nullptr,
       [](Bench& b) { b.gfx.CIRCLE(160, 100, 100, 3, 1.0f); },
       [](Bench& b) { floors::plot_bytes(b.screen, circle_bytes(), 3); }},
      {"DrawTextRun40", nullptr, [](Bench& b) { b.gfx.PSET(2, 100, 0); },
       [](Bench& b) {
         for (const std::string& g : text_run()) {
           b.gfx.DRAW("c3");
           b.gfx.DRAW(g);
         }
       },
       [](Bench& b) {
         static const std::vector<floors::Stroke> strokes = floors::strokes(text_run(), 2, 100);
         floors::draw_strokes(b.screen, strokes, 3);
       }},
      {"GetFullScreen", [](Bench& b) { fill_pattern(b.screen); }, nullptr,
       [](Bench& b) { b.gfx.GET(0, 0, 319, 199, b.buffer); },
       [](Bench& b) { floors::get_screen(b.screen, b.buffer.data()); }},
      {"GetShifted", [](Bench& b) { fill_pattern(b.screen); }, nullptr,
       [](Bench& b) { b.gfx.GET(1, 0, 318, 199, b.buffer); },
       [](Bench& b) { floors::get_shifted(b.screen, b.buffer.data()); }},
  };
  for (auto* more : {line_pairs, put_pairs})
    for (Pair& p : more()) all.push_back(std::move(p));
  return all;
}

const std::vector<Pair>& pairs() {
  static const std::vector<Pair> all = make_pairs();
  return all;
}

void run_pair(benchmark::State& state, const Pair& p, bool floor) {
  Bench b;
  if (p.prepare) p.prepare(b);
  const auto& work = floor ? p.floor : p.service;
  for (auto _ : state) {
    if (p.reset) p.reset(b);
    work(b);
    benchmark::DoNotOptimize(b.screen.data());
    benchmark::ClobberMemory();
  }
}

void register_pairs() {
  for (const Pair& p : pairs()) {
    benchmark::RegisterBenchmark(("BM_" + p.name).c_str(),
                                 [&p](benchmark::State& s) { run_pair(s, p, false); })
        ->Unit(benchmark::kMicrosecond)
        ->ComputeStatistics("min", least);
    benchmark::RegisterBenchmark(("BM_" + p.name + "Floor").c_str(),
                                 [&p](benchmark::State& s) { run_pair(s, p, true); })
        ->Unit(benchmark::kMicrosecond)
        ->ComputeStatistics("min", least);
  }
}

// Every pair must leave the same display memory and image buffer; prints the ones that do not.
int check_floors() {
  int bad = 0;
  for (const Pair& p : pairs()) {
    Bench service, floor;
    for (Bench* b : {&service, &floor}) {
      if (p.prepare) p.prepare(*b);
      if (p.reset) p.reset(*b);
    }
    p.service(service);
    p.floor(floor);
    int differ = 0;
    for (int i = 0; i < kDisplayBytes; ++i) differ += service.screen[i] != floor.screen[i];
    // What GET left in the image buffer must match too.
    for (std::size_t i = 0; i < service.buffer.capacity(); ++i)
      differ += service.buffer.data()[i] != floor.buffer.data()[i];
    std::printf("%s: %s\n", p.name.c_str(), differ ? "DIFFERS" : "same display memory");
    if (differ) {
      std::printf("  %d bytes differ\n", differ);
      ++bad;
    }
  }
  return bad ? 1 : 0;
}

// Writing the rows alone, without looking at the screen: what no fill can beat (no pair).
void BM_PaintRowWritesOnly(benchmark::State& state) {
  Bench b;
  for (auto _ : state) {
    b.gfx.CLS();
    floors::fill_rows(b.screen, kCyan);
    benchmark::DoNotOptimize(b.screen.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PaintRowWritesOnly)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", least);

// The screen clear alone, to subtract from the whole-screen fills.
void BM_Cls(benchmark::State& state) {
  Bench b;
  for (auto _ : state) {
    b.gfx.CLS();
    benchmark::DoNotOptimize(b.screen.data());
  }
}
BENCHMARK(BM_Cls)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", least);

// Whole-height column one pixel wide, at a pixel in the middle of a byte.
void BM_GetPutOnePixelColumn(benchmark::State& state) {
  Bench b;
  fill_pattern(b.screen);
  ImageBuffer buffer(ImageBuffer::bytes_for(1, 200));
  for (auto _ : state) {
    b.gfx.GET(161, 0, 161, 199, buffer);
    b.gfx.PUT(202, 0, buffer, PutAction::Xor);
    benchmark::DoNotOptimize(b.screen.data());
  }
}
BENCHMARK(BM_GetPutOnePixelColumn)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", least);

// PAINT's worst cases, no floor: a fill that winds through a maze of one-pixel walls (with a
// colour, and with a tile that has a row of colour 0, which needs the record of pixels passed),
// and one that creeps through a screen of random pixels. Each run starts from a copy of the
// screen (BM_WorstCaseScreenCopy times the copy alone).
void paint_worst(benchmark::State& state, const DisplayMemory& start, int x, int y,
                 std::span<const std::uint8_t> tile, int colour) {
  Bench b;
  for (auto _ : state) {
    b.screen = start;
    if (tile.empty())
      b.gfx.PAINT(x, y, colour, 3);
    else
      b.gfx.PAINT(x, y, tile, 3);
    benchmark::DoNotOptimize(b.screen.data());
    benchmark::ClobberMemory();
  }
}
const std::uint8_t kRedAndBlack[] = {0xAA, 0x00};

void BM_PaintMaze(benchmark::State& state) {
  paint_worst(state, floors::maze_screen(), 2, 2, {}, 1);
}
BENCHMARK(BM_PaintMaze)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", least);

void BM_PaintMazeTileWithBlackRow(benchmark::State& state) {
  paint_worst(state, floors::maze_screen(), 2, 2, kRedAndBlack, 0);
}
BENCHMARK(BM_PaintMazeTileWithBlackRow)
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", least);

void BM_PaintRandomScreen(benchmark::State& state) {
  paint_worst(state, floors::random_screen(), 160, 100, {}, 1);
}
BENCHMARK(BM_PaintRandomScreen)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", least);

void BM_WorstCaseScreenCopy(benchmark::State& state) {
  Bench b;
  const DisplayMemory& start = floors::maze_screen();
  for (auto _ : state) {
    b.screen = start;
    benchmark::DoNotOptimize(b.screen.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_WorstCaseScreenCopy)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", least);

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--check-floors") == 0) return check_floors();
  register_pairs();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
