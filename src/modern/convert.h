// SPDX-License-Identifier: MIT
// The modern reading of a page: the page parsed as today's browsers parse
// it, every character kept, and the body of the document written.
#pragma once

#include "base/channels.h"
#include "modern/context.h"

namespace vornik::modern {

// The modern reading's one door. Reads the whole page from FIC1 and writes the body of the document
// into FIC2 (through the RTF writer), its diagnostics through REPORT. Returns what writes the
// prologue that goes in front of that body.
Prologue convert_body(const Context& c);

}  // namespace vornik::modern
