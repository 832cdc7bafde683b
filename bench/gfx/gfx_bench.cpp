// Timings of the graphics services on whole-screen and worst-case work, each headline service
// next to its floor: BM_X and BM_XFloor (the floor's name is the service's with "Floor" added
// before any "/argument") do the same picture, the floor the plain way (floors.h). Ratios are
// read from one run. `gfx-bench --check-floors` checks, without timing, that every pair leaves
// the same display memory (a CTest test).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "floors.h"
#include "runtime/graphics.h"

namespace {

using namespace zgr::rt;
namespace floors = zgr::bench;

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

const std::vector<Pair>& pairs() {
  static const DisplayMemory red_blue_screen = tiled_screen();
  static const std::vector<Pair> all = {
      // Whole-screen PAINT of the empty screen, with a colour and with a tile.
      {"PaintWholeScreenColour", nullptr, [](Bench& b) { b.gfx.CLS(); },
       [](Bench& b) { b.gfx.PAINT(160, 100, 1, 3); },
       [](Bench& b) { floors::scanline_fill(b.screen, 160, 3, kCyan); }},
      {"PaintWholeScreenTile", nullptr, [](Bench& b) { b.gfx.CLS(); },
       [](Bench& b) { b.gfx.PAINT(160, 100, kRedBlue, 3); },
       [](Bench& b) { floors::scanline_fill(b.screen, 160, 3, kRedBlue); }},
      // The other editor tile over a screen already tiled: every row is painted again.
      {"PaintOverTile", nullptr, [](Bench& b) { b.screen = red_blue_screen; },
       [](Bench& b) { b.gfx.PAINT(160, 100, kRedWhite, 3); },
       [](Bench& b) { floors::scanline_fill(b.screen, 160, 3, kRedWhite); }},
      {"LineLongDiagonal", nullptr, nullptr, [](Bench& b) { b.gfx.LINE(0, 0, 319, 199, 3); },
       [](Bench& b) { floors::line(b.screen, 0, 0, 319, 199, 3); }},
      {"EllipseRadius100Aspect85", nullptr, nullptr,
       [](Bench& b) { b.gfx.CIRCLE(160, 100, 100, 3, 0.85f); },
       [](Bench& b) { floors::ellipse(b.screen, 160, 100, 100, 85, 3); }},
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
      {"GetPutShifted", [](Bench& b) { fill_pattern(b.screen); }, nullptr,
       [](Bench& b) {
         b.gfx.GET(1, 0, 318, 199, b.buffer);
         b.gfx.PUT(2, 0, b.buffer, PutAction::Pset);
       },
       [](Bench& b) {
         floors::get_shifted(b.screen, b.buffer.data());
         floors::put_shifted(b.screen, b.buffer.data());
       }},
  };
  static const std::vector<Pair> with_puts = [] {
    std::vector<Pair> v = all;
    const char* actions[] = {"Pset", "Preset", "Xor", "Or", "And"};
    for (int op = 0; op < 5; ++op)
      v.push_back({std::string("GetPutFullScreen") + actions[op],
                   [](Bench& b) { fill_pattern(b.screen); }, nullptr,
                   [op](Bench& b) {
                     b.gfx.GET(0, 0, 319, 199, b.buffer);
                     b.gfx.PUT(0, 0, b.buffer, static_cast<PutAction>(op));
                   },
                   [op](Bench& b) {
                     floors::get_screen(b.screen, b.buffer.data());
                     floors::put_screen(b.screen, b.buffer.data(), op);
                   }});
    return v;
  }();
  return with_puts;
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
BENCHMARK(BM_PaintRowWritesOnly)->Unit(benchmark::kMicrosecond);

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
    benchmark::RegisterBenchmark(("BM_" + p.name).c_str(), [&p](benchmark::State& s) {
      run_pair(s, p, false);
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("BM_" + p.name + "Floor").c_str(), [&p](benchmark::State& s) {
      run_pair(s, p, true);
    })->Unit(benchmark::kMicrosecond);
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

// The screen clear alone, to subtract from the two above.
void BM_Cls(benchmark::State& state) {
  Bench b;
  for (auto _ : state) {
    b.gfx.CLS();
    benchmark::DoNotOptimize(b.screen.data());
  }
}
BENCHMARK(BM_Cls)->Unit(benchmark::kMicrosecond);

void BM_CircleRadius100(benchmark::State& state) {
  Bench b;
  const float aspect = static_cast<float>(state.range(0)) / 100.0f;
  for (auto _ : state) {
    b.gfx.CIRCLE(160, 100, 100, 3, aspect);
    benchmark::DoNotOptimize(b.screen.data());
  }
}
BENCHMARK(BM_CircleRadius100)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_GetFullScreen(benchmark::State& state) {
  Bench b;
  fill_pattern(b.screen);
  ImageBuffer buffer(ImageBuffer::kWholeScreen);
  for (auto _ : state) {
    b.gfx.GET(0, 0, 319, 199, buffer);
    benchmark::DoNotOptimize(buffer.data());
  }
}
BENCHMARK(BM_GetFullScreen)->Unit(benchmark::kMicrosecond);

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
BENCHMARK(BM_GetPutOnePixelColumn)->Unit(benchmark::kMicrosecond);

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
