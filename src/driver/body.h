// The body of a document: the page read from FIC1 to its end and turned
// into the body in FIC2, by the default conversion or the modern one. The
// prologue is decided only once the body is done.
#pragma once

#include "driver/prologue.h"
#include "driver/state.h"

namespace vornik {

// Converts the whole page. FIC1 and FIC2 are open; the state has been set
// by INIT. Returns what writes the prologue in front of the body.
Prologue write_body(Conversion& c);

}  // namespace vornik
