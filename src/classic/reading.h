// SPDX-License-Identifier: MIT
// The classic reading's one door: the page read a byte at a time from FIC1
// and the body of the document written into FIC2, its diagnostics through
// REPORT.
#pragma once

#include "base/channels.h"
#include "classic/state.h"

namespace vornik {

// Sets the state INIT owns to its start values.
void INIT(Conversion& c);

// Converts the whole page: FIC1 and FIC2 are open and the state has been
// set by INIT. Returns what writes the prologue in front of the body.
Prologue convert_classic(Conversion& c);

}  // namespace vornik
