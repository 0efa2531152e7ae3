// SPDX-License-Identifier: MIT
#include "classic/font_sizes.h"

#include "classic/report.h"

namespace vornik {

void NOUVELLE(Conversion& c, std::int16_t T) {
  c.TAILLE_C.push_back(T);
}

std::int16_t ANCIENNE(Conversion& c) {
  if (c.TAILLE_C.size() > 1) {
    c.TAILLE_C.pop_back();
  } else {
    // More font ends than font starts: the page's own size stays in force.
    REPORT(c, "ANCIENNE : pointeur nul");
  }
  return c.TAILLE_C.back();
}

std::int16_t FCONVERS(Conversion& c, std::int16_t& F1) {
  switch (F1) {
    case 1: return 16;
    case 2: return 20;
    case 3:
    case 4:
    case 5:
    case 6:
    case 7: return static_cast<std::int16_t>(F1 * 8);
    default:
      REPORT(c, concat("proc\xe9"
                       "dure Fconvers : chiffre aberrant : ",
                       INT2STR(F1)));
      F1 = 3;
      return 24;
  }
}

}  // namespace vornik
