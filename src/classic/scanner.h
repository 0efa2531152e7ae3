// SPDX-License-Identifier: MIT
// The character scanner: decides for each input character whether it
// begins a tag (classic/tag_reader.h), a character reference
// (classic/entities.h), a run of blanks or a run of text (classic/text_runs.h).
#pragma once

#include "classic/state.h"
#include "platform/byte_io.h"

namespace vornik {

// The next input byte; the filler 26 once the input is exhausted.
inline char NEXTCAR(Conversion& c) {
  return c.FIC1.next();
}

// Translates what begins with CAR1. May read further characters; when it
// stops on one it has read but not translated, it leaves it in CAR1 and
// sets DEJA_LU. In hidden mode (BLIND) only "<" is looked at. What follows
// in the read buffer is translated in the same call, exactly as the read
// loop would hand it over character by character, except at the end of the
// input (where the loop translates a last character read ahead and stops).
void TRAITER(Conversion& c, char& CAR1);

}  // namespace vornik
