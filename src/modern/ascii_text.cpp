// SPDX-License-Identifier: MIT
#include "modern/ascii_text.h"

#include "platform/cp1252.h"
#include "rtf/unicode_text.h"

namespace vornik::modern {

// The result points into the caller's text and must not outlive it; a text of blanks alone gives
// an empty view.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

std::string lowered(std::string_view text) {
  std::string out(text);
  for (char& ch : out) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  return out;
}

std::string trace_text(std::string_view utf8) {
  std::string out;
  std::size_t pos = 0;
  // Counts bytes written, not read: each character adds at most one.
  while (pos < utf8.size() && out.size() < 200) {
    char32_t cp = rtf::next_utf8(utf8, pos);
    if (cp < 0x20 || cp == 0x7F) continue;
    unsigned char byte = platform::windows_1252_byte(cp);
    // A 0 can only mean "no such character", as U+0000 was skipped above.
    out += byte != 0 ? static_cast<char>(byte) : '?';
  }
  return out;
}

}  // namespace vornik::modern
