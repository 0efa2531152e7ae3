// SPDX-License-Identifier: MIT
// Pages made to break the modern reading: whatever they hold, the document
// is well formed, no text of the page becomes RTF, the parser prints
// nothing, and the walker's own stacks stay bounded.
#include <gtest/gtest.h>

#include <string>

#include "support.h"

namespace vornik::test {
namespace {

std::string repeat(std::string_view piece, std::size_t n) {
  std::string out;
  out.reserve(piece.size() * n);
  for (std::size_t k = 0; k < n; ++k) out += piece;
  return out;
}

std::size_t count(std::string_view text, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1))
    ++n;
  return n;
}

TEST(ModernHostile, EveryPageGivesAWellFormedDocument) {
  struct Case {
    const char* what;
    std::string html;
  } cases[] = {
      {"deep nesting", repeat("<div><b>", 20000) + "deep" + repeat("</b></div>", 100)},
      {"nested tables", repeat("<table><tr><td>x", 2000)},
      {"nested links", repeat("<a href=\"#x\">l<p>", 3000)},
      {"nested lists", repeat("<ol><li>i", 1000)},
      {"a row of 1,500 cells", "<table><tr>" + repeat("<td>c", 1500) + "</table>"},
      {"a table of 10,000 cells with spans",
       "<table border=1>" + repeat("<tr>" + repeat("<td rowspan=3 colspan=2>c", 100), 100)},
      {"tables in captions, rows and row groups",
       "<table><caption>c<table><tr><td>in caption</table></caption><tr><table><tr><td>in "
       "row</table>"
       "<tbody><table><td>in group</table><td>cell</table>"},
      {"text that looks like RTF",
       "<p>}}}{\\rtf1 \\par \\'zz {\\*\\bkmkstart x}</p><title>}{\\title</title>"},
      {"names and faces that look like RTF",
       "<p id='}{\\par'><a name='\"}\\l'><font face='x;}{\\f0 y'>f</font><a href='#\"}'>l</a>"},
      {"a rule before a table", "<hr><table><tr><td>a</table><p><hr><table><tr><td>b</table>"},
      {"cut inside a tag", "<p>text <a href=\"http://x"},
      {"bytes of every value", repeat(std::string("\0\x01\x1a\x7f\x80\x9f\xff<\xfe&#", 12), 40)},
      {"references cut at the end", "<p>&NotEqualTilde"},
      {"stray cell and row tags", "<td>a</td></tr><tr><th>b<caption>c</caption></table></td>"},
      {"an empty page", ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Converted out = convert_modern(k.html);
    EXPECT_EQ(out.status, Exit::Done);
    EXPECT_EQ(modern_malformation(out.rtf), "");
  }
}

TEST(ModernHostile, NoTextBecomesControlWordsOrGroups) {
  std::string body = modern_body_of(
      "<p>}{\\b bold?</p><p id='a}{\\par'>x</p><a href='http://x/\"}}{\\par'>l</a>"
      "<font face='F}{\\f1;'>f</font>");
  // Every brace and backslash of the page is escaped in the body.
  EXPECT_NE(body.find("\\}\\{\\\\b bold?"), std::string::npos) << body;
  EXPECT_NE(body.find("{\\*\\bkmkstart a___par}"), std::string::npos) << body;
  EXPECT_NE(body.find("HYPERLINK \"http://x/%22\\}\\}\\{%5Cpar\""), std::string::npos) << body;
  Converted out = convert_modern("<font face='F}{\\f1;'>f</font>");
  EXPECT_NE(out.rtf.find("{\\f3\\fnil\\fcharset0 F\\}\\{\\\\f1;}"), std::string::npos) << out.rtf;
}

// NUL bytes, at the very start (where "<", NUL, "?", NUL looks like
// UTF-16 to a parser that guesses) or further on, lose no text behind them.
TEST(ModernHostile, NulBytesLoseNoTextBehindThem) {
  const char start[] = "<\0?\0<p>hello caf\xe9</p>";
  const char inside[] = "<p>a\0b</p><p>hello caf\xe9</p>";
  for (std::string page :
       {std::string(start, sizeof start - 1), std::string(inside, sizeof inside - 1)}) {
    SCOPED_TRACE(testing::PrintToString(page));
    std::string body = modern_body_of(page);
    EXPECT_NE(body.find("hello caf\\'e9"), std::string::npos) << body;
  }
}

TEST(ModernHostile, DeepNestingIsBoundedAndReported) {
  Converted out = convert_modern(repeat("<span>", 1000) + "deep" + "<p>after</p>");
  std::vector<std::string> lines = modern_diagnostics(out.trace);
  EXPECT_EQ(std::count_if(
                lines.begin(), lines.end(),
                [](const std::string& l) { return l.starts_with("Imbrication trop profonde"); }),
            1);
  EXPECT_NE(out.rtf.find("deep"), std::string::npos);
  EXPECT_NE(out.rtf.find("after"), std::string::npos);
}

TEST(ModernHostile, ALongRowKeepsEveryCellInOneRowOfTheWidestGrid) {
  Converted out = convert_modern("<table><tr>" + repeat("<td>c", 2500) + "</table>");
  // 63 columns; the cells past them are paragraphs of the last one.
  EXPECT_EQ(count(out.rtf, "\\ql c"), 2500u);
  EXPECT_EQ(count(out.rtf, "\\cellx"), 63u);
  EXPECT_EQ(count(out.rtf, "\\row"), 1u);
  EXPECT_EQ(modern_malformation(out.rtf), "");
}

// A rowspan ends at the last row of its group with cells of its own: the
// empty rows a page adds under it write nothing, whatever it spans.
TEST(ModernHostile, RowSpansMakeNoRowsOfTheirOwn) {
  struct Case {
    const char* what;
    std::string html;
    std::size_t rows, merged;
  } cases[] = {
      {"huge spans over 100,000 empty rows",
       "<table><tr>" + repeat("<td rowspan=2147483647>a", 63) + "<tr><td>b" +
           repeat("<tr></tr>", 100000) + "</table>",
       2, 63},
      {"the largest span read, under empty rows between two rows with cells",
       "<table><tr><td rowspan=65534>a<td>b" + repeat("<tr>", 60000) + "<tr><td>c</table>", 2, 1},
      {"a span ends with its row group",
       "<table><tbody><tr><td rowspan=0>a<td rowspan=9>b</tbody><tbody><tr><td>c<td>d"
       "</tbody></table>",
       2, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Converted out = convert_modern(k.html);
    EXPECT_EQ(modern_malformation(out.rtf), "");
    EXPECT_LT(out.rtf.size(), 16u * 1024);
    EXPECT_EQ(count(out.rtf, "\\row"), k.rows);
    EXPECT_EQ(count(out.rtf, "\\clvmrg"), k.merged);
  }
}

// Every open cell counts against the table's budget, its own record
// included: a table of many empty cells, or of a cell filled by elements
// without text, is written in parts as a table of big cells is, nested
// tables too.
TEST(ModernHostile, EmptyCellsAndElementsWithoutTextAreWrittenInParts) {
  struct Case {
    const char* what;
    std::string html;
    const char* row_mark;
  } cases[] = {
      {"a row of 200,000 empty cells", "<table><tr>" + repeat("<td>", 200000) + "</table>",
       "\\row\r\n"},
      {"a nested table of 200,000 empty cells",
       "<table><tr><td>a<table><tr>" + repeat("<td>", 200000) + "</table>b</table>", "\\nestrow"},
      {"a cell of 300,000 bookmarks", "<table><tr><td>" + repeat("<a id=k></a>", 300000),
       "\\row\r\n"},
      {"a cell of a nested table of 100,000 items",
       "<table><tr><td><table><tr><td><ul>" + repeat("<li>", 100000) + "</table></table>",
       "\\nestrow"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Converted out = convert_modern(k.html);
    EXPECT_EQ(modern_malformation(out.rtf), "");
    EXPECT_GE(count(out.rtf, k.row_mark), 2u);
    std::vector<std::string> lines = modern_diagnostics(out.trace);
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "Tableau trop grand : \xe9"
                         "crit en plusieurs tableaux de m\xeame colonnes"),
              1);
  }
  // The cells past the grid's last column still are paragraphs of its
  // last cell: a row of empty cells writes no more than a row of 63.
  Converted out = convert_modern("<table><tr>" + repeat("<td>", 200000) + "</table>");
  EXPECT_LT(out.rtf.size(), 64u * 1024);
}

// A huge style attribute is read only as far as its first bytes, and
// said once in the trace however many elements have one.
TEST(ModernHostile, AHugeStyleIsReadInPartAndSaidOnce) {
  std::string huge = "color:red;" + std::string(200000, ' ') + "font-weight:bold";
  Converted out = convert_modern("<p style=\"" + huge + "\">one<p style=\"" + huge + "\">two");
  EXPECT_EQ(modern_malformation(out.rtf), "");
  std::string body = modern_body(out.rtf);
  EXPECT_NE(body.find("\\cf"), std::string::npos) << body;
  EXPECT_EQ(body.find("\\b "), std::string::npos) << body;
  std::vector<std::string> lines = modern_diagnostics(out.trace);
  EXPECT_EQ(std::count(lines.begin(), lines.end(),
                       "Attribut style trop long : seuls ses 65536 premiers octets sont lus"),
            1);
}

// Lists past the list table's bound are said once, and their items keep
// their numbers.
TEST(ModernHostile, ListsPastTheListTableAreSaidOnce) {
  Converted out = convert_modern(repeat("<ol><li>a</ol>", 5000) + "<ol start=7><li>b</ol>");
  EXPECT_EQ(modern_malformation(out.rtf), "");
  EXPECT_NE(out.rtf.find("{\\listtext 7.\\tab}b"), std::string::npos);
  std::vector<std::string> lines = modern_diagnostics(out.trace);
  EXPECT_EQ(std::count(lines.begin(), lines.end(),
                       "Trop de listes : au-del\xe0 de 4096, les suivantes continuent la "
                       "derni\xe8re"),
            1);
}

TEST(ModernHostile, TheParserPrintsNothing) {
  testing::internal::CaptureStderr();
  testing::internal::CaptureStdout();
  Converted out = convert_modern(
      "<html><p><<<>>></foo bar=\"<x\x01\xff<!DOCTYPE z SYSTEM \"http://x/y.dtd\"><!ENTITY x "
      "SYSTEM \"/etc/passwd\">&x;");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(out.rtf.find("root:"), std::string::npos);
}

}  // namespace
}  // namespace vornik::test
