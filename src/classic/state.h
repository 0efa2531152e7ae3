// SPDX-License-Identifier: MIT
// The state of one conversion by the classic reading: one plain record,
// created fresh for each conversion and handed by reference to every
// procedure; the channels (the page, the body, the trace) are its first
// part. The fields carry the names
// of the conversion's state variables; start values are member initialisers
// and INIT sets again the ones it owns.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/chaine.h"
#include "base/channels.h"
#include "classic/limits.h"
#include "classic/row_buffer.h"

namespace vornik {

struct Conversion : Channels {
  // --- Characters.
  // The current input character, handed to TRAITER by reference; holds the
  // look-ahead character while DEJA_LU is set.
  char CAR1 = '\0';

  // --- Flags.
  // CAR1 already holds the next character, read ahead by TRAITER.
  bool DEJA_LU = false;
  // Set by ISO8859 when an entity name is not recognised.
  bool ECHEC = false;
  // A hyperlink group is open.
  bool HREF = false;
  // Inside preformatted text: blanks are kept, line ends end paragraphs.
  bool PREFORM = false;
  // No document title has been completed yet: a title opens the page header.
  bool FIRST_TITLE = true;
  // A table cell is open.
  bool INSIDE = false;
  // The innermost open list is numbered (one flag for every depth).
  bool ORDERED = false;
  // Output is suppressed (content of script, style and xml elements).
  bool BLIND = false;
  // Nothing visible has been written since the current paragraph was
  // opened or closed.
  bool VIDE = true;
  // The last paragraph was closed by FIN_PAR and nothing has been written
  // since. Set only through CHANGE.
  bool FIN_PARA = false;

  // --- Counters (16-bit).
  // 0 while no table row is open, -1 while one is; while it is not 0 body
  // text goes to the row buffer.
  std::int16_t NIVEAU = 0;
  // Cells of the current table row.
  std::int16_t NB_COL = 0;
  // Scratch counter of the run, of FIN_RANG and of LARGEUR.
  std::int16_t I = 0;
  // Depth of open RTF groups, the document's own outer group counting as 1;
  // never below 1 once the read loop has begun, 0 once the body is closed.
  std::int16_t BRACKET = 0;
  // Groups opened inside the current table row and not yet closed; 0 when
  // no row is open, never negative.
  std::int16_t B_INROW = 0;
  // HTML size (1 to 7) of the current font tag, and the same in half-points.
  std::int16_t FSIZE1 = 0;
  std::int16_t FSIZE2 = 0;
  // Table width in twips; 0 before the first table tag.
  std::int16_t TWIDTH = 0;
  // List nesting depth: lists opened minus lists closed.
  std::int16_t INDENT = 0;

  // --- Row buffer: the text of the open table row, in order. Cleared, not
  // freed, at each new row.
  RowBuffer RANGEE;

  // PLACE[d]: number of the last item written in the numbered list at depth
  // d, 1 to 255. Entry 0 is the one spare counter shared by every depth
  // outside that range.
  std::array<std::int16_t, MAX_DEPTH + 1> PLACE{};
  // CWIDTH[c]: requested width in twips of the cell in column c (1 to 255)
  // of the current row; 0 for none. Entry 0 is unused.
  std::array<std::int16_t, MAX_COLUMNS + 1> CWIDTH{};

  // Last character of the last text that PUT wrote; the character 0 after
  // an empty text.
  char DECR = ' ';
  // Current paragraph alignment letter: 'c', 'l', 'r' or 'j'.
  char ALIGN = 'j';

  // --- Font size stack: TAILLE_C.back() is the top, the HTML size in force;
  // the stack always holds at least one element.
  std::vector<std::int16_t> TAILLE_C{3};

  // --- Font table: the face of font n is TB_FONT[n], spelled as first
  // registered. Only ever appended to.
  std::vector<CHAINE> TB_FONT;
  // The font table's index, so that NO_FONT need not walk the table: every
  // text that finds an entry by EQUIVAL (its name cut at its end, at a blank
  // or at "=", ASCII letters in lower case) with the first entry it finds.
  std::unordered_map<std::string, std::int16_t> font_index;
};

}  // namespace vornik
