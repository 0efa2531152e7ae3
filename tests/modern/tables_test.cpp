// SPDX-License-Identifier: MIT
// Tables of the modern reading laid out on one grid of columns.
#include "modern/tables.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support.h"

namespace vornik::modern {
namespace {

// Builds tables in memory, writes them as RTF with write_table and parses that RTF back into rows
// of cells, each with its definition keywords, right edge and text. Most checks run on this parsed
// form: rows_of does the parsing, and grid_of reduces edges in twips to column numbers so that a
// case can state its layout as short strings. Other tests compare exact RTF for captions and
// nested tables, or read attributes into cells, rows and tables. The last ones feed huge and
// random tables through the same path and check rules that hold for any shape. Unless a test
// passes another width, tables are laid out in these 9000 twips.
constexpr long TEXT_WIDTH = 9000;

using test::cell;
using test::row;

// "c12" for ("c", 12), built by appending (gcc 12 warns wrongly about
// a literal added to a temporary string).
std::string numbered(std::string prefix, int n) {
  prefix += std::to_string(n);
  return prefix;
}

// The caller passes the colour table when it must look up colour numbers afterwards: the numbers
// in the RTF mean something only together with the table they were written with.
std::string written(const Table& table, ColorTable& colors, long width = TEXT_WIDTH) {
  std::string out;
  write_table(table, width, colors, [&](std::string_view s) { out += s; });
  return out;
}

// The colour table is dropped on return, so this form suits tests that do not check colour
// numbers.
std::string written(const Table& table) {
  ColorTable colors;
  return written(table, colors);
}

// One row as written: each cell's definition keywords and its right edge,
// and each cell's text (its content with the paragraph keywords left out).
struct WrittenCell {
  // The keywords standing directly before the cell's \cellx, searched for merge, border, shading
  // and alignment marks.
  std::string definition;
  // A position in the row, not a width: rows start at minus the half gap, so a first cell 4500
  // wide with a gap of 80 has its edge at 4420.
  long edge;
  std::string text;
};
using WrittenRows = std::vector<std::vector<WrittenCell>>;

// Reads a row in two parts: the definitions run from \trowd to the first line end, and the
// contents from there to \row. The contents are then cut at each \cell and matched to the
// definitions by position. Rows of nested tables are passed over, so the result holds the rows of
// the outer table.
WrittenRows rows_of(const std::string& rtf) {
  WrittenRows rows;
  // Group 1 is the run of cell keywords, group 2 the edge. Row keywords such as \trgaph80 match
  // neither form and are skipped.
  static const std::regex def_re(R"(((?:\\cl[a-z]+\d*|\\brdr[a-z]+\d*)*)\\cellx(-?\d+))");
  // The blank at the end belongs to the match because it ends the last control word; left in, it
  // would show up as a leading blank of the cell's text.
  static const std::regex keyword_re(R"(\\pard\\intbl(\\itap\d+)?(\\q[lcrj])? )");
  const std::string nested_props = "{\\*\\nesttableprops ";
  // The step of 6 is the length of "\trowd", which a skipped nested row needs to get past its own
  // keyword.
  for (std::size_t at = 0; (at = rtf.find("\\trowd", at)) != std::string::npos; at += 6) {
    // A nested row is known by the group opening right before its \trowd. The size is compared
    // first because the subtraction is unsigned and would wrap near the start of the text.
    if (at >= nested_props.size() &&
        rtf.compare(at - nested_props.size(), nested_props.size(), nested_props) == 0) {
      continue;  // a nested row
    }
    // Nested rows come after this line end, within the contents, so their \cellx keywords never
    // get into this row's definitions.
    const std::size_t defs_end = rtf.find("\r\n", at);
    const std::size_t row_end = rtf.find("\\row\r\n", defs_end);
    EXPECT_NE(row_end, std::string::npos) << "a row without its end";
    // The expectation above only reports; leaving the loop here keeps the substr calls from
    // working with npos.
    if (defs_end == std::string::npos || row_end == std::string::npos) break;
    std::vector<WrittenCell> cells;
    std::string defs = rtf.substr(at, defs_end - at);
    // The iterators point into defs, so it has to be a named string that outlives the loop.
    for (auto d = std::sregex_iterator(defs.begin(), defs.end(), def_re);
         d != std::sregex_iterator(); ++d) {
      cells.push_back(WrittenCell{(*d)[1], std::stol((*d)[2]), ""});
    }
    std::string body = rtf.substr(defs_end + 2, row_end - defs_end - 2);
    std::size_t k = 0, from = 0;
    // The step also runs after a continue, so a nested row's \cellx moves the start of the text
    // forward. The text kept for a cell that holds a nested table thus begins behind the last
    // nested edge and is not its whole content.
    for (std::size_t mark; (mark = body.find("\\cell", from)) != std::string::npos;
         from = mark + 5) {
      if (mark + 5 < body.size() && body[mark + 5] == 'x') continue;  // a nested row's edge
      // Marks beyond the defined cells are counted but not stored, so the comparison below can
      // report them without an access past the end.
      if (k < cells.size()) {
        std::string text = std::regex_replace(body.substr(from, mark - from), keyword_re, "");
        // Line ends in RTF source are layout and not text, so they must not make two equal cells
        // differ.
        std::erase(text, '\r');
        std::erase(text, '\n');
        cells[k].text = text;
      }
      ++k;
    }
    EXPECT_EQ(k, cells.size()) << "cell marks and cell definitions differ in a row";
    rows.push_back(cells);
    // "\row" with its line end is 6 characters long, so the loop's step lands exactly behind this
    // row.
    at = row_end;
  }
  return rows;
}

// Every row mark comes straight after a cell mark: no text stands between.
bool rows_end_at_cells(const std::string& rtf) {
  for (std::size_t at = 0; (at = rtf.find("\\row\r\n", at)) != std::string::npos; at += 4) {
    // Both numbers 5 are the length of "\cell"; testing at first keeps the unsigned subtraction
    // from wrapping.
    if (at < 5 || rtf.compare(at - 5, 5, "\\cell") != 0) return false;
  }
  return true;
}

// The rows in a short form: each cell "text@column" where column is the
// index of its right edge among all the table's edges; "^" marks the first
// cell of a vertical merge, "v" a cell merged into the one above.
std::vector<std::string> grid_of(const WrittenRows& rows) {
  // Column numbers come from the edges that really occur, in rising order. With edges 470, 1020
  // and 1570, a cell ending at 1020 is "@1" whether it spans one column or two. A grid column
  // where no cell ends gets no number.
  std::set<long> edges;
  for (const auto& r : rows) {
    for (const auto& c : r) edges.insert(c.edge);
  }
  std::map<long, int> column;
  // The size is read before the new entry goes in, so numbering starts at 0.
  for (long e : edges) column.emplace(e, static_cast<int>(column.size()));
  std::vector<std::string> out;
  for (const auto& r : rows) {
    std::string line;
    for (const auto& c : r) {
      if (!line.empty()) line += ' ';
      if (c.definition.find("\\clvmgf") != std::string::npos) line += '^';
      if (c.definition.find("\\clvmrg") != std::string::npos) line += 'v';
      // Cells that pad a row or continue a merge have no text, which leaves just "@2" or "v@0".
      line += c.text + "@" + std::to_string(column[c.edge]);
    }
    out.push_back(line);
  }
  return out;
}

// A row of the row group numbered `group`.
TableRow grouped(int group, std::vector<TableCell> cells) {
  // Rows with different group numbers stop a rowspan: in the group case A spans 3 rows but ends
  // after the second, the last one of group 1.
  TableRow r = row(std::move(cells));
  r.group = group;
  return r;
}

// The expected strings show how spans are cut and rows filled. A short row "D" under three columns
// gets one cell without text that reaches the right edge, "D@0 @2", not two separate ones. A row
// without cells is not written, and a rowspan that crosses it simply continues in the next row
// written, so three rows come out as two.
TEST(Tables, CellsLineUpOnOneGrid) {
  struct Case {
    const char* name;
    std::vector<TableRow> rows;
    std::vector<std::string> grid;
  } cases[] = {
      {"plain", {row({cell("A"), cell("B")}), row({cell("C"), cell("D")})}, {"A@0 B@1", "C@0 D@1"}},
      {"colspan gives one wider cell",
       {row({cell("A", 2), cell("B")}), row({cell("C"), cell("D"), cell("E")})},
       {"A@1 B@2", "C@0 D@1 E@2"}},
      {"rowspan merges the cells below",
       {row({cell("A", 1, 3), cell("B")}), row({cell("C")}), row({cell("D")})},
       {"^A@0 B@1", "v@0 C@1", "v@0 D@1"}},
      {"rowspan 0 and one past the last row end at the last row, the empty row left out",
       {row({cell("A", 1, 0), cell("B", 1, 9)}), row({}), row({cell("C")})},
       {"^A@0 ^B@1 @2", "v@0 v@1 C@2"}},
      {"a span past the last row with cells ends there",
       {row({cell("A", 1, 65534), cell("B", 1, 0)}), row({cell("C", 1, 3)}), row({}), row({})},
       {"^A@0 ^B@1 @2", "v@0 v@1 C@2"}},
      {"a span ends with its row group",
       {grouped(1, {cell("A", 1, 3), cell("B", 1, 0)}), grouped(1, {cell("C")}),
        grouped(2, {cell("D")}), grouped(2, {cell("E")})},
       {"^A@0 ^B@1 @2", "v@0 v@1 C@2", "D@0 @2", "E@0 @2"}},
      {"a wide merged cell",
       {row({cell("A", 2, 2), cell("B")}), row({cell("C")}),
        row({cell("D"), cell("E"), cell("F")})},
       {"^A@1 B@2", "v@1 C@2", "D@0 E@1 F@2"}},
      {"a short row is padded to the right edge",
       {row({cell("A"), cell("B"), cell("C")}), row({cell("D")})},
       {"A@0 B@1 C@2", "D@0 @2"}},
      {"a row with no cell is left out",
       {row({cell("A")}), row({}), row({cell("B")})},
       {"A@0", "B@0"}},
      {"colspan 0 counts as 1, a huge one ends at the last column",
       {row({cell("A", 0), cell("B", 100000)}), row({cell("C"), cell("D")})},
       {"A@0 B@2", "C@0 D@1 @2"}},
      {"an empty cell stays a cell", {row({cell(""), cell("B")})}, {"@0 B@1"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Table t;
    t.rows = k.rows;
    // Comparing column numbers and not twips keeps these cases independent of how widths are
    // shared out.
    EXPECT_EQ(grid_of(rows_of(written(t))), k.grid);
  }
}

TEST(Tables, CellsPastTheLastColumnGoIntoTheRowsLastCell) {
  Table t;
  TableRow wide;
  // The cells are numbered from c0, so the last one is c64 for a grid of 63 columns.
  for (int i = 0; i < MOST_GRID_COLUMNS + 2; ++i) wide.cells.push_back(cell(numbered("c", i)));
  t.rows.push_back(wide);
  auto rows = rows_of(written(t));
  ASSERT_EQ(rows.size(), 1u);
  ASSERT_EQ(rows[0].size(), static_cast<std::size_t>(MOST_GRID_COLUMNS));
  // Index 62 is the last column; it holds its own text and those of the two cells too many, each
  // as a paragraph. The literal is tied to the value of MOST_GRID_COLUMNS and has to change with
  // it.
  EXPECT_EQ(rows[0].back().text, "c62\\par c63\\par c64");
}

// Right edges of the one row of a table laid out in TEXT_WIDTH.
std::vector<long> edges_of(const Table& t) {
  // at() throws when no row was written, which fails the test instead of reading past the end.
  std::vector<long> out;
  WrittenRows rows = rows_of(written(t));
  for (const auto& c : rows.at(0)) out.push_back(c.edge);
  return out;
}

// Each edge is the sum of the widths so far less the gap. For the mixed case the first cell takes
// 1500, the second 50% of 9000, which is 4500, and the last the remaining 3000, so the sums are
// 1500, 6000 and 9000. Two cells asking for 6000 each in a table of 6000 are halved to 3000.
TEST(Tables, WidthsFromAttributesStylesAndContent) {
  const long gap = 80;  // the default half space between cells
  auto with_width = [](TableCell c, std::optional<Length> w) {
    c.width = w;
    return c;
  };
  // One word of 200 characters, which cannot be broken at a blank; the string after it is about as
  // long but made of short words. The pair separates sharing by content from keeping words whole.
  const std::string long_text(200, 'x');
  std::string long_words;
  while (long_words.size() < 200) long_words += "xxxx ";
  // Drops the blank after the fortieth "xxxx", leaving 199 characters that end in a word.
  long_words.pop_back();
  // What two characters ask for: 130 twips each and one more, and the gaps.
  const long short_cell = 3 * 130 + 2 * gap;
  struct Case {
    const char* name;
    std::optional<Length> table_width;
    std::vector<TableCell> cells;
    // For two characters short_cell is 390 + 160 = 550. Beside the long words, which ask for the
    // full 9000, the column gets 9000 * 550 / 9550, rounded to 518, and its edge is at 438.
    std::vector<long> edges;
  } cases[] = {
      {"table width 100% splits by content",
       Length{100, Length::Unit::Percent},
       {cell("aaa"), cell("aaa")},
       {4500 - gap, 9000 - gap}},
      {"table width in twips",
       Length{3000, Length::Unit::Twips},
       {cell("a"), cell("a")},
       {1500 - gap, 3000 - gap}},
      {"a table wider than the text is narrowed",
       Length{20000, Length::Unit::Twips},
       {cell("a")},
       {9000 - gap}},
      {"pixels and percentages of cells",
       Length{100, Length::Unit::Percent},
       {with_width(cell("a"), Length{1500, Length::Unit::Twips}),
        with_width(cell("a"), Length{50, Length::Unit::Percent}), cell("a")},
       {1500 - gap, 6000 - gap, 9000 - gap}},
      {"cells that ask for more than the width are scaled down",
       Length{6000, Length::Unit::Twips},
       {with_width(cell("a"), Length{6000, Length::Unit::Twips}),
        with_width(cell("a"), Length{6000, Length::Unit::Twips})},
       {3000 - gap, 6000 - gap}},
      {"no width: as wide as short content asks",
       std::nullopt,
       {cell("ab"), cell("ab")},
       {short_cell - gap, 2 * short_cell - gap}},
      {"no width: long content takes the text width, shares by length",
       std::nullopt,
       {cell("ab"), cell(long_words)},
       {(9000 * short_cell + (short_cell + 9000) / 2) / (short_cell + 9000) - gap, 9000 - gap}},
      // "ab" in Times New Roman: 444 + 500 thousandths of 12 points, 20
      // twips of slack, and the gaps.
      {"no width: a word longer than the text width leaves the others theirs",
       std::nullopt,
       {cell("ab"), cell(long_text)},
       {407 - gap, 9000 - gap}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Table t;
    // An empty optional leaves the table without a width of its own, so the contents decide.
    t.width = k.table_width;
    t.rows.push_back(row(k.cells));
    EXPECT_EQ(edges_of(t), k.edges);
  }
}

// The sides drawn are the frame and the inner lines put together. With border 1 and rules "rows",
// cell A has its top and left from the frame and its bottom from the line between the rows, so
// "tlb". With rules but no border only the sides facing another cell are left: A has "br" and D
// "tl".
TEST(Tables, BordersOnlyWhereThePageAsks) {
  auto defs_of = [](const Table& t) {
    std::vector<std::string> out;
    for (const auto& r : rows_of(written(t))) {
      for (const auto& c : r) {
        std::string sides;
        // The order of this list fixes the order of the letters in the expected strings.
        for (const char* side : {"t", "l", "b", "r"}) {
          if (c.definition.find(std::string("\\clbrdr") + side) != std::string::npos) sides += side;
        }
        out.push_back(sides.empty() ? "-" : sides);
      }
    }
    return out;
  };
  struct Case {
    const char* name;
    int border;
    std::string rules;
    bool css_border;
    std::vector<std::string> sides;  // cells of a 2 x 2 table in order
  } cases[] = {
      {"none", 0, "", false, {"-", "-", "-", "-"}},
      {"border=1 draws everything", 1, "", false, {"tlbr", "tlbr", "tlbr", "tlbr"}},
      {"rules=rows: lines between rows", 1, "rows", false, {"tlb", "tbr", "tlb", "tbr"}},
      {"rules=cols: lines between columns", 1, "cols", false, {"tlr", "tlr", "lbr", "lbr"}},
      {"rules=none keeps the frame", 1, "none", false, {"tl", "tr", "lb", "br"}},
      {"a CSS border frames the table", 0, "", true, {"tl", "tr", "lb", "br"}},
      {"rules without border: lines only", 0, "all", false, {"br", "lb", "tr", "tl"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Table t;
    t.border = k.border;
    t.rules = k.rules;
    t.css_border = k.css_border;
    // Two by two is the smallest table in which each cell touches both the frame and an inner line
    // in each direction.
    t.rows = {row({cell("A"), cell("B")}), row({cell("C"), cell("D")})};
    EXPECT_EQ(defs_of(t), k.sides);
  }
}

// Backgrounds are taken from the nearest level that has one: H2 has its own red, H1 takes the blue
// of its row, and the body cells take the green of the table.
TEST(Tables, ShadingAlignmentAndHeaderRows) {
  Table t;
  t.background = 0x00FF00;
  TableRow head = row({cell("H1"), cell("H2")});
  head.in_head = true;
  head.background = 0x0000FF;
  head.cells[1].background = 0xFF0000;
  head.cells[1].valign = 'b';
  TableRow body = row({cell("A"), cell("B")});
  body.valign = 't';
  t.rows = {head, body};
  // Kept outside the call because the checks below ask this same table for the numbers used in the
  // RTF.
  ColorTable colors;
  auto rows = rows_of(written(t, colors));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_NE(rows[0][0].definition.find("\\clcbpat" + std::to_string(colors.index(0x0000FF))),
            std::string::npos);
  EXPECT_NE(
      rows[0][1].definition.find("\\clvertalb\\clcbpat" + std::to_string(colors.index(0xFF0000))),
      std::string::npos);
  EXPECT_NE(
      rows[1][0].definition.find("\\clvertalt\\clcbpat" + std::to_string(colors.index(0x00FF00))),
      std::string::npos);
  // Neither H1 nor its row gives a vertical alignment, and the cell is then centred.
  EXPECT_NE(rows[0][0].definition.find("\\clvertalc"), std::string::npos);
  std::string rtf = written(t);
  std::size_t first_row_end = rtf.find("\\row");
  // Splitting at the first \row shows that the repeat mark stands in the head row and in no later
  // one.
  EXPECT_NE(rtf.substr(0, first_row_end).find("\\trhdr"), std::string::npos);
  EXPECT_EQ(rtf.substr(first_row_end).find("\\trhdr"), std::string::npos);

  // A first row of th cells is a header row; a table of header rows alone
  // repeats nothing; th cells and aligned rows give their paragraphs'
  // alignment.
  TableCell th = cell("T");
  th.header = true;
  Table first_th;
  first_th.rows = {row({th}), row({cell("A")})};
  EXPECT_NE(written(first_th).find("\\trhdr"), std::string::npos);
  // With the body row gone only the th row is left.
  first_th.rows.pop_back();
  EXPECT_EQ(written(first_th).find("\\trhdr"), std::string::npos);
  TableRow right = row({cell("A")});
  right.align = 'r';
  // The order of precedence is the cell's own alignment, then the row's, then centred for a th
  // cell. The next checks cover the other two steps.
  EXPECT_EQ(cell_align(right, right.cells[0]), 'r');
  EXPECT_EQ(cell_align(TableRow{}, th), 'c');
  right.cells[0].align = 'j';
  EXPECT_EQ(cell_align(right, right.cells[0]), 'j');
  EXPECT_EQ(cell_paragraph_start(1, 'c'), "\\pard\\intbl\\itap1\\qc ");
  EXPECT_EQ(cell_paragraph_start(3), "\\pard\\intbl\\itap3 ");
  EXPECT_EQ(cell_keywords(MAX_TABLE_DEPTH + 5), "\\intbl\\itap8") << "flattened into the deepest";
}

TEST(Tables, CaptionAboveAndNoTextBetweenLastCellAndRow) {
  Table t;
  t.caption = "The caption";
  t.rows = {row({cell("A"), cell("B")}), row({cell("C")})};
  std::string rtf = written(t);
  EXPECT_LT(rtf.find("The caption"), rtf.find("\\trowd"));
  // The last edge plus 80 is the full width of the table. Taking it from the text width gives the
  // space to the right of the table, and with that as right indent \qc centres the caption over
  // the table and not over the page.
  EXPECT_TRUE(rtf.starts_with("\\pard\\keepn\\qc\\ri" +
                              std::to_string(TEXT_WIDTH - rows_of(rtf)[0].back().edge - 80) +
                              " The caption\\par\r\n"))
      << "centred over the table";
  // The closing \pard clears the table's paragraph settings, so what follows is no longer part of
  // the row.
  EXPECT_TRUE(rtf.ends_with("\\cell\\row\r\n\\pard "));
  EXPECT_TRUE(rows_end_at_cells(rtf));
}

TEST(Tables, NestedTablesInsideCells) {
  Table inner;
  // The depth has to agree with the last argument of the cells below, which puts the same level
  // into their \itap keywords.
  inner.depth = 2;
  inner.caption = "inner caption";
  inner.rows = {row({cell("n1", 1, 1, 2), cell("n2", 1, 1, 2)})};
  inner.width = Length{100, Length::Unit::Percent};

  // The nested table stands at its mark, as wide as its cell; the open
  // paragraph before it is ended, and so is the cell after it.
  Table outer;
  outer.width = Length{3160, Length::Unit::Twips};
  TableCell holder = cell("before");
  // The mark in the content says where the nested table goes, and the entry added to nested is the
  // table itself, so the two are added together.
  holder.content += NESTED_TABLE_MARK;
  holder.nested.push_back(inner);
  // A copy that also has text behind the nested table. The first cell ends with the nested table
  // and gets an empty paragraph before its \cell; this one already has a paragraph there and gets
  // none.
  TableCell after = holder;
  after.content += cell_paragraph_start(1) + "after";
  outer.rows = {row({holder, after})};
  std::string rtf = written(outer);
  // Cuts off the outer row's definitions, which end at the first line end.
  std::string cells = rtf.substr(rtf.find("\r\n") + 2);
  const std::string nested =
      "\\pard\\intbl\\itap1\\qc inner caption\\par\r\n"
      "\\pard\\intbl\\itap2 n1\\nestcell{\\nonesttables\\tab}\r\n\\pard\\intbl\\itap2 "
      "n2\\nestcell{\\nonesttables\\tab}"
      "{\\*\\nesttableprops \\trowd\\trgaph80\\trleft-80\\clvertalc\\cellxN"
      "\\clvertalc\\cellxN\\nestrow}{\\nonesttables\\par}\r\n";
  // Edges are replaced by N so that this comparison is about structure alone; their values are
  // checked separately below.
  EXPECT_EQ(std::regex_replace(cells, std::regex(R"(\\cellx\d+)"), "\\cellxN"),
            "\\pard\\intbl\\itap1 before\\par\r\n" + nested + "\\pard\\intbl\\itap1 \\cell\r\n" +
                "\\pard\\intbl\\itap1 before\\par\r\n" + nested +
                "\\pard\\intbl\\itap1 after\\cell\\row\r\n\\pard ");
  // Each nested table ends where the text of its cell ends.
  auto outer_edges = rows_of(rtf).at(0);
  std::vector<long> nested_last;
  // The edge directly before \nestrow is the right edge of a nested row.
  static const std::regex last_edge(R"(\\cellx(\d+)\\nestrow)");
  for (auto it = std::sregex_iterator(rtf.begin(), rtf.end(), last_edge);
       it != std::sregex_iterator(); ++it) {
    nested_last.push_back(std::stol((*it)[1]));
  }
  const long gap = 80;
  // Edge plus gap is the width of the first outer cell, as its row starts at -80. Less two gaps it
  // is the width for text, and one more gap comes off because the nested row starts at -80 too.
  // For the second cell the width is the difference of the two edges.
  EXPECT_EQ(nested_last,
            (std::vector<long>{outer_edges[0].edge + gap - 2 * gap - gap,
                               outer_edges[1].edge - outer_edges[0].edge - 2 * gap - gap}));

  // Past the deepest level, a table's cells become paragraphs.
  Table deep;
  deep.depth = MAX_TABLE_DEPTH + 1;
  deep.rows = {row({cell("d1", 1, 1, deep.depth), cell("d2", 1, 1, deep.depth)})};
  EXPECT_EQ(written(deep), "\\pard\\intbl\\itap8 d1\\par\r\n\\pard\\intbl\\itap8 d2\\par\r\n");
}

// An element's attributes as the walker hands them over.
auto attributes(std::map<std::string, std::string> values) {
  // The returned function owns the map, and the views it gives out point into it, so they are
  // valid only while the function object lives. A missing attribute gives nullopt, which differs
  // from one that is present but empty, such as border="".
  return [values = std::move(values)](std::string_view name) -> std::optional<std::string_view> {
    auto it = values.find(std::string(name));
    if (it == values.end()) return std::nullopt;
    return std::string_view(it->second);
  };
}

TEST(Tables, CellsFromAttributesAndStyles) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> attributes;
    // A rowspan of 0 is kept as 0, since it means "to the end of the group", while a colspan or
    // rowspan that is no valid number falls back to 1.
    int colspan, rowspan;
    std::optional<double> width;  // twips or percent
    std::optional<Rgb> background;
    // 0 stands for an alignment that the page does not give.
    char align, valign;
    bool css_border;
  } cases[] = {
      {"nothing", {}, 1, 1, {}, {}, 0, 0, false},
      {"spans as HTML reads numbers",
       {{"colspan", " 3x"}, {"rowspan", "0"}},
       3,
       0,
       {},
       {},
       0,
       0,
       false},
      {"spans that are not numbers",
       {{"colspan", "x"}, {"rowspan", "-2"}},
       1,
       1,
       {},
       {},
       0,
       0,
       false},
      {"a huge span is capped", {{"colspan", "99999999999"}}, MAX_COLSPAN, 1, {}, {}, 0, 0, false},
      {"presentational attributes",
       {{"width", "40%"}, {"bgcolor", "#ff0000"}, {"align", "CENTER"}, {"valign", "bottom"}},
       1,
       1,
       40,
       0xFF0000,
       'c',
       'b',
       false},
      {"the style wins",
       {{"width", "100"},
        {"bgcolor", "red"},
        {"align", "left"},
        {"style",
         "width: 2in; background: url(x.png) #00ff00 no-repeat; text-align: right; "
         "vertical-align: top; border: 1px solid black"}},
       1,
       1,
       2880,
       0x00FF00,
       'r',
       't',
       true},
      {"a border of none draws nothing",
       {{"style", "border: none; background-color: blue"}},
       1,
       1,
       {},
       0x0000FF,
       0,
       0,
       false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TableCell c;
    read_cell_attributes(c, attributes(k.attributes));
    EXPECT_EQ(c.colspan, k.colspan);
    EXPECT_EQ(c.rowspan, k.rowspan);
    // Presence is compared on its own, so that the value is read only when both sides have one.
    // The style case's 2 inches are 2 * 1440 = 2880 twips.
    EXPECT_EQ(c.width.has_value(), k.width.has_value());
    if (c.width && k.width) {
      EXPECT_DOUBLE_EQ(c.width->value, *k.width);
    }
    EXPECT_EQ(c.background, k.background);
    EXPECT_EQ(c.align, k.align);
    EXPECT_EQ(c.valign, k.valign);
    EXPECT_EQ(c.css_border, k.css_border);
  }

  Table t;
  read_table_attributes(t, attributes({{"border", ""},
                                       {"rules", "ROWS"},
                                       {"cellpadding", "4"},
                                       {"align", "center"},
                                       {"style", "border-style: solid"}}));
  EXPECT_EQ(t.border, 1) << "a border attribute without a number";
  EXPECT_EQ(t.rules, "rows");
  EXPECT_EQ(t.cellpadding_px, 4);
  EXPECT_EQ(t.align, 'c');
  EXPECT_TRUE(t.css_border);
  // Read into the same table on purpose: border is overwritten with 0, while "justify" leaves the
  // centring from the first call in place.
  read_table_attributes(t, attributes({{"border", "0"}, {"align", "justify"}}));
  EXPECT_EQ(t.border, 0);
  EXPECT_EQ(t.align, 'c') << "a table is not justified";
  TableRow r;
  read_row_attributes(r, attributes({{"valign", "middle"}, {"style", "background-color: #abc"}}));
  EXPECT_EQ(r.valign, 'c');
  // Each digit of the short colour form is doubled, so #abc is AABBCC.
  EXPECT_EQ(r.background, Rgb{0xAABBCC});
}

// A minimal document around a body, in the shape every document has.
std::string document(const std::string& body) {
  // write_table gives only a piece of RTF, while the malformation check needs a whole document
  // around it.
  return std::string(test::DOCUMENT_START) + "{\\footer{\\field{\\*\\fldinst DATE}" +
         std::string(test::DOCUMENT_PROLOGUE_END) + body + std::string(test::DOCUMENT_END);
}

TEST(Tables, HugeTablesStayWellFormed) {
  struct Case {
    const char* name;
    int rows, cells;
    int colspan, rowspan;
  } cases[] = {
      {"10,000 cells", 1000, 10, 1, 1},
      {"a row of 1,000 cells", 1, 1000, 1, 1},
      {"1,000 cells merged down 500 rows", 500, 1000, 1, 100000},
      {"wide spans", 200, 50, 1000, 3},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Table t;
    for (int r = 0; r < k.rows; ++r) {
      TableRow tr;
      // Only the first row gets the full number of cells; later rows have at most 10. The case of
      // 1,000 cells over 500 rows thus builds 1000 + 499 * 10 = 5990 cells, not half a million.
      int n = r == 0 ? k.cells : std::min(k.cells, 10);
      // The content is a group of its own, so text cut in the middle would leave unmatched braces
      // for the malformation check to find.
      for (int c = 0; c < n; ++c) tr.cells.push_back(cell("{\\b x}", k.colspan, k.rowspan));
      t.rows.push_back(std::move(tr));
    }
    std::string rtf = written(t);
    EXPECT_EQ(test::malformation(document(rtf)), "");
    EXPECT_TRUE(rows_end_at_cells(rtf));
    auto rows = rows_of(rtf);
    ASSERT_FALSE(rows.empty());
    std::set<long> last_edges;
    for (const auto& r : rows) {
      EXPECT_LE(r.size(), static_cast<std::size_t>(MOST_GRID_COLUMNS));
      last_edges.insert(r.back().edge);
    }
    // A set with a single value means that all rows end at the same place.
    EXPECT_EQ(last_edges.size(), 1u) << "every row ends at the grid's right edge";
  }
}

}  // namespace
}  // namespace vornik::modern

namespace vornik::modern {
namespace {

// Random tables of every shape: spans past the grid and the table, short
// and empty rows, too many cells, nested tables down past the deepest
// level. Whatever the shape, the document stays well formed, every cell's
// text comes out exactly once, every row ends at the grid's right edge
// with its edges rising, and a merged cell continues a merge above it.
class RandomTables {
 public:
  // The seed fixes the sequence of the generator, so a failing seed named in the trace can be run
  // again with the same standard library.
  explicit RandomTables(unsigned seed) : random_(seed) {}

  Table table(int depth) {
    Table t;
    t.depth = depth;
    t.border = pick(3) == 0 ? pick(5) : 0;
    t.rules = std::vector<std::string>{
        "", "rows", "cols", "groups", "none", "all"}[static_cast<std::size_t>(pick(6))];
    if (pick(3) == 0) t.width = Length{static_cast<double>(pick(120)), Length::Unit::Percent};
    // The caption is counted like any other text, so it has to come out once even for a table that
    // gets no rows.
    if (pick(4) == 0) t.caption = token();
    const int rows = pick(3) == 0 ? 0 : 1 + pick(12);
    for (int r = 0; r < rows; ++r) {
      TableRow row;
      row.in_head = r < 2 && pick(2) == 0;
      if (pick(5) == 0) row.background = static_cast<Rgb>(pick(0xFFFFFF));
      // One row in ten reaches or passes the grid, with 63 to 82 cells; the others have 0 to 6, so
      // empty rows occur too.
      const int cells = pick(10) == 0 ? MOST_GRID_COLUMNS + pick(20) : pick(7);
      for (int c = 0; c < cells; ++c) {
        TableCell cell;
        if (pick(6) != 0) cell.content = cell_paragraph_start(depth) + token();
        // Mostly 0 to 3, where 0 tests the fallback, and now and then up to 2999, far past the
        // last column.
        cell.colspan = pick(8) == 0 ? pick(3000) : pick(4);
        cell.rowspan = pick(4) == 0 ? pick(20) : 1;
        cell.header = pick(3) == 0;
        if (pick(4) == 0) cell.width = Length{static_cast<double>(pick(9000)), Length::Unit::Twips};
        if (pick(6) == 0) cell.background = static_cast<Rgb>(pick(0xFFFFFF));
        // Two limits end the recursion. A table at the deepest level may still hold one more, so
        // the level past it is reached but never exceeded, and once 200 texts exist no further
        // nested tables are begun.
        if (depth <= MAX_TABLE_DEPTH && tokens_.size() < 200 && pick(8) == 0) {
          cell.content += NESTED_TABLE_MARK;
          cell.nested.push_back(table(depth + 1));
          if (pick(2) == 0) cell.content += cell_paragraph_start(depth) + token();
        }
        row.cells.push_back(std::move(cell));
      }
      t.rows.push_back(std::move(row));
    }
    return t;
  }

  const std::vector<std::string>& tokens() const { return tokens_; }

 private:
  // Gives 0 to n - 1, so pick(3) == 0 is true about one time in three. n must be at least 1, or
  // the range is invalid.
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  std::string token() {
    // The number is the size before the push and thus the index of the new text in tokens_, which
    // lets the test count by index. The closing "z" keeps t1 from being found in t12.
    tokens_.push_back(numbered("t", static_cast<int>(tokens_.size())) + "z");
    return tokens_.back();
  }

  std::mt19937 random_;
  std::vector<std::string> tokens_;
};

TEST(Tables, AnyShapeComesOutWellFormedAndWhole) {
  for (unsigned seed = 1; seed <= 100; ++seed) {
    SCOPED_TRACE(numbered("seed ", static_cast<int>(seed)));
    // A new object for each seed starts its texts at t0 again, so numbers and indexes agree.
    RandomTables random(seed);
    Table t = random.table(1);
    std::string rtf = written(t);
    ASSERT_EQ(test::malformation(document(rtf)), "");
    ASSERT_TRUE(rows_end_at_cells(rtf));
    // The texts are "t<number>z": counted in one pass over the output.
    std::vector<int> seen(random.tokens().size(), 0);
    for (std::size_t i = 0; i + 2 < rtf.size(); ++i) {
      // Control words also contain a "t" before digits, as in \clcbpat12; those are ruled out
      // below because no "z" follows the number.
      if (rtf[i] != 't' || rtf[i + 1] < '0' || rtf[i + 1] > '9') continue;
      std::size_t end = i + 1, number = 0;
      for (; end < rtf.size() && rtf[end] >= '0' && rtf[end] <= '9'; ++end) {
        number = number * 10 + static_cast<std::size_t>(rtf[end] - '0');
      }
      if (end < rtf.size() && rtf[end] == 'z' && number < seen.size()) ++seen[number];
    }
    for (std::size_t k = 0; k < seen.size(); ++k) {
      // A count of 0 means a lost text, and 2 or more one written twice, for example in both a
      // merged cell and its continuation.
      ASSERT_EQ(seen[k], 1) << random.tokens()[k] << " should come out once";
    }
    WrittenRows rows = rows_of(rtf);
    std::set<long> right_edges;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      ASSERT_LE(rows[r].size(), static_cast<std::size_t>(MOST_GRID_COLUMNS));
      // The lowest long lets the first edge of a row pass whatever its value.
      long previous = std::numeric_limits<long>::min();
      for (const WrittenCell& c : rows[r]) {
        ASSERT_GT(c.edge, previous);
        previous = c.edge;
        if (c.definition.find("\\clvmrg") == std::string::npos) continue;
        // Must come before the search above, as r - 1 would wrap in the first row.
        ASSERT_GT(r, 0u) << "a merge continued in the first row";
        // The cell above has to end at the same edge, and it may itself be a continuation: in a
        // span of three rows the third row finds \clvmrg above it, not \clvmgf.
        ASSERT_TRUE(std::any_of(rows[r - 1].begin(), rows[r - 1].end(),
                                [&](const WrittenCell& above) {
                                  return above.edge == c.edge &&
                                         (above.definition.find("\\clvmgf") != std::string::npos ||
                                          above.definition.find("\\clvmrg") != std::string::npos);
                                }))
            << "row " << r << " continues no merge above";
      }
      right_edges.insert(previous);
    }
    // At most one and not exactly one, since a random table can have no rows and then gives no
    // edge.
    ASSERT_LE(right_edges.size(), 1u);
  }
}

}  // namespace
}  // namespace vornik::modern
