// SPDX-License-Identifier: MIT
// How a byte of page text is written in a document: a backslash as two,
// braces as the escapes of their codes, every other byte as it is. Page
// text written so can neither add control words nor open or close groups.
#pragma once

#include <string_view>

#include "platform/byte_io.h"

namespace vornik {

// The written form of ch; a one-byte view of ch itself when it needs no
// escape (so ch must outlive the view).
inline std::string_view escaped_form(const char& ch) {
  switch (ch) {
    case '\\': return "\\\\";
    case '{': return "\\'7b";
    case '}': return "\\'7d";
    default: return {&ch, 1};
  }
}

// Writes ch in its escaped form straight to a file (the prologue's font
// names, which do not pass through PUT).
inline void write_escaped_char(platform::Writer& out, char ch) {
  out.write(escaped_form(ch));
}

}  // namespace vornik
