/*
 * Connects the game's console to the page: poll() pulls queued keys into the console's key queue,
 * and present() pushes the screen's cells out as one byte array. Waiting and sleeping suspend the
 * C++ code while the browser goes on running, which is how new keys can arrive.
 */
#include "browser_console.h"

#include <emscripten.h>

#include "console/console.h"
#include "cp866.h"

namespace typer {

namespace {

// clang-format off
// The next key the page queued: a Unicode character (> 0), -(scan code) for a key without one,
// kBreak for Ctrl+C or Ctrl+Break, kNone when the queue is empty.
EM_JS(int, page_next_key, (), {
  const k = Module.typerPage.keys.shift();
  return k === undefined ? 0x7fffffff : k;
});
EM_JS(void, page_show, (const std::uint8_t* cells, int column, int row), {
  Module.typerPage.show(cells, column, row);
});
EM_ASYNC_JS(void, page_wait_key, (), { await Module.typerPage.waitKey(); });
EM_JS(void, page_tone, (int hz), { Module.typerPage.tone(hz); });
EM_JS(void, page_bell, (), { Module.typerPage.bell(); });
// clang-format on

constexpr int kNone = 0x7fffffff;
// Negative like the scan codes, so poll() must test for it first.
constexpr int kBreak = -1000;

}  // namespace

DeviceEvents BrowserConsole::poll(KeyQueue& keys) {
  DeviceEvents events;
  for (int k = page_next_key(); k != kNone; k = page_next_key()) {
    if (k == kBreak) {
      events.break_key = true;
    } else if (k < 0) {
      // A key without a character becomes two bytes, 0 and then its scan code: -72 is queued as 0,
      // 72.
      keys.push(0);
      keys.push(static_cast<std::uint8_t>(-k));
    } else if (const auto code = cp866::from_unicode(static_cast<char32_t>(k))) {
      keys.push(*code);
    }
  }
  return events;
}

void BrowserConsole::wait_input() {
  page_wait_key();
}

void BrowserConsole::cells_of(const TextScreen& screen,
                              std::array<std::uint8_t, kColumns * kRows * 2>& out) {
  for (int row = 1; row <= kRows; ++row)
    for (int column = 1; column <= kColumns; ++column) {
      const Cell& c = screen.cell(column, row);
      // Screen positions count from 1: column 1, row 1 gives index 0, and column 80, row 25 gives
      // 3998.
      const int i = 2 * ((row - 1) * kColumns + column - 1);
      out[i] = c.ch;
      out[i + 1] = c.attr;
    }
}

void BrowserConsole::present(const TextScreen& screen) {
  // drawn_ makes sure the first frame is shown even if the screen's version is still 0.
  if (drawn_ && screen.version() == shown_version_) return;
  cells_of(screen, cells_);
  page_show(cells_.data(), screen.cursor_column(), screen.cursor_row());
  shown_version_ = screen.version();
  drawn_ = true;
}

void BrowserConsole::sleep_ms(int ms) {
  // A negative value cast to unsigned would become a huge wait; 0 still yields to the browser.
  emscripten_sleep(ms > 0 ? static_cast<unsigned>(ms) : 0);
}

void BrowserConsole::tone(int hz) {
  page_tone(hz);
}

void BrowserConsole::bell() {
  page_bell();
}

}  // namespace typer
