// SPDX-License-Identifier: MIT
// The shape every finished document must have, whatever the page held:
// the prologue first, the closing brace and a line end last, unescaped
// braces that balance, and a document group that closes only at the very
// last brace. Shared by the hostile-input tests and the fuzzer.
#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace vornik::test {

inline constexpr std::string_view DOCUMENT_START = "{\\rtf1\\ansi \\deff0\r\n";
inline constexpr std::string_view DOCUMENT_PROLOGUE_END =
    "{\\fldrslt 11 Niv\xf4se An CCVIII}}{\\par }}\r\n\r\n";
inline constexpr std::string_view DOCUMENT_END = "}\r\n";

// A fault found in a document, with the byte position it was found at.
inline std::string fault_at(const char* what, std::size_t pos) {
  return std::string(what) + " (byte " + std::to_string(pos) + ")";
}

// What is wrong with `rtf`, with the byte position; empty when nothing is.
// A backslash escapes the character behind it: "\\" is one escaped
// backslash, and "\'7b" holds no brace at all.
inline std::string malformation(std::string_view rtf) {
  if (!rtf.starts_with(DOCUMENT_START))
    return fault_at("the document does not begin with the prologue", 0);
  std::size_t prologue_end = rtf.find(DOCUMENT_PROLOGUE_END);
  if (prologue_end == std::string_view::npos) return fault_at("the prologue is not complete", 0);
  if (rtf.size() < prologue_end + DOCUMENT_PROLOGUE_END.size() + DOCUMENT_END.size() ||
      !rtf.ends_with(DOCUMENT_END)) {
    return fault_at("the document does not end with its closing brace and a line end", rtf.size());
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
      if (depth < 0) return fault_at("a brace closes a group that was never opened", i);
      if (depth == 0 && i != last_close)
        return fault_at("the document group closes before the end", i);
    }
  }
  if (depth != 0) return fault_at("the braces do not balance", rtf.size());
  return {};
}

inline constexpr std::string_view MODERN_DOCUMENT_START =
    "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0\r\n";

// What is wrong with a document of the modern reading; empty when nothing
// is. Beyond the shape of every document: only 7-bit bytes (and no control
// character but CR and LF), every \'hh escape with two hexadecimal digits,
// nothing between a row's last \cell and its \row, and no bordered
// paragraph directly followed by a table row.
inline std::string modern_malformation(std::string_view rtf) {
  if (!rtf.starts_with(MODERN_DOCUMENT_START))
    return fault_at("the document does not begin with its opening", 0);
  if (rtf.size() < MODERN_DOCUMENT_START.size() + DOCUMENT_END.size() ||
      !rtf.ends_with(DOCUMENT_END)) {
    return fault_at("the document does not end with its closing brace and a line end", rtf.size());
  }
  const std::size_t last_close = rtf.size() - DOCUMENT_END.size();
  auto hex = [](char ch) {
    return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
  };
  long depth = 0;
  // The last control word was \cell (nothing but line ends since); the
  // paragraph being written has a bottom border; the last paragraph ended
  // had one and nothing but line ends followed it.
  bool after_cell = false;
  bool bordered = false;
  bool after_bordered = false;
  for (std::size_t i = 0; i < rtf.size(); ++i) {
    unsigned char ch = static_cast<unsigned char>(rtf[i]);
    if (ch >= 0x80 || (ch < 0x20 && ch != '\r' && ch != '\n'))
      return fault_at("a byte that is not 7-bit text", i);
    if (ch == '\r' || ch == '\n') continue;
    if (ch == '\\' && i + 1 < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[i + 1]))) {
      std::size_t end = i + 1;
      while (end < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[end]))) ++end;
      std::string_view word = rtf.substr(i + 1, end - i - 1);
      if (word == "row" && !after_cell) return fault_at("text between \\cell and \\row", i);
      if (word == "trowd" && after_bordered)
        return fault_at("a bordered paragraph directly followed by a table row", i);
      after_cell = word == "cell";
      after_bordered = word == "par" && bordered;
      if (word == "brdrb") bordered = true;
      if (word == "pard") bordered = false;
      while (end < rtf.size() &&
             (std::isdigit(static_cast<unsigned char>(rtf[end])) || rtf[end] == '-'))
        ++end;
      if (end < rtf.size() && rtf[end] == ' ') ++end;
      i = end - 1;
      continue;
    }
    after_cell = false;
    after_bordered = false;
    if (ch == '\\') {
      if (i + 1 < rtf.size() && rtf[i + 1] == '\'') {
        if (i + 3 >= rtf.size() || !hex(rtf[i + 2]) || !hex(rtf[i + 3]))
          return fault_at("a bad \\' escape", i);
      }
      ++i;
    } else if (ch == '{') {
      ++depth;
    } else if (ch == '}') {
      --depth;
      if (depth < 0) return fault_at("a brace closes a group that was never opened", i);
      if (depth == 0 && i != last_close)
        return fault_at("the document group closes before the end", i);
    }
  }
  if (depth != 0) return fault_at("the braces do not balance", rtf.size());
  return {};
}

}  // namespace vornik::test
