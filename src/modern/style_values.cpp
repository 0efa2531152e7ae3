// SPDX-License-Identifier: MIT
#include "modern/style_values.h"

#include <algorithm>

#include "modern/ascii_text.h"

namespace vornik::modern {

char alignment_of(std::string_view word, AlignWords words) {
  auto is = [word](std::string_view keyword) { return equals_lowered(word, keyword); };
  const bool cell = words == AlignWords::Cell;
  if (is("left") || (cell && is("start"))) return 'l';
  if (is("center") || is("middle") || (cell && is("-webkit-center"))) return 'c';
  if (is("right") || is("end")) return 'r';
  if (is("justify")) return 'j';
  return 0;
}

std::optional<LeadingNumber> leading_number(std::string_view text, long most, bool signs) {
  std::size_t at = 0;
  while (at < text.size() && is_blank(text[at])) ++at;
  LeadingNumber number;
  bool negative = false;
  if (signs && at < text.size() && (text[at] == '+' || text[at] == '-')) {
    number.sign = true;
    negative = text[at] == '-';
    ++at;
  }
  const std::size_t first_digit = at;
  long n = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    n = std::min(n * 10 + (text[at] - '0'), most);
  }
  if (at == first_digit) return std::nullopt;
  number.value = negative ? -n : n;
  return number;
}

}  // namespace vornik::modern
