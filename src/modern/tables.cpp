#include "modern/tables.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstddef>

#include "modern/ascii_text.h"
#include "modern/limits.h"
#include "modern/style_values.h"

namespace vornik::modern {

namespace {

// What a nested row ends with; a cell whose content ends here (or with a
// flattened table's last paragraph end) needs one more paragraph to carry
// its cell mark.
constexpr std::string_view NESTED_ROW_END = "\\nestrow}{\\nonesttables\\par}\r\n";
constexpr std::string_view PARAGRAPH_END = "\\par\r\n";

// Twips a character of body text takes, on average, when the length of a
// cell's content is turned into the width it would like.
constexpr double CHAR_TWIPS = 130;
// No cell is laid out narrower than this while the width allows it.
constexpr long MIN_COLUMN_TWIPS = 360;
// Nor ever narrower than this, even when the table is squeezed.
constexpr long FLOOR_COLUMN_TWIPS = 30;
// Half the space between the texts of neighbouring cells, when the page
// gives no cellpadding.
constexpr long DEFAULT_GAP_TWIPS = 80;
// Twips a CSS pixel and an em of the 12-point body text take.
constexpr double PX_TWIPS = 15;
constexpr double EM_TWIPS = 240;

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

void append_number(std::string& out, long value) {
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, static_cast<std::size_t>(end - digits));
}

// The letters of a control word.
constexpr std::array<bool, 256> RTF_LETTER = [] {
  std::array<bool, 256> table{};
  for (unsigned ch = 'a'; ch <= 'z'; ++ch) table[ch] = table[ch - 'a' + 'A'] = true;
  return table;
}();

// The bytes that text_length looks at one by one; the others are text.
constexpr std::array<bool, 256> RTF_SPECIAL = [] {
  std::array<bool, 256> table{};
  for (char ch : {'{', '}', '\\', '\r', '\n'}) table[static_cast<unsigned char>(ch)] = true;
  return table;
}();

// Puts every cell on the grid, left to right in the first columns that no
// cell from a row above still covers.
Grid place_cells(const Table& table) {
  Grid grid;
  const int row_count = static_cast<int>(table.rows.size());
  // covered_until[c]: the last row that column c is covered in by a cell
  // already placed; owner[c]: that cell.
  std::vector<int> covered_until(MOST_GRID_COLUMNS, -1);
  std::vector<std::size_t> owner(MOST_GRID_COLUMNS, 0);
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
      int rows = cell.rowspan <= 0 ? row_count - r : std::min(cell.rowspan, row_count - r);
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

// How many characters of text an RTF fragment shows, roughly: control
// words, braces and ignorable destinations count for nothing.
std::size_t text_length(std::string_view rtf) {
  std::size_t length = 0;
  int skipping = 0;  // depth inside an ignorable destination, 0 outside
  int depth = 0;
  for (std::size_t i = 0; i < rtf.size(); ++i) {
    // A run of text at once.
    std::size_t run = i;
    while (run < rtf.size() && !RTF_SPECIAL[static_cast<unsigned char>(rtf[run])]) ++run;
    if (run > i) {
      if (skipping == 0) length += run - i;
      i = run;
      if (i == rtf.size()) break;
    }
    char ch = rtf[i];
    if (ch == '{') {
      ++depth;
      if (skipping == 0 && rtf.substr(i + 1, 2) == "\\*") skipping = depth;
      if (skipping == 0 && rtf.substr(i + 1, 5) == "\\pict") {
        // A picture counts as the characters its width would hold.
        skipping = depth;
        std::size_t goal = rtf.find("\\picwgoal", i);
        long twips = 0;
        for (std::size_t k = goal == std::string_view::npos ? rtf.size() : goal + 9;
             k < rtf.size() && rtf[k] >= '0' && rtf[k] <= '9' && twips < 100000; ++k) {
          twips = twips * 10 + (rtf[k] - '0');
        }
        length += static_cast<std::size_t>(static_cast<double>(twips) / CHAR_TWIPS);
      }
    } else if (ch == '}') {
      if (depth == skipping) skipping = 0;
      --depth;
    } else if (ch == '\\' && i + 1 < rtf.size()) {
      char next = rtf[i + 1];
      if (RTF_LETTER[static_cast<unsigned char>(next)]) {
        std::size_t end = i + 2;
        while (end < rtf.size() && RTF_LETTER[static_cast<unsigned char>(rtf[end])]) ++end;
        bool unicode = end - i == 2 && next == 'u';
        if (end < rtf.size() && rtf[end] == '-') ++end;
        while (end < rtf.size() && rtf[end] >= '0' && rtf[end] <= '9') ++end;
        if (end < rtf.size() && rtf[end] == ' ') ++end;
        if (unicode && skipping == 0) ++length;
        i = end - 1;
      } else {
        if (next == '\'') i += 2;
        ++i;
        if (skipping == 0) ++length;
      }
    } else if (ch != '\r' && ch != '\n' && skipping == 0) {
      ++length;
    }
  }
  return length;
}

// The text of a cell, a nested table counting as its longest row.
std::size_t cell_text_length(const TableCell& cell) {
  std::size_t length = text_length(cell.content);
  for (const Table& table : cell.nested) {
    std::size_t longest = 0;
    for (const TableRow& row : table.rows) {
      std::size_t sum = 0;
      for (const TableCell& c : row.cells) sum += cell_text_length(c);
      longest = std::max(longest, sum);
    }
    length += longest;
  }
  return length;
}

std::optional<double> to_twips(const Length& length, double of_width) {
  switch (length.unit) {
    case Length::Unit::Twips: return length.value;
    case Length::Unit::Percent: return of_width * length.value / 100;
    case Length::Unit::Em: return length.value * EM_TWIPS;
  }
  return std::nullopt;
}

// The right edges of the grid's columns, from the table's left edge at
// -gap: edges[k] is the right edge of column k.
std::vector<long> column_edges(const Table& table, const Grid& grid, long available, long gap) {
  const auto columns = static_cast<std::size_t>(grid.columns);
  available = std::max(available, static_cast<long>(columns) * FLOOR_COLUMN_TWIPS);
  std::vector<double> fixed(columns, 0), percent(columns, 0), natural(columns, 0);
  for (const Placed& p : grid.placed) {
    const auto first = static_cast<std::size_t>(p.col);
    if (p.span == 1 && p.cell->width) {
      if (p.cell->width->unit == Length::Unit::Percent) {
        percent[first] = std::max(percent[first], std::min(p.cell->width->value, 100.0));
      } else if (auto twips = to_twips(*p.cell->width, 0)) {
        fixed[first] = std::max(fixed[first], *twips);
      }
    }
  }
  // Only the columns without a width of their own take one from their
  // content: a cell that spans none of them is not measured.
  auto sized_by_content = [&](std::size_t c) { return fixed[c] <= 0 && percent[c] <= 0; };
  for (const Placed& p : grid.placed) {
    const auto first = static_cast<std::size_t>(p.col);
    const auto end = first + static_cast<std::size_t>(p.span);
    bool measured = false;
    for (std::size_t c = first; c < end && !measured; ++c) measured = sized_by_content(c);
    if (!measured) continue;
    double wanted = static_cast<double>(cell_text_length(*p.cell));
    for (const TableCell* more : p.folded) wanted += static_cast<double>(cell_text_length(*more));
    // One character more for the slack a line of text needs.
    wanted = ((wanted + 1) * CHAR_TWIPS) / p.span + 2.0 * static_cast<double>(gap);
    for (std::size_t c = first; c < end; ++c) {
      natural[c] = std::max(natural[c], std::min(wanted, static_cast<double>(available)));
    }
  }
  double width = 0;
  if (table.width) {
    width = to_twips(*table.width, static_cast<double>(available)).value_or(0);
  } else {
    for (std::size_t c = 0; c < columns; ++c) {
      width += fixed[c] > 0     ? fixed[c]
               : percent[c] > 0 ? percent[c] * static_cast<double>(available) / 100
                                : natural[c];
    }
  }
  width = std::clamp(width, static_cast<double>(columns) * FLOOR_COLUMN_TWIPS,
                     static_cast<double>(available));

  std::vector<double> share(columns, 0);
  double asked = 0, auto_weight = 0;
  std::size_t auto_count = 0;
  for (std::size_t c = 0; c < columns; ++c) {
    if (fixed[c] > 0) {
      share[c] = fixed[c];
    } else if (percent[c] > 0) {
      share[c] = percent[c] * width / 100;
    } else {
      ++auto_count;
      auto_weight += natural[c];
      continue;
    }
    asked += share[c];
  }
  const double min_column =
      std::min(static_cast<double>(MIN_COLUMN_TWIPS), width / static_cast<double>(columns));
  if (auto_count > 0) {
    // The requested columns leave the others at least min_column each;
    // those share the rest by the length of their content.
    double room = std::max(0.0, width - static_cast<double>(auto_count) * min_column);
    if (asked > room) {
      for (std::size_t c = 0; c < columns; ++c) share[c] *= room / asked;
      asked = room;
    }
    double rest = width - asked;
    for (std::size_t c = 0; c < columns; ++c) {
      if (fixed[c] <= 0 && percent[c] <= 0) share[c] = rest * natural[c] / auto_weight;
    }
  } else if (asked > 0) {
    for (std::size_t c = 0; c < columns; ++c) share[c] *= width / asked;
  }
  std::vector<long> edges(columns);
  double sum = 0;
  long previous = -gap;
  for (std::size_t c = 0; c < columns; ++c) {
    sum += share[c];
    long edge = static_cast<long>(sum + 0.5) - gap;
    edge = std::max(edge, previous + FLOOR_COLUMN_TWIPS);
    edges[c] = edge;
    previous = edge;
  }
  return edges;
}

// Which lines the page asks for, and how wide.
struct Borders {
  long frame = 0;       // twips of the table's frame, 0 for none
  bool rows = false;    // lines between all rows
  bool cols = false;    // lines between all columns
  bool groups = false;  // a line below the header rows
};

Borders borders_of(const Table& table) {
  Borders b;
  if (table.border >= 1) {
    b.frame =
        std::min(static_cast<long>(table.border) * static_cast<long>(PX_TWIPS), MAX_BORDER_TWIPS);
  } else if (table.css_border) {
    b.frame = static_cast<long>(PX_TWIPS);
  }
  std::string_view rules = table.rules;
  if (rules.empty() && table.border >= 1) rules = "all";
  b.rows = rules == "all" || rules == "rows";
  b.cols = rules == "all" || rules == "cols";
  b.groups = rules == "groups";
  return b;
}

void append_border(std::string& out, std::string_view side, long twips) {
  if (twips <= 0) return;
  out += "\\clbrdr";
  out += side;
  if (twips == static_cast<long>(PX_TWIPS)) {
    // The common one-pixel line, at once.
    out += "\\brdrs\\brdrw15";
    return;
  }
  out += "\\brdrs\\brdrw";
  append_number(out, twips);
}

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
    if (!at_paragraph_end()) out += PARAGRAPH_END;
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

  // A row is written when it has a cell of its own or one merged from above.
  bool written(int r, const std::vector<int>& covered_until) const {
    if (grid.row_start[static_cast<std::size_t>(r)] !=
        grid.row_start[static_cast<std::size_t>(r) + 1]) {
      return true;
    }
    return std::any_of(covered_until.begin(), covered_until.begin() + grid.columns,
                       [r](int until) { return until >= r; });
  }

  void write_rows() {
    const int row_count = static_cast<int>(table.rows.size());
    const bool nested = table.depth > 1;
    std::vector<int> covered_until(MOST_GRID_COLUMNS, -1);
    std::vector<const Placed*> owner(MOST_GRID_COLUMNS, nullptr);
    std::vector<Slot> slots;
    std::string out;
    for (int r = 0; r < row_count; ++r) {
      if (!written(r, covered_until)) continue;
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

// A non-negative integer as HTML reads one: leading blanks, digits, and
// anything after them ignored; capped at `most`.
std::optional<int> html_integer(std::string_view text, int most) {
  auto number = leading_number(text, most, false);
  if (!number) return std::nullopt;
  return static_cast<int>(number->value);
}

// The attributes and style declarations that several elements share.
struct Presentation {
  std::optional<Length> width;
  std::optional<Rgb> background;
  char align = 0;
  char valign = 0;
  bool css_border = false;
};

// An attribute value as the table reads it: blanks and tabs taken off its
// end, blanks, tabs and line ends off its start.
std::string_view trimmed_word(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  std::size_t start = text.find_first_not_of(" \t\r\n");
  return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

char align_of(std::string_view value) {
  return alignment_of(trimmed_word(value), AlignWords::Cell);
}

char valign_of_value(std::string_view value) {
  std::string_view v = trimmed_word(value);
  auto is = [v](std::string_view word) { return equals_lowered(v, word); };
  if (is("top") || is("baseline") || is("text-top")) return 't';
  if (is("middle") || is("center")) return 'c';
  if (is("bottom") || is("text-bottom")) return 'b';
  return 0;
}

// The first colour among the words of a CSS background.
std::optional<Rgb> background_color(std::string_view value) {
  if (auto whole = parse_color(value)) return whole;
  std::size_t depth = 0, start = 0;
  for (std::size_t i = 0; i <= value.size(); ++i) {
    char ch = i < value.size() ? value[i] : ' ';
    if (ch == '(') ++depth;
    if (ch == ')' && depth > 0) --depth;
    if (depth == 0 && (ch == ' ' || ch == '\t')) {
      if (i > start) {
        if (auto c = parse_color(value.substr(start, i - start))) return c;
      }
      start = i + 1;
    }
  }
  return std::nullopt;
}

bool draws_border(std::string_view value) {
  std::string v = lowered(trimmed_word(value));
  return !v.empty() && v != "none" && v != "0" && v != "hidden" &&
         v.find("none") == std::string::npos;
}

Presentation presentation(const AttributeLookup& attribute) {
  Presentation p;
  if (auto w = attribute("width")) p.width = parse_length(*w);
  if (auto c = attribute("bgcolor")) p.background = parse_color(*c);
  if (auto a = attribute("align")) p.align = align_of(*a);
  if (auto v = attribute("valign")) p.valign = valign_of_value(*v);
  if (auto style = attribute("style")) {
    std::vector<Declaration> declarations = parse_style(*style);
    if (auto w = style_value(declarations, "width")) {
      if (auto length = parse_length(*w)) p.width = length;
    }
    // The later of background and background-color wins.
    for (const Declaration& d : declarations) {
      if (d.name == "background-color" || d.name == "background") {
        auto c = d.name == "background" ? background_color(d.value) : parse_color(d.value);
        if (c) p.background = c;
      }
    }
    if (auto a = style_value(declarations, "text-align")) {
      if (char align = align_of(*a)) p.align = align;
    }
    if (auto v = style_value(declarations, "vertical-align")) {
      if (char valign = valign_of_value(*v)) p.valign = valign;
    }
    for (std::string_view name :
         {"border", "border-style", "border-top", "border-bottom", "border-left", "border-right"}) {
      if (auto b = style_value(declarations, name); b && draws_border(*b)) p.css_border = true;
    }
  }
  return p;
}

}  // namespace

void read_table_attributes(Table& table, const AttributeLookup& attribute) {
  Presentation p = presentation(attribute);
  if (p.width) table.width = p.width;
  if (p.background) table.background = p.background;
  if (auto a = attribute("align")) {
    char align = align_of(*a);
    if (align == 'l' || align == 'c' || align == 'r') table.align = align;
  }
  table.css_border = table.css_border || p.css_border;
  if (auto b = attribute("border")) {
    // A border attribute without a number still asks for a border.
    table.border = html_integer(*b, MAX_BORDER_PX).value_or(1);
  }
  if (auto r = attribute("rules")) table.rules = lowered(trimmed_word(*r));
  if (auto c = attribute("cellpadding"))
    table.cellpadding_px = html_integer(*c, MAX_CELLPADDING_PX).value_or(-1);
}

void read_row_attributes(TableRow& row, const AttributeLookup& attribute) {
  Presentation p = presentation(attribute);
  if (p.background) row.background = p.background;
  if (p.align) row.align = p.align;
  if (p.valign) row.valign = p.valign;
}

void read_cell_attributes(TableCell& cell, const AttributeLookup& attribute) {
  Presentation p = presentation(attribute);
  if (p.width) cell.width = p.width;
  if (p.background) cell.background = p.background;
  if (p.align) cell.align = p.align;
  if (p.valign) cell.valign = p.valign;
  cell.css_border = cell.css_border || p.css_border;
  if (auto c = attribute("colspan")) cell.colspan = html_integer(*c, MAX_COLSPAN).value_or(1);
  if (auto r = attribute("rowspan")) cell.rowspan = html_integer(*r, MAX_ROWSPAN).value_or(1);
}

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
      if (!w.written(r, covered_until)) continue;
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
