// The shape every finished document must have, whatever the page held:
// the prologue first, the closing brace and a line end last, unescaped
// braces that balance, and a document group that closes only at the very
// last brace. Shared by the hostile-input tests and the fuzzer.
#pragma once

#include <string>
#include <string_view>

namespace vornik::test {

inline constexpr std::string_view DOCUMENT_START = "{\\rtf1\\ansi \\deff0\r\n";
inline constexpr std::string_view DOCUMENT_PROLOGUE_END =
    "{\\fldrslt 11 Niv\xf4se An CCVIII}}{\\par }}\r\n\r\n";
inline constexpr std::string_view DOCUMENT_END = "}\r\n";

// What is wrong with `rtf`, with the byte position; empty when nothing is.
// A backslash escapes the character behind it: "\\" is one escaped
// backslash, and "\'7b" holds no brace at all.
inline std::string malformation(std::string_view rtf) {
  auto at = [](const char* what, std::size_t pos) {
    return std::string(what) + " (byte " + std::to_string(pos) + ")";
  };
  if (!rtf.starts_with(DOCUMENT_START)) return at("the document does not begin with the prologue", 0);
  std::size_t prologue_end = rtf.find(DOCUMENT_PROLOGUE_END);
  if (prologue_end == std::string_view::npos) return at("the prologue is not complete", 0);
  if (rtf.size() < prologue_end + DOCUMENT_PROLOGUE_END.size() + DOCUMENT_END.size() ||
      !rtf.ends_with(DOCUMENT_END)) {
    return at("the document does not end with its closing brace and a line end", rtf.size());
  }
  const std::size_t last_close = rtf.size() - DOCUMENT_END.size();
  long depth = 0;
  for (std::size_t i = 0; i < rtf.size(); ++i) {
    char ch = rtf[i];
    if (ch == '\\') {
      ++i;
    } else if (ch == '{') {
      ++depth;
    } else if (ch == '}') {
      --depth;
      if (depth < 0) return at("a brace closes a group that was never opened", i);
      if (depth == 0 && i != last_close) return at("the document group closes before the end", i);
    }
  }
  if (depth != 0) return at("the braces do not balance", rtf.size());
  return {};
}

}  // namespace vornik::test
