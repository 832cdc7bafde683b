// keymap.h -- what a DOS keyboard driver gives for each key of the XT set-1 keyboard: the CP866
// character and the extended code, in the US Latin and the standard Russian (JCUKEN) layout, and
// the key that types a given character. Used by the back ends, the keyboard service and harnesses.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "key_event.h"

namespace zgr::rt {

enum class Layout { Latin, Russian };

// What one press puts in the BIOS key buffer: a character, or character 0 followed by an
// extended code (function and cursor keys, Alt combinations, a few Ctrl ones).
struct BiosKey {
  std::uint8_t character = 0;
  std::uint8_t code = 0;  // the scan code for a character key; meaningful alone when character is 0
};

// The buffer entry for a press of `scan` with the BIOS shift flags `shift`, or nullopt when the
// press gives nothing (a modifier or lock key alone, Ctrl with a key that has no control code,
// Alt with a keypad digit). Letters take Shift xor Caps Lock, other keys Shift alone; keypad keys
// give digits when Num Lock xor Shift; Alt wins over Ctrl, Ctrl over Shift. `gray` marks the
// separate cursor block, which shares its scan codes with the keypad but ignores Num Lock.
std::optional<BiosKey> translate_key(Layout layout, std::uint8_t scan, std::uint8_t shift,
                                     bool gray = false);

// The character alone: 0 for an extended key or a press that gives nothing.
std::uint8_t key_character(Layout layout, std::uint8_t scan, std::uint8_t shift, bool gray = false);

// The code that follows a 0 character for this key and flags (layout plays no part), or nullopt
// when the BIOS puts nothing in the buffer. Cursor keys are taken as the gray block.
std::optional<std::uint8_t> extended_code(std::uint8_t scan, std::uint8_t shift);

// True for Shift, Ctrl, Alt and the three lock keys, which change flags and type nothing.
bool is_modifier_key(std::uint8_t scan);

// The shift flag a Ctrl, Alt or Shift key sets while it is down; 0 for every other key.
std::uint8_t modifier_flag(std::uint8_t scan);

// A press or release as a back end delivers it: character and plain_character filled in.
KeyEvent make_key_event(Layout layout, std::uint8_t scan, std::uint8_t shift, bool pressed,
                        bool gray = false);

// The key that types a Unicode character in a layout, with shift 0 or left Shift (Caps Lock
// off), or Ctrl for the control codes 1..31 that have no key of their own. Enter, Tab, Esc and
// Backspace type 13, 9, 27 and 8.
struct KeyStroke {
  std::uint8_t scan = 0;
  std::uint8_t shift = 0;
};
std::optional<KeyStroke> key_for_character(Layout layout, char32_t ch);

// Scan code of a key by a short name for scripts: "Esc", "Enter", "Tab", "Backspace", "Space",
// "F1".."F12", "Up", "Down", "Left", "Right", "Home", "End", "PgUp", "PgDn", "Ins", "Del",
// "Keypad5", "Ctrl", "Alt", "LShift", "RShift", "CapsLock", "NumLock", "ScrollLock"
// (case does not matter).
std::optional<std::uint8_t> scan_for_key_name(std::string_view name);

}  // namespace zgr::rt
