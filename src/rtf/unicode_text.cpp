// SPDX-License-Identifier: MIT
#include "rtf/unicode_text.h"

#include <array>

#include "platform/cp1252.h"

namespace vornik::rtf {
namespace {

// Turns page text into RTF in which the page's own braces and backslashes have lost their meaning.
// UTF-8 is decoded character by character, a malformed byte being taken as Windows-1252, and a
// character is written in the first form that fits: itself or a symbol, the hex escape of its
// Windows-1252 byte, or signed 16-bit units. Runs of plain ASCII skip the decoding. Field
// arguments take the same path but percent-encode quotes and backslashes, while append_utf8_char
// produces raw UTF-8 with no escaping at all.
constexpr char HEX[] = "0123456789abcdef";

// The bytes that stand for themselves in document text: printable ASCII
// but the backslash and the braces.
constexpr std::array<bool, 256> PLAIN = [] {
  std::array<bool, 256> table{};
  for (unsigned ch = 0x20; ch < 0x7F; ++ch) table[ch] = ch != '\\' && ch != '{' && ch != '}';
  return table;
}();

void append_hex_escape(std::string& out, unsigned char byte) {
  out += "\\'";
  out += HEX[byte >> 4];
  out += HEX[byte & 0xF];
}

void append_unicode_unit(std::string& out, unsigned unit) {
  // RTF reads the number as a signed 16-bit value.
  long value = unit > 32767 ? static_cast<long>(unit) - 65536 : static_cast<long>(unit);
  out += "\\u";
  out += std::to_string(value);
  out += '?';
}

}  // namespace

void append_char(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    if (cp == '\\' || cp == '{' || cp == '}') {
      out += '\\';
      out += static_cast<char>(cp);
    } else if (cp >= 0x20 && cp < 0x7F) {
      out += static_cast<char>(cp);
    } else if (cp == '\t') {
      out += "\\tab ";
    }
    // Other control characters, line breaks included, arrive here having written nothing.
    return;
  }
  if (cp == 0xA0) {
    out += "\\~";
    return;
  }
  if (cp == 0xAD) {
    out += "\\-";
    return;
  }
  if (cp == 0xFEFF || (cp >= 0x80 && cp < 0xA0)) return;
  // Zero means that Windows-1252 lacks the character; U+0000 itself was dealt with above, so the
  // two cannot be confused.
  if (unsigned char byte = platform::windows_1252_byte(cp); byte != 0) {
    append_hex_escape(out, byte);
    return;
  }
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp > 0xFFFF) {
    char32_t v = cp - 0x10000;
    append_unicode_unit(out, static_cast<unsigned>(0xD800 + (v >> 10)));
    append_unicode_unit(out, static_cast<unsigned>(0xDC00 + (v & 0x3FF)));
  } else {
    append_unicode_unit(out, static_cast<unsigned>(cp));
  }
}

// Needs pos < text.size(), and moves pos on by at least one byte, so loops built on it come to an
// end.
char32_t next_utf8(std::string_view text, std::size_t& pos) {
  auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  unsigned char lead = byte(pos);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  std::size_t length = 0;
  char32_t cp = 0;
  char32_t least = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, cp = lead & 0x1Fu, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, cp = lead & 0x0Fu, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, cp = lead & 0x07u, least = 0x10000;
  }
  if (length != 0 && pos + length <= text.size()) {
    bool ok = true;
    for (std::size_t k = 1; k < length && ok; ++k) {
      unsigned char next = byte(pos + k);
      ok = (next & 0xC0) == 0x80;
      cp = (cp << 6) | (next & 0x3Fu);
    }
    // The least value turns away overlong forms: E0 80 80 decodes to 0, below 0x800.
    if (ok && cp >= least && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF)) {
      pos += length;
      return cp;
    }
  }
  // Only the lead byte is used up, so what follows is decoded afresh: E9 followed by a "t" gives é
  // and then the t.
  ++pos;
  return platform::windows_1252_char(lead);
}

void append_utf8(std::string& out, std::string_view utf8) {
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    // Runs of plain ASCII go out in one append.
    std::size_t run = pos;
    while (run < utf8.size() && PLAIN[static_cast<unsigned char>(utf8[run])]) ++run;
    if (run > pos) {
      out.append(utf8.substr(pos, run - pos));
      pos = run;
      continue;
    }
    append_char(out, next_utf8(utf8, pos));
  }
}

void append_utf8_char(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

void append_field_argument(std::string& out, std::string_view utf8) {
  // Printable ASCII that needs no escape is copied a run at a time (a link
  // target is mostly that); the rest goes character by character.
  auto plain = [](char ch) {
    return ch >= 0x20 && ch < 0x7F && ch != '"' && ch != '\\' && ch != '{' && ch != '}';
  };
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    std::size_t run = pos;
    while (run < utf8.size() && plain(utf8[run])) ++run;
    out.append(utf8.data() + pos, run - pos);
    pos = run;
    if (pos == utf8.size()) break;
    char32_t cp = next_utf8(utf8, pos);
    if (cp == '"') {
      // A bare quote would end a quoted field argument early.
      out += "%22";
    } else if (cp == '\\') {
      out += "%5C";
    } else if (cp >= 0x20 && cp != 0x7F) {
      // Braces get here and are escaped by append_char; control characters, tabs included, are
      // dropped.
      append_char(out, cp);
    }
  }
}

}  // namespace vornik::rtf
