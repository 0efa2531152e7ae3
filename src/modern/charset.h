// SPDX-License-Identifier: MIT
// The character set of a page, found as browsers find it: a byte-order
// mark, else a <meta> (or an XML declaration) among the first 1024 bytes,
// else a <meta> further on in the head, else UTF-8 when the first block is
// valid UTF-8, else windows-1252; or forced by the command line. Labels
// are those of the web, each read as the encoding browsers read it as.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "modern/limits.h"

namespace vornik::modern {

enum class Encoding {
  Utf8,
  Utf16Le,
  Utf16Be,
  // Also what ISO-8859-1 and US-ASCII pages are read as.
  Windows1252,
  // Another charset, decoded by iconv under the name `converter`.
  Other,
  // The labels of ISO-2022-KR, ISO-2022-CN and HZ: the page is one U+FFFD.
  Replacement,
  // x-user-defined, when forced: bytes 0x80 to 0xFF as U+F780 to U+F7FF.
  UserDefined,
};

struct Charset {
  Encoding encoding = Encoding::Windows1252;
  // The name of an Other charset, in lower case ("shift_jis").
  std::string name;
  // The name iconv knows an Other charset by ("CP932"), and whether it has
  // one byte a character.
  std::string converter;
  bool single_byte = false;
};

// The charset of a label as pages write it ("UTF8", "latin1", "Shift_JIS",
// "gb2312"), letter case and surrounding blanks aside, read as browsers
// read a page's label: a UTF-16 label as UTF-8 (the page's bytes are read
// as ASCII to find it) and x-user-defined as windows-1252. Nothing for a
// label outside the web's table ("utf-7", "utf-32", "cp037"), which
// browsers ignore.
std::optional<Charset> charset_of_label(std::string_view label);
// The same for a label the user forces: UTF-16 and x-user-defined are
// then read as they are.
std::optional<Charset> forced_charset(std::string_view label);

// The length of a byte-order mark that `head` begins with, and its charset.
struct Bom {
  Encoding encoding;
  std::size_t length;
};
std::optional<Bom> find_bom(std::string_view head);

// The charset label of the first <meta charset="..."> or <meta
// http-equiv="Content-Type" content="...; charset=..."> in `head` (the
// first PRESCAN_BYTES), skipping comments; nothing when there is none.
std::optional<std::string> prescan_meta(std::string_view head);

// The label of an XML declaration that `head` begins with
// (`<?xml version="1.0" encoding="windows-1251"?>`); nothing when there is
// none.
std::optional<std::string> xml_declaration(std::string_view head);

// The first label of the web's table that a <meta> in the head of `page`
// declares (the bytes at hand, at most SNIFF_BYTES; one beyond the first
// PRESCAN_BYTES, where the parser meets it): looked for while only
// the head's elements (title, script, style, link, base, meta, noscript,
// template) and blanks have come, as the parser would meet it before the
// body starts. Nothing when the body begins first.
std::optional<std::string> late_meta(std::string_view page);

// True when `bytes` is valid UTF-8, a sequence cut by its end aside.
bool valid_utf8(std::string_view bytes);

// A name for the trace: "utf-8", "windows-1252", the Other's name.
std::string charset_name(const Charset& charset);

}  // namespace vornik::modern
