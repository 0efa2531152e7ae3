// SPDX-License-Identifier: MIT
// Character references: "&name;" and "&#number;" become the character they
// stand for, written as a hexadecimal escape.
#pragma once

#include "classic/state.h"

namespace vornik {

// Reads and translates the reference that begins with the "&" in CAR1.
// Clears FIN_PARA. The name runs up to a blank, ";" or "<" (the first
// character after the "&" is always part of it, and so are CR and LF), or
// up to the end of input; only its first 255 characters are kept. A blank
// or ";" that ends it is consumed; a "<" is left pending in CAR1 with
// DEJA_LU set, so that the tag is translated next. A name that is not
// recognised is echoed in bold, escaped, and reported.
void entity_reference(Conversion& c, char& CAR1);

// The character that the reference name LIGNE (without its "&" and its
// terminator) stands for. INCONNU is set, and a blank returned, when the
// name is not recognised; it is cleared otherwise. Reads no input, writes
// nothing and keeps no state.
char ISO8859(const CHAINE& LIGNE, bool& INCONNU);

}  // namespace vornik
