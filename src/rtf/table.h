// The table engine: while a row is open, body text is held in the row
// buffer; when the row ends, its definition (cell borders and right edges)
// is written to the body file, then the buffered text, then the row end.
#pragma once

#include <string_view>

#include "driver/state.h"

namespace vornik {

// Appends a fragment to the row buffer RANGEE, in constant time.
void AJOUTER(Conversion& c, std::string_view CH);

// Starts a new, empty row buffer.
void start_row_buffer(Conversion& c);

// Writes the row: definition, buffered text, row end (NB cells).
void ECRIRE(Conversion& c, std::int16_t NB);

// Ends the open cell with "\cell" (or counts a cell that had no start).
void FIN_CELL(Conversion& c);

// Ends the open row: closes its cell and its groups, writes it.
void FIN_RANG(Conversion& c);

// Called at the end of input before the closing braces: a row still open
// is ended and written.
void end_open_row(Conversion& c);

}  // namespace vornik
