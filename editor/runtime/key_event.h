// key_event.h -- one key press or release as the old PC keyboard reported it. Back ends
// translate their raw events into these once; nothing else in the program sees raw events.
#pragma once

#include <cstdint>

namespace zgr::rt {

// BIOS shift-flag byte bits.
namespace shift {
inline constexpr std::uint8_t kRightShift = 0x01;
inline constexpr std::uint8_t kLeftShift = 0x02;
inline constexpr std::uint8_t kCtrl = 0x04;
inline constexpr std::uint8_t kAlt = 0x08;
inline constexpr std::uint8_t kScrollLock = 0x10;
inline constexpr std::uint8_t kNumLock = 0x20;
inline constexpr std::uint8_t kCapsLock = 0x40;
inline constexpr std::uint8_t kInsert = 0x80;
}  // namespace shift

// XT set-1 scan codes the program names.
namespace scan {
inline constexpr std::uint8_t kEsc = 0x01, kBackspace = 0x0E, kTab = 0x0F, kQ = 0x10, kEnter = 0x1C,
                              kCtrl = 0x1D, kLeftShift = 0x2A, kRightShift = 0x36, kAlt = 0x38,
                              kSpace = 0x39, kCapsLock = 0x3A, kF1 = 0x3B, kF10 = 0x44,
                              kNumLock = 0x45, kScrollLock = 0x46, kHome = 0x47, kUp = 0x48,
                              kPgUp = 0x49, kLeft = 0x4B, kKeypad5 = 0x4C, kRight = 0x4D,
                              kEnd = 0x4F, kDown = 0x50, kPgDn = 0x51, kIns = 0x52, kDel = 0x53;
}  // namespace scan

struct KeyEvent {
  std::uint8_t scan = 0;   // XT make code (0 for text that came without a key)
  bool pressed = true;     // false for a release
  std::uint8_t shift = 0;  // BIOS shift flags as the physical keyboard has them with this event
  // CP866 character a DOS keyboard driver gives for this press with these flags: 0 for an
  // extended key (cursor, function keys, Alt combinations); control codes for Ctrl+letter.
  std::uint8_t character = 0;
  // The same press as if Ctrl and Alt were up: used when the runtime swallowed the modifier.
  std::uint8_t plain_character = 0;
};

}  // namespace zgr::rt
