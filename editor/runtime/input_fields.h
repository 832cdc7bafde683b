// input_fields.h -- splits a text data file into fields the way the old INPUT# statement did.
// Used by FileServices::INPUT (the font file); kept apart so its rules can be tested on bytes.
//
// Rules: spaces (not tabs) before a field are skipped; a field that starts with a double quote
// runs to the next quote (commas and line ends inside belong to it), after which spaces and
// tabs are skipped; any other field runs to the next comma, CR or LF. A field holds at most
// 255 characters; the rest of a longer one is the next field. A comma ends a field; CR plus
// any LFs after it ends a line; a bare LF ends a line together with one CR or LF right after
// it and any LFs after that. Ctrl-Z or the end of the bytes ends the data, and a field that
// runs into the end of the data is not a field at all: its read fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zgr::rt {

class FieldReader {
 public:
  static constexpr std::size_t kLongestField = 255;

  explicit FieldReader(std::vector<std::uint8_t> bytes);

  // The next field, or nullopt when the read ran past the end of the data.
  std::optional<std::string> next();

  // Where reading stands, and whether the field next() last returned was quoted: for tools
  // that check how a file they wrote reads back.
  std::size_t offset() const { return pos_; }
  bool last_was_quoted() const { return last_quoted_; }

 private:
  bool at_end() const { return pos_ >= end_; }
  std::uint8_t peek() const { return bytes_[pos_]; }
  // Consumes a comma or a line end if one is next; returns whether it did.
  bool take_terminator();

  std::vector<std::uint8_t> bytes_;
  std::size_t end_;  // the data stops at the first Ctrl-Z
  std::size_t pos_ = 0;
  bool last_quoted_ = false;
};

}  // namespace zgr::rt
