// SPDX-License-Identifier: MIT
#include "classic/reading.h"

#include "classic/fonts.h"
#include "classic/prologue.h"
#include "classic/report.h"
#include "classic/scanner.h"
#include "classic/table.h"
#include "classic/writer.h"

namespace vornik {

void INIT(Conversion& c) {
  c.DECR = ' ';
  c.ECHO_ON = true;
  c.VIDE = true;
  c.BLIND = false;
  c.FIRST_TITLE = true;
  c.INSIDE = false;
  CHANGE(c, false);
  c.HREF = false;
  c.DEJA_LU = false;
  c.PREFORM = false;
  c.NIVEAU = 0;
  c.RANGEE.clear();
  c.ORDERED = false;
  c.INDENT = 0;
  c.TAILLE_C.assign(1, 3);
  c.ALIGN = 'j';
  c.TRACE_ON = true;
}

namespace {

// Hands the input to TRAITER until the end test is true. A byte read ahead
// when the input ends right behind it is still a byte of the document and
// is translated; the filler 26 and a real byte 26 are not.
void read_loop(Conversion& c) {
  do {
    if (c.DEJA_LU) {
      c.DEJA_LU = false;
    } else {
      c.CAR1 = NEXTCAR(c);
    }
    TRAITER(c, c.CAR1);
  } while (!c.FIC1.at_end());
  while (c.DEJA_LU && c.CAR1 != platform::END_OF_TEXT) {
    c.DEJA_LU = false;
    TRAITER(c, c.CAR1);
  }
}

void end_of_input(Conversion& c) {
  end_open_row(c);
  if (c.BRACKET > 1) {
    REPORT(c, concat("Fin de fichier : manque ", int_text(long{c.BRACKET} - 1),
                     " accolades fermantes "));
  }
  close_body(c);
}

}  // namespace

Prologue convert_classic(Conversion& c) {
  register_standard_fonts(c);
  c.BRACKET = 1;
  read_loop(c);
  end_of_input(c);
  return [&c](platform::Writer& out) { write_prologue(out, c.TB_FONT); };
}

}  // namespace vornik
