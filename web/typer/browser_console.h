// browser_console.h -- the game's console device in a web page: the 80x25 cells drawn by the
// page, the page's keys as a terminal would give them, the tone as a square wave through
// WebAudio, waits that hand the thread back to the browser.
#pragma once

#include <array>
#include <cstdint>

#include "console/console_device.h"

namespace typer {

class BrowserConsole final : public ConsoleDevice {
 public:
  DeviceEvents poll(KeyQueue& keys) override;
  void wait_input() override;
  void present(const TextScreen& screen) override;
  void sleep_ms(int ms) override;
  void tone(int hz) override;
  void bell() override;

  // The cells as the page shows them: a CP866 code and an attribute byte each, row by row.
  static void cells_of(const TextScreen& screen,
                       std::array<std::uint8_t, kColumns * kRows * 2>& out);

 private:
  std::array<std::uint8_t, kColumns * kRows * 2> cells_{};
  std::uint64_t shown_version_ = 0;
  bool drawn_ = false;
};

}  // namespace typer
