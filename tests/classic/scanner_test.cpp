// SPDX-License-Identifier: MIT
// The character scanner: character classes, blank and line-end runs, tag
// gathering and its limits, and the cleaning of tag texts.
#include <gtest/gtest.h>

#include "classic/tag_reader.h"
#include "support.h"

namespace vornik::test {
namespace {

// NETTOYER edits the text in place. Only spaces are collapsed: a run at the end still leaves one,
// and tabs stay as they are.
TEST(Nettoyer, CollapsesEveryRunOfBlanks) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"td   width=50    align=left", "td width=50 align=left"},
      {"br   ", "br "},
      {"", ""},
      {"a\t\tb", "a\t\tb"},
  };
  for (const Case& k : cases) {
    CHAINE t(k.in);
    NETTOYER(t);
    EXPECT_EQ(t, std::string_view(k.out)) << k.in;
  }
}

// A backslash is doubled and braces become hex escapes, while other bytes, control characters and
// those above 127 included, pass through unchanged. The unescaped brace at the end closes the
// document's own group.
TEST(Scanner, EscapesWhatRtfReserves) {
  EXPECT_EQ(body("a\\b{c}d"), "a\\\\b\\'7bc\\'7dd}\r\n");
  EXPECT_EQ(body("caf\xe9!"), "caf\xe9!}\r\n");
  EXPECT_EQ(body(std::string("~\x7f\x01x", 4)), std::string("~\x7f\x01x}\r\n"));
}

TEST(Scanner, CollapsesBlankAndLineEndRuns) {
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {
      {"one\r\n  two", "one two}\r\n"},
      {"one \t\r\n two", "one two}\r\n"},
      // A tab ends a run of line ends and is written as one more blank,
      // which the writer then drops behind the first.
      {"one\r\n\ttwo", "one two}\r\n"},
      {"  lead", "lead}\r\n"},
  };
  for (const Case& k : cases) EXPECT_EQ(body(k.in), k.out) << k.in;
}

// The blank or line-end run is followed by just one character, which must still be written
// although the input ends right behind it.
TEST(Scanner, ReadAheadAtTheVeryEndIsKept) {
  EXPECT_EQ(body("a b"), "a b}\r\n");
  EXPECT_EQ(body("line\r\nx"), "line x}\r\n");
  // A byte 26 ends the input; what follows it is never read.
  EXPECT_EQ(body("a b\x1a"
                 "c"),
            "a b}\r\n");
  EXPECT_EQ(body("ab\x1a"), "ab}\r\n");
}

// With nothing to read, the end-of-input byte 26 is itself written once as text, unlike a byte 26
// that follows other characters, as in the test above.
TEST(Scanner, AnEmptyInputTranslatesTheFillerOnce) {
  EXPECT_EQ(body(""), "\x1a}\r\n");
}

TEST(Scanner, ReportsTagsItDoesNotHandle) {
  // The first character after "<" is taken into the tag whatever it is, so "<>" does not close
  // there: the tag runs on to the next ">" and takes "z<" and the tab with it. The comment and <H>
  // leave neither text nor a report.
  Converted out = convert_document("x<blink>y<>z<\tq>w<!-- note -->v<H>u</zz>");
  EXPECT_EQ(body_of(out.rtf), "xywvu}\r\n");
  EXPECT_EQ(diagnostics(out.trace), (std::vector<std::string>{
                                        "marqueur non trait\xe9 : <blink>",
                                        "marqueur non trait\xe9 : <>z<\tq>",
                                        "marqueur non trait\xe9 : </zz>",
                                    }));
}

// The run right after "<" is dropped, and the later one shrinks to a single blank.
TEST(Scanner, GathersATagAcrossLineEnds) {
  auto lines = diagnostics_of("<\r\n blink\r\n  class=x>");
  EXPECT_EQ(lines, std::vector<std::string>{"marqueur non trait\xe9 : <blink class=x>"});
}

TEST(Scanner, ATagOf255CharactersIsTranslatedAndLongerOnesReported) {
  std::string name255 = "q" + std::string(254, 'x');
  // The report line is itself cut at 255 characters: 23 go to the text up to and including "<",
  // which leaves 232 for the name and none for the ">".
  EXPECT_EQ(diagnostics_of("<" + name255 + ">"),
            std::vector<std::string>{"marqueur non trait\xe9 : <" + name255.substr(0, 232)});
  std::string name256 = name255 + "y";
  auto lines = diagnostics_of("<" + name256 + "tail>after");
  ASSERT_EQ(lines.size(), 3u);
  // An overlong tag is reported with its first 255 characters. The rest is read up to the ">" and
  // dropped, so only "after" reaches the body.
  EXPECT_EQ(lines[0], "<255> ligne trop longue : ");
  EXPECT_EQ(lines[1], name255);
  EXPECT_EQ(body("<" + name256 + "tail>after"), "after}\r\n");
}

TEST(Scanner, ATagOpenAtTheEndIsFilledAndReported) {
  Converted out = convert_document("a<blink");
  // Byte 26 stands in for the missing input until the tag is full: 5 letters and 250 fillers make
  // 255, and the tag is then reported as too long.
  std::string filled = "blink" + std::string(250, '\x1a');
  auto lines = diagnostics(out.trace);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "<255> ligne trop longue : ");
  EXPECT_EQ(lines[1], filled);
  EXPECT_EQ(body_of(out.rtf), "a}\r\n");
}

}  // namespace
}  // namespace vornik::test
