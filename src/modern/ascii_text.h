// The blanks and letter case of HTML and CSS text, as the modern reading's
// units compare attribute values, style declarations and colour names.
#pragma once

#include <string>
#include <string_view>

namespace vornik::modern {

// The blanks of HTML and CSS: space, tab, line feed, carriage return and
// form feed.
constexpr bool is_blank(char ch) {
  return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\f';
}

// The text without the blanks at either end.
std::string_view trimmed(std::string_view text);

// The text with its ASCII capitals in lower case; other bytes unchanged.
std::string lowered(std::string_view text);

}  // namespace vornik::modern
