// session.h -- test helper: the game on a virtual console with keys scheduled on the virtual clock,
// run until it waits for a key that never comes, plus readers for the screen.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "console/console.h"
#include "console/virtual_device.h"
#include "cp866.h"
#include "game.h"

namespace typer::test {

// CP866 codes of a UTF-8 text, as typed.
inline std::string keys_of(std::string_view utf8) {
  std::string out;
  std::size_t pos = 0;
  while (pos < utf8.size())
    out += static_cast<char>(*cp866::from_unicode(*cp866::next_utf8(utf8, pos)));
  return out;
}

struct Session {
  Session() = default;
  // The game with a host's keeping of best results.
  explicit Session(ResultKeeping host) : keeping(std::move(host)) {}

  ResultKeeping keeping;
  explicit Session(GameOptions options) : game{console, options} {}

  VirtualDevice device;
  Console console{device};
  Game game{console, keeping};
  std::optional<int> exit_code;

  // Keys given as UTF-8 text (control characters allowed) typed at ms.
  void type_at(std::int64_t ms, std::string_view utf8) {
    const std::string codes = keys_of(utf8);
    device.at(ms, [this, codes] {
      for (char c : codes) device.type(static_cast<std::uint8_t>(c));
    });
  }
  // Raw CP866 codes typed at ms.
  void codes_at(std::int64_t ms, std::string codes) {
    device.at(ms, [this, codes] {
      for (char c : codes) device.type(static_cast<std::uint8_t>(c));
    });
  }
  void extended_at(std::int64_t ms, std::uint8_t scan) {
    device.at(ms, [this, scan] { device.type_extended(scan); });
  }
  // Runs check when the clock reaches ms (the game is then waiting or resting).
  void probe_at(std::int64_t ms, std::function<void()> check) { device.at(ms, std::move(check)); }
  void run() {
    try {
      exit_code = game.run();
    } catch (const InputExhausted&) {
    }
  }

  const TextScreen& screen() const { return console.screen(); }
  // The glyphs of length cells from (column,row), as UTF-8.
  std::string text(int column, int row, int length) const {
    std::string out;
    for (int c = column; c < column + length; ++c)
      cp866::append_utf8(out, cp866::glyph(screen().cell(c, row).ch));
    return out;
  }
  std::uint8_t attr(int column, int row) const { return screen().cell(column, row).attr; }
  std::string message() const { return text(6, 22, 24); }
  std::string score_panel() const { return text(50, 4, 26); }
};

}  // namespace typer::test
