// SPDX-License-Identifier: MIT
// How the walker lays out tables and lists: each table gathered and
// written whole on one grid, nested tables inside their cells, what a
// browser moves out of a table kept before it, and a table too big to
// hold written in parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "support.h"

namespace vornik::test {
namespace {

std::size_t count(std::string_view text, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1))
    ++n;
  return n;
}

// Where each piece stands in `text`, in order; the first missing or out of
// order piece, or empty.
std::string first_out_of_order(std::string_view text, const std::vector<std::string>& pieces) {
  std::size_t from = 0;
  for (const std::string& piece : pieces) {
    std::size_t at = text.find(piece, from);
    if (at == std::string_view::npos) return piece;
    from = at + piece.size();
  }
  return {};
}

constexpr std::string_view GIF =
    "data:image/gif;base64,R0lGODlhAwACAIEAAP8AAAD/AAAA/////ywAAAAAAwACAAACBEQkAQUAOw==";

TEST(PageWalkerTables, ElementsGoWhereABrowserPutsThem) {
  struct Case {
    const char* what;
    std::string html;
    std::vector<std::string> in_order;
  } cases[] = {
      {"a table cut short is ended",
       "<table><tr><td>a<td>b",
       {"\\trowd", "\\itap1\\ql a\\cell", "\\itap1\\ql b\\cell\\row", "\\pard "}},
      {"cells outside a row make one",
       "<table><td>a<td>b</table>",
       {"\\trowd", "a\\cell", "b\\cell\\row"}},
      {"rows and cells outside a table are paragraphs",
       "<tr><td>a<td>b<p>c",
       {"\\pard\\plain\\ql a\\par", "\\pard\\plain\\ql b\\par", "c"}},
      {"text of a table outside its cells comes before it",
       "<table>lost<tr>row text<td>a</table>",
       {"lost", "row text", "\\trowd", "a\\cell\\row"}},
      {"a nested table stands in its cell among the cell's text",
       "<table><tr><td>x<table>stray<tr><td>in</table>after<td>y</table>",
       {"\\trowd", "\\itap1\\ql x\\par", "\\itap1\\ql stray\\par", "\\itap2\\ql in\\nestcell",
        "\\nestrow}{\\nonesttables\\par}", "\\itap1\\ql after\\cell", "y\\cell\\row"}},
      {"a caption above its table, wherever it stands",
       "<table><tr><td>first<caption>Cap <b>b</b></caption>after</table>",
       {"after", "\\pard\\keepn\\qc", "Cap {\\b b}\\par", "\\trowd", "first\\cell\\row"}},
      {"header rows repeated, row groups' shading",
       "<table><thead><tr><td>h</thead><tbody bgcolor=red><tr><td>b</table>",
       {"\\trhdr", "h\\cell\\row", "\\clcbpat1", "b\\cell\\row"}},
      {"lists and rules inside cells",
       "<table><tr><td><ol><li>i<li>j</ol><hr></table>",
       {"\\intbl\\itap1\\ql\\li600\\fi-360\\ls1\\ilvl0", "{\\listtext 1.\\tab}i\\par",
        "{\\listtext 2.\\tab}j", "\\intbl\\itap1\\brdrb", "\\itap1\\fs4 \\cell\\row"}},
      {"pictures inside cells",
       "<table><tr><td>p <img src='" + std::string(GIF) + "'></table>",
       {"\\trowd", "\\itap1\\ql p {\\pict", "}\\cell\\row"}},
      {"header cells bold, centred unless aligned",
       "<table><tr><th>h<th align=right>r<td style='text-align:center'>c</table>",
       {"\\itap1\\qc {\\b h}\\cell", "\\itap1\\qr {\\b r}\\cell", "\\itap1\\qc c\\cell\\row"}},
      {"spans",
       "<table border=1><tr><td colspan=2>wide<td rowspan=2>tall<tr><td>a<td>b</table>",
       {"\\clvmgf", "wide\\cell", "tall\\cell\\row", "\\clvmrg", "a\\cell", "b\\cell",
        "\\cell\\row"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Converted out = convert_modern(k.html);
    EXPECT_EQ(modern_malformation(out.rtf), "");
    std::string body = modern_body(out.rtf);
    EXPECT_EQ(first_out_of_order(body, k.in_order), "") << body;
  }
}

TEST(PageWalkerParagraphs, AlignmentKeywordsOfAParagraph) {
  struct Case {
    const char* html;
    const char* paragraph;  // how the paragraph of "x" begins: its alignment
  } cases[] = {
      {"<p style='text-align:end'>x", "\\pard\\plain\\qr"},
      {"<p style='text-align: RIGHT'>x", "\\pard\\plain\\qr"},
      {"<p align=' Middle '>x", "\\pard\\plain\\qc"},
      {"<div align=justify>x", "\\pard\\plain\\qj"},
      // Pages are read left to right: start is left, inside center too.
      {"<center><p style='text-align:start'>x", "\\pard\\plain\\ql"},
      {"<p align=right style='text-align:-webkit-center'>x", "\\pard\\plain\\qr"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.html);
    std::string body = modern_body(convert_modern(k.html).rtf);
    EXPECT_NE(body.find(k.paragraph), std::string::npos) << body;
  }
}

// The distinct column edges a document's rows use.
std::set<std::string> column_edges(std::string_view rtf) {
  std::set<std::string> edges;
  for (std::size_t at = rtf.find("\\cellx"); at != std::string_view::npos;
       at = rtf.find("\\cellx", at + 1)) {
    std::size_t end = at + 6;
    while (end < rtf.size() && rtf[end] >= '0' && rtf[end] <= '9') ++end;
    edges.insert(std::string(rtf.substr(at, end - at)));
  }
  return edges;
}

TEST(PageWalkerTables, ATableTooBigToHoldGoesOnInPartsOfTheSameColumns) {
  std::string rows = "<table border=1>";
  for (int r = 0; r < 5000; ++r)
    rows += "<tr><td>" + std::string(1000, 'x') + "<td>row" + std::to_string(r);
  const std::string thousand(1000, 'x');
  std::string words;
  for (int w = 0; w < 2000000; ++w) words += "word ";
  struct Case {
    const char* what;
    std::string html;
    std::string_view piece;  // the repeated text
    std::size_t pieces;
    std::size_t rows;
    std::string_view last;
  } cases[] = {
      // About 5 MB of cells: the parts begin at rows.
      {"many rows", rows + "</table><p>end", thousand, 5000, 5000, "row4999\\cell\\row"},
      // One cell of about 10 MB: cut in the middle of its row.
      // A foot given first goes below the last part.
      {"a foot first",
       "<table border=1><tfoot><tr><td>x<td>FOOT</tfoot>" + rows.substr(16) + "</table><p>end",
       thousand, 5000, 5001, "FOOT\\cell\\row"},
      {"one huge cell", "<table><tr><td>a<td>" + words + "<td>c</table><p>end", "word", 2000000, 2,
       "c\\cell\\row"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Converted out = convert_modern(k.html);
    EXPECT_EQ(modern_malformation(out.rtf), "");
    EXPECT_EQ(count(out.rtf, "\\trowd"), k.rows);
    // No text is lost, and the rows of every part have the same columns.
    EXPECT_EQ(count(out.rtf, k.piece), k.pieces);
    // In the last row of all.
    EXPECT_NE(out.rtf.find(k.last), std::string::npos);
    EXPECT_GT(out.rtf.find(k.last), out.rtf.rfind("\\trowd"));
    EXPECT_NE(out.rtf.find("end\\par"), std::string::npos);
    EXPECT_EQ(column_edges(out.rtf).size(), 2u);
    std::vector<std::string> lines = modern_diagnostics(out.trace);
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "Tableau trop grand : \xe9"
                         "crit en plusieurs tableaux de m\xeame colonnes"),
              1);
  }
}

// A reversed list without a start holds the document until its end, where
// its number of items is known; one too long to hold counts from the items
// it has by then and goes on below them, its markers all written.
TEST(PageWalkerLists, AReversedListTooLongToHoldCountsFromWhatItHas) {
  std::string page = "<ol reversed>";
  const int items = 200000;
  for (int k = 0; k < items; ++k) page += "<li>word";
  page += "</ol><p>end";
  Converted out = convert_modern(page);
  EXPECT_EQ(modern_malformation(out.rtf), "");
  EXPECT_EQ(out.rtf.find('\x01'), std::string::npos);
  EXPECT_EQ(count(out.rtf, "word\\par"), static_cast<std::size_t>(items));
  // The markers count down by one from the first.
  std::vector<long> numbers;
  for (std::size_t at = out.rtf.find("{\\listtext}"); at != std::string::npos;
       at = out.rtf.find("{\\listtext}", at + 1))
    numbers.push_back(std::strtol(out.rtf.c_str() + at + 11, nullptr, 10));
  ASSERT_EQ(numbers.size(), static_cast<std::size_t>(items));
  EXPECT_GT(numbers.front(), 1);
  EXPECT_LT(numbers.front(), items);
  for (std::size_t k = 1; k < numbers.size(); ++k) ASSERT_EQ(numbers[k], numbers[k - 1] - 1);
  std::vector<std::string> lines = modern_diagnostics(out.trace);
  EXPECT_EQ(std::count(lines.begin(), lines.end(),
                       "Liste \xe0 rebours trop longue : num\xe9rot\xe9"
                       "e depuis ses premiers \xe9l\xe9ments"),
            1);
}

// The items of a reversed list in a cell of a table written in parts, the
// first parts written while the list is still open, are numbered all the same.
TEST(PageWalkerLists, AReversedListInATableCutInPartsIsNumberedWhole) {
  std::string words;
  for (int w = 0; w < 500000; ++w) words += "word ";
  std::string page = "<table><tr><td>a<td><ol reversed>";
  for (int k = 0; k < 3; ++k) page += "<li>" + words;
  page += "</ol><td>c</table><p>end";
  Converted out = convert_modern(page);
  EXPECT_EQ(modern_malformation(out.rtf), "");
  EXPECT_EQ(out.rtf.find('\x01'), std::string::npos);
  EXPECT_GT(count(out.rtf, "\\trowd"), 1u);
  std::vector<std::string> markers;
  for (std::size_t at = out.rtf.find("{\\listtext}"); at != std::string::npos;
       at = out.rtf.find("{\\listtext}", at + 1))
    markers.push_back(out.rtf.substr(at + 11, 2));
  EXPECT_EQ(markers, (std::vector<std::string>{"3.", "2.", "1."}));
}

}  // namespace
}  // namespace vornik::test
