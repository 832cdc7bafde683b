/*
 * Turns a USB HID usage into the make code a PC keyboard would send, and modifier flags into the
 * BIOS shift byte. The scan codes come from a table built at compile time and read with a bounds
 * check; the other functions are stateless tests on their arguments. The key translator holds the
 * state between events, Insert included, and passes it in.
 */
#include "runtime/desktop_keys/xt_keys.h"

#include <array>

#include "runtime/key_event.h"

namespace zgr::rt::desktop_keys {

namespace {

// USB HID usage -> XT make code. Linux input key codes 1..88 equal these make codes.
constexpr std::array<std::uint8_t, 232> make_xt_table() {
  // Value-initialised to zero, so a usage not assigned below reads as 0, which the translator
  // takes as a key with text but no scan code.
  std::array<std::uint8_t, 232> t{};
  constexpr std::uint8_t letters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                        0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                        0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  for (int i = 0; i < 26; ++i) t[4 + i] = letters[i];  // A..Z
  // HID puts 0 after 9, as the XT codes do, so one run covers the row: usage 39 (the 0 key) gets
  // 0x02 + 9 = 0x0B.
  for (int i = 0; i < 10; ++i) t[30 + i] = 0x02 + i;   // 1..9, 0
  constexpr std::uint8_t row[] = {0x1C, 0x01, 0x0E, 0x0F, 0x39, 0x0C, 0x0D, 0x1A, 0x1B,
                                  0x2B, 0x2B, 0x27, 0x28, 0x29, 0x33, 0x34, 0x35, 0x3A};
  for (int i = 0; i < 18; ++i) t[40 + i] = row[i];    // Enter .. Caps Lock
  for (int i = 0; i < 10; ++i) t[58 + i] = 0x3B + i;  // F1..F10
  t[68] = 0x57;                                       // F11
  t[69] = 0x58;                                       // F12
  t[71] = 0x46;                                       // Scroll Lock
  constexpr std::uint8_t nav[] = {0x52, 0x47, 0x49, 0x53, 0x4F, 0x51, 0x4D, 0x4B, 0x50, 0x48};
  for (int i = 0; i < 10; ++i) t[73 + i] = nav[i];  // Insert .. Up
  constexpr std::uint8_t keypad[] = {0x45, 0x35, 0x37, 0x4A, 0x4E, 0x1C, 0x4F, 0x50, 0x51,
                                     0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49, 0x52, 0x53};
  for (int i = 0; i < 17; ++i) t[83 + i] = keypad[i];  // Num Lock, / * - + Enter, 1..9, 0, .
  t[100] = 0x56;                                       // the extra key of ISO keyboards
  t[224] = 0x1D;                                       // left Ctrl
  t[225] = 0x2A;                                       // left Shift
  t[226] = 0x38;                                       // left Alt
  t[228] = 0x1D;                                       // right Ctrl
  t[229] = 0x36;                                       // right Shift
  t[230] = 0x38;                                       // right Alt (AltGr)
  return t;
}

constexpr auto kXtTable = make_xt_table();

}  // namespace

std::uint8_t xt_scan_code(int hid_usage) {
  // The translator accepts usages up to 255, so 232 to 255 do arrive here and must not index the
  // table.
  if (hid_usage < 0 || hid_usage >= static_cast<int>(kXtTable.size())) return 0;
  return kXtTable[hid_usage];
}

std::uint8_t bios_shift_byte(const Modifiers& m, bool insert) {
  std::uint8_t b = 0;
  if (m.right_shift) b |= shift::kRightShift;
  if (m.left_shift) b |= shift::kLeftShift;
  if (m.ctrl) b |= shift::kCtrl;
  if (m.alt) b |= shift::kAlt;
  if (m.scroll_lock) b |= shift::kScrollLock;
  if (m.num_lock) b |= shift::kNumLock;
  if (m.caps_lock) b |= shift::kCapsLock;
  if (insert) b |= shift::kInsert;
  return b;
}

bool acts_as_insert(int hid_usage, const Modifiers& m) {
  if (hid_usage == kHidInsert) return true;
  const bool shifted = m.left_shift || m.right_shift;
  // Equal means both off or both on: Shift reverses Num Lock, so with just one of them the key
  // types 0.
  return hid_usage == kHidKeypad0 && m.num_lock == shifted;
}

bool is_gray_key(int hid_usage) {
  // Usage 82 is Up; the keypad starts at 83. Insert (73) and keypad 0 (98) both give 0x52, so this
  // must test the usage.
  return hid_usage >= kHidInsert && hid_usage <= 82;
}

}  // namespace zgr::rt::desktop_keys
