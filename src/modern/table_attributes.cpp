// SPDX-License-Identifier: MIT
#include <optional>
#include <string>
#include <vector>

#include "modern/ascii_text.h"
#include "modern/css.h"
#include "modern/limits.h"
#include "modern/style_values.h"
#include "modern/tables.h"

namespace vornik::modern {
namespace {

// A non-negative integer as HTML reads one: leading blanks, digits, and
// anything after them ignored; capped at `most`.
std::optional<int> html_integer(std::string_view text, int most) {
  auto number = leading_number(text, most, false);
  if (!number) return std::nullopt;
  return static_cast<int>(number->value);
}

// The attributes and style declarations that several elements share.
struct Presentation {
  // An empty optional or a zero letter means "not given", which lets the callers below leave a
  // value they already hold untouched.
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

// Gives 't', 'c' or 'b', with the baseline counted as the top, and 0 for an unknown word so that
// it overrides nothing.
char valign_of_value(std::string_view value) {
  std::string_view v = trimmed_word(value);
  auto is = [v](std::string_view word) { return equals_lowered(v, word); };
  if (is("top") || is("baseline") || is("text-top")) return 't';
  if (is("middle") || is("center")) return 'c';
  if (is("bottom") || is("text-bottom")) return 'b';
  return 0;
}

// Plain attributes are read first and the style attribute second, so a style value wins, but only
// if it can be read: width="50" with an unreadable style width keeps 50.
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
        // A colour that cannot be read leaves the earlier one standing.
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
      // One side that draws a line is enough to set the flag for the whole box; a later "none" for
      // another side does not clear it.
      if (auto b = style_value(declarations, name); b && draws_border(*b)) p.css_border = true;
    }
  }
  return p;
}

}  // namespace

// The values "0" and "hidden" count only when they are the whole value, while "none" counts
// anywhere in it: "1px none red" draws nothing, "1px solid red" does.
bool draws_border(std::string_view value) {
  std::string v = lowered(trimmed_word(value));
  return !v.empty() && v != "none" && v != "0" && v != "hidden" &&
         v.find("none") == std::string::npos;
}

void read_table_attributes(Table& table, const AttributeLookup& attribute) {
  Presentation p = presentation(attribute);
  if (p.width) table.width = p.width;
  if (p.background) table.background = p.background;
  if (auto a = attribute("align")) {
    // The attribute is read again instead of using `p.align`, because that may come from the
    // style's text-align, which must not move the table itself. Values other than left, centre and
    // right are ignored.
    char align = align_of(*a);
    if (align == 'l' || align == 'c' || align == 'r') table.align = align;
  }
  table.css_border = table.css_border || p.css_border;
  if (auto b = attribute("border")) {
    // A border attribute without a number still asks for a border.
    table.border = html_integer(*b, MAX_BORDER_PX).value_or(1);
  }
  // A longer value than "groups" names no rules: seven bytes tell it.
  if (auto r = attribute("rules")) table.rules = lowered(trimmed_word(*r).substr(0, 7));
  if (auto c = attribute("cellpadding"))
    table.cellpadding_px = html_integer(*c, MAX_CELLPADDING_PX).value_or(-1);
}

// A row inside a group starts as a copy of the group's record, so only what the row itself gives
// is written over it.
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
  // The flag is only ever raised, so a border already set on the cell stays.
  cell.css_border = cell.css_border || p.css_border;
  // A span without a readable number counts as 1, a cell that spans nothing more than itself.
  if (auto c = attribute("colspan")) cell.colspan = html_integer(*c, MAX_COLSPAN).value_or(1);
  if (auto r = attribute("rowspan")) cell.rowspan = html_integer(*r, MAX_ROWSPAN).value_or(1);
}
}  // namespace vornik::modern
