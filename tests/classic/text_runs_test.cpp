// SPDX-License-Identifier: MIT
// Runs of text are taken from the read buffer and written in one piece;
// the document and the trace must be those of the same page read a byte at
// a time (a one-byte buffer leaves no run to take), whatever the buffer
// size cuts the page into.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support.h"

namespace vornik::test {
namespace {

constexpr std::size_t BUFFER_SIZES[] = {2, 3, 5, 17, 64, 4096, 65536};

void expect_same_as_byte_by_byte(const std::string& html) {
  Converted slow = convert_document(html, "page.htm", default_options(), with_buffer(1));
  for (std::size_t size : BUFFER_SIZES) {
    Converted fast = convert_document(html, "page.htm", default_options(), with_buffer(size));
    ASSERT_EQ(fast.rtf, slow.rtf) << "buffer of " << size << " bytes, page:\n" << html;
    ASSERT_EQ(fast.trace, slow.trace) << "buffer of " << size << " bytes, page:\n" << html;
    ASSERT_EQ(fast.status, slow.status);
  }
}

TEST(TextRuns, PagesGiveTheDocumentOfTheByteByByteRead) {
  const std::string pages[] = {
      // Blanks between words: single, doubled, tabs, line ends of both
      // kinds, blanks after a line end, a tab after a line end.
      "one two  three\tfour \t five\r\nsix\nseven\r\n   eight\r\n\tnine \r\n ten",
      // A blank run ending at a tag, a reference, a brace, a backslash, or
      // the end of the input.
      "a <b>b</b> c &amp; d { e } f \\ g\r\n<i>h</i>\r\n&eacute;x  ",
      "<p>text</p>\r\n<p>more text after a closed paragraph</p> tail \r\n",
      // Preformatted text: blanks kept, tabs and line ends as they come.
      "<pre>  a  b\tc\r\n\r\n  d e \r\n</pre> after  pre",
      // Hidden content: plain text, blanks and references dropped.
      "<script>var a = 1;  b {x} &amp; </script>seen <style>p { x }</style> too",
      // A table row: the cell text goes to the row buffer, past 255 bytes.
      "<table><tr><td>" + std::string(700, 'x') + " y " + std::string(300, 'z') +
          "</td><td>two words</td></tr></table> after",
      // Byte 26 ends the input, also in the middle of a run of text.
      std::string("before ab") + '\x1a' + "cd after",
      std::string("word \r\n") + '\x1a',
      // Bytes beyond ASCII, control characters and ">" are text.
      "caf\xe9 na\xefve \x01\x7f > \x93q\x94",
      // A tag cut by the end of the input, a reference cut by a blank.
      "text &amp x <b",
      // Tags of 254, 255 and 256 characters, line ends and blank runs in
      // a tag, and a tag that runs to the end of the input.
      "a <p " + std::string(252, 'x') + ">b <p " + std::string(253, 'x') + "> c <p " +
          std::string(254, 'x') + "> d",
      "<p\r\n  align=center\r\n\r\n>x</p\n><  b   >y</b>",
      "<p>unterminated <font size=" + std::string(300, '9'),
      // Byte 26 right behind a character read ahead, inside a tag that is
      // still read to its end, and behind a reference: what follows it is
      // never translated.
      std::string("word  <") + '\x1a' + "b>after <i>more</i>",
      std::string("x &amp") + '\x1a' + " y",
      std::string("<p>") + '\x1a' + "</p>text",
      std::string("a\r\n") + '\x1a' + "<b>c",
      std::string("a \t") + '\x1a' + "b",
      // A reference ended by "<" leaves it read ahead with byte 26 behind:
      // the input ends there, the tag is still read, and nothing after it.
      std::string("a &b<") + '\x1a' + "c>tail",
  };
  for (const std::string& page : pages) expect_same_as_byte_by_byte(page);
  // Runs of text that fill the writer's staging room exactly, or one byte
  // short or past it, ended by a blank before a tag, a line end or the end
  // of the input.
  for (std::size_t length : {4094u, 4095u, 4096u, 4097u, 8192u, 8193u}) {
    const std::string run(length, 'x');
    expect_same_as_byte_by_byte("<p>" + run + " <b>a</b>");
    expect_same_as_byte_by_byte("<p>" + run + "\r\n  &amp; y");
    expect_same_as_byte_by_byte("<pre>" + run + "  </pre>");
    expect_same_as_byte_by_byte(run + " ");
  }
}

// Pages drawn at random from pieces that meet at every kind of boundary.
TEST(TextRuns, RandomPagesGiveTheDocumentOfTheByteByByteRead) {
  const char* pieces[] = {"a",
                          "word",
                          " ",
                          "  ",
                          "\t",
                          "\r\n",
                          "\n",
                          "\r",
                          "{",
                          "}",
                          "\\",
                          "&amp;",
                          "&eacute",
                          "<p>",
                          "</p>",
                          "<b>",
                          "</b>",
                          "<pre>",
                          "</pre>",
                          "<br>",
                          "<tr>",
                          "<td>",
                          "</td>",
                          "</tr>",
                          "<table>",
                          "</table>",
                          "<script>",
                          "</script>",
                          "\xe9",
                          ">",
                          "\x1a",
                          "<h2>",
                          "</h2>",
                          "<li>",
                          "<ul>",
                          "x\x01y",
                          "a line of plain words that is long enough to fill a block"};
  constexpr std::size_t count = sizeof(pieces) / sizeof(pieces[0]);
  std::uint64_t state = 12345;
  auto next = [&state] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::size_t>(state >> 33);
  };
  for (int page = 0; page < 200; ++page) {
    std::string html;
    std::size_t length = 5 + next() % 60;
    for (std::size_t n = 0; n < length; ++n) {
      std::size_t pick = next() % (count + 6);
      // Text is drawn more often than anything else.
      html += pick < count ? pieces[pick] : (pick % 2 == 0 ? "text" : " ");
    }
    expect_same_as_byte_by_byte(html);
  }
}

}  // namespace
}  // namespace vornik::test
