// SPDX-License-Identifier: MIT
#include "classic/table.h"

#include <charconv>
#include <cstring>
#include <string>

#include "classic/report.h"
#include "classic/writer.h"

namespace vornik {

namespace {

// What every cell of a row definition begins with: its four borders and
// the keyword of its right edge.
constexpr std::string_view CELL_START =
    "\\clbrdrt\\brdrs\\brdrw15\\clbrdrl\\brdrs\\brdrw15"
    "\\clbrdrb\\brdrs\\brdrw15\\clbrdrr\\brdrs\\brdrw15\\cellx";
// The cell and the longest right edge.
constexpr std::size_t CELL_MAX = CELL_START.size() + 24;

// Writes a cell's definition at `at` (room for CELL_MAX bytes); returns
// its end.
[[gnu::always_inline]] inline char* put_cell(char* at, long edge) {
  std::memcpy(at, CELL_START.data(), CELL_START.size());
  return std::to_chars(at + CELL_START.size(), at + CELL_MAX, edge).ptr;
}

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
  if (c.RANGEE.capacity() > ROW_BUFFER_KEPT) {
    c.RANGEE.release();
  } else {
    c.RANGEE.clear();
  }
}

}  // namespace

// Out of line, so that PUT, which mostly writes to the file, stays small.
void AJOUTER(Conversion& c, std::string_view CH) {
  c.RANGEE.append(CH);
}

void start_row_buffer(Conversion& c) {
  c.RANGEE.clear();
}

void ECRIRE(Conversion& c, std::int16_t NB) {
  platform::Writer& out = c.FIC2;
  if (NB <= 0) {
    REPORT(c, concat("procedure ecrire, nb colonnes = ", INT2STR(NB)));
  } else {
    out.write("\r\n\\trowd \\trgaph70 ");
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
    // The width's digits written straight behind the words.
    CHAINE line("ECRIRE : longueur de tableau : ");
    char* digits = line.data() + line.size();
    char* digits_end = std::to_chars(digits, digits + 8, c.TWIDTH).ptr;
    line.set_size(static_cast<std::size_t>(digits_end - line.data()));
    REPORT(c, line);
    long WSUM = 0;
    for (long col = 1; col <= NB; ++col) {
      long w = requested_width(c, col);
      WSUM += w != 0 ? w : LG_DEF;
      // Each cell goes straight into the output buffer; through a copy
      // only when that buffer is too small to hold one.
      if (char* at = out.room(CELL_MAX)) {
        out.commit(put_cell(at, WSUM));
      } else {
        char cell[CELL_MAX];
        out.write(std::string_view(cell, static_cast<std::size_t>(put_cell(cell, WSUM) - cell)));
      }
    }
    out.write("\r\n\\pard\\intbl ");
  }
  out.write(c.RANGEE.view());
  if (NB > 0) out.write("\\pard\\intbl\\row\\pard\r\n");
}

void FIN_CELL(Conversion& c) {
  if (c.NIVEAU == 0) {
    REPORT(c, "ERREUR : fin de cellule hors d'un tableau");
    return;
  }
  // PUTLN of "\cell" in one fragment: neither piece opens or closes a
  // group nor is a lone blank, so PUT treats the two alike.
  PUT(c, "\\cell\r\n");
  if (c.INSIDE) {
    c.INSIDE = false;
  } else {
    c.NB_COL = clamp16(long{c.NB_COL} + 1);
  }
}

void FIN_RANG(Conversion& c) {
  if (c.NIVEAU == 0) {
    REPORT(c,
           " fin de rang\xe9"
           "e sans d\xe9"
           "but");
    c.ALIGN = 'j';
    return;
  }
  if (c.INSIDE) {
    REPORT(c,
           "Fin de rang\xe9"
           "e sans avoir ferm\xe9 la cellule");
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
  REPORT(c,
         "fin de table sans fin de rang\xe9"
         "e");
  FIN_RANG(c);
}

}  // namespace vornik
