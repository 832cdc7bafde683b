// keyboard.h -- INKEY and the key traps of the old runtime (KEY n, KEY(n) ON/OFF/STOP,
// ON KEY(n) GOSUB). Fed with KeyEvents by the back end; used by every editor loop.
//
// Traps 1..10 are F1..F10, 11 Up, 12 Left, 13 Right, 14 Down, matched by scan code whatever the
// shift state; traps 15..25 match an exact (shift byte, scan code) pair defined by define_key.
// The shift byte compared is the program's shift state without Scroll Lock and Insert, with both
// Shift bits set when either is; Num Lock and Caps Lock count only when the definition holds
// them, so a lock light left on disables no key; but a keypad key that types a digit (Num Lock on,
// not the grey block) is that digit, and Num Lock counts for it. For a press of a modifier key its
// own bit is left out, so Ctrl alone is (0, 0x1D).
//
// A key whose trap is ON, STOP or running is swallowed: INKEY never sees it, and a swallowed Ctrl
// or Alt press never reaches the shift state (keys typed while it is held give their plain
// character). A press is remembered while the trap is ON, STOP or running, not while it is OFF;
// presses before dispatch merge into one. Pending traps that are ON are served, in the order
// their keys were switched ON, right when a trap is switched ON and at each INKEY. A handler runs
// with its key held (its presses are remembered, it is never re-entered) and may poll INKEY and
// switch traps itself; when it returns its key is switched ON again unless the handler left it
// STOP (a handler that switched its own key OFF gets it back ON).
//
// Lone modifier traps: a trap defined as Ctrl or Alt alone (shift byte 0, scan 0x1D or 0x38)
// does not fire on the press. The press is swallowed and held undecided: released with no other
// key pressed meanwhile, the trap becomes pending then; if another key is pressed while it is
// held, the trap does not fire and the modifier counts in the shift state from then on, so the
// editor's Ctrl+Q (4, 0x10) still matches while Ctrl alone opens a chooser, and Ctrl+P types 0x10.
// Losing the focus while it is held (Alt+Tab to another window) drops it undecided.
//
// Events are pulled from the back end at INKEY only, once before it looks and once after the
// back end idled, so a trap window of many switches costs no look at the window. INKEY keeps up to
// kBufferKeys keys (the old BIOS kept 15; scripts type far ahead, so the buffer is generous); a
// press that finds it full is lost.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "backend.h"
#include "display_memory.h"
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
  static constexpr std::size_t kBufferKeys = 256;

  // The screen is what the back end shows while INKEY idles.
  Keyboard(Backend& backend, const DisplayMemory& screen);

  // INKEY: "", one CP866 character, or "\0" followed by the extended code. Never waits. A poll
  // that finds nothing lets the back end idle, unless something happened since the previous
  // empty poll (an event arrived, a trap was served, a key was returned): then it returns ""
  // at once, so the caller's loop runs once more before the program counts as waiting.
  // Throws ProgramEnd once the window was closed.
  std::string INKEY();

  // KEY n, CHR$(shift) + CHR$(scan) for traps 15..25.
  void define_key(int trap, std::uint8_t shift_byte, std::uint8_t scan_code);
  // ON KEY(n) GOSUB: binding changes neither the state nor a pending press.
  void bind(int trap, std::function<void()> handler);
  // KEY(n) ON / OFF / STOP. Switching ON serves pending presses of ON traps; OFF forgets a
  // pending press.
  void set_state(int trap, TrapState state);
  TrapState state(int trap) const;

  // The shift byte the program sees (a swallowed Ctrl or Alt press never reaches it).
  std::uint8_t shift_state() const;
  // The shift byte the program saw when the key INKEY returned last was pressed: Ctrl+Z and
  // Ctrl+Shift+Z give the same character.
  std::uint8_t last_key_shift() const { return last_key_shift_; }

  // KeySink: the back end's events.
  void on_key(const KeyEvent& event) override;
  void on_close() override;
  void on_focus_lost() override;

 private:
  struct Trap {
    TrapState state = TrapState::Off;
    bool pending = false;
    bool running = false;
    bool defined = false;
    std::uint8_t shift_byte = 0, scan_code = 0;
    std::uint64_t switched_on_order = 0;
    std::function<void()> handler;
  };
  struct BufferedKey {
    std::uint8_t character, code, shift;
  };

  Trap& trap_at(int trap);
  const Trap& trap_at(int trap) const;
  void pump();
  void serve_pending();
  void switch_on(Trap& t);
  int catching_trap(std::uint8_t scan, std::uint8_t match_shift,
                    std::uint8_t ignorable_locks) const;
  void on_press(const KeyEvent& event);
  void on_release(const KeyEvent& event);
  void buffer_key(const KeyEvent& event);

  Backend& backend_;
  const DisplayMemory& screen_;
  std::array<Trap, kTraps + 1> traps_{};  // index 0 unused
  std::deque<BufferedKey> buffer_;
  std::uint8_t physical_shift_ = 0;  // flags of the latest event
  std::uint8_t last_key_shift_ = 0;
  std::uint8_t hidden_ = 0;  // Ctrl and Alt bits of swallowed presses still held
  int lone_trap_ = 0;        // lone modifier trap whose press is held undecided
  std::uint8_t lone_scan_ = 0, lone_bit_ = 0;
  bool close_requested_ = false;
  // Something happened since INKEY last found nothing, so it does not wait yet. True at the
  // start: a program's first poll comes before its first trap window, and a key it slept for
  // would find the traps still off and be typed into the buffer instead.
  bool activity_ = true;
  std::uint64_t on_counter_ = 0;
};

}  // namespace zgr::rt
