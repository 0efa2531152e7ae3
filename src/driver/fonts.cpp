/*
 * Keeps the conversion's font table, in which a face's index is its font number. Registration
 * empties the table, puts Arial at 0 and adds the other standard faces through the same lookup
 * that serves further ones.
 */
#include "driver/fonts.h"

#include "driver/report.h"
#include "html/scanner.h"

namespace vornik {

std::int16_t NO_FONT(Conversion& c, const CHAINE& F) {
  for (std::size_t n = 0; n < c.TB_FONT.size(); ++n) {
    if (EQUIVAL(c.TB_FONT[n], F)) return clamp16(static_cast<long>(n));
  }
  // The table is never longer than a 16-bit font number can say: every
  // further face shares the last number.
  if (c.TB_FONT.size() > static_cast<std::size_t>(INT16_MAX)) return INT16_MAX;
  // At most 32767 faces are present here, so the new index still fits in 16 bits; a fifth face
  // gets number 4.
  c.TB_FONT.push_back(F);
  std::int16_t number = clamp16(static_cast<long>(c.TB_FONT.size() - 1));
  REPORT(c, concat(" police ajout\xe9" "e : ", F, " num\xe9" "ro : ", INT2STR(number)));
  return number;
}

void register_standard_fonts(Conversion& c) {
  c.TB_FONT.clear();
  c.TB_FONT.push_back("Arial");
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
