// SPDX-License-Identifier: MIT
// What the units of a table share while it is laid out and written: the
// grid its cells are put on, the columns' widths, the borders the page
// asks for. Internal to tables.h's write_table.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "modern/tables.h"

namespace vornik::modern {

// Nor ever narrower than this, even when the table is squeezed.
inline constexpr long FLOOR_COLUMN_TWIPS = 30;
// Half the space between the texts of neighbouring cells, when the page
// gives no cellpadding.
inline constexpr long DEFAULT_GAP_TWIPS = 80;
// Twips a CSS pixel and an em of the 12-point body text take.
inline constexpr double PX_TWIPS = 15;
inline constexpr double EM_TWIPS = 240;

// One cell of the page put on the grid.
struct Placed {
  const TableCell* cell;
  int col;   // first column
  int span;  // columns
  int rows;  // rows, itself included
  // Cells of its row that found no column left; written into this one.
  std::vector<const TableCell*> folded;
};

struct Grid {
  // The placed cells row by row: row r holds placed[row_start[r] ..
  // row_start[r + 1]), in column order.
  std::vector<Placed> placed;
  std::vector<std::size_t> row_start;
  int columns = 0;
};

// Puts every cell on the grid, left to right in the first columns that no
// cell from a row above still covers.
Grid place_cells(const Table& table);

// The right edges of the grid's columns, in twips from the left of the
// text less `gap`: from the width attributes and styles and, for the rest,
// a share of `available` by the length of the content.
std::vector<long> column_edges(const Table& table, const Grid& grid, long available, long gap);

// Which lines the page asks for, and how wide.
struct Borders {
  long frame = 0;       // twips of the table's frame, 0 for none
  bool rows = false;    // lines between all rows
  bool cols = false;    // lines between all columns
  bool groups = false;  // a line below the header rows
};

Borders borders_of(const Table& table);

// Appends the border of one side ("t", "l", "b", "r") of a cell's
// definition; nothing for 0 twips.
void append_border(std::string& out, std::string_view side, long twips);

// Appends a number in decimal.
void append_number(std::string& out, long value);

}  // namespace vornik::modern
