// typer in a web page: the game on the page's console device (typer_pre.js draws the cells
// and collects the keys).
#include <emscripten.h>

#include <array>
#include <cstdint>

#include "browser_console.h"
#include "console/console.h"
#include "cp866.h"
#include "game.h"

namespace {

typer::Console* the_console = nullptr;
std::array<std::uint8_t, typer::kColumns * typer::kRows * 2> cells{};

// clang-format off
EM_JS(void, page_program_ended, (int code), { Module.typerPage.ended(code); });
// clang-format on

}  // namespace

extern "C" {

// The cells the game has written, for tests: a CP866 code and an attribute byte each.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* typer_web_cells() {
  if (the_console) typer::BrowserConsole::cells_of(the_console->screen(), cells);
  return cells.data();
}

// The glyph of every CP866 code, for the page to draw the cells with.
EMSCRIPTEN_KEEPALIVE const char32_t* typer_web_glyphs() {
  static std::array<char32_t, 256> glyphs{};
  for (int b = 0; b < 256; ++b) glyphs[b] = cp866::glyph(static_cast<std::uint8_t>(b));
  return glyphs.data();
}
}

int main() {
  // Kept for the page after the game ends: it still shows, and tests read, the last screen.
  static typer::BrowserConsole device;
  static typer::Console console(device);
  the_console = &console;
  const int code = typer::play_to_end(console);
  page_program_ended(code);
  return code;
}
