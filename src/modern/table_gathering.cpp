// SPDX-License-Identifier: MIT
#include <algorithm>

#include "modern/page_walker.h"

namespace vornik::modern {
namespace {

// Takes the rows of the foot out of `rows` (the row still gathered, the
// last when `in_row`, stays) and puts them behind those of `foot`.
void take_foot(std::vector<TableRow>& rows, bool in_row, std::vector<TableRow>& foot) {
  const auto end = in_row && !rows.empty() ? rows.end() - 1 : rows.end();
  if (std::none_of(rows.begin(), end, [](const TableRow& row) { return row.in_foot; })) return;
  std::vector<TableRow> kept;
  kept.reserve(rows.size());
  for (auto at = rows.begin(); at != rows.end(); ++at) {
    (at < end && at->in_foot ? foot : kept).push_back(std::move(*at));
  }
  rows = std::move(kept);
}

// The foot goes below the other rows, as browsers show it.
void put_foot_last(std::vector<TableRow>& rows, std::vector<TableRow>& foot) {
  take_foot(rows, false, foot);
  for (TableRow& row : foot) rows.push_back(std::move(row));
  foot.clear();
}

}  // namespace

// Tables: each gathered whole (its nested tables inside its cells)
// and written at its end on one grid of columns. Text of a table outside
// its cells goes where a browser puts it, before the table: into the cell
// that holds the table, or the body.

std::string* PageWalker::target(std::size_t count, int& depth) {
  for (std::size_t i = count; i > 0; --i) {
    OpenTable& open = tables_[i - 1];
    if (open.in_cell) {
      depth = open.table.depth;
      return &open.table.rows.back().cells.back().content;
    }
    if (open.in_caption) {
      depth = open.table.depth - 1;
      return &open.table.caption;
    }
  }
  depth = 0;
  return nullptr;
}

void PageWalker::leave_cell() {
  // The markers of a list that counts its items, written into a cell the
  // list outlives (a cell begun inside one of its items ends it as a
  // browser ends it), stay behind in the table, where the list's end does
  // not rewrite them: such lists count from what they have now.
  if (!counting_lists_.empty() && out_.in_cell() && out_.holds_list_marker()) settle_lists(false);
  out_.end_cell();
}

void PageWalker::enter_target() {
  leave_cell();
  int depth = 0;
  if (std::string* buffer = target(tables_.size(), depth)) out_.begin_cell(buffer, depth);
}

namespace {

// The background the page's sheets or style attribute give a table, a row
// or a cell, over its bgcolor.
void sheet_background(std::optional<Rgb>& background,
                      const std::vector<Declaration>* declarations) {
  if (declarations == nullptr || declarations->empty()) return;
  if (auto css = style_value(*declarations, "background-color")) {
    if (auto rgb = parse_color(*css)) background = rgb;
  }
}

// The width and borders the page's sheets give a table or a cell.
void sheet_box(std::optional<Length>& width, bool& css_border,
               const std::vector<Declaration>& declarations) {
  if (declarations.empty()) return;
  if (auto w = style_value(declarations, "width")) {
    if (auto length = parse_length(*w)) width = length;
  }
  for (std::string_view name :
       {"border", "border-style", "border-top", "border-bottom", "border-left", "border-right"}) {
    if (auto b = style_value(declarations, name); b && draws_border(*b)) css_border = true;
  }
}

}  // namespace

void PageWalker::table_open(const Attributes& attributes,
                            const std::vector<Declaration>& declarations) {
  // A caption holds no table: the table goes where the caption's table
  // itself stands.
  caption_close();
  int depth = 0;
  target(tables_.size(), depth);
  OpenTable& open = tables_.emplace_back();
  read_table_attributes(open.table, [&](std::string_view n) { return attributes.get(n); });
  sheet_background(open.table.background, &declarations);
  sheet_box(open.table.width, open.table.css_border, declarations);
  open.table.depth = depth + 1;
}

void PageWalker::row_group_open(std::string_view name, const Attributes& attributes) {
  if (tables_.empty()) return;
  row_close();
  OpenTable& open = tables_.back();
  open.group = TableRow{};
  read_row_attributes(open.group, [&](std::string_view n) { return attributes.get(n); });
  open.group.in_head = name == "thead";
  open.group.in_foot = name == "tfoot" && !open.foot_met;
  if (name == "tfoot") open.foot_met = true;
  open.group.group = ++open.groups;
  open.in_group = true;
}

void PageWalker::row_group_close() {
  if (tables_.empty()) return;
  row_close();
  OpenTable& open = tables_.back();
  open.in_group = false;
  // The rows that follow outside any group are a group of their own.
  ++open.groups;
}

void PageWalker::row_open(const Attributes* attributes,
                          const std::vector<Declaration>* declarations) {
  if (tables_.empty()) return;
  row_close();
  caption_close();
  OpenTable& open = tables_.back();
  if (open.table.depth == 1 && open.bytes > MOST_TABLE_BYTES) write_part(open);
  TableRow& row = open.table.rows.emplace_back();
  open.bytes += sizeof(TableRow);
  if (open.in_group) row = open.group;
  row.group = open.groups;
  if (attributes != nullptr && !attributes->empty()) {
    read_row_attributes(row, [&](std::string_view n) { return attributes->get(n); });
  }
  sheet_background(row.background, declarations);
  open.in_row = true;
}

void PageWalker::cell_open(Frame& frame, const Attributes& attributes,
                           const std::vector<Declaration>& declarations) {
  cell_close();
  caption_close();
  if (!tables_.back().in_row) row_open(nullptr, nullptr);
  // A row of many cells, even empty ones, is cut between two of them.
  check_table_size();
  OpenTable& open = tables_.back();
  TableRow& row = open.table.rows.back();
  // A row has as many cells as the one above, most of the time.
  if (row.cells.empty() && open.table.rows.size() >= 2) {
    row.cells.reserve(open.table.rows[open.table.rows.size() - 2].cells.size());
  }
  TableCell& cell = row.cells.emplace_back();
  if (!attributes.empty())
    read_cell_attributes(cell, [&](std::string_view n) { return attributes.get(n); });
  sheet_background(cell.background, &declarations);
  sheet_box(cell.width, cell.css_border, declarations);
  cell.header = frame.kind == Kind::HeaderCell;
  open.in_cell = true;
  enter_target();
  // The cell's paragraphs start afresh, in the cell's alignment.
  frame.style.para = ParaFormat{};
  char align = cell_align(row, cell);
  frame.style.para.align = align != 0 ? align : 'l';
}

void PageWalker::cell_close() {
  if (tables_.empty() || !tables_.back().in_cell) return;
  OpenTable& open = tables_.back();
  leave_cell();
  // What the cell holds, its own record included; an empty cell keeps no
  // room for content.
  TableCell& cell = open.table.rows.back().cells.back();
  if (cell.content.empty()) std::string().swap(cell.content);
  open.bytes += cell.content.capacity() + sizeof(TableCell);
  open.in_cell = false;
  enter_target();
}

void PageWalker::row_close() {
  if (tables_.empty()) return;
  cell_close();
  tables_.back().in_row = false;
}

void PageWalker::caption_open(Frame& frame) {
  if (tables_.empty()) return;
  // A caption ends the cell and the row it appears in.
  row_close();
  tables_.back().in_caption = true;
  enter_target();
  frame.style.para = ParaFormat{};
  frame.style.para.align = 'c';
}

void PageWalker::caption_close() {
  if (tables_.empty() || !tables_.back().in_caption) return;
  OpenTable& open = tables_.back();
  leave_cell();
  open.in_caption = false;
  // The caption's paragraph begins where write_table begins it, as a
  // paragraph kept with the table.
  if (open.table.caption.starts_with("\\pard\\plain")) open.table.caption.erase(0, 5);
  enter_target();
}

void PageWalker::write_part(OpenTable& open) {
  ++parts_written_;
  if (!split_reported_) {
    split_reported_ = true;
    report(
        "Tableau trop grand : \xe9"
        "crit en plusieurs tableaux de m\xeame colonnes");
  }
  // The next part looks as this one: the whole presentation of the table
  // goes on with it.
  take_foot(open.table.rows, open.in_row, open.foot);
  Table rest;
  static_cast<TableLook&>(rest) = open.table;
  open.table.edges = open.edges;
  open.edges = write_table(open.table, page_text_width(), info_.colors,
                           [&](std::string_view rtf) { out_.block(rtf); });
  rest.edges = open.edges;
  open.table = std::move(rest);
  open.bytes = 0;
}

std::size_t PageWalker::written_table() const {
  std::size_t base = tables_.size() - 1;
  while (base > 0 && tables_[base].table.depth != 1) --base;
  return base;
}

void PageWalker::check_table_size() {
  if (tables_.empty()) return;
  // What the table written into the body and the tables open inside it
  // gather, their open cells included.
  const std::size_t base = written_table();
  std::size_t gathered = 0;
  for (std::size_t i = base; i < tables_.size(); ++i) {
    const OpenTable& open = tables_[i];
    // A caption is never cut.
    if (open.in_caption) return;
    gathered += open.bytes;
    if (open.in_cell) gathered += open.table.rows.back().cells.back().content.size();
  }
  // Parts end between rows when they can (see row_open); a row that alone
  // holds too much is cut.
  if (gathered <= 2 * MOST_TABLE_BYTES) return;
  leave_cell();
  // Where each table stands, to go on there in the next part: the tables
  // open inside the written one end where they stand, in their cells, and
  // go on as tables of the same look in the cells that go on with those.
  struct Standing {
    TableLook look;
    bool in_row, in_cell, in_group;
    TableRow group;
    int groups;
    RowLook row;
    CellLook cell;
  };
  std::vector<Standing> standing;
  for (std::size_t i = base; i < tables_.size(); ++i) {
    const OpenTable& open = tables_[i];
    Standing& s = standing.emplace_back();
    s.look = open.table;
    s.in_row = open.in_row && !open.table.rows.empty();
    s.in_cell = s.in_row && open.in_cell && !open.table.rows.back().cells.empty();
    s.in_group = open.in_group;
    s.group = open.group;
    s.groups = open.groups;
    if (s.in_row) s.row = open.table.rows.back();
    if (s.in_cell) s.cell = open.table.rows.back().cells.back();
  }
  while (tables_.size() > base + 1) {
    OpenTable inner = std::move(tables_.back());
    tables_.pop_back();
    for (std::size_t i = tables_.size(); i > base; --i) {
      OpenTable& holder = tables_[i - 1];
      if (!holder.in_cell) continue;
      TableCell& cell = holder.table.rows.back().cells.back();
      cell.content += NESTED_TABLE_MARK;
      cell.nested.push_back(std::move(inner.table));
      break;
    }
  }
  write_part(tables_.back());
  for (std::size_t k = 0; k < standing.size(); ++k) {
    const Standing& s = standing[k];
    OpenTable& open = k == 0 ? tables_.back() : tables_.emplace_back();
    if (k > 0) static_cast<TableLook&>(open.table) = s.look;
    open.in_group = s.in_group;
    open.group = s.group;
    open.groups = s.groups;
    open.in_row = s.in_row;
    open.in_cell = s.in_cell;
    if (s.in_row) {
      TableRow& row = open.table.rows.emplace_back();
      static_cast<RowLook&>(row) = s.row;
    }
    if (s.in_cell) {
      TableCell& cell = open.table.rows.back().cells.emplace_back();
      static_cast<CellLook&>(cell) = s.cell;
    }
  }
  enter_target();
}

void PageWalker::table_close() {
  if (tables_.empty()) return;
  caption_close();
  row_close();
  OpenTable open = std::move(tables_.back());
  tables_.pop_back();
  put_foot_last(open.table.rows, open.foot);
  if (open.table.depth == 1) {
    leave_cell();
    // A table right behind another stays a table of its own: readers
    // join rows that no paragraph separates.
    if (out_.after_block() && open.edges.empty()) out_.block("\\pard\\plain\\fs4\\par\r\n");
    open.table.edges = open.edges;
    write_table(open.table, page_text_width(), info_.colors,
                [&](std::string_view rtf) { out_.block(rtf); });
    out_.block_boundary();
    enter_target();
    return;
  }
  // Into the cell that holds it, where it stands among the cell's text.
  leave_cell();
  int depth = 0;
  std::string* buffer = target(tables_.size(), depth);
  for (std::size_t i = tables_.size(); buffer != nullptr && i > 0; --i) {
    OpenTable& holder = tables_[i - 1];
    if (!holder.in_cell) continue;
    // A table never sits in a caption (see table_open): the holder is a cell.
    TableCell& cell = holder.table.rows.back().cells.back();
    cell.content += NESTED_TABLE_MARK;
    cell.nested.push_back(std::move(open.table));
    holder.bytes += open.bytes;
    break;
  }
  enter_target();
}

}  // namespace vornik::modern
