// SPDX-License-Identifier: MIT
// Paragraphs, preformatted text, breaks, headings, rules, lists and
// definition lists, converted end to end: the body each page fragment gives,
// byte for byte, the run's closing brace included.
#include <gtest/gtest.h>

#include <string>

#include "support.h"

namespace vornik::test {
namespace {

std::string repeat(std::string_view text, int times) {
  std::string out;
  for (int n = 0; n < times; ++n) out += text;
  return out;
}

TEST(BlockTags, Paragraphs) {
  expect_bodies({
      {"<p>Hello</p><p>World</p>",
       "\\pard\\plain \\s0\\sa60\\sb60\\f1\\fs24\\qj Hello\\par \r\n"
       "\\pard\\plain \\s0\\sa60\\sb60\\f1\\fs24\\qj World\\par \r\n}\r\n"},
      // An empty paragraph gets no paragraph mark.
      {"<p></p>", "\\pard\\plain \\s0\\sa60\\sb60\\f1\\fs24\\qj }\r\n"},
      {"<p>a<p>b",
       "\\pard\\plain \\s0\\sa60\\sb60\\f1\\fs24\\qj a\\par\r\n"
       "\\pard\\plain \\s0\\sa60\\sb60\\f1\\fs24\\qj b}\r\n"},
      {"<div>x</div><blockquote>y</blockquote>", "\\pard\\plain x\\par \r\ny}\r\n"},
      {"<address>x</address>", "\\pard\\plain \\s6 \\f0\\fs20 x\\par \r\n}\r\n"},
  });
}

TEST(BlockTags, AlignmentStaysUntilReset) {
  expect_bodies({
      // A paragraph without an align attribute keeps the last letter.
      {"<p align=right>a</p><p>b</p>",
       "\\pard\\plain \\s0\\sa60\\sb60\\f1\\fs24\\qr a\\par \r\n"
       "\\pard\\plain \\s0\\sa60\\sb60\\f1\\fs24\\qr b\\par \r\n}\r\n"},
      // CENTER writes nothing itself; its end sets justified again.
      {"<center><p>a</p></center><p>b</p>",
       "\\pard\\plain \\s0\\sa60\\sb60\\f1\\fs24\\qc a\\par \r\n"
       "\\pard\\plain \\s0\\sa60\\sb60\\f1\\fs24\\qj b\\par \r\n}\r\n"},
      // So does the end of a heading.
      {"<center><h2>T</h2><p>x",
       "\\pard\\plain \\s253\\sb200\\keepn {\\b\\f0 T}\\par\r\n"
       "\\pard\\plain \\plain \\pard\\plain \\s0\\sa60\\sb60\\f1\\fs24\\qj x}\r\n"},
  });
}

TEST(BlockTags, PreformattedTextKeepsBlanksAndEndsParagraphsAtLineEnds) {
  expect_bodies({
      {"<pre>a  b\r\nc</pre>", "\\pard\\plain \\s5\\f3\\fs20\\ql a  b\\par \r\nc\\par \r\n}\r\n"},
      // An empty line ends the paragraph once, like a single line end.
      {"<pre>a\r\n\r\nb</pre>", "\\pard\\plain \\s5\\f3\\fs20\\ql a\\par \r\nb\\par \r\n}\r\n"},
      // A second PRE changes nothing; the first end leaves the mode.
      {"<pre>a<pre> b</pre>c  d",
       "\\pard\\plain \\s5\\f3\\fs20\\ql a\\par\r\n"
       "\\pard\\plain \\s5\\f3\\fs20\\ql  b\\par \r\nc d}\r\n"},
  });
}

TEST(BlockTags, Breaks) {
  expect_bodies({
      {"a<br>b", "a\\line b}\r\n"},
      {"a<br/>b", "a\\line b}\r\n"},
      {"a<br />b", "a\\line b}\r\n"},
      {"a</br>b", "a\\line b}\r\n"},
      {"a<PAGE>b", "a\\page\r\nb}\r\n"},
      {"<hr>", "\\pard\\plain \\brdrt\\brdrs\\brdrw15\\brsp20\\par\r\n\\pard\\plain }\r\n"},
  });
}

TEST(BlockTags, HeadingsOfEachLevel) {
  expect_bodies({
      {"<h1>Title</h1>",
       "\\pard\\plain \\s254\\sb240\\keepn {\\b\\f0 Title}\\par\r\n\\pard\\plain \\plain }\r\n"},
      {"<H2>T</H2>",
       "\\pard\\plain \\s253\\sb200\\keepn {\\b\\f0 T}\\par\r\n\\pard\\plain \\plain }\r\n"},
      {"<h3>T</h3>",
       "\\pard\\plain \\s252\\sb180\\keepn {\\b T}\\par\r\n\\pard\\plain \\plain }\r\n"},
      {"<h4>T</h4>",
       "\\pard\\plain \\s251\\sb160\\keepn {\\ul T}\\par\r\n\\pard\\plain \\plain }\r\n"},
      {"<h5>T</h5>",
       "\\pard\\plain \\s250\\sb140\\keepn {\\ul T}\\par\r\n\\pard\\plain \\plain }\r\n"},
      {"<h6 align=center>T</h6>",
       "\\pard\\plain \\s249\\sb120\\keepn {\\ul T}\\par\r\n\\pard\\plain \\plain }\r\n"},
      // The end of a heading closes one group whatever its level.
      {"<h1>T</h4>",
       "\\pard\\plain \\s254\\sb240\\keepn {\\b\\f0 T}\\par\r\n\\pard\\plain \\plain }\r\n"},
  });
}

TEST(BlockTags, HeadingEndsTheRunningParagraphOnce) {
  expect_bodies({
      // A paragraph still open is ended before the heading.
      {"<p>a<h3>T</h3>",
       "\\pard\\plain \\s0\\sa60\\sb60\\f1\\fs24\\qj a\\par \r\n"
       "\\pard\\plain \\s252\\sb180\\keepn {\\b T}\\par\r\n\\pard\\plain \\plain }\r\n"},
      // One just ended gets no second mark.
      {"<p>a</p><h3>T</h3>",
       "\\pard\\plain \\s0\\sa60\\sb60\\f1\\fs24\\qj a\\par \r\n"
       "\\pard\\plain \\s252\\sb180\\keepn {\\b T}\\par\r\n\\pard\\plain \\plain }\r\n"},
      // A heading never closed is closed with the document.
      {"<h2>T", "\\pard\\plain \\s253\\sb200\\keepn {\\b\\f0 T}}\r\n"},
  });
}

TEST(BlockTags, Lists) {
  expect_bodies({
      {"<ul><li>a</li><li>b</li></ul>",
       "\\pard\\plain \\s100\\fi-200\\li300 \\f1\\fs24 -\\tab a\\par \r\n"
       "\\pard\\plain \\s100\\fi-200\\li300 \\f1\\fs24 -\\tab b\\par \r\n\\pard\\plain }\r\n"},
      {"<ol><li>a<li>b</ol>",
       "\\pard\\plain \\s100\\fi-200\\li300 \\f1\\fs24 1\\tab a\\par\r\n"
       "\\pard\\plain \\s100\\fi-200\\li300 \\f1\\fs24 2\\tab b\\par\r\n\\pard\\plain }\r\n"},
      // One numbering flag for every depth: the inner list clears it.
      {"<ol><li>a<ul><li>b</ul><li>c</ol>",
       "\\pard\\plain \\s100\\fi-200\\li300 \\f1\\fs24 1\\tab a\\par\r\n"
       "\\pard\\plain \\s100\\fi-200\\li600 \\f1\\fs24 -\\tab b\\par\r\n"
       "\\pard\\plain \\pard\\plain \\s100\\fi-200\\li300 \\f1\\fs24 -\\tab c\\par\r\n"
       "\\pard\\plain }\r\n"},
      // "/UL" leaves the flag set, and each depth counts on its own.
      {"<ol><li>a<ol><li>b</ul><li>c",
       "\\pard\\plain \\s100\\fi-200\\li300 \\f1\\fs24 1\\tab a\\par\r\n"
       "\\pard\\plain \\s100\\fi-200\\li600 \\f1\\fs24 1\\tab b\\par\r\n"
       "\\pard\\plain \\pard\\plain \\s100\\fi-200\\li300 \\f1\\fs24 2\\tab c}\r\n"},
      // A new numbered list at the same depth starts again from 1.
      {"<ol><li>a</ol><ol><li>b</ol>",
       "\\pard\\plain \\s100\\fi-200\\li300 \\f1\\fs24 1\\tab a\\par\r\n\\pard\\plain "
       "\\pard\\plain \\s100\\fi-200\\li300 \\f1\\fs24 1\\tab b\\par\r\n\\pard\\plain }\r\n"},
      // An item without text still gets its paragraph mark.
      {"<ul><li><li>b",
       "\\pard\\plain \\s100\\fi-200\\li300 \\f1\\fs24 -\\tab \\par\r\n"
       "\\pard\\plain \\s100\\fi-200\\li300 \\f1\\fs24 -\\tab b}\r\n"},
      {"<li>x", "\\pard\\plain \\s100\\fi-200\\li000 \\f1\\fs24 -\\tab x}\r\n"},
  });
}

TEST(BlockTags, ListDepthsOutsideTheCounters) {
  expect_bodies({
      // Below the first level the indent is negative.
      {"</ul><li>x", "\\pard\\plain \\pard\\plain \\s100\\fi-200\\li-300 \\f1\\fs24 -\\tab x}\r\n"},
      // Depths outside 1 to 255 number their items on the spare counter.
      {"</ol></ol><ol><li>a<li>b",
       "\\pard\\plain \\pard\\plain "
       "\\pard\\plain \\s100\\fi-200\\li-300 \\f1\\fs24 1\\tab a\\par\r\n"
       "\\pard\\plain \\s100\\fi-200\\li-300 \\f1\\fs24 2\\tab b}\r\n"},
  });

  // An item 256 levels deep leaves the counter of the first level alone.
  std::string page = "<ol><li>a" + repeat("<ol>", 255) + "<li>b" + repeat("</ul>", 255) + "<li>c";
  std::string rtf = body(page);
  EXPECT_NE(rtf.find("\\li76800 \\f1\\fs24 1\\tab b"), std::string::npos);
  EXPECT_NE(rtf.find("\\li300 \\f1\\fs24 2\\tab c"), std::string::npos);
}

TEST(BlockTags, ListDepthHeldAtTheSixteenBitLimits) {
  std::string deep = body(repeat("<ul>", 33000) + "<li>x");
  EXPECT_EQ(deep, "\\pard\\plain \\s100\\fi-200\\li3276700 \\f1\\fs24 -\\tab x}\r\n");
  std::string shallow = body(repeat("</ul>", 33000) + "<li>x");
  EXPECT_TRUE(
      shallow.ends_with("\\pard\\plain \\s100\\fi-200\\li-3276800 \\f1\\fs24 -\\tab x}\r\n"))
      << shallow.substr(shallow.size() - 80);
  // Back from the limit, every list end counts again.
  std::string back = body(repeat("<ul>", 33000) + repeat("</ul>", 32766) + "<li>x");
  EXPECT_TRUE(back.ends_with("\\li300 \\f1\\fs24 -\\tab x}\r\n"));
}

TEST(BlockTags, DefinitionListsLeaveAnEmptyParagraphBetweenItems) {
  expect_bodies({
      {"<dt>term</dt><dd>def</dd>",
       "\\pard\\plain \\sb120\\qj\\fs20 term\\par\r\n\\par\r\n"
       "\\pard\\plain \\s255\\li709 \\qj\\fs20 def\\par\r\n}\r\n"},
      {"<dd>x</dl>", "\\pard\\plain \\s255\\li709 \\qj\\fs20 x\\par\r\n}\r\n"},
  });
}

// Tags beginning with "h" are told by their second character, whatever
// follows it: a level from 1 to 6 a heading, "r" a rule; "h" alone is known
// and writes nothing, any other is reported.
TEST(BlockTags, TagsBeginningWithHAreToldByTheirSecondCharacter) {
  const std::string heading = "\\s25";  // the heading styles: s254 to s249
  const std::string rule = "\\brdrt";
  struct Case {
    const char* html;
    const char* written;  // a piece the body holds, or "" for none
    bool reported;
  } cases[] = {
      {"<h1x>", "\\s254", false},
      {"<H3 align=center>", "\\s252", false},
      {"<h6>", "\\s249", false},
      {"<hr>", "\\brdrt", false},
      {"<HR width=50%>", "\\brdrt", false},
      {"<hroom>", "\\brdrt", false},
      {"<h>", "", false},
      {"<h x>", "", true},
      {"<h7>", "", true},
      {"<h0>", "", true},
      {"<head>", "", false},
      {"<h1>a</h1x>", "\\pard\\plain \\plain ", false},
      {"</H3>", "}", false},
      {"</h7>", "", true},
      {"</h>", "", true},
      {"</hr>", "", true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.html);
    std::string text = body(k.html);
    if (*k.written != '\0') {
      EXPECT_NE(text.find(k.written), std::string::npos) << text;
    } else {
      EXPECT_EQ(text.find(heading), std::string::npos) << text;
      EXPECT_EQ(text.find(rule), std::string::npos) << text;
    }
    std::vector<std::string> unknown;
    for (const std::string& line : diagnostics_of(k.html)) {
      if (line.starts_with("marqueur non trait")) unknown.push_back(line);
    }
    EXPECT_EQ(unknown.size(), k.reported ? 1u : 0u);
  }
}

TEST(BlockTags, ReportNothingOfTheirOwn) {
  EXPECT_EQ(diagnostics_of("<p align=center>a</p><pre>b</pre><h1>c</h1><hr><ul><li>d</ul>"
                           "<ol><li>e</ol><dt>f</dt><dd>g</dd><br><page><center><div>h</div>"
                           "</center><address>i</address><blockquote>j</blockquote>"),
            std::vector<std::string>{});
  // The list itself is not a tag of its own.
  EXPECT_EQ(diagnostics_of("<dl><dt>a</dt></dl>"),
            std::vector<std::string>{"marqueur non trait\xe9 : <dl>"});
}

}  // namespace
}  // namespace vornik::test
