// Display memory to window pixels, once per shown frame: must stay far below a frame's time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "runtime/frame.h"

namespace {

void BM_FrameConversion(benchmark::State& state) {
  zgr::rt::DisplayMemory screen{};
  std::mt19937 random(7);
  for (auto& b : screen) b = static_cast<std::uint8_t>(random());
  const zgr::rt::FrameConverter converter;
  std::vector<std::uint32_t> pixels(zgr::rt::kScreenWidth * zgr::rt::kScreenHeight);
  for (auto _ : state) {
    converter.convert(screen, pixels.data(), zgr::rt::kScreenWidth);
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * pixels.size() * 4);
}
BENCHMARK(BM_FrameConversion)->ComputeStatistics("min", [](const std::vector<double>& runs) {
  return *std::min_element(runs.begin(), runs.end());
});

}  // namespace
