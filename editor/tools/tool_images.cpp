/*
 * Moves the held block's rectangle between screen and buffer, and detects a failed GET by
 * comparing the count of raised failures before and after the call.
 */
#include "tools/tool_images.h"

namespace zgr {

void get_or_spoil(Editor& ed, int x1, int y1, int x2, int y2, rt::ImageBuffer& buffer) {
  const unsigned long before = ed.rt.failures.raised_count();
  ed.gfx.GET(x1, y1, x2, y2, buffer);
  // A buffer under 4 bytes has no room for the size header.
  if (ed.rt.failures.raised_count() == before || buffer.capacity() < 4) return;
  // 65535 x 65535 pixels fit no buffer.
  std::uint8_t* header = buffer.data();
  header[0] = header[1] = header[2] = header[3] = 0xFF;
}

void get_block_rect(Editor& ed, rt::ImageBuffer& buffer) {
  const EditorState& s = ed.state;
  get_or_spoil(ed, s.cursor_x, block_top(ed), s.cursor_x + ed.block.dx, s.cursor_y, buffer);
}

void put_block_rect(Editor& ed, const rt::ImageBuffer& buffer, rt::PutAction action) {
  ed.gfx.PUT(ed.state.cursor_x, block_top(ed), buffer, action);
}

}  // namespace zgr
