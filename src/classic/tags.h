// SPDX-License-Identifier: MIT
// The tag translations the scanner dispatches to. Each receives the cleaned
// tag text (without its angle brackets) and writes only through PUT and
// PUTLN.
#pragma once

#include "classic/state.h"

namespace vornik {

using TagHandler = void (*)(Conversion& c, const CHAINE& LIGNE);

}  // namespace vornik
