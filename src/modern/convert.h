// The modern reading of a page: the page parsed as today's browsers parse
// it, every character kept, and the body of the document written.
#pragma once

#include "driver/prologue.h"
#include "driver/state.h"

namespace vornik::modern {

// Reads the whole page from FIC1 and writes the body of the document into
// FIC2 (through the RTF writer), its diagnostics through REPORT. Returns
// what writes the prologue that goes in front of that body.
Prologue convert_body(Conversion& c);

}  // namespace vornik::modern
