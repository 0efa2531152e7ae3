// SPDX-License-Identifier: MIT
// Unicode text written as 7-bit RTF: what a document needs to carry every
// character of a page through any reader, whatever its code page. The code
// page of the \'hh escapes, windows-1252, is platform/cp1252.h.
#pragma once

#include <string>
#include <string_view>

namespace vornik::rtf {

// Appends one character as document text: printable ASCII as itself with
// backslash and braces escaped, other characters of windows-1252 as \'hh,
// the rest as \uN? with N signed (values above 32767 written as N-65536)
// and '?' as the fallback of readers that skip \u (the document says \uc1),
// characters beyond U+FFFF as a surrogate pair of two such. A no-break
// space is \~ and a soft hyphen \-; a tab is "\tab "; other control
// characters and the byte-order mark write nothing.
void append_char(std::string& out, char32_t cp);

// Appends UTF-8 text through append_char. A byte that does not begin a
// well-formed sequence stands for itself as a windows-1252 character.
void append_utf8(std::string& out, std::string_view utf8);

// The next character of UTF-8 `text` from `pos`, which moves past it. A
// malformed or cut sequence gives its first byte as a windows-1252
// character and moves past that byte only.
char32_t next_utf8(std::string_view text, std::size_t& pos);

// Appends the UTF-8 form of `cp`.
void append_utf8_char(std::string& out, char32_t cp);

// Appends an address as the quoted argument of a field instruction (what
// stands between the quotation marks of HYPERLINK "..."): a quotation mark
// is written %22 and a backslash %5C, as an address escapes them, since
// readers do not agree on the field's own escapes (one reads \" as both
// characters); braces and other characters as in append_char. Line ends
// and other control characters are left out: nothing can end the argument
// or the field.
void append_field_argument(std::string& out, std::string_view utf8);

}  // namespace vornik::rtf
