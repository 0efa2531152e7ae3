// SPDX-License-Identifier: MIT
// What a tag text says about itself: an attribute's value, an alignment
// letter, a width in twips.
#pragma once

#include "classic/state.h"

namespace vornik {

// The standard table width in twips; percentages are taken of it.
inline constexpr std::int16_t L_STD = 9000;

// The value of the attribute CH2 (a keyword such as " align", whose
// leading blank makes it match only where an attribute begins) in the tag
// text CH1, into CH3; empty when the attribute is absent or has no value.
// A value ends before a blank, a double quote or a comma; quotes inside it
// are left out.
void CHERCHER(const CHAINE& CH1, std::string_view CH2, CHAINE& CH3);

// The alignment letter ('c', 'l', 'r' or 'j') of the tag's " align"
// attribute; the current ALIGN when it has none. An unknown value gives
// 'j' and the trace line "Mauvais alignement : " with the value.
char ALIGNEMENT(Conversion& c, const CHAINE& LIGNE);

// The width in twips of the tag's " width" attribute, 0 when none is
// given, its unit is unknown or the width passes 32767. Writes its trace
// lines on every call.
std::int16_t LARGEUR(Conversion& c, const CHAINE& CH);

}  // namespace vornik
