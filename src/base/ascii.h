// SPDX-License-Identifier: MIT
// ASCII letter case and the keyword comparison that tags, references and
// file names share. Bytes above 127 are never letters here: pages and
// names are single bytes of any code page.
#pragma once

#include <string_view>

namespace vornik {

// The upper-case form of an ASCII letter; other bytes unchanged.
constexpr char upper_ascii(char ch) {
  return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 32) : ch;
}
constexpr char lower_ascii(char ch) {
  return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch + 32) : ch;
}

// True when the text CH1 begins with the keyword CH2, ASCII letters
// compared without regard to case, and ends there or goes on with a blank
// or "=". An empty keyword gives false.
bool EQUIVAL(std::string_view CH1, std::string_view CH2);

}  // namespace vornik
