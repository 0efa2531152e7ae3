// SPDX-License-Identifier: MIT
// The body writer on its own: what a few calls write, byte for byte.
#include "modern/body_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "rtf/group_writer.h"

namespace vornik::modern {
namespace {

struct Written {
  std::string body;
  BodyWriter out{[this](std::string_view part) { body.append(part); }};
};

TEST(BodyWriter, CallsGiveTheirRtf) {
  Style plain;
  Style bold = plain;
  bold.chars.bold = true;
  Style link = plain;
  link.link = 1;
  link.chars.underline = true;

  struct Case {
    const char* what;
    void (*calls)(BodyWriter&, const Style&, const Style&, const Style&);
    const char* rtf;
  } cases[] = {
      {"blanks collapse across calls and none ends a paragraph",
       [](BodyWriter& w, const Style& p, const Style& b, const Style&) {
         w.text("  a \n", p);
         w.text(" b  ", b);
         w.text("\tc ", p);
       },
       "\\pard\\plain\\ql a {\\b b }c\\par\r\n}\r\n"},
      {"a link's field closes before a blank that is not part of it",
       [](BodyWriter& w, const Style& p, const Style&, const Style& l) {
         w.set_link(1, "#x y");
         w.text("go", l);
         w.set_link(0, "");
         w.text(" on", p);
       },
       "\\pard\\plain\\ql {\\field{\\*\\fldinst HYPERLINK \\\\l \"x_y\"}{\\fldrslt {\\ul go}}} "
       "on\\par\r\n}\r\n"},
      {"a picture goes in the paragraph, a row between paragraphs, after a rule an empty one",
       [](BodyWriter& w, const Style& p, const Style&, const Style&) {
         w.embed("{\\pict}", p);
         w.rule();
         w.block("\\trowd\\cellx10\\pard\\intbl\\cell\\row\r\n");
       },
       "\\pard\\plain\\ql {\\pict}\\par\r\n\\pard\\plain\\brdrb\\brdrs\\brdrw10\\brsp20\\fs8 "
       "\\par\r\n"
       "\\pard\\plain\\fs4\\par\r\n\\trowd\\cellx10\\pard\\intbl\\cell\\row\r\n\\pard\\plain\\ql "
       "\\par\r\n}\r\n"},
      {"a cell's groups close in the cell",
       [](BodyWriter& w, const Style&, const Style& b, const Style&) {
         std::string cell;
         w.begin_cell(&cell);
         w.text("in", b);
         w.end_cell();
         w.block(cell + "\\cell\\row\r\n");
       },
       "\\pard\\plain\\intbl\\itap1\\ql {\\b in}\\cell\\row\r\n\\pard\\plain\\ql \\par\r\n}\r\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Written w;
    k.calls(w.out, plain, bold, link);
    w.out.finish();
    EXPECT_EQ(w.body, k.rtf);
  }
}

// Text is copied in runs, sixteen bytes at a time where the machine can:
// a blank, a mark or a letter beyond ASCII at any place of a long text,
// and next to the end, is collapsed and escaped as one character at a
// time would be.
TEST(BodyWriter, LongTextCollapsesAndEscapesTheSameAtEveryPlace) {
  auto blank = [](char ch) {
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\f' || ch == '\r';
  };
  // Blanks collapsed one character at a time, none at the ends.
  auto collapsed = [&](std::string_view text) {
    std::string out;
    bool pending = false;
    for (char ch : text) {
      if (blank(ch)) {
        pending = !out.empty();
        continue;
      }
      if (pending) out += ' ';
      pending = false;
      out += ch;
    }
    return out;
  };
  const char* pieces[] = {" ", "  ", "\t", " \t",  " \n",  " \f",      " \r",         "\r\n ",
                          "{", "}",  "\\", "\x7f", "\x01", "\xc3\xa9", "\xe2\x82\xac"};
  Style plain;
  for (std::size_t length : {15u, 16u, 17u, 31u, 32u, 33u, 47u}) {
    for (const char* piece : pieces) {
      for (std::size_t at = 0; at <= length; ++at) {
        std::string text(length, 'a');
        text.insert(at, piece);
        // A second piece further on, in the same sixteen bytes or the next.
        text.insert(std::min(text.size(), at + 3 + length % 7), piece);
        SCOPED_TRACE(testing::PrintToString(text));
        Written w;
        w.out.text(text, plain);
        w.out.finish();
        std::string expected = "\\pard\\plain\\ql ";
        rtf::GroupWriter oracle(&expected);
        oracle.text(collapsed(text));
        expected += "\\par\r\n}\r\n";
        EXPECT_EQ(w.body, expected);
      }
    }
  }
}

// Whatever a page repeats without text (items, bookmarks, line breaks,
// tabs), the body goes to its sink in blocks of a bounded size: none of
// it is held until the next text.
TEST(BodyWriter, RepeatedCallsWithoutTextAreSentOnInBoundedBlocks) {
  struct Case {
    const char* what;
    void (*call)(BodyWriter&, const Style&);
  } cases[] = {
      {"list items", [](BodyWriter& out, const Style&) { out.item("\\ls1", "{\\listtext x}"); }},
      {"bookmarks", [](BodyWriter& out, const Style&) { out.bookmark("name"); }},
      {"line breaks", [](BodyWriter& out, const Style& style) { out.line_break(style); }},
      {"tabs", [](BodyWriter& out, const Style& style) { out.tab(style); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    std::size_t total = 0, largest = 0;
    BodyWriter out([&](std::string_view part) {
      total += part.size();
      largest = std::max(largest, part.size());
    });
    Style plain;
    for (int i = 0; i < 200000; ++i) k.call(out, plain);
    out.finish();
    EXPECT_GT(total, 1000000u);
    EXPECT_LT(largest, 256u * 1024);
  }
}

}  // namespace
}  // namespace vornik::modern
