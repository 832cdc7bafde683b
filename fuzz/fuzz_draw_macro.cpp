// Fuzz target: DRAW with arbitrary macro strings, then the other services from the pen it left.
#include <cstdint>
#include <string_view>

#include "runtime/graphics.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zgr::rt::DisplayMemory screen{};
  zgr::rt::Failures failures;
  failures.install([](int) {});
  zgr::rt::Graphics gfx(screen, failures);
  gfx.DRAW(std::string_view(reinterpret_cast<const char*>(data), size));
  gfx.PAINT(gfx.pen_x(), gfx.pen_y(), 1, 3);
  return 0;
}
