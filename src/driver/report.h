// The small operations every part of the conversion calls.
#pragma once

#include <string_view>

#include "driver/state.h"

namespace vornik {

// Writes CH as one line into the trace file, then as one line on the
// console. Nothing is added or removed: a diagnostic is a CHAINE, already
// cut at 255 characters where it was built.
void REPORT(Conversion& c, const CHAINE& CH);

// Sets FIN_PARA.
inline void CHANGE(Conversion& c, bool ETAT) { c.FIN_PARA = ETAT; }

// Does nothing: a tag or a state that is accepted and writes nothing.
inline void RIEN() {}

}  // namespace vornik
