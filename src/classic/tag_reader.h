// SPDX-License-Identifier: MIT
// Reading a tag: its text from behind the "<" up to the ">", line ends as
// blanks, runs of blanks as one, cut at 255 characters; then its
// translation.
#pragma once

#include "classic/state.h"

namespace vornik {

// Reads a tag whose "<" was the last character read, up to its ">", and
// translates it; an unknown tag is reported. Nothing is left pending: the
// ">" is consumed.
[[gnu::noinline]] void read_tag(Conversion& c);

// Collapses every run of blanks of a tag text into one blank.
void NETTOYER(CHAINE& CH);

}  // namespace vornik
