// keyboard_layout.h -- the PC keyboard's four rows of character keys with their XT scan codes,
// as the US Latin and the standard Russian (JCUKEN) layout type them. Used by the editor's
// keymap and the game's terminal, which reads Alt+key from the character a key typed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

namespace keyboard_layout {

// One row of keys with consecutive scan codes: what they type without and with Shift.
struct Row {
  std::uint8_t first_scan;
  std::u32string_view normal, shifted;
};

// The digit row and the three letter rows, top to bottom; the two layouts' rows begin at the
// same scan codes.
inline constexpr Row kLatinRows[] = {
    {0x02, U"1234567890-=", U"!@#$%^&*()_+"},
    {0x10, U"qwertyuiop[]", U"QWERTYUIOP{}"},
    {0x1E, U"asdfghjkl;'`", U"ASDFGHJKL:\"~"},
    {0x2B, U"\\zxcvbnm,./", U"|ZXCVBNM<>?"},
};

inline constexpr Row kRussianRows[] = {
    {0x02, U"1234567890-=", U"!\"№;%:?*()_+"},
    {0x10, U"йцукенгшщзхъ", U"ЙЦУКЕНГШЩЗХЪ"},
    {0x1E, U"фывапролджэё", U"ФЫВАПРОЛДЖЭЁ"},
    {0x2B, U"\\ячсмитьбю.", U"/ЯЧСМИТЬБЮ,"},
};

constexpr bool rows_line_up() {
  if (std::size(kLatinRows) != std::size(kRussianRows)) return false;
  for (std::size_t i = 0; i < std::size(kLatinRows); ++i) {
    const Row &latin = kLatinRows[i], &russian = kRussianRows[i];
    if (latin.first_scan != russian.first_scan || latin.normal.size() != russian.normal.size() ||
        latin.shifted.size() != latin.normal.size() ||
        russian.shifted.size() != latin.normal.size())
      return false;
  }
  return true;
}
static_assert(rows_line_up(), "a key of one layout is a key of the other");

}  // namespace keyboard_layout
