#include "keyboard.h"

#include <stdexcept>

#include "keymap.h"

namespace zgr::rt {
namespace {

constexpr std::uint8_t kShiftBits = shift::kLeftShift | shift::kRightShift;
constexpr std::uint8_t kCtrlAlt = shift::kCtrl | shift::kAlt;
constexpr std::uint8_t kLockBits = shift::kNumLock | shift::kCapsLock;

// The shift byte that trap definitions are compared with.
std::uint8_t normalise(std::uint8_t shift_flags) {
  std::uint8_t s = shift_flags & ~(shift::kScrollLock | shift::kInsert);
  if (s & kShiftBits) s |= kShiftBits;
  return s;
}

// A lock light the user left on must not disable a key: Num Lock and Caps Lock count only for a
// definition that holds them. `ignorable` is the set of lock bits that may be left out.
std::uint8_t without_unasked_locks(std::uint8_t shift_byte, std::uint8_t defined,
                                   std::uint8_t ignorable) {
  return shift_byte & ~(ignorable & ~defined);
}

// The keypad's own keys (not the separate grey block) type digits when Num Lock is on: such a
// press is the digit the user asked for, so the light counts for it as it did on the old machine.
bool types_keypad_digit(const KeyEvent& event, std::uint8_t program_shift) {
  const bool keypad = event.scan >= scan::kHome && event.scan <= scan::kDel && event.scan != 0x4A &&
                      event.scan != 0x4E;
  return keypad && !(program_shift & kCtrlAlt) && event.plain_character != 0;
}

// Scan codes of the fixed traps 1..14.
std::uint8_t fixed_scan(int trap) {
  static constexpr std::uint8_t kArrows[] = {scan::kUp, scan::kLeft, scan::kRight, scan::kDown};
  return trap <= 10 ? static_cast<std::uint8_t>(scan::kF1 + trap - 1) : kArrows[trap - 11];
}

}  // namespace

Keyboard::Keyboard(Backend& backend, const DisplayMemory& screen)
    : backend_(backend), screen_(screen) {}

Keyboard::Trap& Keyboard::trap_at(int trap) {
  if (trap < 1 || trap > kTraps) throw std::out_of_range("key trap " + std::to_string(trap));
  return traps_[trap];
}

const Keyboard::Trap& Keyboard::trap_at(int trap) const {
  return const_cast<Keyboard*>(this)->trap_at(trap);
}

void Keyboard::define_key(int trap, std::uint8_t shift_byte, std::uint8_t scan_code) {
  if (trap < 15) throw std::out_of_range("key trap " + std::to_string(trap) + " is fixed");
  Trap& t = trap_at(trap);
  t.defined = true;
  t.shift_byte = shift_byte;
  t.scan_code = scan_code;
}

void Keyboard::bind(int trap, std::function<void()> handler) {
  trap_at(trap).handler = std::move(handler);
}

TrapState Keyboard::state(int trap) const {
  return trap_at(trap).state;
}

// A trap switched ON from another state goes to the back of the dispatch order.
void Keyboard::switch_on(Trap& t) {
  if (t.state != TrapState::On) t.switched_on_order = ++on_counter_;
  t.state = TrapState::On;
}

void Keyboard::set_state(int trap, TrapState state) {
  Trap& t = trap_at(trap);
  switch (state) {
    case TrapState::On:
      switch_on(t);
      serve_pending();
      break;
    case TrapState::Stop:
      t.state = TrapState::Stop;
      break;
    case TrapState::Off:
      t.state = TrapState::Off;
      t.pending = false;
      break;
  }
}

std::uint8_t Keyboard::shift_state() const {
  return physical_shift_ & ~hidden_;
}

std::string Keyboard::INKEY() {
  pump();
  serve_pending();
  if (!buffer_.empty()) {
    const BufferedKey key = buffer_.front();
    buffer_.pop_front();
    activity_ = true;
    last_key_shift_ = key.shift;
    if (key.character != 0) return std::string(1, static_cast<char>(key.character));
    return std::string{'\0', static_cast<char>(key.code)};
  }
  if (activity_) {
    activity_ = false;
    return "";
  }
  backend_.idle(screen_);
  // What came in while the back end waited reaches the traps now, before the caller's next
  // trap window, so switching traps never has to ask the back end itself.
  pump();
  return "";
}

void Keyboard::pump() {
  backend_.poll_events(*this);
  if (close_requested_) throw ProgramEnd{0};
}

void Keyboard::serve_pending() {
  // Rescans after every handler: a handler may switch traps, poll keys or rebind.
  for (;;) {
    Trap* next = nullptr;
    for (int i = 1; i <= kTraps; ++i) {
      Trap& t = traps_[i];
      if (t.state != TrapState::On || !t.pending || t.running) continue;
      if (!next || t.switched_on_order < next->switched_on_order) next = &t;
    }
    if (!next) return;
    next->pending = false;
    activity_ = true;
    // A copy, so that a handler that rebinds its own trap keeps running safely.
    const std::function<void()> handler = next->handler;
    if (!handler) continue;
    {
      struct Running {
        Trap& t;
        explicit Running(Trap& trap) : t(trap) { t.running = true; }
        ~Running() { t.running = false; }
      } running(*next);
      handler();
    }
    // Its return switches the key ON again, unless the handler left it STOP.
    if (next->state != TrapState::Stop) switch_on(*next);
  }
}

int Keyboard::catching_trap(std::uint8_t scan, std::uint8_t match_shift,
                            std::uint8_t ignorable_locks) const {
  for (int i = 1; i <= kTraps; ++i) {
    const Trap& t = traps_[i];
    if (t.state == TrapState::Off && !t.running) continue;
    const bool match =
        i <= 14
            ? scan == fixed_scan(i)
            : t.defined && t.scan_code == scan &&
                  t.shift_byte == without_unasked_locks(match_shift, t.shift_byte, ignorable_locks);
    if (match) return i;
  }
  return 0;
}

void Keyboard::on_key(const KeyEvent& event) {
  activity_ = true;
  const std::uint8_t before = shift_state();
  if (event.scan != 0) physical_shift_ = event.shift;
  if (event.pressed) {
    // The keyboard's repeat of a Ctrl or Alt that already counts changes nothing.
    if (before & modifier_flag(event.scan) & kCtrlAlt) return;
    on_press(event);
  } else {
    on_release(event);
  }
  // A modifier that is no longer down (released, or forgotten when the window lost the focus)
  // hides nothing any more.
  hidden_ &= physical_shift_;
  if (lone_trap_ != 0 && !(physical_shift_ & lone_bit_)) lone_trap_ = 0;
}

void Keyboard::on_close() {
  activity_ = true;
  close_requested_ = true;
}

void Keyboard::on_focus_lost() {
  activity_ = true;
  lone_trap_ = 0;
}

void Keyboard::on_press(const KeyEvent& event) {
  if (event.scan == 0) {
    buffer_key(event);
    return;
  }
  if (lone_trap_ != 0) {
    // Another key while the modifier is held: no lone press, the modifier counts from now on.
    // (The modifier's own repeat lands here too and is simply held undecided again below.)
    hidden_ &= ~lone_bit_;
    lone_trap_ = 0;
  }
  const std::uint8_t own = modifier_flag(event.scan);
  const std::uint8_t program = shift_state();
  const std::uint8_t ignorable = types_keypad_digit(event, program) ? shift::kCapsLock : kLockBits;
  const int trap = catching_trap(event.scan, normalise(program & ~own), ignorable);
  if (trap == 0) {
    buffer_key(event);
    return;
  }
  Trap& t = traps_[trap];
  if (own & kCtrlAlt) {
    hidden_ |= own;
    if (trap >= 15 && t.shift_byte == 0) {
      lone_trap_ = trap;
      lone_scan_ = event.scan;
      lone_bit_ = own;
      return;
    }
  }
  if (t.state != TrapState::Off) t.pending = true;
}

void Keyboard::on_release(const KeyEvent& event) {
  hidden_ &= ~(modifier_flag(event.scan) & kCtrlAlt);
  if (lone_trap_ == 0 || event.scan != lone_scan_) return;
  Trap& t = traps_[lone_trap_];
  lone_trap_ = 0;
  if (t.state != TrapState::Off) t.pending = true;
}

void Keyboard::buffer_key(const KeyEvent& event) {
  std::uint8_t character = event.character;
  const std::uint8_t program = shift_state();
  if (event.scan != 0) {
    if (is_modifier_key(event.scan)) return;
    if (program != physical_shift_) {
      // A swallowed modifier is down: type as if it were up.
      character = (program & kCtrlAlt) ? key_character(Layout::Latin, event.scan, program)
                                       : event.plain_character;
    }
  }
  BufferedKey key{character, 0, program};
  if (character == 0) {
    if (event.scan == 0) return;
    const std::optional<std::uint8_t> code = extended_code(event.scan, program);
    if (!code) return;  // Ctrl with a key that has no control code types nothing
    key.code = *code;
  }
  if (buffer_.size() < kBufferKeys) buffer_.push_back(key);
}

}  // namespace zgr::rt
