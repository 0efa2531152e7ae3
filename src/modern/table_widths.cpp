// SPDX-License-Identifier: MIT
#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <optional>

#include "modern/font_widths.h"
#include "modern/limits.h"
#include "modern/prologue.h"
#include "modern/table_layout.h"

namespace vornik::modern {
namespace {

// Twips a character of body text takes, on average, when the length of a
// cell's content is turned into the width it would like.
constexpr double CHAR_TWIPS = 130;
// No cell is laid out narrower than this while the width allows it.
constexpr long MIN_COLUMN_TWIPS = 360;
// The size of the body text, in half points.
constexpr long BODY_HALF_POINTS = 24;
// What a column is given beyond its longest word, for the readers' own
// rounding of the advance widths.
constexpr double WORD_SLACK_TWIPS = 20;
// The widths of a face the document does not know, in hundredths of the
// wider of Times New Roman's and Arial's.
constexpr int UNKNOWN_FACE_SCALE = 115;

// The letters of a control word.
constexpr std::array<bool, 256> RTF_LETTER = [] {
  std::array<bool, 256> table{};
  for (unsigned ch = 'a'; ch <= 'z'; ++ch) table[ch] = table[ch - 'a' + 'A'] = true;
  return table;
}();

// The bytes of a cell's RTF that are a character each, measured in the
// cell's face and size and ending no word: printable ASCII but the blank,
// the hyphen and RTF's own.
constexpr std::array<bool, 256> PLAIN_BYTE = [] {
  std::array<bool, 256> table{};
  for (unsigned ch = 0x21; ch < 0x7F; ++ch) table[ch] = true;
  for (char ch : {'{', '}', '\\', '-'}) table[static_cast<unsigned char>(ch)] = false;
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
    if (!table.text_in_cell) {
      std::size_t longest = 0;
      for (const TableRow& row : table.rows) {
        std::size_t sum = 0;
        for (const TableCell& c : row.cells) sum += cell_text_length(c);
        longest = std::max(longest, sum);
      }
      table.text_in_cell = longest;
    }
    length += *table.text_in_cell;
  }
  return length;
}

// The characters of windows-1252's 0x80 to 0x9F, for the \\'xx of a cell's
// text; 0 where the code page has none.
constexpr std::array<char32_t, 32> CP1252_HIGH = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char32_t from_cp1252(unsigned char byte) {
  if (byte >= 0x80 && byte < 0xA0) return CP1252_HIGH[byte - 0x80];
  return byte;
}

// What the text of a cell is shown in, as its RTF sets it.
struct TextStyle {
  int font = BODY_FONT;
  bool bold = false;
  long half_points = BODY_HALF_POINTS;
  // The paragraph's left and right indents, in twips.
  long left = 0;
  long right = 0;
};

// The styles of a cell's open groups, the cell's own first: a few in
// place, deeper ones in a vector, so that a cell costs no allocation.
class StyleStack {
 public:
  explicit StyleStack(const TextStyle& base) { in_place_[0] = base; }
  std::size_t size() const { return size_; }
  TextStyle& back() { return size_ <= IN_PLACE ? in_place_[size_ - 1] : deeper_.back(); }
  // Opens a group in the style of the one around it.
  void push() {
    TextStyle top = back();
    if (size_ < IN_PLACE) {
      in_place_[size_] = top;
    } else {
      deeper_.push_back(top);
    }
    ++size_;
  }
  void pop() {
    if (size_ > IN_PLACE) deeper_.pop_back();
    --size_;
  }

 private:
  static constexpr std::size_t IN_PLACE = 8;
  std::array<TextStyle, IN_PLACE> in_place_{};
  std::vector<TextStyle> deeper_;
  std::size_t size_ = 1;
};

// How wide the longest run of a cell's text that a line cannot break is,
// in twips: words end at blanks, at a paragraph's or a line's end and
// after a hyphen; a no-break space or hyphen does not end one, and
// neither does a slash. Each character is measured in its face, weight
// and size; a picture counts as its width; the indents of its paragraph
// are added.
class WordMeasure {
 public:
  explicit WordMeasure(bool header) { base_.bold = header; }

