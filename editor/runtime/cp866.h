// cp866.h -- the CP866 code page (DOS Cyrillic) that every text of the editor is kept in at run
// time, and its conversion to and from UTF-8. Used by the editor's texts, back ends and harnesses.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zgr::rt {

// The Unicode character of a CP866 byte. Bytes below 0x80 are ASCII, control codes included.
char32_t cp866_to_unicode(std::uint8_t byte);

// The CP866 byte of a Unicode character, or nullopt when the code page has none.
std::optional<std::uint8_t> unicode_to_cp866(char32_t ch);

// Converts UTF-8 text to CP866; a character the code page lacks, or a malformed byte sequence,
// becomes '?'.
std::string utf8_to_cp866(std::string_view utf8);

// Converts CP866 text to UTF-8.
std::string cp866_to_utf8(std::string_view cp866);

// The editor's texts are written in the source as UTF-8 literals: cp866("Запись").
inline std::string cp866(std::string_view utf8) {
  return utf8_to_cp866(utf8);
}

// Decodes one UTF-8 character starting at text[pos] and advances pos past it. Returns nullopt
// (and skips one byte) for a malformed sequence.
std::optional<char32_t> next_utf8(std::string_view text, std::size_t& pos);

// Appends the UTF-8 form of a character.
void append_utf8(std::string& out, char32_t ch);

}  // namespace zgr::rt
