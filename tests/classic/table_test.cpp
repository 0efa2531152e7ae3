// SPDX-License-Identifier: MIT
// The table engine and the table tags: the right edges a row is laid out
// with, the closing of what a row leaves open, rows dropped in hidden mode,
// a row still open at the end of input, rows past the last column that
// records a width, and the memory a huge row leaves behind.
#include "classic/table.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "classic/state.h"
#include "classic/table_tags.h"
#include "classic/writer.h"
#include "platform/memory.h"
#include "support.h"

namespace vornik {
namespace {

using test::body;
using test::diagnostics_of;

using test::Bench;

// Every value written after "\cellx", in order.
std::vector<long> right_edges(const std::string& rtf) {
  std::vector<long> edges;
  const std::string mark = "\\cellx";
  for (std::size_t at = rtf.find(mark); at != std::string::npos; at = rtf.find(mark, at)) {
    at += mark.size();
    edges.push_back(std::strtol(rtf.c_str() + at, nullptr, 10));
  }
  return edges;
}

bool ends_with(const std::string& text, std::string_view end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::size_t count_of(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// One row of cells, each given by its width attribute ("" for none),
// behind the table tag given ("" for no table tag at all).
std::string one_row(const std::string& table_tag, const std::vector<std::string>& widths) {
  std::string html = table_tag + "<tr>";
  for (const std::string& w : widths) {
    html += w.empty() ? "<td>" : "<td width=" + w + ">";
    html += "x</td>";
  }
  return html + "</tr>";
}

struct EdgeCase {
  const char* name;
  std::string table_tag;
  std::vector<std::string> widths;  // in pixels of 10 twips, "" for none
  std::vector<long> edges;
};

TEST(RightEdges, FollowFromTheRequestedWidthsAndTheTableWidth) {
  const std::vector<std::string> seven(7, ""), sixteen(16, ""), eight(8, "");
  std::vector<long> sixteenths;
  for (long k = 1; k <= 16; ++k) sixteenths.push_back(562 * k);
  const EdgeCase cases[] = {
      {"two cells share the table", "<table>", {"", ""}, {4500, 9000}},
      {"what a width leaves is shared", "<table>", {"", "200", ""}, {3500, 5500, 9000}},
      {"rounding error is never corrected",
       "<table>",
       seven,
       {1286, 2572, 3858, 5144, 6430, 7716, 9002}},
      {"562.5 goes down to the even 562", "<table>", sixteen, sixteenths},
      {"187.5 goes up to the even 188",
       "<table width=150>",
       eight,
       {188, 376, 564, 752, 940, 1128, 1316, 1504}},
      {"widths short of the table are not scaled", "<table>", {"200", "300"}, {2000, 5000}},
      {"widths filling the table give TWIDTH / NB",
       "<table>",
       {"450", "450", ""},
       {4500, 9000, 12000}},
      {"widths past the table give TWIDTH / NB",
       "<table>",
       {"600", "500", ""},
       {6000, 11000, 14000}},
      {"percentages of the standard width", "<table>", {"25%", "", "50%"}, {2250, 4500, 9000}},
      {"a row before any table has width 0", "", {"", "100", ""}, {0, 1000, 1000}},
      {"edges past 32767 are written exactly",
       "<table>",
       {"3000", "3000", "3000"},
       {30000, 60000, 90000}},
      {"a sum past 32767 still fills the table",
       "<table>",
       {"3000", "3000", ""},
       {30000, 60000, 63000}},
  };
  for (const EdgeCase& t : cases) {
    SCOPED_TRACE(t.name);
    EXPECT_EQ(right_edges(body(one_row(t.table_tag, t.widths))), t.edges);
  }
}

TEST(TableTags, HeaderCellIsWrittenAsADataCell) {
  EXPECT_EQ(body("<table><tr><th align=right width=100>x</th><th>y</tr></table>"),
            body("<table><tr><td align=right width=100>x</td><td>y</tr></table>"));
}

TEST(TableTags, CellsPastTheLastWidthAreCountedWithNoWidth) {
  // 300 cells of 100 twips each: the first 255 keep their width, and with
  // the table filled the other 45 get 9000 / 300 = 30 each.
  std::vector<std::string> widths(300, "10");
  std::string rtf = body(one_row("<table>", widths) + "after");
  std::vector<long> edges = right_edges(rtf);
  ASSERT_EQ(edges.size(), 300u);
  EXPECT_EQ(edges[0], 100);
  EXPECT_EQ(edges[254], 25500);
  EXPECT_EQ(edges[255], 25530);
  EXPECT_EQ(edges[299], 26850);
  EXPECT_EQ(count_of(rtf, "\\qj x\\cell\r\n"), 300u);
  EXPECT_TRUE(ends_with(rtf, "\\pard\\intbl\\row\\pard\r\nafter}\r\n"))
      << rtf.substr(rtf.size() - 40);
}

TEST(RowEnd, ClosesTheGroupsStillOpenInsideTheRow) {
  Bench b;
  tag_tr(b.c, "tr");
  tag_td(b.c, "td");
  PUT(b.c, "{\\b ");
  PUT(b.c, "{\\i ");
  PUT(b.c, "x");
  tag_end_tr(b.c, "/tr");
  EXPECT_EQ(b.c.BRACKET, 1);
  EXPECT_EQ(b.c.B_INROW, 0);
  EXPECT_EQ(b.c.NIVEAU, 0);
  std::string out = b.body();
  EXPECT_NE(out.find("\\pard\\intbl \\qj {\\b {\\i x\\cell\r\n}}\\pard\\intbl\\row\\pard\r\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(b.trace(),
            "chercher width dans td : \r\n"
            "Fin de rang\xe9"
            "e sans avoir ferm\xe9 la cellule\r\n"
            "manque 2 accolades en fin de rang\r\n"
            "ECRIRE : longueur de tableau : 0\r\n");
}

TEST(RowEnd, ARowDroppedInHiddenModeTakesItsGroupsWithIt) {
  Bench b;
  PUT(b.c, "{\\ul ");  // opened before the row: stays counted
  tag_tr(b.c, "tr");
  tag_td(b.c, "td");
  PUT(b.c, "{\\b ");
  PUT(b.c, "x");
  b.c.BLIND = true;
  tag_end_tr(b.c, "/tr");
  EXPECT_EQ(b.c.BRACKET, 2);
  EXPECT_EQ(b.c.B_INROW, 0);
  EXPECT_EQ(b.c.NIVEAU, 0);
  EXPECT_EQ(b.c.ALIGN, 'j');
  EXPECT_EQ(b.body(), "{\\ul ") << "nothing of the row is written";
  EXPECT_EQ(b.trace(),
            "chercher width dans td : \r\n"
            "Fin de rang\xe9"
            "e sans avoir ferm\xe9 la cellule\r\n"
            "manque 1 accolades en fin de rang\r\n");
}

TEST(RowEnd, ARowOpenAtTheEndOfInputIsWrittenAndBalanced) {
  Bench b;
  tag_table(b.c, "table");
  tag_tr(b.c, "tr");
  tag_td(b.c, "td");
  PUT(b.c, "{\\b ");
  PUT(b.c, "x");
  end_open_row(b.c);
  EXPECT_EQ(b.c.BRACKET, 1);
  EXPECT_EQ(b.c.NIVEAU, 0);
  std::string out = b.body();
  EXPECT_NE(out.find("\\pard\\intbl \\qj {\\b x\\cell\r\n}\\pard\\intbl\\row\\pard\r\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(b.trace(),
            "chercher width dans table : \r\n"
            "chercher width dans td : \r\n"
            "fin de table sans fin de rang\xe9"
            "e\r\n"
            "Fin de rang\xe9"
            "e sans avoir ferm\xe9 la cellule\r\n"
            "manque 1 accolades en fin de rang\r\n"
            "ECRIRE : longueur de tableau : 9000\r\n");
  end_open_row(b.c);  // no row open: nothing more
  EXPECT_EQ(b.body(), out);
}

TEST(RowEnd, TheRowFrameLeavesTheLastWrittenCharacterAlone) {
  Bench b;
  tag_tr(b.c, "tr");
  tag_td(b.c, "td");
  PUT(b.c, "x");
  tag_end_td(b.c, "/td");
  PUT(b.c, " ");  // between cells: goes into the row
  tag_end_tr(b.c, "/tr");
  EXPECT_EQ(b.c.DECR, ' ');
  EXPECT_FALSE(b.c.VIDE);
  PUT(b.c, " ");  // collapsed against the blank in the row
  PUT(b.c, "y");
  std::string out = b.body();
  EXPECT_TRUE(ends_with(out, "\\cell\r\n \\pard\\intbl\\row\\pard\r\ny")) << out;
}

TEST(RowBuffer, AHugeRowGivesItsMemoryBackOnceWritten) {
  Bench b;
  tag_tr(b.c, "tr");
  tag_td(b.c, "td");
  const std::string piece(250, 'a');
  for (int n = 0; n < 1200; ++n) AJOUTER(b.c, piece);  // 300 000 bytes
  tag_end_tr(b.c, "/tr");
  EXPECT_LE(b.c.RANGEE.capacity(), ROW_BUFFER_KEPT);
  std::string text;
  for (int n = 0; n < 1200; ++n) text += piece;
  EXPECT_EQ(b.body(),
            "\r\n\\trowd \\trgaph70 \\clbrdrt\\brdrs\\brdrw15\\clbrdrl\\brdrs\\brdrw15"
            "\\clbrdrb\\brdrs\\brdrw15\\clbrdrr\\brdrs\\brdrw15\\cellx0\r\n"
            "\\pard\\intbl \\qj " +
                text + "\\cell\r\n\\pard\\intbl\\row\\pard\r\n");
}

TEST(TableTags, ReportInTheOrderOfTheRepairs) {
  // A cell tag inside an open cell, then the open cell and row ended by the
  // next row, whose own cell is ended by the end of the table.
  EXPECT_EQ(diagnostics_of("<table><tr><td>a<td>b<tr><td>c</table>"),
            (std::vector<std::string>{
                "chercher width dans table : ",
                "chercher width dans td : ",
                "ERREUR : cellule ouverte ; pr\xe9"
                "c\xe9"
                "dente non ferm\xe9"
                "e ",
                "========== Cellule de tableau non ferm\xe9"
                "e ============",
                "========== Ligne de tableau non ferm\xe9"
                "e ==========",
                "ECRIRE : longueur de tableau : 9000",
                "chercher width dans td : ",
                "fin de table sans fin de rang\xe9"
                "e",
                "Fin de rang\xe9"
                "e sans avoir ferm\xe9 la cellule",
                "ECRIRE : longueur de tableau : 9000",
            }));
}

}  // namespace
}  // namespace vornik
