// locale_text.h -- the program's own messages (UTF-8 in the source) in the character set of the
// user's locale, and whether that set is UTF-8. Used by typer's main and its --stats.
#pragma once

#include <cstdio>
#include <string>

namespace typer {

// The text in the locale's character set; what the set lacks comes out transliterated or "?".
std::string in_locale_charset(const std::string& utf8);
// Writes the text to the stream in the locale's character set.
void print(std::FILE* to, const std::string& utf8);
bool locale_is_utf8();

}  // namespace typer
