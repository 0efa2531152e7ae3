// SPDX-License-Identifier: MIT
#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <optional>

#include "modern/limits.h"
#include "modern/table_layout.h"

namespace vornik::modern {

Grid place_cells(const Table& table) {
  Grid grid;
  const int row_count = static_cast<int>(table.rows.size());
  // covered_until[c]: the last row that column c is covered in by a cell
  // already placed; owner[c]: that cell.
  std::vector<int> covered_until(MOST_GRID_COLUMNS, -1);
  std::vector<std::size_t> owner(MOST_GRID_COLUMNS, 0);
  // Where a span from row r may end: last_of_group[r], the last row of r's
  // group; real_at[r], the last row up to r that has cells of its own.
  std::vector<int> last_of_group(table.rows.size());
  std::vector<int> real_at(table.rows.size());
  for (int r = row_count - 1; r >= 0; --r) {
    const auto i = static_cast<std::size_t>(r);
    const bool group_ends = r + 1 == row_count || table.rows[i + 1].group != table.rows[i].group;
    last_of_group[i] = group_ends ? r : last_of_group[i + 1];
  }
  for (int r = 0; r < row_count; ++r) {
    const auto i = static_cast<std::size_t>(r);
    real_at[i] = !table.rows[i].cells.empty() ? r : r > 0 ? real_at[i - 1] : 0;
  }
  grid.row_start.reserve(table.rows.size() + 1);
  for (int r = 0; r < row_count; ++r) {
    grid.row_start.push_back(grid.placed.size());
    const std::size_t first_of_row = grid.placed.size();
    int col = 0;
    for (const TableCell& cell : table.rows[static_cast<std::size_t>(r)].cells) {
      while (col < MOST_GRID_COLUMNS && covered_until[static_cast<std::size_t>(col)] >= r) ++col;
      if (col >= MOST_GRID_COLUMNS) {
        // No column left: into the row's last cell, else into the cell
        // from above that covers the last column.
        std::size_t target = grid.placed.size() > first_of_row
                                 ? grid.placed.size() - 1
                                 : owner[static_cast<std::size_t>(MOST_GRID_COLUMNS - 1)];
        grid.placed[target].folded.push_back(&cell);
        continue;
      }
      int span = std::clamp(cell.colspan, 1, MAX_COLSPAN);
      int free_end = col;
      while (free_end < MOST_GRID_COLUMNS && free_end - col < span &&
             covered_until[static_cast<std::size_t>(free_end)] < r) {
        ++free_end;
      }
      span = free_end - col;
      const int group_end = last_of_group[static_cast<std::size_t>(r)];
      const int end = cell.rowspan <= 0 ? group_end : std::min(r + (cell.rowspan - 1), group_end);
      const int rows = real_at[static_cast<std::size_t>(end)] - r + 1;
      for (int c = col; c < col + span; ++c) {
        covered_until[static_cast<std::size_t>(c)] = r + rows - 1;
        owner[static_cast<std::size_t>(c)] = grid.placed.size();
      }
      grid.placed.push_back(Placed{&cell, col, span, rows, {}});
      col += span;
      grid.columns = std::max(grid.columns, col);
    }
  }
  grid.row_start.push_back(grid.placed.size());
  return grid;
}

void append_number(std::string& out, long value) {
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, static_cast<std::size_t>(end - digits));
}
}  // namespace vornik::modern
