#include "rtf/table.h"

#include <charconv>
#include <cstring>
#include <string>

#include "driver/report.h"
#include "rtf/writer.h"

namespace vornik {

namespace {

constexpr std::string_view CELL_BORDERS =
    "\\clbrdrt\\brdrs\\brdrw15\\clbrdrl\\brdrs\\brdrw15"
    "\\clbrdrb\\brdrs\\brdrw15\\clbrdrr\\brdrs\\brdrw15";

// The requested width of column `col` (counted from 1); a column past the
// last CWIDTH entry has none.
long requested_width(const Conversion& c, long col) {
  if (col < 1 || col > MAX_COLUMNS) return 0;
  return c.CWIDTH[static_cast<std::size_t>(col)];
}

// num / den (den > 0) rounded to the nearest integer, an exact half going to
// the even neighbour: 562.5 gives 562, 187.5 gives 188.
long divide_half_even(long num, long den) {
  bool negative = num < 0;
  long magnitude = negative ? -num : num;
  long q = magnitude / den;
  long twice_rest = 2 * (magnitude % den);
  if (twice_rest > den || (twice_rest == den && q % 2 != 0)) ++q;
  return negative ? -q : q;
}

// The row's text is not needed any more; a buffer that grew very large
// gives its memory back.
void release_row_buffer(Conversion& c) {
  c.RANGEE.clear();
  if (c.RANGEE.capacity() > ROW_BUFFER_KEPT) std::string().swap(c.RANGEE);
}

}  // namespace

void AJOUTER(Conversion& c, std::string_view CH) { c.RANGEE.append(CH); }

void start_row_buffer(Conversion& c) { c.RANGEE.clear(); }

void ECRIRE(Conversion& c, std::int16_t NB) {
  platform::Writer& out = c.FIC2;
  if (NB <= 0) {
    REPORT(c, concat("procedure ecrire, nb colonnes = ", INT2STR(NB)));
  } else {
    out.write("\r\n");
    out.write("\\trowd \\trgaph70 ");
    long LGTOTAL = 0;
    long NBZERO = 0;
    for (long col = 1; col <= NB; ++col) {
      long w = requested_width(c, col);
      if (w != 0) {
        LGTOTAL += w;
      } else {
        ++NBZERO;
      }
    }
    long LG_DEF = 0;
    if (LGTOTAL < c.TWIDTH) {
      if (NBZERO != 0) LG_DEF = divide_half_even(c.TWIDTH - LGTOTAL, NBZERO);
    } else {
      LG_DEF = divide_half_even(c.TWIDTH, NB);
    }
    REPORT(c, concat("ECRIRE : longueur de tableau : ", INT2STR(c.TWIDTH)));
    long WSUM = 0;
    for (long col = 1; col <= NB; ++col) {
      long w = requested_width(c, col);
      WSUM += w != 0 ? w : LG_DEF;
      // The borders, the keyword and the right edge in one write.
      char cell[CELL_BORDERS.size() + 6 + 24];
      std::memcpy(cell, CELL_BORDERS.data(), CELL_BORDERS.size());
      std::memcpy(cell + CELL_BORDERS.size(), "\\cellx", 6);
      char* edge = cell + CELL_BORDERS.size() + 6;
      char* edge_end = std::to_chars(edge, cell + sizeof cell, WSUM).ptr;
      out.write(std::string_view(cell, static_cast<std::size_t>(edge_end - cell)));
    }
    out.write("\r\n");
    out.write("\\pard\\intbl ");
  }
  out.write(c.RANGEE);
  if (NB > 0) {
    out.write("\\pard\\intbl\\row\\pard");
    out.write("\r\n");
  }
}

void FIN_CELL(Conversion& c) {
  if (c.NIVEAU == 0) {
    REPORT(c, "ERREUR : fin de cellule hors d'un tableau");
    return;
  }
  PUTLN(c, "\\cell");
  if (c.INSIDE) {
    c.INSIDE = false;
  } else {
    c.NB_COL = clamp16(long{c.NB_COL} + 1);
  }
}

void FIN_RANG(Conversion& c) {
  if (c.NIVEAU == 0) {
    REPORT(c, " fin de rang\xe9" "e sans d\xe9" "but");
    c.ALIGN = 'j';
    return;
  }
  if (c.INSIDE) {
    REPORT(c, "Fin de rang\xe9" "e sans avoir ferm\xe9 la cellule");
    FIN_CELL(c);
  }
  if (c.B_INROW != 0) {
    std::int16_t N = c.B_INROW;
    REPORT(c, concat("manque ", INT2STR(N), " accolades en fin de rang"));
    for (long n = 1; n <= N; ++n) {
      c.I = static_cast<std::int16_t>(n);
      PUT(c, "}");
    }
  }
  c.NIVEAU = 0;
  if (!c.BLIND) {
    ECRIRE(c, c.NB_COL);
  } else {
    // The row is dropped with every group opened in it: none of their
    // braces reaches the body, so none of them is owed at the end.
    // (The document group itself is never taken off.)
    long rest = long{c.BRACKET} - c.B_INROW;
    c.BRACKET = clamp16(rest < 1 ? 1 : rest);
    c.B_INROW = 0;
  }
  release_row_buffer(c);
  c.ALIGN = 'j';
}

void end_open_row(Conversion& c) {
  if (c.NIVEAU == 0) return;
  REPORT(c, "fin de table sans fin de rang\xe9" "e");
  FIN_RANG(c);
}

}  // namespace vornik
