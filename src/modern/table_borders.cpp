// SPDX-License-Identifier: MIT
#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <optional>

#include "modern/limits.h"
#include "modern/table_layout.h"

namespace vornik::modern {

// Turns a table's border settings into line widths and into the RTF controls that draw them. The
// border attribute goes before a CSS border, which gives a one-pixel frame.
Borders borders_of(const Table& table) {
  Borders b;
  if (table.border >= 1) {
    // The product is taken in long and then capped; a border of 2 gives 30 twips.
    b.frame =
        std::min(static_cast<long>(table.border) * static_cast<long>(PX_TWIPS), MAX_BORDER_TWIPS);
  } else if (table.css_border) {
    b.frame = static_cast<long>(PX_TWIPS);
  }
  std::string_view rules = table.rules;
  // A border without a rules word draws all inner lines; a CSS border alone draws none.
  if (rules.empty() && table.border >= 1) rules = "all";
  b.rows = rules == "all" || rules == "rows";
  b.cols = rules == "all" || rules == "cols";
  b.groups = rules == "groups";
  return b;
}

void append_border(std::string& out, std::string_view side, long twips) {
  if (twips <= 0) return;
  if (twips == static_cast<long>(PX_TWIPS) && side.size() == 1) {
    // The common one-pixel line, at once.
    switch (side[0]) {
      case 't': out += "\\clbrdrt\\brdrs\\brdrw15"; return;
      case 'l': out += "\\clbrdrl\\brdrs\\brdrw15"; return;
      case 'b': out += "\\clbrdrb\\brdrs\\brdrw15"; return;
      case 'r': out += "\\clbrdrr\\brdrs\\brdrw15"; return;
      default: break;
    }
  }
  // Other widths, and sides named by more than one letter, are put together piece by piece.
  out += "\\clbrdr";
  out += side;
  out += "\\brdrs\\brdrw";
  append_number(out, twips);
}
}  // namespace vornik::modern