  double longest(std::string_view rtf) {
    StyleStack styles(base_);
    int skipping = 0;          // depth inside a group that shows nothing, 0 outside
    std::size_t fallback = 0;  // characters after \\u still to pass over
    for (std::size_t i = 0; i < rtf.size(); ++i) {
      char ch = rtf[i];
      if (ch == '{') {
        styles.push();
        if (skipping == 0 && rtf.substr(i + 1, 2) == "\\*")
          skipping = static_cast<int>(styles.size());
        if (skipping == 0 && rtf.substr(i + 1, 5) == "\\pict") {
          skipping = static_cast<int>(styles.size());
          word_ += picture_twips(rtf.substr(i));
          indents_ =
              std::max(indents_, static_cast<double>(styles.back().left + styles.back().right));
        }
        continue;
      }
      if (ch == '}') {
        if (static_cast<int>(styles.size()) == skipping) skipping = 0;
        if (styles.size() > 1) styles.pop();
        continue;
      }
      if (ch == '\r' || ch == '\n') continue;
      TextStyle& style = styles.back();
      if (ch == '\\' && i + 1 < rtf.size()) {
        char next = rtf[i + 1];
        if (RTF_LETTER[static_cast<unsigned char>(next)]) {
          std::size_t end = i + 1;
          while (end < rtf.size() && RTF_LETTER[static_cast<unsigned char>(rtf[end])]) ++end;
          std::string_view word = rtf.substr(i + 1, end - i - 1);
          std::optional<long> number;
          std::size_t digits = end;
          if (digits < rtf.size() && rtf[digits] == '-') ++digits;
          long value = 0;
          std::size_t first_digit = digits;
          while (digits < rtf.size() && rtf[digits] >= '0' && rtf[digits] <= '9' &&
                 value < 1000000) {
            value = value * 10 + (rtf[digits] - '0');
            ++digits;
          }
          if (digits > first_digit) {
            number = rtf[end] == '-' ? -value : value;
            end = digits;
          }
          if (end < rtf.size() && rtf[end] == ' ') ++end;
          i = end - 1;
          if (skipping == 0) control(word, number, style, fallback);
          continue;
        }
        ++i;
        if (skipping != 0) {
          if (next == '\'') i += 2;
          continue;
        }
        if (next == '\'' && i + 2 < rtf.size()) {
          unsigned byte = 0;
          std::from_chars(rtf.data() + i + 1, rtf.data() + i + 3, byte, 16);
          i += 2;
          if (fallback > 0) {
            --fallback;
          } else {
            character(from_cp1252(static_cast<unsigned char>(byte)), style);
          }
        } else if (next == '~') {
          character(0xA0, style);
        } else if (next == '_') {
          character(0x2011, style);
        } else if (next == '-') {
          end_word();
        } else if (next == '\\' || next == '{' || next == '}') {
          if (fallback > 0) {
            --fallback;
          } else {
            character(static_cast<unsigned char>(next), style);
          }
        }
        continue;
      }
      if (skipping != 0) continue;
      if (fallback > 0) {
        --fallback;
        continue;
      }
      if (PLAIN_BYTE[static_cast<unsigned char>(ch)]) {
        i = plain_run(rtf, i, style) - 1;
        continue;
      }
      if (ch == ' ' || ch == '\t') {
        end_word();
      } else {
        character(from_cp1252(static_cast<unsigned char>(ch)), style);
        if (ch == '-') end_word();
      }
    }
    end_word();
    return longest_;
  }

 private:
  void control(std::string_view word, std::optional<long> number, TextStyle& style,
               std::size_t& fallback) {
    // Most of a cell's control words are none of these: the first letter
    // tells.
    switch (word[0]) {
      case 'f':
        if (word == "f") {
          style.font = static_cast<int>(number.value_or(BODY_FONT));
        } else if (word == "fs") {
          style.half_points = std::clamp(number.value_or(BODY_HALF_POINTS), 2L, 3276L);
        }
        break;
      case 'b':
        if (word == "b") {
          style.bold = number.value_or(1) != 0;
        } else if (word == "bullet") {
          character(0x2022, style);
        }
        break;
      case 'p':
        if (word == "plain") {
          long left = style.left, right = style.right;
          style = TextStyle{};
          style.left = left;
          style.right = right;
        } else if (word == "pard") {
          style.left = style.right = 0;
        } else if (word == "par") {
          end_word();
        }
        break;
      case 'l':
        if (word == "li" || word == "lin") {
          style.left = std::clamp(number.value_or(0), 0L, 31680L);
        } else if (word == "line") {
          end_word();
        } else if (word == "lquote") {
          character(0x2019, style);
        } else if (word == "ldblquote") {
          character(0x201C, style);
        }
        break;
      case 'r':
        if (word == "ri" || word == "rin") {
          style.right = std::clamp(number.value_or(0), 0L, 31680L);
        } else if (word == "row") {
          end_word();
        } else if (word == "rquote") {
          character(0x2019, style);
        } else if (word == "rdblquote") {
          character(0x201C, style);
        }
        break;
      case 'u':
        if (word == "u" && number) {
          character(static_cast<char32_t>(*number < 0 ? *number + 65536 : *number), style);
          fallback = 1;
        }
        break;
      case 'c':
        if (word == "cell") end_word();
        break;
      case 'n':
        if (word == "nestcell") end_word();
        break;
      case 't':
        if (word == "tab") end_word();
        break;
      case 'e':
        if (word == "emdash") {
          character(0x2014, style);
        } else if (word == "endash") {
          character(0x2013, style);
        }
        break;
      default: break;
    }
  }

