// locale_text.h -- the programs' own messages (UTF-8 in the source) in the character set of the
// user's locale (UTF-8, KOI8-R, CP866, ...). zgr, zgr-convert and typer print through it; it
// reads the locale from the environment and leaves the program's own locale as it is.
#pragma once

#include <cstdio>
#include <string>

namespace cli {

// True when the locale's character set is UTF-8. A locale without one of its own (C, POSIX,
// or one that is not installed) counts as UTF-8, as the game's terminal does.
bool locale_is_utf8();

// The text in the locale's character set; what the set lacks comes out transliterated (« as
// <<, × as x) or as "?".
std::string in_locale_charset(const std::string& utf8);

// A word the program was given (an argument, a file name), which is in the locale's character
// set, as UTF-8 for a message: printed, it comes out as it was given.
std::string from_locale_charset(const std::string& text);

// Writes the text to the stream in the locale's character set.
void print_in_locale(std::FILE* to, const std::string& utf8);

}  // namespace cli
