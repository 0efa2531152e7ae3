// SPDX-License-Identifier: MIT
// The fixed beginning of every document: the document group's opening, the
// font table, the colour table, the information group, the stylesheet, the
// section settings and the page footer.
#pragma once

#include <vector>

#include "base/chaine.h"
#include "platform/byte_io.h"

namespace vornik {

// Writes the prologue, with one font line per face of `fonts`, in order.
void write_prologue(platform::Writer& out, const std::vector<CHAINE>& fonts);

}  // namespace vornik
