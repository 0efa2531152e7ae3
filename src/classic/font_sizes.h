// SPDX-License-Identifier: MIT
// The font size stack: the HTML sizes (normally 1 to 7) of the font
// elements open at this point, the innermost on top. The size in force, the
// base of relative sizes such as "+1", is TAILLE_C.back(); the stack always
// holds at least one element, the size 3 of the page itself.
#pragma once

#include <cstdint>

#include "classic/state.h"

namespace vornik {

// Pushes the HTML size T, which becomes the size in force. Any value is
// kept as given, even one that FCONVERS refuses.
void NOUVELLE(Conversion& c, std::int16_t T);

// Pops the top and returns the size in force after the pop. With nothing
// below the top, reports "ANCIENNE : pointeur nul" and leaves the stack as
// it is.
std::int16_t ANCIENNE(Conversion& c);

// The RTF size in half-points of the HTML size F1: 16 and 20 for 1 and 2,
// eight times the size for 3 to 7. Any other size is reported, F1 becomes 3
// and the result is 24.
std::int16_t FCONVERS(Conversion& c, std::int16_t& F1);

}  // namespace vornik
