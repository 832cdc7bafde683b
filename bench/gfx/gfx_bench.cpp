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
};

// One benchmark case: what both sides start from, the service's way and the floor's way.
struct Pair {
  const char* name;
  std::function<void(Bench&)> prepare;
  std::function<void(Bench&)> service;
  std::function<void(Bench&)> floor;
};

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
      {"PaintWholeScreenColour", [](Bench& b) { b.gfx.CLS(); },
       [](Bench& b) { b.gfx.PAINT(160, 100, 1, 3); },
       [](Bench& b) { floors::scanline_fill(b.screen, 160, 3, kCyan); }},
      {"PaintWholeScreenTile", [](Bench& b) { b.gfx.CLS(); },
       [](Bench& b) { b.gfx.PAINT(160, 100, kRedBlue, 3); },
       [](Bench& b) { floors::scanline_fill(b.screen, 160, 3, kRedBlue); }},
      // The other editor tile over a screen already tiled: every row is painted again.
      {"PaintOverTile", [](Bench& b) { b.screen = red_blue_screen; },
       [](Bench& b) { b.gfx.PAINT(160, 100, kRedWhite, 3); },
       [](Bench& b) { floors::scanline_fill(b.screen, 160, 3, kRedWhite); }},
  };
  return all;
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
  const auto& work = floor ? p.floor : p.service;
  for (auto _ : state) {
    p.prepare(b);
    work(b);
    benchmark::DoNotOptimize(b.screen.data());
    benchmark::ClobberMemory();
  }
}

void register_pairs() {
  for (const Pair& p : pairs()) {
    benchmark::RegisterBenchmark((std::string("BM_") + p.name).c_str(), [&p](benchmark::State& s) {
      run_pair(s, p, false);
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((std::string("BM_") + p.name + "Floor").c_str(),
                                 [&p](benchmark::State& s) { run_pair(s, p, true); })
        ->Unit(benchmark::kMicrosecond);
  }
}

// Every pair must leave the same display memory; prints the ones that do not.
int check_floors() {
  int bad = 0;
  for (const Pair& p : pairs()) {
    Bench service, floor;
    p.prepare(service);
    p.prepare(floor);
    p.service(service);
    p.floor(floor);
    int differ = 0;
    for (int i = 0; i < kDisplayBytes; ++i) differ += service.screen[i] != floor.screen[i];
    std::printf("%s: %s\n", p.name, differ ? "DIFFERS" : "same display memory");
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
BENCHMARK(BM_CircleRadius100)->Arg(100)->Arg(85)->Unit(benchmark::kMicrosecond);

void BM_LineLongDiagonal(benchmark::State& state) {
  Bench b;
  for (auto _ : state) {
    b.gfx.LINE(0, 0, 319, 199, 3);
    benchmark::DoNotOptimize(b.screen.data());
  }
}
BENCHMARK(BM_LineLongDiagonal)->Unit(benchmark::kMicrosecond);

// A 40-character line of text as draw_text makes it: a colour command and a glyph each.
void BM_DrawTextRun40(benchmark::State& state) {
  Bench b;
  const char* glyphs[] = {"u6bd3r3bu3d6br2",         "nr3u3nr2u3r3bd6br2", "nu6r3br2",
                          "bu1u4e1r1f1d4g1l1bl1br5", "nu6e3f3nu6br2",      "br4"};
  std::string run[40];
  for (int i = 0; i < 40; ++i) run[i] = glyphs[i % 6];
  for (auto _ : state) {
    b.gfx.PSET(2, 100, 0);
    for (const std::string& g : run) {
      b.gfx.DRAW("c3");
      b.gfx.DRAW(g);
    }
    benchmark::DoNotOptimize(b.screen.data());
  }
}
BENCHMARK(BM_DrawTextRun40)->Unit(benchmark::kMicrosecond);

void fill_pattern(DisplayMemory& screen) {
  for (int i = 0; i < kDisplayBytes; ++i) screen[i] = static_cast<std::uint8_t>(i * 37 + 11);
}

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

void BM_GetPutFullScreen(benchmark::State& state) {
  Bench b;
  fill_pattern(b.screen);
  ImageBuffer buffer(ImageBuffer::kWholeScreen);
  const auto action = static_cast<PutAction>(state.range(0));
  for (auto _ : state) {
    b.gfx.GET(0, 0, 319, 199, buffer);
    b.gfx.PUT(0, 0, buffer, action);
    benchmark::DoNotOptimize(b.screen.data());
  }
}
BENCHMARK(BM_GetPutFullScreen)
    ->ArgName("action")  // 0 PSET, 1 PRESET, 2 XOR, 3 OR, 4 AND
    ->DenseRange(0, 4)
    ->Unit(benchmark::kMicrosecond);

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

// A full-screen image put one pixel right of a byte boundary, the shifting case.
void BM_GetPutShifted(benchmark::State& state) {
  Bench b;
  fill_pattern(b.screen);
  ImageBuffer buffer(ImageBuffer::kWholeScreen);
  for (auto _ : state) {
    b.gfx.GET(1, 0, 318, 199, buffer);
    b.gfx.PUT(2, 0, buffer, PutAction::Pset);
    benchmark::DoNotOptimize(b.screen.data());
  }
}
BENCHMARK(BM_GetPutShifted)->Unit(benchmark::kMicrosecond);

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
