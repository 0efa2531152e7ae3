// SPDX-License-Identifier: MIT
// The form in which the POSIX console shows a text: control characters in
// caret form, code page 1252 in UTF-8 where the locale asks for it, every
// other byte as it is, wherever the byte stands in the text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/posix.h"

namespace vornik::platform {
namespace {

struct Shown {
  std::string text;
  std::size_t columns;
};

Shown shown(std::string_view text, bool utf8) {
  // Filled beforehand, so that a form that runs short or long shows.
  std::vector<char> room(3 * text.size() + 16, '#');
  ConsoleForm form = console_form(text, utf8, room.data());
  return {std::string(room.data(), form.end), form.columns};
}

TEST(ConsoleForm, ShowsEachKindOfByte) {
  struct Case {
    std::string text;
    bool utf8;
    std::string form;
    std::size_t columns;
  } cases[] = {
      {"", true, "", 0},
      {"plain text", true, "plain text", 10},
      {"a\x1b[2Jb", false, "a^[[2Jb", 7},
      {std::string("\0\x1f\x7f", 3), true, "^@^_^?", 6},
      {"trait\xe9"
       "e",
       false,
       "trait\xe9"
       "e",
       7},
      {"trait\xe9"
       "e",
       true,
       "trait\xc3\xa9"
       "e",
       7},
      // The code page's upper control range: the euro sign, a byte the code
      // page leaves out, and the last byte.
      {"\x80\x81\xff", true, "\xe2\x82\xac\xef\xbf\xbd\xc3\xbf", 3},
      {"\x80\x81\xff", false, "\x80\x81\xff", 3},
  };
  for (const Case& k : cases) {
    Shown s = shown(k.text, k.utf8);
    EXPECT_EQ(s.text, k.form) << k.text;
    EXPECT_EQ(s.columns, k.columns) << k.text;
  }
}

// Texts are looked at many bytes at a time: a byte that needs a closer look
// is found at every place of texts of every length around those steps, and
// so are two of them side by side.
TEST(ConsoleForm, FindsTheByteToChangeWhereverItStands) {
  struct Special {
    std::string byte;
    bool utf8;
    std::string form;
    std::size_t columns;
  } specials[] = {
      {"\x1b", true, "^[", 2},
      {"\x7f", false, "^?", 2},
      {"\xe9", true, "\xc3\xa9", 1},
      {"\x80", true, "\xe2\x82\xac", 1},
  };
  for (const Special& sp : specials) {
    for (std::size_t length = 1; length <= 49; ++length) {
      for (std::size_t count = 1; count <= 2 && count <= length; ++count) {
        for (std::size_t at = 0; at + count <= length; ++at) {
          std::string text(length, 'x');
          std::string expected(at, 'x');
          for (std::size_t j = 0; j < count; ++j) {
            text.replace(at + j, 1, sp.byte);
            expected += sp.form;
          }
          expected += std::string(length - at - count, 'x');
          Shown s = shown(text, sp.utf8);
          ASSERT_EQ(s.text, expected) << "length " << length << ", at " << at;
          ASSERT_EQ(s.columns, length - count + count * sp.columns) << "length " << length;
        }
      }
    }
  }
}

// Without UTF-8 the upper half is printable and goes out as it is, however
// long the text.
TEST(ConsoleForm, LeavesTheUpperHalfAloneWithoutUtf8) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += static_cast<char>(0xA0 + i % 96);
  EXPECT_EQ(shown(text, false).text, text);
}

}  // namespace
}  // namespace vornik::platform
