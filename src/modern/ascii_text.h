// SPDX-License-Identifier: MIT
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

// The text is `word` (in lower case) but for the letter case of its ASCII
// letters: lowered(text) == word, without making a string.
constexpr bool equals_lowered(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char ch = text[i];
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    if (ch != word[i]) return false;
  }
  return true;
}

// UTF-8 text for the trace, whose lines are windows-1252: characters it
// has not are "?", control characters are left out; at most about 200
// bytes of it.
std::string trace_text(std::string_view utf8);

}  // namespace vornik::modern
