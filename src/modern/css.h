// SPDX-License-Identifier: MIT
// The small part of CSS the modern reading understands: the declarations
// of a style attribute, and the lengths they give.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vornik::modern {

// One "name: value" of a style attribute or a style rule; the name in
// lower case, the value with blanks and "!important" taken off its ends.
struct Declaration {
  std::string name;
  std::string value;
  // It was marked "!important".
  bool important = false;
};

// Where in `text`, from `from` on, the first byte for which `stop(byte)`
// holds stands outside quotation marks and parentheses, as CSS nests
// them (a ")" without its "(" is such a byte too); the size of `text`
// when there is none.
template <typename Stop>
std::size_t find_outside_nesting(std::string_view text, std::size_t from, Stop stop) {
  char quote = 0;
  int depth = 0;
  for (std::size_t i = from; i < text.size(); ++i) {
    const char ch = text[i];
    if (quote != 0) {
      if (ch == quote) quote = 0;
    } else if (ch == '"' || ch == '\'') {
      quote = ch;
    } else if (ch == '(') {
      ++depth;
    } else if (ch == ')' && depth > 0) {
      --depth;
    } else if (depth == 0 && stop(ch)) {
      return i;
    }
  }
  return text.size();
}

// The declarations of a style attribute in their order. Comments are left
// out, and so is a declaration without a name or a colon, or one that
// ends past the first LONGEST_STYLE bytes; a later one of the same name
// wins when looked up with style_value.
std::vector<Declaration> parse_style(std::string_view style);

// The value of the last declaration named `name` (lower case), if any.
std::optional<std::string_view> style_value(const std::vector<Declaration>& declarations,
                                            std::string_view name);

// A length as CSS or an HTML attribute gives it.
struct Length {
  enum class Unit { Twips, Percent, Em };
  double value = 0;
  Unit unit = Unit::Twips;
};

// "12px", "10pt", "1.5em", "50%", "2cm", "10mm", "1in", "3pc", "0", or a
// bare number (pixels, as HTML attributes give them). Pixels are 1/96 in
// (15 twips). Nothing for a negative, unknown or malformed length.
std::optional<Length> parse_length(std::string_view text);

}  // namespace vornik::modern
