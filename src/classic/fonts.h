// SPDX-License-Identifier: MIT
// The font table: the faces the document uses, numbered from 0 in the order
// of their registration. The four standard faces come first in every
// document; faces named by the page join behind them.
#pragma once

#include "classic/state.h"

namespace vornik {

// The number of the face F in the font table (TB_FONT). Entries are
// compared by EQUIVAL, the entry's name as the text and F as the keyword, so
// "times" finds "Times New Roman". A face not found is appended, reported
// (" police ajoutée : ", F, " numéro : ", n) and gets the next number.
std::int16_t NO_FONT(Conversion& c, const CHAINE& F);

// Registers Arial, Times New Roman, Symbol and Courier New as fonts 0 to 3
// and writes their trace lines and the font listing.
void register_standard_fonts(Conversion& c);

}  // namespace vornik
