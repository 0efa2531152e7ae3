// SPDX-License-Identifier: MIT
#include "classic/scanner.h"

#include "classic/char_kinds.h"
#include "classic/tag_reader.h"
#include "classic/text_runs.h"
#include "classic/writer.h"

namespace vornik {
namespace {

void translate(Conversion& c, char& CAR1) {
  if (c.BLIND && CAR1 != '<') return;
  Kind kind = kind_of(CAR1);
  // The commonest kinds first, tested one after the other: these tests are
  // foreseen better than a jump through a table.
  if (kind == Kind::Text) {
    text_run(c, CAR1);
    return;
  }
  if (kind == Kind::Tag) {
    read_tag(c);
    return;
  }
  switch (kind) {
    case Kind::Backslash:
    case Kind::Brace:
    case Kind::Reference:
    case Kind::Tag: translate_mark(c, CAR1); return;
    case Kind::Blank:
      if (blank_before_text(c, CAR1)) return;
      PUT(c, " ");
      if (!c.PREFORM) {
        do {
          CAR1 = NEXTCAR(c);
        } while (is_run_blank(CAR1));
        after_blanks(c, CAR1);
      }
      return;
    case Kind::LineEnd:
      if (blank_before_text(c, CAR1)) return;
      if (c.PREFORM) {
        do {
          CAR1 = NEXTCAR(c);
        } while (CAR1 == '\r' || CAR1 == '\n');
        c.DEJA_LU = true;
        FIN_PAR(c);
      } else {
        do {
          CAR1 = NEXTCAR(c);
        } while (CAR1 == '\r' || CAR1 == '\n' || CAR1 == ' ');
        PUT(c, " ");
        after_blanks(c, CAR1);
      }
      return;
    case Kind::Text:
    case Kind::EndOfText: text_run(c, CAR1); return;
  }
}

}  // namespace

void TRAITER(Conversion& c, char& CAR1) {
  // What follows in the read buffer is translated here, a character after
  // another, as long as the read loop's end test would be false in front of
  // it and no character is left pending. But when the byte behind CAR1 is
  // not in the buffer or is 26, only what begins with CAR1 is translated
  // and the loop decides what comes next: at the end of the input it hands
  // over a last character read ahead, and nothing behind that may follow.
  std::string_view rest = c.FIC1.buffered();
  bool more = !rest.empty() && rest.front() != platform::END_OF_TEXT;
  translate(c, CAR1);
  if (!more) return;
  while (!c.DEJA_LU) {
    rest = c.FIC1.buffered();
    if (rest.empty() || rest.front() == platform::END_OF_TEXT) return;
    CAR1 = rest.front();
    c.FIC1.skip(1);
    translate(c, CAR1);
  }
}

}  // namespace vornik
