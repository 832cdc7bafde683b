#include "input_fields.h"

#include <algorithm>

namespace zgr::rt {
namespace {

constexpr std::uint8_t kCtrlZ = 26, kCr = 13, kLf = 10;

}  // namespace

FieldReader::FieldReader(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {
  end_ = static_cast<std::size_t>(std::find(bytes_.begin(), bytes_.end(), kCtrlZ) - bytes_.begin());
}

bool FieldReader::take_terminator() {
  if (at_end()) return false;
  const std::uint8_t c = peek();
  if (c == ',') {
    ++pos_;
  } else if (c == kCr) {
    ++pos_;
    while (!at_end() && peek() == kLf) ++pos_;
  } else if (c == kLf) {
    ++pos_;
    if (!at_end() && (peek() == kCr || peek() == kLf)) ++pos_;
    while (!at_end() && peek() == kLf) ++pos_;
  } else {
    return false;
  }
  return true;
}

std::optional<std::string> FieldReader::next() {
  while (!at_end() && peek() == ' ') ++pos_;
  if (at_end()) return std::nullopt;

  std::string field;
  last_quoted_ = peek() == '"';
  if (last_quoted_) {
    ++pos_;
    while (!at_end() && peek() != '"' && field.size() < kLongestField)
      field.push_back(static_cast<char>(bytes_[pos_++]));
    if (at_end()) return std::nullopt;  // no closing quote before the data ends
    if (peek() != '"') return field;    // 255 characters: the rest is the next field
    ++pos_;
    while (!at_end() && (peek() == ' ' || peek() == '\t')) ++pos_;
    if (take_terminator()) return field;
    // Another character starts the next field; the end of the data loses this one.
    return at_end() ? std::nullopt : std::optional<std::string>(field);
  }

  while (!at_end() && peek() != ',' && peek() != kCr && peek() != kLf &&
         field.size() < kLongestField)
    field.push_back(static_cast<char>(bytes_[pos_++]));
  if (at_end()) return std::nullopt;
  take_terminator();  // nothing to take when the field was cut at 255 characters
  return field;
}

}  // namespace zgr::rt
