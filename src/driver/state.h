// The state of one conversion run: one plain record, created fresh for each
// run and handed by reference to every procedure. The fields carry the names
// of the conversion's state variables; start values are member initialisers
// and INIT sets again the ones it owns.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "driver/chaine.h"
#include "driver/options.h"
#include "driver/placement.h"
#include "platform/byte_io.h"
#include "platform/limits.h"
#include "platform/platform.h"
#include "rtf/row_buffer.h"

namespace vornik {

struct Conversion {
  // --- The platform the run talks to (not owned).
  platform::FileSystem* fs = nullptr;
  platform::Console* console = nullptr;
  // The options of the run: read only, never null.
  const Options* options = &default_options();

  // --- Characters and files.
  // The current input character, handed to TRAITER by reference; holds the
  // look-ahead character while DEJA_LU is set.
  char CAR1 = '\0';
  // FIC1: the input, open for reading from GET_FILES to the end of the read
  // loop.
  platform::Reader FIC1;
  // FIC2: the body file, a temporary file beside the output name; written
  // by PUT and the table engine, read back by the assembly and then erased.
  platform::Writer FIC2;
  // FIC3: the trace, written by REPORT only into a temporary file beside
  // PATH + "TRACE.DOC", which takes that name at the end of a run that
  // succeeds.
  platform::Writer FIC3;
  // The temporary files behind FIC2 and FIC3; whichever is left when the
  // run ends is erased with the record.
  PendingFile body_file;
  PendingFile trace_file;

  // --- Flags.
  // CAR1 already holds the next character, read ahead by TRAITER.
  bool DEJA_LU = false;
  // Set by ISO8859 when an entity name is not recognised.
  bool ECHEC = false;
  // A hyperlink group is open.
  bool HREF = false;
  // The trace file is in use; always true.
  bool TRACE_ON = true;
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
  // The console shows the screens and the dialogue; always true.
  bool ECHO_ON = true;
  // The last paragraph was closed by FIN_PAR and nothing has been written
  // since. Set only through CHANGE.
  bool FIN_PARA = false;

  // --- Names.
  // The input's directory as written, up to and including its last
  // separator; empty when the name has none.
  CHAINE PATH;
  // The output name; the finished document gets it.
  CHAINE FIC2NAME;
  // The input name, with its default extension and its base name in lower
  // case.
  CHAINE FIC1NAME;

  // --- Counters (16-bit).
  // 0 while no table row is open, -1 while one is; while it is not 0 body
  // text goes to the row buffer.
  std::int16_t NIVEAU = 0;
  // Cells of the current table row.
  std::int16_t NB_COL = 0;
  // Scratch counter of the run, of FIN_RANG and of LARGEUR.
  std::int16_t I = 0;
  // Depth of open RTF groups, the document's own outer group counting as 1;
  // never below 1 once the read loop has begun.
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
