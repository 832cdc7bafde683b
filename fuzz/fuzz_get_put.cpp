// Fuzz target: GET and PUT of any rectangle, on the screen or not, with any action, over
// arbitrary screens, and PUT of buffers with arbitrary bytes (a size that claims more than the
// buffer holds, unused bits set). Whatever they are given, they must leave the screen and the
// buffer as the plain pixel-at-a-time references do, or raise failure 5 and change nothing.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz_input.h"
#include "reference_services.h"
#include "runtime/graphics.h"

namespace {

using namespace zgr::rt;

using zgr::fuzz::check;
using zgr::fuzz::Reader;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader in{data, size, 4};
  const int x1 = in.coordinate(kScreenWidth), y1 = in.coordinate(kScreenHeight);
  const int x2 = in.coordinate(kScreenWidth), y2 = in.coordinate(kScreenHeight);
  const int px = in.coordinate(kScreenWidth), py = in.coordinate(kScreenHeight);
  const std::uint8_t how = in.byte();
  const auto action = static_cast<PutAction>((how & 7) % 5);
  const bool own_bytes = how & 8;             // PUT the input's bytes, not what GET made
  const std::size_t slack = (how >> 4) % 4;   // buffer bytes beyond what the rectangle needs
  const bool short_buffer = (how >> 6) == 3;  // one byte too few

  DisplayMemory screen{};
  for (int i = 0; i < kDisplayBytes; ++i)
    if (in.size > 0 && i % 8192 < 8000) screen[i] = in.data[static_cast<std::size_t>(i) % in.size];
  Failures failures;
  int raised = 0;
  failures.install([&](int n) { raised = n; });
  Graphics gfx(screen, failures);

  const int width = std::abs(x2 - x1) + 1, height = std::abs(y2 - y1) + 1;
  std::size_t capacity = ImageBuffer::bytes_for(width, height) + slack;
  if (short_buffer) capacity -= 1 + slack;
  ImageBuffer buffer(capacity);
  const DisplayMemory before = screen;
  gfx.GET(x1, y1, x2, y2, buffer);
  if (!on_screen(x1, y1) || !on_screen(x2, y2) || short_buffer) {
    check(raised == 5 && screen == before);
    for (std::size_t i = 0; i < buffer.capacity(); ++i) check(buffer.data()[i] == 0);
    return 0;
  }
  check(raised == 0 && screen == before);
  std::vector<std::uint8_t> expected;
  reference::get(screen, x1, y1, x2, y2, expected);
  for (std::size_t i = 0; i < buffer.capacity(); ++i)
    check(buffer.data()[i] == (i < expected.size() ? expected[i] : 0));

  if (own_bytes) {
    // Keeps the size GET wrote most of the time, but the rows are the input's bytes.
    for (std::size_t i = 4; i < buffer.capacity(); ++i) buffer.data()[i] = in.byte();
    if (in.byte() & 1) buffer.data()[in.byte() % 4] = in.byte();
  }
  const int bw = buffer.width(), bh = buffer.height();
  const bool fits = ImageBuffer::bytes_for(bw, bh) <= buffer.capacity() && on_screen(px, py) &&
                    bw <= kScreenWidth - px && bh <= kScreenHeight - py;
  DisplayMemory want = screen;
  if (fits)
    reference::put(want, px, py, std::span<const std::uint8_t>(buffer.data(), buffer.capacity()),
                   action);
  gfx.PUT(px, py, buffer, action);
  check(raised == (fits ? 0 : 5));
  check(screen == want);
  return 0;
}
