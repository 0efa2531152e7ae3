#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <optional>

#include "modern/limits.h"
#include "modern/table_layout.h"

namespace vornik::modern {
namespace {

// Twips a character of body text takes, on average, when the length of a
// cell's content is turned into the width it would like.
constexpr double CHAR_TWIPS = 130;
// No cell is laid out narrower than this while the width allows it.
constexpr long MIN_COLUMN_TWIPS = 360;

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

}  // namespace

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
}  // namespace vornik::modern
