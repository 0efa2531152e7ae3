// The character scanner: decides for each input character whether it
// begins a tag, a character reference, a blank run or text, and dispatches
// tags by their first character and a fixed order of keyword tests.
#pragma once

#include <string_view>

#include "driver/ascii.h"
#include "driver/state.h"
#include "platform/byte_io.h"

namespace vornik {

// The next input byte; the filler 26 once the input is exhausted.
inline char NEXTCAR(Conversion& c) { return c.FIC1.next(); }

// Translates what begins with CAR1. May read further characters; when it
// stops on one it has read but not translated, it leaves it in CAR1 and
// sets DEJA_LU. In hidden mode (BLIND) only "<" is looked at. What follows
// in the read buffer is translated in the same call, exactly as the read
// loop would hand it over character by character, except at the end of the
// input (where the loop translates a last character read ahead and stops).
void TRAITER(Conversion& c, char& CAR1);

// Collapses every run of blanks of a tag text into one blank.
void NETTOYER(CHAINE& CH);

// The two lower-case hexadecimal digits of a character's code.
CHAINE HEXAD(Conversion& c, char CARA);

// The hexadecimal digit of 0 to 15; any other value is reported and gives
// "0".
char CAR_HEXA(Conversion& c, std::int16_t H);

}  // namespace vornik
