// SPDX-License-Identifier: MIT
#include "classic/fonts.h"

#include "base/ascii.h"
#include "classic/report.h"

namespace vornik {

namespace {

std::string folded(std::string_view text) {
  std::string key(text);
  for (char& ch : key) ch = lower_ascii(ch);
  return key;
}

// Appends a face and indexes every text that EQUIVAL matches it with; a
// text already indexed keeps the earlier entry, as a walk from the first
// entry would find it.
std::int16_t add_font(Conversion& c, const CHAINE& face) {
  auto number = static_cast<std::int16_t>(c.TB_FONT.size());
  c.TB_FONT.push_back(face);
  std::string_view name = face.view();
  for (std::size_t end = 1; end <= name.size(); ++end) {
    if (end == name.size() || name[end] == ' ' || name[end] == '=') {
      c.font_index.try_emplace(folded(name.substr(0, end)), number);
    }
  }
  return number;
}

}  // namespace

std::int16_t NO_FONT(Conversion& c, const CHAINE& F) {
  if (!F.empty()) {
    auto found = c.font_index.find(folded(F));
    if (found != c.font_index.end()) return found->second;
  }
  // The table is never longer than a 16-bit font number can say: every
  // further face shares the last number.
  if (c.TB_FONT.size() > static_cast<std::size_t>(MAX_FONT_NUMBER)) return MAX_FONT_NUMBER;
  std::int16_t number = add_font(c, F);
  REPORT(c, concat(" police ajout\xe9"
                   "e : ",
                   F,
                   " num\xe9"
                   "ro : ",
                   INT2STR(number)));
  return number;
}

void register_standard_fonts(Conversion& c) {
  c.TB_FONT.clear();
  c.font_index.clear();
  add_font(c, "Arial");
  c.I = NO_FONT(c, "Times New Roman");
  REPORT(c, concat("no_font : Times New Roman = ", INT2STR(c.I)));
  c.I = NO_FONT(c, "Symbol");
  REPORT(c, concat("no_font : Symbol = ", INT2STR(c.I)));
  c.I = NO_FONT(c, "Courier New");
  REPORT(c, concat("no_font : Courier = ", INT2STR(c.I)));
  REPORT(c, "table des polices");
  for (std::size_t n = 0; n < c.TB_FONT.size(); ++n) {
    REPORT(c, concat("\\f", int_text(static_cast<long>(n)), " : ", c.TB_FONT[n]));
  }
}

}  // namespace vornik
