#include "floors.h"

#include <cstring>

namespace zgr::bench {

void fill_rows(rt::DisplayMemory& screen, std::span<const std::uint8_t> rows) {
  for (int y = 0; y < rt::kScreenHeight; ++y)
    std::memset(screen.data() + rt::pixel_byte_offset(0, y), rows[y % rows.size()],
                rt::kScreenWidth / 4);
}

}  // namespace zgr::bench
