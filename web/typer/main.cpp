// typer in a web page: the game on the page's console device (typer_pre.js draws the cells
// and collects the keys), its best results kept in the browser from visit to visit.
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "browser_console.h"
#include "console/console.h"
#include "cp866.h"
#include "game.h"
#include "letters.h"

namespace {

typer::Console* the_console = nullptr;
std::array<std::uint8_t, typer::kColumns * typer::kRows * 2> cells{};

// clang-format off
EM_JS(void, page_program_ended, (int code), { Module.typerPage.ended(code); });
// The kept table: five scores, and five names of slot bytes each (a length byte, then the name).
EM_JS(int, page_load_best, (double* scores, std::uint8_t* names, int slot), {
  return Module.typerPage.loadBest(scores, names, slot);
});
EM_JS(void, page_keep_best, (double score, const char* name, int size), {
  Module.typerPage.keepBest(score, HEAPU8.slice(name, name + size));
});
// clang-format on

constexpr int kNameSlot = 16;

void load_best(typer::BestResults& best) {
  std::array<double, typer::kBestRanks> scores{};
  std::array<std::uint8_t, typer::kBestRanks * kNameSlot> names{};
  if (!page_load_best(scores.data(), names.data(), kNameSlot)) return;
  for (int i = 0; i < typer::kBestRanks; ++i) {
    const std::uint8_t* slot = &names[i * kNameSlot];
    best.best_scores[i] = scores[i];
    best.best_names[i].assign(reinterpret_cast<const char*>(slot + 1),
                              std::min<int>(slot[0], kNameSlot - 1));
  }
}

void keep_best(double score, const std::string& name) {
  page_keep_best(score, name.data(), static_cast<int>(name.size()));
}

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

int main(int argc, char** argv) {
  // Kept for the page after the game ends: it still shows, and tests read, the last screen.
  static typer::BrowserConsole device;
  static typer::Console console(device);
  the_console = &console;
  typer::GameOptions options;  // the page's "--random" box: other letters every start
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]) == "--random") options.seed = typer::seed_from_clock();
  const int code = typer::play_to_end(console, typer::ResultKeeping{load_best, keep_best}, options);
  page_program_ended(code);
  return code;
}
