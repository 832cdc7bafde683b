// xt_keys.h -- the PC keyboard as the BIOS saw it, built from the physical keys a desktop
// reports: XT scan codes by USB HID usage (SDL's scancode numbering), the BIOS shift byte, and
// which keys belong to the separate cursor block. Used by the key translator.
#pragma once

#include <cstdint>

namespace zgr::rt::desktop_keys {

// XT set-1 make code of the key with this USB HID usage; 0 for keys the PC keyboard lacked
// (Windows keys, Menu, Pause, Print Screen, media keys). Grey keys share the codes of their
// keypad twins, as they did after the BIOS dropped the E0 prefix.
std::uint8_t xt_scan_code(int hid_usage);

// USB HID usages the translator treats specially.
inline constexpr int kHidInsert = 73, kHidKeypad0 = 98, kHidF11 = 68;

struct Modifiers {
  bool left_shift = false, right_shift = false, ctrl = false, alt = false;
  bool num_lock = false, caps_lock = false, scroll_lock = false;
};

std::uint8_t bios_shift_byte(const Modifiers& m, bool insert);

// Does this press act as Insert (and so toggle the Insert state)? Grey Insert always; keypad 0
// when Num Lock and Shift together make it a cursor key.
bool acts_as_insert(int hid_usage, const Modifiers& m);

// The separate cursor block (Insert .. Up), which shares scan codes with the keypad but
// ignores Num Lock.
bool is_gray_key(int hid_usage);

}  // namespace zgr::rt::desktop_keys
