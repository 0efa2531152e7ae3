// SPDX-License-Identifier: MIT
// Unicode text as 7-bit RTF, and addresses as field arguments.
#include "rtf/unicode_text.h"

#include <gtest/gtest.h>

namespace vornik::rtf {
namespace {

TEST(UnicodeText, EveryCharacterBecomesSevenBitText) {
  struct Case {
    const char* utf8;
    const char* rtf;
  } cases[] = {
      {"plain text", "plain text"},
      {"a\\b{c}", "a\\\\b\\{c\\}"},
      {"caf\xC3\xA9", "caf\\'e9"},
      // Punctuation that windows-1252 keeps in 0x80 to 0x9F.
      {"\xE2\x80\x9C"
       "q"
       "\xE2\x80\x9D \xE2\x82\xAC \xE2\x80\x94",
       "\\'93q\\'94 \\'80 \\'97"},
      {"\xC2\xA0|\xC2\xAD", "\\~|\\-"},
      // Greek alpha; a character above 32767 is written negative.
      {"\xCE\xB1 \xEF\xBF\xBD", "\\u945? \\u-3?"},
      // U+1F600 as a surrogate pair.
      {"\xF0\x9F\x98\x80", "\\u-10179?\\u-8704?"},
      // Tabs stay, other control characters and the byte-order mark go.
      {"a\tb\x01"
       "c\xEF\xBB\xBF",
       "a\\tab b"
       "c"},
      // A byte that is not UTF-8 stands for its windows-1252 character.
      {"\xE9t\xE9", "\\'e9t\\'e9"},
      {"\xE2\x82", "\\'e2\\'82"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.utf8);
    std::string out;
    append_utf8(out, k.utf8);
    EXPECT_EQ(out, k.rtf);
  }
}

TEST(UnicodeText, AddressesCannotLeaveTheirFieldArgument) {
  struct Case {
    const char* utf8;
    const char* rtf;
  } cases[] = {
      {"http://example.org/a?b=1&c=2", "http://example.org/a?b=1&c=2"},
      {"x\" \\fldrslt {evil}", "x%22 %5Cfldrslt \\{evil\\}"},
      {"line\r\nend", "lineend"},
      {"caf\xC3\xA9", "caf\\'e9"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.utf8);
    std::string out;
    append_field_argument(out, k.utf8);
    EXPECT_EQ(out, k.rtf);
  }
}

}  // namespace
}  // namespace vornik::rtf
