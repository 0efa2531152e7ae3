// SPDX-License-Identifier: MIT
#include "modern/css.h"

#include <charconv>

#include "modern/ascii_text.h"
#include "modern/limits.h"

namespace vornik::modern {
namespace {

// The style text without its comments; an unclosed comment runs to the end.
std::string without_comments(std::string_view style) {
  std::string out;
  out.reserve(style.size());
  for (std::size_t i = 0; i < style.size();) {
    if (style.substr(i, 2) == "/*") {
      std::size_t end = style.find("*/", i + 2);
      if (end == std::string_view::npos) break;
      i = end + 2;
      out += ' ';
      continue;
    }
    out += style[i++];
  }
  return out;
}

}  // namespace

std::vector<Declaration> parse_style(std::string_view style) {
  std::vector<Declaration> out;
  // Of a longer attribute, what ends within its first bytes: the
  // declaration they cut is left out.
  const bool cut = style.size() > LONGEST_STYLE;
  if (cut) style = style.substr(0, LONGEST_STYLE);
  std::string text = without_comments(style);
  std::string_view rest = text;
  while (!rest.empty()) {
    // A semicolon inside quotes or parentheses does not end the declaration.
    const std::size_t end = find_outside_nesting(rest, 0, [](char ch) { return ch == ';'; });
    if (cut && end == rest.size()) break;
    std::string_view item = rest.substr(0, end);
    rest.remove_prefix(end < rest.size() ? end + 1 : end);
    std::size_t colon = item.find(':');
    if (colon == std::string_view::npos) continue;
    std::string_view name = trimmed(item.substr(0, colon));
    std::string_view value = trimmed(item.substr(colon + 1));
    if (name.empty()) continue;
    // "!important", blanks allowed between its parts.
    bool important = false;
    if (value.size() >= 9 && equals_lowered(value.substr(value.size() - 9), "important")) {
      std::string_view before = trimmed(value.substr(0, value.size() - 9));
      if (before.ends_with('!')) {
        important = true;
        value = trimmed(before.substr(0, before.size() - 1));
      }
    }
    out.push_back({lowered(name), std::string(value), important});
  }
  return out;
}

std::optional<std::string_view> style_value(const std::vector<Declaration>& declarations,
                                            std::string_view name) {
  for (auto it = declarations.rbegin(); it != declarations.rend(); ++it) {
    if (it->name == name) return std::string_view(it->value);
  }
  return std::nullopt;
}

std::optional<Length> parse_length(std::string_view text) {
  text = trimmed(text);
  if (text.empty()) return std::nullopt;
  if (text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const char* end = text.data();
  // Most lengths of a page are a few digits ("120", "25%"), read at once;
  // anything else (a fraction, an exponent) goes to from_chars, which
  // gives the same value for plain digits.
  std::size_t digits = 0;
  long whole = 0;
  while (digits < text.size() && digits < 9 && text[digits] >= '0' && text[digits] <= '9') {
    whole = whole * 10 + (text[digits] - '0');
    ++digits;
  }
  const char next = digits < text.size() ? text[digits] : ' ';
  if (digits > 0 && next != '.' && next != 'e' && next != 'E' && (next < '0' || next > '9')) {
    value = static_cast<double>(whole);
    end += digits;
  } else {
    auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc()) return std::nullopt;
    end = stop;
  }
  if (!(value >= 0 && value <= 1e7)) return std::nullopt;
  // The unit, compared without letter case and without making a string
  // of it: every width of every cell comes here.
  std::string_view unit =
      trimmed(std::string_view(end, static_cast<std::size_t>(text.data() + text.size() - end)));
  auto is = [unit](std::string_view name) { return equals_lowered(unit, name); };
  struct Unit {
    std::string_view name;
    double twips;
  };
  constexpr Unit UNITS[] = {
      {"", 15},     {"px", 15},          {"pt", 20},         {"pc", 240},
      {"in", 1440}, {"cm", 1440 / 2.54}, {"mm", 144 / 2.54},
  };
  for (const Unit& u : UNITS) {
    if (is(u.name)) return Length{value * u.twips, Length::Unit::Twips};
  }
  if (is("%")) return Length{value, Length::Unit::Percent};
  if (is("em") || is("rem")) return Length{value, Length::Unit::Em};
  return std::nullopt;
}

}  // namespace vornik::modern
