// The body writer on its own: what a few calls write, byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "modern/body_writer.h"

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
       "\\pard\\plain\\ql {\\field{\\*\\fldinst HYPERLINK \\\\l \"x_y\"}{\\fldrslt {\\ul go}}} on\\par\r\n}\r\n"},
      {"a picture goes in the paragraph, a row between paragraphs, after a rule an empty one",
       [](BodyWriter& w, const Style& p, const Style&, const Style&) {
         w.embed("{\\pict}", p);
         w.rule();
         w.block("\\trowd\\cellx10\\pard\\intbl\\cell\\row\r\n");
       },
       "\\pard\\plain\\ql {\\pict}\\par\r\n\\pard\\plain\\brdrb\\brdrs\\brdrw10\\brsp20\\fs8 \\par\r\n"
       "\\pard\\plain\\fs4\\par\r\n\\trowd\\cellx10\\pard\\intbl\\cell\\row\r\n\\pard\\plain\\ql \\par\r\n}\r\n"},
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

}  // namespace
}  // namespace vornik::modern
