// SPDX-License-Identifier: MIT
#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <optional>

#include "modern/limits.h"
#include "modern/table_layout.h"
#include "modern/tables.h"

namespace vornik::modern {
namespace {

// What a nested row ends with; a cell whose content ends here (or with a
// flattened table's last paragraph end) needs one more paragraph to carry
// its cell mark.
constexpr std::string_view NESTED_ROW_END = "\\nestrow}{\\nonesttables\\par}\r\n";
constexpr std::string_view PARAGRAPH_END = "\\par\r\n";

// What a row's definition needs to know of one of its cells.
struct Slot {
  const Placed* placed = nullptr;  // the cell; nullptr for padding
  int col = 0, span = 1;
  bool merge_first = false;   // begins a vertical merge
  bool merged = false;        // continues one from above
  bool last_of_merge = true;  // no merged cell below
};

bool ends_with_paragraph_end(std::string_view content) {
  return content.ends_with(PARAGRAPH_END) || content.ends_with(NESTED_ROW_END);
}

// Appends the content of a cell to `out` (from `start` on, what is the
// cell's so far): its paragraphs, with its nested tables written at their
// marks in `width` twips. Paragraph ends are added where a nested table
// follows an open paragraph or text follows a nested table without one.
void append_cell_content(std::string& out, std::size_t start, const TableCell& cell, int depth,
                         long width, ColorTable& colors) {
  auto at_paragraph_end = [&] {
    return out.size() == start || ends_with_paragraph_end(std::string_view(out).substr(start));
  };
  auto put_text = [&](std::string_view text, bool after_table) {
    if (text.empty()) return;
    if (after_table && !text.starts_with("\\pard")) out += cell_paragraph_start(depth);
    out += text;
  };
  auto put_table = [&](const Table& table) {
    if (!at_paragraph_end()) {
      out += PARAGRAPH_END;
    } else if (out.size() > start &&
               std::string_view(out).substr(start).ends_with(NESTED_ROW_END)) {
      // Right behind another table, a table would be more rows of it to
      // readers: a small empty paragraph parts them, as one does in the
      // body.
      out += "\\pard\\plain";
      out += cell_keywords(depth);
      out += "\\fs4\\par\r\n";
    }
    write_table(table, width, colors, [&](std::string_view s) { out += s; });
  };
  std::string_view content = cell.content;
  std::size_t next_table = 0;
  bool after_table = false;
  for (std::size_t mark; (mark = content.find(NESTED_TABLE_MARK)) != std::string_view::npos;) {
    put_text(content.substr(0, mark), after_table);
    content.remove_prefix(mark + NESTED_TABLE_MARK.size());
    if (next_table < cell.nested.size()) {
      put_table(cell.nested[next_table++]);
      after_table = true;
    }
  }
  put_text(content, after_table);
  for (; next_table < cell.nested.size(); ++next_table) put_table(cell.nested[next_table]);
}

// Appends a cell's paragraphs, those folded into it after its own; the
// last one is left open for the cell mark.
void append_content(std::string& out, const Placed* placed, int depth, long width,
                    ColorTable& colors) {
  const std::size_t start = out.size();
  auto piece = [&](const TableCell& cell) {
    if (cell.content.empty() && cell.nested.empty()) return;
    if (out.size() > start && !ends_with_paragraph_end(std::string_view(out).substr(start))) {
      out += "\\par ";
    }
    append_cell_content(out, start, cell, depth, width, colors);
  };
  if (placed != nullptr) {
    piece(*placed->cell);
    for (const TableCell* more : placed->folded) piece(*more);
  }
  if (out.size() == start || ends_with_paragraph_end(std::string_view(out).substr(start))) {
    out += cell_paragraph_start(depth);
  }
}

char valign_of(const TableRow& row, const TableCell* cell) {
  char v = cell != nullptr && cell->valign != 0 ? cell->valign : row.valign;
  return v == 0 ? 'c' : v;
}

// Everything a table's rows share while it is written.
struct Writer {
  const Table& table;
  ColorTable& colors;
  const std::function<void(std::string_view)>& emit;
  Grid grid;
  std::vector<long> edges;
  Borders borders;
  long gap = DEFAULT_GAP_TWIPS;
  int first_row = 0, last_row = -1;  // the rows written
  int header_rows = 0;               // leading rows repeated on every page
  int last_head_row = -1;            // the last thead row, for rules="groups"

