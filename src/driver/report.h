// The small operations every part of the conversion calls.
#pragma once

#include <string_view>

#include "driver/state.h"

namespace vornik {

// Writes CH as one line into the trace file, then as one line on the
// console. A diagnostic is at most 255 characters, like any CHAINE: a
// longer text is cut there; nothing else is added or removed.
void REPORT(Conversion& c, std::string_view CH);

// Sets FIN_PARA.
inline void CHANGE(Conversion& c, bool ETAT) { c.FIN_PARA = ETAT; }

// Does nothing: a tag or a state that is accepted and writes nothing.
inline void RIEN() {}

}  // namespace vornik
