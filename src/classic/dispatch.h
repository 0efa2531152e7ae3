// SPDX-License-Identifier: MIT
// The tag dispatch: a cleaned tag text is translated by the first row of
// its table that matches it. Opening tags are grouped by the first
// character of the text, closing tags by the second; within a group the
// rows are tried in order.
#pragma once

#include "classic/state.h"

namespace vornik {

// Translates the cleaned tag text LIGNE (without its angle brackets);
// false when no row matches, the tag being unknown. Declarations and
// comments ("!" first) are known and translate to nothing.
bool dispatch(Conversion& c, const CHAINE& LIGNE);

}  // namespace vornik