  void cell_definition(std::string& out, const Slot& slot, int r) const {
    const TableRow& row = table.rows[static_cast<std::size_t>(r)];
    const TableCell* cell = slot.placed != nullptr ? slot.placed->cell : nullptr;
    if (slot.merge_first) out += "\\clvmgf";
    if (slot.merged) out += "\\clvmrg";
    switch (valign_of(row, cell)) {
      case 't': out += "\\clvertalt"; break;
      case 'b': out += "\\clvertalb"; break;
      default: out += "\\clvertalc"; break;
    }
    const long inner = static_cast<long>(PX_TWIPS);
    const int bottom_row = slot.merged || !slot.merge_first ? r : r + slot.placed->rows - 1;
    long top = 0, bottom = 0, left = 0, right = 0;
    if (!slot.merged) {
      top = r == first_row                                               ? borders.frame
            : borders.rows || (borders.groups && r == last_head_row + 1) ? inner
                                                                         : 0;
    }
    if (slot.last_of_merge) {
      bottom = bottom_row >= last_row                                            ? borders.frame
               : borders.rows || (borders.groups && bottom_row == last_head_row) ? inner
                                                                                 : 0;
    }
    left = slot.col == 0 ? borders.frame : borders.cols ? inner : 0;
    right = slot.col + slot.span >= grid.columns ? borders.frame : borders.cols ? inner : 0;
    if (cell != nullptr && cell->css_border) {
      top = std::max(top, inner);
      bottom = std::max(bottom, inner);
      left = std::max(left, inner);
      right = std::max(right, inner);
    }
    append_border(out, "t", top);
    append_border(out, "l", left);
    append_border(out, "b", bottom);
    append_border(out, "r", right);
    std::optional<Rgb> shade = cell != nullptr && cell->background ? cell->background
                               : row.background                    ? row.background
                                                                   : table.background;
    // A full colour table gives 0, the reader's automatic colour: no shading.
    if (int index = shade ? colors.index(*shade) : 0; index > 0) {
      out += "\\clcbpat";
      append_number(out, index);
    }
    out += "\\cellx";
    append_number(out, edges[static_cast<std::size_t>(slot.col + slot.span - 1)]);
  }

  void row_definition(std::string& out, const std::vector<Slot>& slots, int r) const {
    out += "\\trowd\\trgaph";
    append_number(out, gap);
    out += "\\trleft";
    append_number(out, -gap);
    if (table.align == 'c') out += "\\trqc";
    if (table.align == 'r') out += "\\trqr";
    if (r < header_rows) out += "\\trhdr";
    for (const Slot& slot : slots) cell_definition(out, slot, r);
  }

  // The cells of row r in column order: its own cells, the cells merged
  // into ones above, and one padding cell to the grid's right edge.
  // `covered_until` and `owner` describe the rows above and are updated.
  void slots_of(int r, std::vector<Slot>& slots, std::vector<int>& covered_until,
                std::vector<const Placed*>& owner) const {
    slots.clear();
    std::size_t next = grid.row_start[static_cast<std::size_t>(r)];
    const std::size_t end = grid.row_start[static_cast<std::size_t>(r) + 1];
    int col = 0;
    while (col < grid.columns) {
      const auto c = static_cast<std::size_t>(col);
      if (next < end && grid.placed[next].col == col) {
        const Placed& p = grid.placed[next++];
        slots.push_back(Slot{&p, col, p.span, p.rows > 1, false, p.rows == 1});
        col += p.span;
      } else if (covered_until[c] >= r) {
        const Placed* p = owner[c];
        slots.push_back(Slot{p, col, p->span, false, true, covered_until[c] == r});
        col += p->span;
      } else {
        int stop = col;
        while (stop < grid.columns && covered_until[static_cast<std::size_t>(stop)] < r) ++stop;
        slots.push_back(Slot{nullptr, col, stop - col, false, false, true});
        col = stop;
      }
    }
    for (std::size_t i = grid.row_start[static_cast<std::size_t>(r)]; i < end; ++i) {
      const Placed& p = grid.placed[i];
      for (int k = p.col; k < p.col + p.span; ++k) {
        covered_until[static_cast<std::size_t>(k)] = r + p.rows - 1;
        owner[static_cast<std::size_t>(k)] = &p;
      }
    }
  }

  // A row is written when it has cells of its own (the cells past the
  // last column, folded into others, count).
  bool written(int r) const { return !table.rows[static_cast<std::size_t>(r)].cells.empty(); }

