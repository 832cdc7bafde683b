// Fuzz target: PAINT with colours and tiles of 1 to 64 bytes over arbitrary screens, from any
// start point (on and off the screen) and with any border. Each input is a few fills: a header
// per fill, then the rest of the input is repeated over display memory before the first fill.
// A fill must leave the screen as the plain pixel-at-a-time reference does, never change a pixel
// of the border colour, never write the unused bytes between the two row banks, and leave the
// pen alone when it starts off the screen.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "fuzz_input.h"
#include "reference_services.h"
#include "runtime/graphics.h"

namespace {

using namespace zgr::rt;

using zgr::fuzz::check;
using zgr::fuzz::Reader;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader in{data, size, 8};
  const int fills = 1 + in.byte() % 4;
  struct Fill {
    int x, y, border, colour;
    std::uint8_t tile[64];
    std::size_t tile_length;  // 0: a colour fill
  } plan[4];
  for (int i = 0; i < fills; ++i) {
    Fill& f = plan[i];
    f.x = in.coordinate(kScreenWidth);
    f.y = in.coordinate(kScreenHeight);
    const std::uint8_t kind = in.byte();
    f.border = kind & 3;
    f.colour = (kind >> 2) & 3;
    f.tile_length = (kind & 0x80) ? 1 + in.byte() % 64 : 0;
    for (std::size_t k = 0; k < f.tile_length; ++k) f.tile[k] = in.byte();
  }

  DisplayMemory screen{};
  if (in.size > 0)
    for (int i = 0; i < kDisplayBytes; ++i)
      if (i % 8192 < 8000) screen[i] = in.data[static_cast<std::size_t>(i) % in.size];
  Failures failures;
  failures.install([](int) {});
  Graphics gfx(screen, failures);

  for (int i = 0; i < fills; ++i) {
    const Fill& f = plan[i];
    const DisplayMemory before = screen;
    const std::span<const std::uint8_t> tile(f.tile, f.tile_length);
    DisplayMemory expected = screen;
    reference::paint(expected, f.x, f.y, f.colour, tile, f.border);
    gfx.PSET(-20, -20, 1);  // a pen no fill can start from
    if (f.tile_length)
      gfx.PAINT(f.x, f.y, tile, f.border);
    else
      gfx.PAINT(f.x, f.y, f.colour, f.border);
    check(screen == expected);
    if (!on_screen(f.x, f.y)) {
      check(screen == before);
      check(gfx.pen_x() == -20 && gfx.pen_y() == -20);
    }
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x)
        if (read_pixel(before, x, y) == f.border) check(read_pixel(screen, x, y) == f.border);
    for (int bank = 0; bank < 2; ++bank)
      for (int k = 8000; k < 8192; ++k) check(screen[bank * 8192 + k] == before[bank * 8192 + k]);
  }
  return 0;
}
