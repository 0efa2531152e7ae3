// SPDX-License-Identifier: MIT
// Pages built to break the converter: whatever they hold, the document that
// comes out is well formed. Also the check itself, since the fuzzer relies
// on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "classic/state.h"
#include "classic/writer.h"
#include "platform/memory.h"
#include "support.h"
#include "well_formed.h"

namespace vornik {
namespace {

using test::malformation;

// The document of an empty page with `body` put in front of its closing
// brace.
std::string document(std::string_view body) {
  std::string rtf = convert_document("").rtf;
  rtf.insert(rtf.size() - test::DOCUMENT_END.size(), body);
  return rtf;
}

TEST(WellFormed, ReadsEscapesAsTheDocumentReaderDoes) {
  struct Case {
    std::string_view body;
    bool good;
  };
  const Case cases[] = {
      {"x", true},          {"{\\b x}", true},
      {"\\{ \\}", true},     // escaped braces open and close nothing
      {"\\'7b\\'7d", true},  // nor do their hexadecimal forms
      {"\\\\{x}", true},     // an escaped backslash escapes nothing behind it
      {"\\\\}", false},      // so this brace closes the document group early
      {"{x", false},         // a group left open
      {"}{", false},         // the document group closed in the middle
      {"\\{x}", false},      // an escaped opening does not count
  };
  for (const Case& k : cases) {
    EXPECT_EQ(malformation(document(k.body)).empty(), k.good) << k.body;
  }
  EXPECT_FALSE(malformation("{\\rtf1\\ansi \\deff0\r\n}\r\n").empty()) << "no prologue end";
  EXPECT_FALSE(malformation(document("x").substr(1)).empty()) << "no prologue start";
  std::string unfinished = document("x");
  unfinished.pop_back();
  EXPECT_FALSE(malformation(unfinished).empty()) << "no line end at the end";
}

using test::Bench;

TEST(Put, RefusesAGroupDeeperThanTheCounterHolds) {
  Bench b;
  b.c.BRACKET = INT16_MAX - 1;
  PUT(b.c, "{\\b ");  // the last group there is room for
  EXPECT_EQ(b.c.BRACKET, INT16_MAX);
  PUT(b.c, "{\\i x");  // refused: written without its brace, not counted
  EXPECT_EQ(b.c.BRACKET, INT16_MAX);
  PUT(b.c, "{");  // a lone brace leaves nothing to write
  EXPECT_EQ(b.c.DECR, '\0');
  PUT(b.c, "}");
  EXPECT_EQ(b.c.BRACKET, INT16_MAX - 1);
  PUT(b.c, "{\\ul ");  // room again
  EXPECT_EQ(b.c.BRACKET, INT16_MAX);
  EXPECT_EQ(b.body(), "{\\b \\i x}{\\ul ");
  EXPECT_EQ(b.trace(),
            "Erreur : trop d'accolades ouvrantes\r\n"
            "Erreur : trop d'accolades ouvrantes\r\n");
}

TEST(Put, KeepsTheRowCountWithinTheDocumentCount) {
  Bench b;
  b.c.BRACKET = INT16_MAX;
  b.c.NIVEAU = -1;
  PUT(b.c, "{\\b ");
  EXPECT_EQ(b.c.B_INROW, 0) << "a refused brace opens no group in the row either";
}

std::string repeat(std::string_view piece, int times) {
  std::string out;
  out.reserve(piece.size() * static_cast<std::size_t>(times));
  for (int n = 0; n < times; ++n) out += piece;
  return out;
}

std::size_t count(std::string_view text, std::string_view piece) {
  std::size_t n = 0;
  for (std::size_t at = text.find(piece); at != std::string_view::npos;
       at = text.find(piece, at + piece.size())) {
    ++n;
  }
  return n;
}

TEST(HostilePage, FortyThousandNestedGroupsStillClose) {
  Converted out = convert_document(repeat("<b>", 40000) + "x");
  EXPECT_EQ(out.status, Exit::Done);
  EXPECT_EQ(malformation(out.rtf), "");
  std::string body = test::body_of(out.rtf);
  // The document group and 32766 bold groups fit; the other 7234 openings
  // are written without their brace and reported.
  EXPECT_EQ(count(body, "{\\b "), 32766u);
  EXPECT_EQ(count(body, "\\b "), 40000u);
  std::string closing = repeat("}", 32767);
  closing.insert(0, 1, 'x');
  closing += "\r\n";
  EXPECT_TRUE(body.ends_with(closing));
  std::vector<std::string> lines = test::diagnostics(out.trace);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Erreur : trop d'accolades ouvrantes"), 7234);
  EXPECT_EQ(lines.back(), "Fin de fichier : manque 32766 accolades fermantes ");
}

// Pages that push the converter's 16-bit counters and widths past their
// range, or its nesting past any sense: each must still give a well-formed
// document.
TEST(HostilePage, PastEveryLimitStillGivesAWellFormedDocument) {
  const int N = 40000;
  const struct {
    const char* what;
    std::string html;
  } cases[] = {
      {"nested groups closed again, and more",
       repeat("<b>", N) + "x" + repeat("</b>", N + 9) + "y"},
      {"nested groups inside a table cell",
       "<table><tr><td>" + repeat("<i>", N) + "x</td></tr></table>y</i>"},
      {"a row at the group limit",
       repeat("<b>", N) + "<table><tr><td><b>x</b></td></tr></table>" + repeat("</b>", 5)},
      {"a hidden row holding groups past the limit",
       "<table><tr><td>" + repeat("<u>", N) + "<script></tr></script>x</table>"},
      {"nested rows",
       "<table>" + repeat("<tr><td><b>", 3000) + "x" + repeat("</td></tr></table>", 3000)},
      {"lists nested past the depth counter",
       repeat("<ol>", N) + "<li>x" + repeat("</ol>", 2 * N) + "<ol><li>y"},
      {"list ends past the depth counter", repeat("</ul>", N) + "<li>x<ol><li>y"},
      {"font sizes past every limit",
       "<font size=+32767>a<font size=-32768>b<font size=99999999>c<font size=+>d" +
           repeat("<font size=+7>", N) + "e" + repeat("</font>", N + 10) + "f"},
      {"headings, links and titles nested past the limit", repeat("<h1><a href=x>", N / 2) + "x" +
                                                               repeat("</a></h1>", N / 2) +
                                                               repeat("<title>", N) + "t"},
      {"many rows and cells", "<table>" + repeat("<tr>", N) + repeat("<td>x", N) + "</table>"},
      {"cell widths whose sums pass 16 bits",
       "<table width=9999999><tr>" + repeat("<td width=3000>a</td>", 300) + "</tr><tr>" +
           repeat("<td>b", 300) +
           "</table><table width=32767><tr><td width=32767>a<td width=32767>b"
           "<td>c</table><table width=-5><tr><td width=-32768>x<td>y</table><table width=1000%>"
           "<tr><td width=364%>a<td width=65535px>b<td width=99999999999999999999>c</table>"},
      {"numeric references past 16 bits",
       "&#99999; &#65536; &#-1; &#x2019; &#32767; &#32768; &#0; &#26; &#123; &#125; &#92; &#" +
           repeat("9", 300) + "; &" + repeat("a", 300) + ";"},
      {"a tag longer than a text holds", "<b " + repeat("x", 1000) + ">y</b>"},
  };
  for (const auto& k : cases) {
    Converted out = convert_document(k.html);
    EXPECT_EQ(out.status, Exit::Done) << k.what;
    EXPECT_EQ(malformation(out.rtf), "") << k.what;
  }
}

}  // namespace
}  // namespace vornik
