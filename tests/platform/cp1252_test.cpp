// SPDX-License-Identifier: MIT
// Code page 1252 both ways: the characters of bytes 0x80 to 0x9F, the five
// bytes it leaves undefined, and the characters it has no byte for; and
// those bytes as the console shows them.
#include "platform/cp1252.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/posix.h"

namespace vornik::platform {
namespace {

TEST(Cp1252, WindowsCodePageBothWays) {
  for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
    char32_t cp = windows_1252_char(static_cast<unsigned char>(byte));
    if (cp >= 0x80 && cp < 0xA0) continue;  // the five undefined bytes
    EXPECT_EQ(windows_1252_byte(cp), byte);
  }
  EXPECT_EQ(windows_1252_byte(0x3B1), 0);
}

TEST(Cp1252, KnowsEachKindOfByte) {
  struct Case {
    unsigned char byte;
    char32_t cp;
  } cases[] = {
      {0x41, U'A'},
      {0x80, U'\u20AC'},  // the euro sign
      {0x8A, U'\u0160'},
      {0x91, U'\u2018'},
      {0x99, U'\u2122'},
      {0x9F, U'\u0178'},
      {0xA0, U'\u00A0'},
      {0xFF, U'\u00FF'},
      // Undefined: the C1 control of the same number.
      {0x81, 0x81},
      {0x8D, 0x8D},
      {0x8F, 0x8F},
      {0x90, 0x90},
      {0x9D, 0x9D},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(static_cast<unsigned>(k.byte));
    EXPECT_EQ(windows_1252_char(k.byte), k.cp);
    bool defined = k.cp < 0x80 || k.cp >= 0xA0;
    EXPECT_EQ(windows_1252_byte(k.cp), defined ? k.byte : 0);
  }
  // The five undefined bytes are the only zeros of the table.
  int undefined = 0;
  for (char32_t cp : WINDOWS_1252_HIGH) undefined += cp == 0 ? 1 : 0;
  EXPECT_EQ(undefined, 5);
}

TEST(Cp1252, HasNoByteForControlsOrCharactersBeyondIt) {
  for (char32_t cp : {char32_t{0x85}, char32_t{0x9F}, char32_t{0x100}, char32_t{0x3B1},
                      char32_t{0xFFFD}, char32_t{0x1F600}}) {
    EXPECT_EQ(windows_1252_byte(cp), 0) << static_cast<unsigned>(cp);
  }
}

// The console, in UTF-8, shows bytes 0x80 to 0x9F as the code page's
// punctuation and letters, and the five bytes it leaves undefined as U+FFFD.
TEST(Cp1252, TheConsoleShowsTheUpperControlRange) {
  const char* forms[32] = {
      "\xe2\x82\xac", "\xef\xbf\xbd", "\xe2\x80\x9a", "\xc6\x92",     "\xe2\x80\x9e",
      "\xe2\x80\xa6", "\xe2\x80\xa0", "\xe2\x80\xa1", "\xcb\x86",     "\xe2\x80\xb0",
      "\xc5\xa0",     "\xe2\x80\xb9", "\xc5\x92",     "\xef\xbf\xbd", "\xc5\xbd",
      "\xef\xbf\xbd", "\xef\xbf\xbd", "\xe2\x80\x98", "\xe2\x80\x99", "\xe2\x80\x9c",
      "\xe2\x80\x9d", "\xe2\x80\xa2", "\xe2\x80\x93", "\xe2\x80\x94", "\xcb\x9c",
      "\xe2\x84\xa2", "\xc5\xa1",     "\xe2\x80\xba", "\xc5\x93",     "\xef\xbf\xbd",
      "\xc5\xbe",     "\xc5\xb8",
  };
  for (unsigned byte = 0x80; byte < 0xA0; ++byte) {
    char text = static_cast<char>(byte);
    char out[3 + 16];
    ConsoleForm form = console_form(std::string_view(&text, 1), true, out);
    EXPECT_EQ(std::string(out, form.end), forms[byte - 0x80]) << "byte " << byte;
    EXPECT_EQ(form.columns, 1u) << "byte " << byte;
  }
}

}  // namespace
}  // namespace vornik::platform
