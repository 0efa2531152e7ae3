// SPDX-License-Identifier: MIT
// The modern reading's tables built by hand, cell by cell and row by row,
// as the page walker gathers them. Free of the test framework: the program
// that writes documents for the readers builds its tables with it too.
#pragma once

#include <string>
#include <vector>

#include "modern/tables.h"

namespace vornik::test {

// A cell of one paragraph of `text` (none when `text` is empty), spanning
// `colspan` columns and `rowspan` rows, in a table nested `depth` deep.
inline modern::TableCell cell(const std::string& text, int colspan = 1, int rowspan = 1,
                              int depth = 1) {
  modern::TableCell c;
  c.content = text.empty() ? "" : modern::cell_paragraph_start(depth) + text;
  c.colspan = colspan;
  c.rowspan = rowspan;
  return c;
}

inline modern::TableRow row(std::vector<modern::TableCell> cells) {
  modern::TableRow r;
  r.cells = std::move(cells);
  return r;
}

}  // namespace vornik::test
