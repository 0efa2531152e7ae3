// SPDX-License-Identifier: MIT
// The table engine: while a row is open, body text is held in the row
// buffer; when the row ends, its definition (cell borders and right edges)
// is written to the body file, then the buffered text, then the row end.
//
// The row buffer is the one RowBuffer RANGEE of the conversion, cleared and
// reused from row to row, so the open row is the only text held in memory.
#pragma once

#include <cstddef>
#include <string_view>

#include "classic/state.h"

namespace vornik {

// Appends a fragment to the row buffer RANGEE, in constant (amortised)
// time whatever the row's length. Called by PUT only, while NIVEAU is -1.
void AJOUTER(Conversion& c, std::string_view CH);

// Starts a new, empty row buffer in RANGEE.
void start_row_buffer(Conversion& c);

// Writes the row held in RANGEE straight to FIC2 (not through PUT: DECR,
// VIDE and the group counters are not touched). With NB cells: a line end,
// "\trowd \trgaph70 ", for each cell its four borders and "\cellx" with
// its right edge, a line end and "\pard\intbl ", the buffered text, then
// "\pard\intbl\row\pard" and a line end. Reports the table width TWIDTH.
// With no cell (NB <= 0) it reports the count and writes the buffered
// text alone.
//
// Cell widths are CWIDTH[1..255] (0: none requested); a cell past column
// 255 has no entry and counts as one without a width. The cells without a
// width share what the requested ones leave of TWIDTH, or get TWIDTH / NB
// each when the requested ones fill it; either quotient is rounded to the
// nearest integer, halves to the even one. Right edges are the running sum
// of the widths, never corrected. Sums are computed wider than 16 bits, and
// an edge past 32767 twips is written as its exact value.
void ECRIRE(Conversion& c, std::int16_t NB);

// Ends the open cell with "\cell" and a line end into the row buffer, or,
// between cells, makes a cell of what was written since the last "\cell"
// (NB_COL counts it). Outside a row it only reports. Reads NIVEAU; changes
// INSIDE or NB_COL.
void FIN_CELL(Conversion& c);

// Ends the open row: closes its open cell, closes the groups still open in
// it (B_INROW) with "}" fragments, sets NIVEAU to 0 and writes the row with
// ECRIRE. In hidden mode (BLIND) the row is dropped instead, and the groups
// counted inside it go with it: they leave BRACKET, since their opening
// braces are never written. ALIGN is back to 'j' in every case, also when
// no row was open (which is reported).
void FIN_RANG(Conversion& c);

// Ends a row still open as the end of a table does, with the same report:
// its text reaches the body and its groups are closed inside it. Nothing
// happens when no row is open. Called by "/table" and at the end of input,
// before the closing braces of the document are counted.
void end_open_row(Conversion& c);

}  // namespace vornik
