// ascii_shapes.h -- what the terminal back end shows for a glyph the terminal's character set
// lacks (ISO-8859-5 has no frames, a Latin set no Russian letters): the nearest ASCII shape.
// Used by the terminal back end and its tests.
#pragma once

namespace typer {

// Frames become + - |, shades # and :, anything else without a likeness a question mark.
constexpr char32_t nearest_ascii(char32_t c) {
  if (c < 0x80) return c;
  switch (c) {
    case 0x2500:  // ─
    case 0x2550:  // ═
      return U'-';
    case 0x2502:  // │
    case 0x2551:  // ║
      return U'|';
    case 0x2591:  // ░
      return U':';
    case 0x2592:  // ▒
    case 0x2593:  // ▓
    case 0x2588:  // █
    case 0x2584:  // ▄
    case 0x258C:  // ▌
    case 0x2590:  // ▐
    case 0x2580:  // ▀
    case 0x25A0:  // ■
      return U'#';
    case 0x00A0:  // no-break space
      return U' ';
    case 0x00D7:  // × (80×25)
      return U'x';
    default:
      break;
  }
  if (c >= 0x2500 && c <= 0x257F) return U'+';  // corners and crossings
  return U'?';
}

}  // namespace typer
