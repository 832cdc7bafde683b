// russian_numbers.h -- numbers in Russian messages: digits in groups of three, and the noun in
// the form the number asks for («1 байт», «70 002 байта», «65 535 байт»). Used wherever a
// message counts something (zgr-convert, its PNG reader).
#pragma once

#include <cstdint>
#include <string>

namespace cli {

// A noun's three forms after a number: 1 (и 21, 101 …), 2–4 (и 22–24 …), 5–20 and 0.
struct Forms {
  const char* one;
  const char* few;
  const char* many;
};

inline constexpr Forms kBytes{"байт", "байта", "байт"};

// The digits of n; from five digits on, groups of three are parted by narrow no-break spaces
// (U+202F), as Russian typography has it («4096», «16 392», «4 194 304»).
std::string grouped(std::uint64_t n);

// The form of the noun that follows n.
const char* form_for(std::uint64_t n, const Forms& forms);

// n and its noun, joined by a no-break space: «70 002 байта».
std::string counted(std::uint64_t n, const Forms& forms);

}  // namespace cli
