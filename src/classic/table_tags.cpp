// SPDX-License-Identifier: MIT
#include "classic/table_tags.h"

#include "classic/attributes.h"
#include "classic/report.h"
#include "classic/table.h"
#include "classic/writer.h"

namespace vornik {

// The width of the table holds for every row written until the next table
// tag; the end of a table does not reset it. Inside an open row the new
// paragraph goes into the row, and the row is laid out against this width.
void tag_table(Conversion& c, const CHAINE& LIGNE) {
  c.TWIDTH = LARGEUR(c, LIGNE);
  if (c.TWIDTH == 0) c.TWIDTH = L_STD;
  NEW_PAR(c);
}

// Tables do not nest: a row met while one is open ends that one first,
// closing its open cell.
void tag_tr(Conversion& c, const CHAINE&) {
  if (c.NIVEAU != 0) {
    if (c.INSIDE) {
      REPORT(c,
             "========== Cellule de tableau non ferm\xe9"
             "e ============");
      PUTLN(c, "\\cell");
      c.INSIDE = false;
    }
    REPORT(c,
           "========== Ligne de tableau non ferm\xe9"
           "e ==========");
    FIN_RANG(c);
  }
  c.NIVEAU = -1;
  c.B_INROW = 0;
  c.NB_COL = 0;
  start_row_buffer(c);
}

// TD and TH alike. A cell tag outside a row, or inside a cell still open,
// is ignored: what follows it stays where it is. A cell past the last
// column that records a width is still counted and written; its width
// attribute is read (and traced) like any other but taken as none.
void tag_td(Conversion& c, const CHAINE& LIGNE) {
  if (c.NIVEAU == 0) {
    REPORT(c, "ERREUR : cellule ouverte hors d'un tableau ");
    return;
  }
  if (c.INSIDE) {
    REPORT(c,
           "ERREUR : cellule ouverte ; pr\xe9"
           "c\xe9"
           "dente non ferm\xe9"
           "e ");
    return;
  }
  c.NB_COL = clamp16(long{c.NB_COL} + 1);
  std::int16_t width = LARGEUR(c, LIGNE);
  if (c.NB_COL <= MAX_COLUMNS) c.CWIDTH[static_cast<std::size_t>(c.NB_COL)] = width;
  c.INSIDE = true;
  // Without an alignment of its own a cell keeps the one in force, which is
  // that of the cell before it in the row.
  c.ALIGN = ALIGNEMENT(c, LIGNE);
  const char code[] = {'\\', 'q', c.ALIGN, ' '};
  PUT(c, std::string_view(code, sizeof code));
  c.VIDE = true;
}

void tag_end_tr(Conversion& c, const CHAINE&) {
  FIN_RANG(c);
}

void tag_end_td(Conversion& c, const CHAINE&) {
  FIN_CELL(c);
}

void tag_end_table(Conversion& c, const CHAINE&) {
  end_open_row(c);
  c.ALIGN = 'j';
}

}  // namespace vornik