  void character(char32_t code, const TextStyle& style) {
    int thousandths = 0;
    switch (style.font) {
      case BODY_FONT: thousandths = advance_width(Face::serif, style.bold, code); break;
      case MONOSPACE_FONT: thousandths = advance_width(Face::mono, style.bold, code); break;
      case SANS_FONT: thousandths = advance_width(Face::sans, style.bold, code); break;
      default:
        // A face of the page's own, which the reader may not have: the
        // wider of the two proportional faces, and a seventh more for the
        // wider faces a reader falls back to (DejaVu Sans, Verdana).
        thousandths = std::max(advance_width(Face::serif, style.bold, code),
                               advance_width(Face::sans, style.bold, code)) *
                      UNKNOWN_FACE_SCALE / 100;
        break;
    }
    indents_ = std::max(indents_, static_cast<double>(style.left + style.right));
    // An em is the size: half points times 10 twips.
    word_ += static_cast<double>(thousandths) * static_cast<double>(style.half_points) * 10 / 1000;
  }

  // Measures the plain bytes from `from` on, as character() measures
  // each; returns where they end.
  std::size_t plain_run(std::string_view rtf, std::size_t from, const TextStyle& style) {
    std::size_t end = from;
    while (end < rtf.size() && PLAIN_BYTE[static_cast<unsigned char>(rtf[end])]) ++end;
    int face = -1;
    switch (style.font) {
      case BODY_FONT: face = static_cast<int>(Face::serif); break;
      case MONOSPACE_FONT: face = static_cast<int>(Face::mono); break;
      case SANS_FONT: face = static_cast<int>(Face::sans); break;
      default: break;
    }
    if (face < 0) {
      for (std::size_t k = from; k < end; ++k) {
        character(static_cast<unsigned char>(rtf[k]), style);
      }
      return end;
    }
    const std::uint16_t* widths =
        LATIN1_WIDTHS[static_cast<std::size_t>(face) * 2 + (style.bold ? 1 : 0)];
    indents_ = std::max(indents_, static_cast<double>(style.left + style.right));
    const double size = static_cast<double>(style.half_points);
    for (std::size_t k = from; k < end; ++k) {
      int thousandths = widths[static_cast<unsigned char>(rtf[k]) - 0x20];
      if (thousandths <= 0) thousandths = UNKNOWN_WIDTH;
      word_ += static_cast<double>(thousandths) * size * 10 / 1000;
    }
    return end;
  }

  void end_word() {
    if (word_ > 0) longest_ = std::max(longest_, word_ + indents_);
    word_ = 0;
    indents_ = 0;
  }

  // The width a picture group is shown in: its goal width, scaled.
  static double picture_twips(std::string_view group) {
    auto number_after = [&](std::string_view control) -> std::optional<double> {
      std::size_t at = group.find(control);
      std::size_t end = group.find('}');
      if (at == std::string_view::npos || (end != std::string_view::npos && at > end)) return {};
      double n = 0;
      for (std::size_t k = at + control.size();
           k < group.size() && group[k] >= '0' && group[k] <= '9' && n < 1e7; ++k) {
        n = n * 10 + (group[k] - '0');
      }
      return n;
    };
    double goal = number_after("\\picwgoal").value_or(0);
    double scale = number_after("\\picscalex").value_or(100);
    return goal * scale / 100;
  }

