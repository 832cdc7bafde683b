// key_texts.h -- the texts INKEY gives for the keys the editor compares whole (Esc, Enter,
// Backspace, Space), and the one test of a letter key. Used by every editor loop and its tests.
#pragma once

#include <string_view>

namespace zgr::rt::key {

inline constexpr std::string_view kEsc = "\x1b";
inline constexpr std::string_view kEnter = "\r";
inline constexpr std::string_view kBackspace = "\b";
inline constexpr std::string_view kSpace = " ";

// True when `key` is the letter `lower` (a..z) or its capital, as typed in the Latin layout.
constexpr bool is_letter(std::string_view key, char lower) {
  return key.size() == 1 && (key[0] == lower || key[0] == lower - 'a' + 'A');
}

}  // namespace zgr::rt::key
