// key_texts.h -- the texts INKEY gives for the keys the editor compares whole (Esc, Enter,
// Backspace, Space, Ctrl+Z, Ctrl+Y), the test of a letter key and the answers to a (Y/N)?
// question. Used by every editor loop and its tests.
#pragma once

#include <string_view>

namespace zgr::rt::key {

inline constexpr std::string_view kEsc = "\x1b";
inline constexpr std::string_view kEnter = "\r";
inline constexpr std::string_view kBackspace = "\b";
inline constexpr std::string_view kSpace = " ";
// Control codes, the same in every layout: Ctrl+Z (also with Shift) and Ctrl+Y.
inline constexpr std::string_view kCtrlZ = "\x1a";
inline constexpr std::string_view kCtrlY = "\x19";

// True when `key` is the letter `lower` (a..z) or its capital, as typed in the Latin layout.
constexpr bool is_letter(std::string_view key, char lower) {
  return key.size() == 1 && (key[0] == lower || key[0] == lower - 'a' + 'A');
}

// The Y and N keys in either layout: the Russian one types «Н» on Y and «Т» on N (CP866), so a
// user need not switch layouts to answer.
constexpr bool is_yes(std::string_view key) {
  return is_letter(key, 'y') || key == "\x8D" || key == "\xAD";  // Н н
}
constexpr bool is_no(std::string_view key) {
  return is_letter(key, 'n') || key == "\x92" || key == "\xE2";  // Т т
}

}  // namespace zgr::rt::key