  void write_rows() {
    const int row_count = static_cast<int>(table.rows.size());
    const bool nested = table.depth > 1;
    std::vector<int> covered_until(MOST_GRID_COLUMNS, -1);
    std::vector<const Placed*> owner(MOST_GRID_COLUMNS, nullptr);
    std::vector<Slot> slots;
    std::string out;
    for (int r = 0; r < row_count; ++r) {
      if (!written(r)) continue;
      slots_of(r, slots, covered_until, owner);
      out.clear();
      if (!nested) {
        row_definition(out, slots, r);
        out += "\r\n";
      }
      for (std::size_t i = 0; i < slots.size(); ++i) {
        const Slot& slot = slots[i];
        const long left = slot.col == 0 ? -gap : edges[static_cast<std::size_t>(slot.col - 1)];
        const long right = edges[static_cast<std::size_t>(slot.col + slot.span - 1)];
        append_content(out, slot.merged ? nullptr : slot.placed, table.depth,
                       std::max(right - left - 2 * gap, FLOOR_COLUMN_TWIPS), colors);
        // Readers without nested tables see the nested cells apart.
        out += nested ? "\\nestcell{\\nonesttables\\tab}" : "\\cell";
        if (i + 1 < slots.size()) out += "\r\n";
      }
      if (nested) {
        out += "{\\*\\nesttableprops ";
        row_definition(out, slots, r);
        out += NESTED_ROW_END;
      } else {
        out += "\\row\r\n";
      }
      emit(out);
    }
  }
};

// A table nested past MAX_TABLE_DEPTH: its caption and cells as
// paragraphs of the cell that holds it.
void write_flattened(const Table& table, long width, ColorTable& colors,
                     const std::function<void(std::string_view)>& emit) {
  std::string out;
  if (!table.caption.empty()) {
    out += cell_paragraph_start(MAX_TABLE_DEPTH, 'c');
    out += table.caption;
    out += PARAGRAPH_END;
  }
  for (const TableRow& row : table.rows) {
    for (const TableCell& cell : row.cells) {
      std::size_t start = out.size();
      append_cell_content(out, start, cell, table.depth, width, colors);
      if (out.size() > start && !ends_with_paragraph_end(std::string_view(out).substr(start))) {
        out += PARAGRAPH_END;
      }
    }
    emit(out);
    out.clear();
  }
  emit(out);
}

}  // namespace

std::string cell_paragraph_start(int depth, char align) {
  std::string start = "\\pard" + cell_keywords(depth);
  switch (align) {
    case 'l': start += "\\ql"; break;
    case 'c': start += "\\qc"; break;
    case 'r': start += "\\qr"; break;
    case 'j': start += "\\qj"; break;
    default: break;
  }
  start += ' ';
  return start;
}

std::string cell_keywords(int depth) {
  // The depth is written at every level, 1 included: one reader loses
  // its place in a cell whose nested table is followed by an empty
  // paragraph without it.
  std::string keywords = "\\intbl\\itap";
  append_number(keywords, std::clamp(depth, 1, MAX_TABLE_DEPTH));
  return keywords;
}

char cell_align(const TableRow& row, const TableCell& cell) {
  if (cell.align != 0) return cell.align;
  if (row.align != 0) return row.align;
  return cell.header ? 'c' : 0;
}

std::vector<long> write_table(const Table& table, long text_width_twips, ColorTable& colors,
                              const std::function<void(std::string_view)>& emit) {
  if (table.depth > MAX_TABLE_DEPTH) {
    write_flattened(table, text_width_twips, colors, emit);
    return {};
  }
  Writer w{table, colors, emit, place_cells(table), {}, borders_of(table)};
  if (table.cellpadding_px >= 0) {
    w.gap = std::min(static_cast<long>(table.cellpadding_px) * static_cast<long>(PX_TWIPS),
                     MAX_GAP_TWIPS);
  }
  if (w.grid.columns > 0) {
    if (table.edges.size() == static_cast<std::size_t>(w.grid.columns)) {
      w.edges = table.edges;
    } else {
      w.edges = column_edges(table, w.grid, text_width_twips, w.gap);
    }
  }
  if (!table.caption.empty()) {
    // Centred over the table: the paragraph is narrowed to the table's width.
    std::string caption =
        table.depth > 1 ? cell_paragraph_start(table.depth - 1, 'c') : "\\pard\\keepn\\qc ";
    long spare = w.edges.empty() ? 0 : text_width_twips - (w.edges.back() + w.gap);
    if (spare > 0 && table.align != 'c') {
      caption.insert(caption.size() - 1, table.align == 'r' ? "\\li" : "\\ri");
      caption.insert(caption.size() - 1, std::to_string(spare));
    }
    emit(caption);
    emit(table.caption);
    emit(PARAGRAPH_END);
  }
  if (w.grid.columns == 0) return table.edges;

  // The rows written, the leading header rows and the last thead row.
  const int row_count = static_cast<int>(table.rows.size());
  {
    std::vector<int> covered_until(MOST_GRID_COLUMNS, -1);
    std::vector<const Placed*> owner(MOST_GRID_COLUMNS, nullptr);
    std::vector<Slot> slots;
    w.first_row = -1;
    for (int r = 0; r < row_count; ++r) {
      if (!w.written(r)) continue;
      if (w.first_row < 0) w.first_row = r;
      w.last_row = r;
      w.slots_of(r, slots, covered_until, owner);
    }
  }
  for (int r = 0; r < row_count; ++r) {
    const TableRow& row = table.rows[static_cast<std::size_t>(r)];
    if (row.in_head) w.last_head_row = r;
    bool all_th =
        !row.cells.empty() && std::all_of(row.cells.begin(), row.cells.end(),
                                          [](const TableCell& cell) { return cell.header; });
    if (w.header_rows == r && (row.in_head || (r == 0 && all_th))) w.header_rows = r + 1;
  }
  // A table of header rows alone repeats nothing.
  if (w.header_rows > w.last_row) w.header_rows = 0;
  w.write_rows();
  if (table.depth == 1) emit("\\pard ");
  return w.edges;
}
}  // namespace vornik::modern
