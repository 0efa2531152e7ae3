// SPDX-License-Identifier: MIT
#include "modern/links.h"

#include <array>

#include "modern/ascii_text.h"
#include "modern/limits.h"
#include "rtf/unicode_text.h"

namespace vornik::modern {
namespace {

// The characters a link target loses wherever they stand: the control
// characters (C0, DEL and C1; tabs and line ends among them) and the
// characters Unicode calls default ignorable, which a reader shows as
// nothing and an address parser may drop or keep as it likes (the byte
// order mark, the soft hyphen, zero-width spaces and joiners, direction
// marks and embeddings, variation selectors, tags, ...).
bool dropped(char32_t cp) {
  struct Range {
    char32_t first, last;
  };
  static constexpr std::array<Range, 19> IGNORED = {{
      {0x0000, 0x001F},   {0x007F, 0x009F},   {0x00AD, 0x00AD},   {0x034F, 0x034F},
      {0x061C, 0x061C},   {0x115F, 0x1160},   {0x17B4, 0x17B5},   {0x180B, 0x180F},
      {0x200B, 0x200F},   {0x202A, 0x202E},   {0x2060, 0x206F},   {0x3164, 0x3164},
      {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},   {0xFFA0, 0xFFA0},   {0xFFF0, 0xFFF8},
      {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
  }};
  for (const Range& range : IGNORED) {
    if (cp >= range.first && cp <= range.last) return true;
  }
  return false;
}

bool slash(char ch) {
  return ch == '/' || ch == '\\';
}

}  // namespace

std::string clean_target(std::string_view href) {
  std::string out;
  std::size_t pos = 0;
  // Where the kept text begins and ends without its blanks: a target that
  // grows past LONGEST_TARGET is read no further (it is written as text).
  std::size_t first = std::string::npos, end = 0;
  while (pos < href.size()) {
    // Printable ASCII but the blank is kept as it is, the common case.
    if (auto byte = static_cast<unsigned char>(href[pos]); byte > 0x20 && byte < 0x7F) {
      out.push_back(href[pos++]);
      if (first == std::string::npos) first = out.size() - 1;
      end = out.size();
      if (end - first > LONGEST_TARGET) break;
      continue;
    }
    std::size_t from = pos;
    char32_t cp = rtf::next_utf8(href, pos);
    if (dropped(cp)) continue;
    out.append(href.substr(from, pos - from));
    if (cp != ' ') {
      if (first == std::string::npos) first = out.size() - (pos - from);
      end = out.size();
      if (end - first > LONGEST_TARGET) break;
    }
  }
  // Blanks at the ends, once the characters around them are gone: only
  // spaces are left of the blanks.
  return std::string(trimmed(out));
}

LinkVerdict judge_target(std::string_view target) {
  // "//host/x" keeps the scheme of the document, which for one on disk is
  // file:, and so reaches a file share; a reader takes backslashes for
  // slashes there.
  if (target.size() >= 2 && slash(target[0]) && slash(target[1])) return {false, "file:"};
  std::size_t end = target.find_first_of(":/?#");
  if (end == std::string_view::npos || target[end] != ':') return {true, {}};
  // What stands before the colon is the scheme, compared in any letter
  // case. A parser takes text there that is not a scheme's (a letter,
  // then letters, digits, "+", "-" and ".") for a relative path; readers
  // of documents may not, so such a target is not clickable either.
  std::string_view scheme = target.substr(0, end);
  for (std::string_view allowed : {"http", "https", "mailto", "ftp"}) {
    if (equals_lowered(scheme, allowed)) return {true, {}};
  }
  return {false, lowered(scheme) + ":"};
}

}  // namespace vornik::modern
