// SPDX-License-Identifier: MIT
// Tables of the modern reading: a table is gathered whole by the page
// walker into a Table, then written by write_table as rows laid out on one
// grid of columns, as a browser lays them out.
//
// How the walker fills a cell's content:
// - Every paragraph of the cell begins with cell_paragraph_start(depth,
//   align) (depth: the depth of the table the cell belongs to; align: the
//   paragraph's own alignment, else cell_align of its row and cell),
//   followed by the paragraph's own properties and text. A writer with a
//   paragraph start of its own may use it instead, if it begins with
//   "\pard" and holds cell_keywords(depth) among its properties.
// - Paragraphs are separated by "\par "; the last one is NOT ended:
//   write_table ends it with "\cell" (or "\nestcell" in a nested table).
//   Empty content is an empty cell.
// - A table nested in the cell is gathered into its own Table (depth one
//   more than the cell's table), moved into the cell's `nested`, and
//   NESTED_TABLE_MARK is appended to the content where it stands;
//   write_table writes it there, in the width its cell gets. The paragraph
//   open before the mark is ended by write_table; a paragraph after it
//   begins with cell_paragraph_start as every paragraph does. The content
//   may end with the mark.
// - Groups the walker opens inside a cell close inside that cell.
// Around a table at depth 1: the walker ends its open paragraph before
// calling write_table (no paragraph with a top border directly before the
// table: one reader aborts on it), and begins its next paragraph with its
// own "\pard" after it; write_table leaves "\pard " behind, so that
// nothing after the table is taken as a cell.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "modern/attributes.h"
#include "modern/colors.h"
#include "modern/css.h"
#include "modern/limits.h"

