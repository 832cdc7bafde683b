// keyboard.h -- INKEY and the key traps of the old runtime (KEY n, KEY(n) ON/OFF/STOP,
// ON KEY(n) GOSUB). Fed with KeyEvents by the back end; used by every editor loop.
//
// Traps 1..10 are F1..F10, 11 Up, 12 Left, 13 Right, 14 Down, matched by scan code whatever the
// shift state; traps 15..25 match an exact (shift byte, scan code) pair defined by define_key.
// A key whose trap is ON, STOP or running is swallowed: INKEY never sees it. Presses before
// dispatch merge into one. Pending traps are served, in the order their keys were switched ON,
// when a trap is switched ON and at each INKEY.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "backend.h"
#include "key_event.h"

namespace zgr::rt {

enum class TrapState { Off, On, Stop };

// Thrown by the end-of-program service and by a closed window; caught at the program's top.
struct ProgramEnd {
  int exit_code = 0;
};

class Keyboard : public KeySink {
 public:
  static constexpr int kTraps = 25;

  explicit Keyboard(Backend& backend);

  // INKEY: "", one CP866 character, or "\0" followed by the scan code. Never waits (a poll that
  // finds nothing twice running lets the back end idle).
  std::string INKEY();

  // KEY n, CHR$(shift) + CHR$(scan) for traps 15..25.
  void define_key(int trap, std::uint8_t shift_byte, std::uint8_t scan_code);
  // ON KEY(n) GOSUB: binding changes neither the state nor a pending press.
  void bind(int trap, std::function<void()> handler);
  // KEY(n) ON / OFF / STOP. Switching ON serves pending presses of ON traps.
  void set_state(int trap, TrapState state);
  TrapState state(int trap) const;

  // The shift byte the program sees (a swallowed Ctrl or Alt press never reaches it).
  std::uint8_t shift_state() const;

  // KeySink: the back end's events.
  void on_key(const KeyEvent& event) override;
  void on_close() override;

 private:
  // Implementation state is the keyboard module's own.
  struct Trap {
    TrapState state = TrapState::Off;
    bool pending = false;
    bool running = false;
    std::uint8_t shift_byte = 0, scan_code = 0;
    bool defined = false;
    std::uint64_t switched_on_order = 0;
    std::function<void()> handler;
  };
  void pump();
  void serve_pending();

  Backend& backend_;
  std::array<Trap, kTraps + 1> traps_{};
  std::deque<std::uint8_t> buffer_;
  std::uint8_t physical_shift_ = 0;
  std::uint8_t swallowed_ = 0;
  bool close_requested_ = false;
  bool activity_ = false;
  std::uint64_t on_counter_ = 0;
};

}  // namespace zgr::rt
