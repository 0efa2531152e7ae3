// Runs of page text: a text character and as much of what follows it in
// the read buffer as can be taken without reading further, handed to the
// writer as one run (rtf/text_run.h), and the marks (backslash, brace,
// reference, tag) that end a run.
#pragma once

#include "driver/state.h"

namespace vornik {

// CAR1 is a text character: it and the run behind it are translated (see
// text_runs.cpp).
[[gnu::noinline]] void text_run(Conversion& c, char& CAR1);

// Translates CAR1 when it is a backslash, a brace, "&" or "<", as TRAITER
// does, and tells whether it was one of them.
bool translate_mark(Conversion& c, char& CAR1);

// Outside preformatted text a run of blanks ends on a character that is
// read ahead, CAR1: text or a mark is translated at once, anything else is
// left pending.
void after_blanks(Conversion& c, char& CAR1);

// Outside preformatted text, a blank or line end in CAR1 with text right
// behind it in the read buffer goes to the writer with that text; false
// (nothing done) otherwise.
bool blank_before_text(Conversion& c, char& CAR1);

}  // namespace vornik
