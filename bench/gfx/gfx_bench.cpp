// Timings of the graphics services on whole-screen and worst-case work.
// Targets: whole-screen PAINT under 0.5 ms, full-screen GET plus PUT under 20 us.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "runtime/graphics.h"

namespace {

using namespace zgr::rt;

struct Bench {
  Bench() {
    failures.install([](int) {});
  }
  DisplayMemory screen{};
  Failures failures;
  Graphics gfx{screen, failures};
};

void BM_PaintWholeScreenColour(benchmark::State& state) {
  Bench b;
  for (auto _ : state) {
    b.gfx.CLS();
    b.gfx.PAINT(160, 100, 1, 3);
    benchmark::DoNotOptimize(b.screen.data());
  }
}
BENCHMARK(BM_PaintWholeScreenColour)->Unit(benchmark::kMicrosecond);

void BM_PaintWholeScreenTile(benchmark::State& state) {
  Bench b;
  const std::uint8_t tile[] = {0x9A, 0xA9};
  for (auto _ : state) {
    b.gfx.CLS();
    b.gfx.PAINT(160, 100, tile, 3);
    benchmark::DoNotOptimize(b.screen.data());
  }
}
BENCHMARK(BM_PaintWholeScreenTile)->Unit(benchmark::kMicrosecond);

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