  TextStyle base_;
  double word_ = 0;
  // The indents of the paragraph the word stands in.
  double indents_ = 0;
  double longest_ = 0;
};

// The narrowest a cell's content is laid out in without breaking a word,
// its padding left out: its longest word, or the narrowest its nested
// tables take, their cells' padding included.
double least_content_twips(const TableCell& cell) {
  double least = WordMeasure(cell.header).longest(cell.content);
  for (const Table& table : cell.nested) {
    if (!table.least_in_cell) {
      double widest = 0;
      for (const TableRow& row : table.rows) {
        double sum = 0;
        for (const TableCell& c : row.cells) {
          sum += least_content_twips(c) + 2.0 * static_cast<double>(DEFAULT_GAP_TWIPS);
        }
        widest = std::max(widest, sum);
      }
      table.least_in_cell = widest;
    }
    least = std::max(least, *table.least_in_cell);
  }
  return least;
}

// Gives every column at least its least width, the others giving up what
// it takes in proportion to their shares. When the least widths do not fit
// together, the widest are cut down alike to what leaves the others theirs:
// only the longest words are broken.
void keep_least_widths(std::vector<double>& share, const std::vector<double>& least, double width) {
  double least_sum = 0;
  for (double l : least) least_sum += l;
  if (least_sum <= 0) return;
  if (least_sum >= width) {
    std::vector<double> sorted(least);
    std::sort(sorted.begin(), sorted.end());
    // The cap below which every column keeps its least width.
    double below = 0, cap = width / static_cast<double>(sorted.size());
    for (std::size_t k = 0; k < sorted.size(); ++k) {
      double rest = static_cast<double>(sorted.size() - k);
      if (below + sorted[k] * rest >= width) {
        cap = (width - below) / rest;
        break;
      }
      below += sorted[k];
    }
    for (std::size_t c = 0; c < share.size(); ++c) share[c] = std::min(least[c], cap);
    return;
  }
  std::vector<bool> held(share.size(), false);
  for (bool changed = true; changed;) {
    changed = false;
    double held_width = 0, free_share = 0;
    for (std::size_t c = 0; c < share.size(); ++c) {
      if (!held[c] && share[c] < least[c]) {
        held[c] = true;
        changed = true;
      }
      if (held[c]) {
        share[c] = least[c];
        held_width += least[c];
      } else {
        free_share += share[c];
      }
    }
    if (!changed || free_share <= 0) break;
    double scale = (width - held_width) / free_share;
    for (std::size_t c = 0; c < share.size(); ++c) {
      if (!held[c]) share[c] *= scale;
    }
  }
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
  // The least width of each column: no word of its cells is broken.
  std::vector<double> least(columns, 0);
  std::vector<double> cell_least(grid.placed.size(), 0);
  for (std::size_t n = 0; n < grid.placed.size(); ++n) {
    const Placed& p = grid.placed[n];
    double content = least_content_twips(*p.cell);
    for (const TableCell* more : p.folded) content = std::max(content, least_content_twips(*more));
    cell_least[n] = content + WORD_SLACK_TWIPS + 2.0 * static_cast<double>(gap);
    if (p.span == 1) {
      auto& column = least[static_cast<std::size_t>(p.col)];
      column = std::max(column, cell_least[n]);
    }
  }
  // A cell over several columns widens them evenly where they are too
  // narrow for it together.
  for (std::size_t n = 0; n < grid.placed.size(); ++n) {
    const Placed& p = grid.placed[n];
    if (p.span <= 1) continue;
    const auto first = static_cast<std::size_t>(p.col);
    const auto end = first + static_cast<std::size_t>(p.span);
    double sum = 0;
    for (std::size_t c = first; c < end; ++c) sum += least[c];
    if (sum >= cell_least[n]) continue;
    double more = (cell_least[n] - sum) / p.span;
    for (std::size_t c = first; c < end; ++c) least[c] += more;
  }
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
  for (std::size_t c = 0; c < columns; ++c) natural[c] = std::max(natural[c], least[c]);
  // A width the page gives is honoured, but never below the column's least
  // one, as browsers lay tables out.
  for (std::size_t c = 0; c < columns; ++c) {
    if (fixed[c] > 0) fixed[c] = std::max(fixed[c], least[c]);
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
  double least_sum = 0;
  for (double l : least) least_sum += l;
  // The table is made wider than it asks when its words need it.
  width = std::clamp(std::max(width, least_sum), static_cast<double>(columns) * FLOOR_COLUMN_TWIPS,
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
    // The requested columns leave the others at least min_column each,
    // or their least width; those share the rest by the length of their
    // content.
    double reserved = 0;
    for (std::size_t c = 0; c < columns; ++c) {
      if (fixed[c] <= 0 && percent[c] <= 0) reserved += std::max(min_column, least[c]);
    }
    double room = std::max(0.0, width - reserved);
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
  keep_least_widths(share, least, width);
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
