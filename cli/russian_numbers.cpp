/*
 * Formats a count by grouping its decimal digits and choosing the noun's form from its last two
 * digits.
 */
#include "russian_numbers.h"

namespace cli {

std::string grouped(std::uint64_t n) {
  const std::string digits = std::to_string(n);
  if (digits.size() < 5) return digits;
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A separator goes in wherever a multiple of three digits remains: in 70002, before index 2.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += "\u202F";
    out += digits[i];
  }
  return out;
}

const char* form_for(std::uint64_t n, const Forms& forms) {
  // The teens are tested first: 111 ends in 1 but takes the "many" form.
  const std::uint64_t tens = n % 100, ones = n % 10;
  if (tens >= 11 && tens <= 14) return forms.many;
  if (ones == 1) return forms.one;
  if (ones >= 2 && ones <= 4) return forms.few;
  return forms.many;
}

std::string counted(std::uint64_t n, const Forms& forms) {
  return grouped(n) + "\u00A0" + form_for(n, forms);
}

}  // namespace cli
