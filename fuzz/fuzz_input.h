// fuzz_input.h -- how the graphics fuzz targets read their input, and how they fail: numbers
// taken a byte at a time (zeros once the input is used up), coordinates mostly on the screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace zgr::fuzz {

struct Reader {
  const std::uint8_t* data;
  std::size_t size;
  int margin;  // how far a coordinate may fall off the screen on either side
  std::uint8_t byte() {
    if (size == 0) return 0;
    --size;
    return *data++;
  }
  int coordinate(int extent) {  // mostly on the screen, now and then a little off it
    const int raw = byte() | (byte() << 8);
    return raw % (extent + 2 * margin) - margin;
  }
};

// A finding: abort, so the fuzzer keeps the input.
inline void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace zgr::fuzz
