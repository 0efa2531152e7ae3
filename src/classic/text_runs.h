// SPDX-License-Identifier: MIT
// Runs of page text: a text character and as much of what follows it in
// the read buffer as can be taken without reading further, handed to the
// writer as one run (classic/text_run.h), and the marks (backslash, brace,
// reference, tag) that end a run. The small steps around a run are inline,
// so that the scanner's loop and the run take them without a call.
#pragma once

#include <string_view>

#include "classic/char_kinds.h"
#include "classic/entities.h"
#include "classic/state.h"
#include "classic/tag_reader.h"
#include "classic/writer.h"
#include "rtf/escape.h"

namespace vornik {

// CAR1 is a text character: it and the run behind it are translated (see
// text_runs.cpp).
[[gnu::noinline]] void text_run(Conversion& c, char& CAR1);

// Translates CAR1 when it is a backslash, a brace, "&" or "<", as TRAITER
// does, and tells whether it was one of them.
inline bool translate_mark(Conversion& c, char& CAR1) {
  switch (kind_of(CAR1)) {
    case Kind::Backslash:
    case Kind::Brace: PUT(c, escaped_form(CAR1)); return true;
    case Kind::Reference: entity_reference(c, CAR1); return true;
    case Kind::Tag: read_tag(c); return true;
    default: return false;
  }
}

// Outside preformatted text a run of blanks ends on a character that is
// read ahead. Text or a mark there is translated at once: the read loop
// would hand it straight back to TRAITER whatever its end test says, since
// that test looks only past the character. Anything else is left pending
// (a byte 26 among them, which the loop translates only when more follows).
inline void after_blanks(Conversion& c, char& CAR1) {
  if (kind_of(CAR1) == Kind::Text) {
    text_run(c, CAR1);
  } else if (!translate_mark(c, CAR1)) {
    c.DEJA_LU = true;
  }
}

// Outside preformatted text, a blank or line end with text right behind it
// in the read buffer is the one blank that text_run() takes between two
// text characters: it goes to the writer with the text that follows, as the
// same bytes the blank and then that text would give.
inline bool blank_before_text(Conversion& c, char& CAR1) {
  if (c.PREFORM) return false;
  std::string_view rest = c.FIC1.buffered();
  if (rest.empty() || kind_of(rest.front()) != Kind::Text) return false;
  CAR1 = ' ';
  text_run(c, CAR1);
  return true;
}

}  // namespace vornik