namespace vornik::modern {

// Where a table nested in a cell stands in the cell's content: an
// ignorable group that no text of the page can spell, since the walker
// escapes every brace of the page.
inline constexpr std::string_view NESTED_TABLE_MARK = "{\\*\\vorniknested}";

struct Table;

// How a cell is presented: what a cell cut in two (a table too big to hold
// is written in parts) hands on whole to the cell that goes on with it.
struct CellLook {
  // The width attribute or the CSS width.
  std::optional<Length> width;
  // bgcolor or the CSS background-color.
  std::optional<Rgb> background;
  // Horizontal alignment of the content: 0 inherits, else 'l', 'c', 'r', 'j'.
  char align = 0;
  // Vertical alignment: 0 inherits, else 't', 'c' (middle), 'b'.
  char valign = 0;
  // A th cell.
  bool header = false;
  // The cell has a CSS border of its own: drawn on its four sides.
  bool css_border = false;
};

struct TableCell : CellLook {
  // RTF of the cell's paragraphs (see the contract above).
  std::string content;
  // As the attributes give them; 0 or less counts as 1 for colspan, and
  // rowspan 0 spans to the last row of the row group. A rowspan ends at the
  // last row of its group that has cells of its own, as browsers end it:
  // it never makes rows of its own.
  int colspan = 1;
  int rowspan = 1;
  // The tables nested in the cell, in the order of their marks in
  // `content`; a table without a mark is written at the content's end.
  std::vector<Table> nested;
};

// How a row is presented, handed on whole to the row that goes on with a
// row cut in two.
struct RowLook {
  std::optional<Rgb> background;
  char align = 0;
  char valign = 0;
  // The row comes from thead.
  bool in_head = false;
  // The row comes from the table's first tfoot, which browsers show below
  // all its other rows wherever it stands.
  bool in_foot = false;
  // The row group it belongs to (thead, tbody, tfoot, or the rows between
  // them): rows of one group have the same number, and the next group
  // another.
  int group = 0;
};

struct TableRow : RowLook {
  std::vector<TableCell> cells;
};

// How a table is presented, handed on whole to each part of a table too
// big to hold, so that the parts look alike.
struct TableLook {
  // The width attribute or the CSS width; a percentage is of
  // text_width_twips. None: as wide as the content asks, at most the text
  // width.
  std::optional<Length> width;
  // The border attribute in pixels: 1 or more draws the frame and the
  // lines between all cells.
  int border = 0;
  // The rules attribute in lower case: "none", "groups", "rows", "cols",
  // "all"; empty when absent.
  std::string rules;
  // The table has a CSS border: its frame is drawn.
  bool css_border = false;
  // bgcolor or the CSS background-color, for the cells that have none.
  std::optional<Rgb> background;
  // The cellpadding attribute in pixels; -1 when absent.
  int cellpadding_px = -1;
  // 1 for a table in the body, 2 for a table inside one of its cells...
  int depth = 1;
  // The table's position: 0 (left), 'l', 'c', 'r'.
  char align = 0;
};

struct Table : TableLook {
  std::vector<TableRow> rows;
  // RTF of the caption's text (no paragraph keywords); empty when none.
  std::string caption;
  // The right edges of the columns of the parts of this table already
  // written (a table too big to be held whole is written in parts): when
  // they give as many columns as the grid has, the columns take them.
  std::vector<long> edges;
  // What the table comes to in the cell that holds it: the least width of
  // its widest row and the text of its longest, found the first time a
  // table around it is laid out and kept for the tables around that one.
  // A table is complete once it is in a cell.
  mutable std::optional<double> least_in_cell;
  mutable std::optional<std::size_t> text_in_cell;
};

// Fill a Table, a TableRow and a TableCell from their element's attributes
// and its style attribute (the style wins): width, border, rules,
// cellpadding, align and bgcolor of table; bgcolor, align and valign of
// tr (and of thead, tbody, tfoot for the rows in them: read them into the
// row first, then the row's own); colspan, rowspan, width, bgcolor, align
// and valign of td and th; the CSS width, background-color (or the colour
// in background), text-align, vertical-align and border (any border that
// is not none). The walker still sets depth, caption, in_head, header and
// the content.
void read_table_attributes(Table& table, const AttributeLookup& attribute);
// Does a CSS border value draw a border (any but none, hidden or 0)?
bool draws_border(std::string_view value);
void read_row_attributes(TableRow& row, const AttributeLookup& attribute);
void read_cell_attributes(TableCell& cell, const AttributeLookup& attribute);

// What a paragraph inside a cell of a table at `depth` begins with:
// "\pard\intbl\itapN", the alignment keyword for
// `align` ('l', 'c', 'r', 'j'; 0 for none) and a blank. A depth past
// MAX_TABLE_DEPTH counts as MAX_TABLE_DEPTH, since such tables are
// flattened into their enclosing cell.
std::string cell_paragraph_start(int depth, char align = 0);

// The paragraph keywords that put a paragraph into a cell of a table at
// `depth`: "\intbl\itapN" (the depth counted as cell_paragraph_start
// counts it).
std::string cell_keywords(int depth);

// The alignment a cell's paragraphs get when they have none of their own:
// the cell's, else its row's, else centred for a th cell; 0 for none.
char cell_align(const TableRow& row, const TableCell& cell);

// Writes the whole table through `emit`: the caption above it, then every
// row that has cells of its own on one grid of columns (colspan as one
// wider cell, rowspan as merged cells, short rows padded with one empty
// cell to the grid's right edge): a row without cells has no height in a
// browser, and is left out even where a cell from above spans it, so that
// the rows written are never more than the page's own.
// widths from the width attributes and styles and, for the rest, a share
// of the width by the length of the content; borders only where the page
// asks; shading from the cell's, else the row's, else the table's
// background (entered in `colors`); the leading header rows (thead rows,
// or a first row of th cells) marked to repeat on every page; the nested
// tables of its cells inside them. `text_width_twips` is the width the
// table may take (the text width; write_table gives nested tables the
// width of their cell). Keeps nothing of the table once it returns, and
// returns the right edges its columns got.
std::vector<long> write_table(const Table& table, long text_width_twips, ColorTable& colors,
                              const std::function<void(std::string_view)>& emit);

}  // namespace vornik::modern
