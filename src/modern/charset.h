// The character set of a page, found as browsers find it: a byte-order
// mark, else a <meta> among the first 1024 bytes, else UTF-8 when the first
// block is valid UTF-8, else windows-1252; or forced by the command line.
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
  // Another charset the parser's converters know, named by `name`.
  Other,
};

struct Charset {
  Encoding encoding = Encoding::Windows1252;
  // The name of an Other charset, in lower case.
  std::string name;
};

// The charset of a label as pages and users write it ("UTF8", "latin1",
// "Shift_JIS"), letter case and surrounding blanks aside. Nothing for an
// empty label; an Other for any label that is not one of ours (the parser
// is asked about it later).
std::optional<Charset> charset_of_label(std::string_view label);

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

// True when `bytes` is valid UTF-8, a sequence cut by its end aside.
bool valid_utf8(std::string_view bytes);

// A name for the trace: "utf-8", "windows-1252", the Other's name.
std::string charset_name(const Charset& charset);

}  // namespace vornik::modern
