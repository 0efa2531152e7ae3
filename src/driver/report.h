// The small operations every part of the conversion calls.
#pragma once

#include <string_view>

#include "driver/state.h"

namespace vornik {

// Writes CH as one line into the trace file, then as one line on the
// console. A diagnostic is at most 255 characters, like any CHAINE: a
// longer text is cut there; nothing else is added or removed.
void REPORT(Conversion& c, std::string_view CH);

// REPORT of a line that ends in a file name: the trace gets the bytes of
// the line as REPORT writes them, the console shows the name as it was
// typed or given (platform::Console::write_name).
void report_with_name(Conversion& c, std::string_view text, std::string_view name);

// Shows `before`, the file name as typed, and `after` as one console line.
void say_with_name(platform::Console& console, std::string_view before, std::string_view name,
                   std::string_view after = "");

// Sets FIN_PARA.
inline void CHANGE(Conversion& c, bool ETAT) { c.FIN_PARA = ETAT; }

// Does nothing: a tag or a state that is accepted and writes nothing.
inline void RIEN() {}

}  // namespace vornik
