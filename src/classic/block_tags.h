// SPDX-License-Identifier: MIT
// Block tags: paragraphs, preformatted text, breaks, headings, the
// horizontal rule, lists, definition lists, addresses, centring, divisions
// and quotations.
//
// Each translation is a short fixed sequence of paragraph operations, RTF
// fragments and changes to the conversion state; none reads input or
// reports anything of its own. No stack of open elements is kept: a closing
// tag does what it does whichever tag it closes, and the alignment letter
// (ALIGN), the list kind (ORDERED) and preformatted mode (PREFORM) are
// single values that the next tag of the kind replaces.
#pragma once

#include "classic/tags.h"

namespace vornik {

// A paragraph in the Normal style, aligned by its align attribute or, when
// it has none, by the letter left in ALIGN.
void tag_p(Conversion& c, const CHAINE& LIGNE);
// Preformatted text: blanks are kept and line ends end paragraphs until
// the next "/PRE" (a second "PRE" changes nothing).
void tag_pre(Conversion& c, const CHAINE& LIGNE);
void tag_page(Conversion& c, const CHAINE& LIGNE);
void tag_br(Conversion& c, const CHAINE& LIGNE);
void tag_blockquote(Conversion& c, const CHAINE& LIGNE);
void tag_address(Conversion& c, const CHAINE& LIGNE);
// Sets ALIGN to 'c' and writes nothing: only what takes its alignment from
// ALIGN is centred.
void tag_center(Conversion& c, const CHAINE& LIGNE);
void tag_div(Conversion& c, const CHAINE& LIGNE);
void tag_dt(Conversion& c, const CHAINE& LIGNE);
void tag_dd(Conversion& c, const CHAINE& LIGNE);
void tag_hr(Conversion& c, const CHAINE& LIGNE);
// One list level deeper (INDENT); items are not numbered.
void tag_ul(Conversion& c, const CHAINE& LIGNE);
// One list level deeper; items are numbered from 1 at the new depth.
void tag_ol(Conversion& c, const CHAINE& LIGNE);
// A list item indented by INDENT x 300 twips, with its number (ORDERED)
// or "-" and a tab. The paragraph counts as written, so an item without
// text still gets its paragraph mark.
void tag_li(Conversion& c, const CHAINE& LIGNE);
void tag_end_p(Conversion& c, const CHAINE& LIGNE);
void tag_end_pre(Conversion& c, const CHAINE& LIGNE);
void tag_end_br(Conversion& c, const CHAINE& LIGNE);
void tag_end_blockquote(Conversion& c, const CHAINE& LIGNE);
void tag_end_address(Conversion& c, const CHAINE& LIGNE);
void tag_end_center(Conversion& c, const CHAINE& LIGNE);
// "/dt", "/dd" and "/dl" write their paragraph mark directly, so an empty
// paragraph stands between the items of a definition list.
void tag_end_dt(Conversion& c, const CHAINE& LIGNE);
void tag_end_div(Conversion& c, const CHAINE& LIGNE);
// Closes one group whatever the level of the heading it ends.
void tag_end_heading(Conversion& c, const CHAINE& LIGNE);
void tag_end_li(Conversion& c, const CHAINE& LIGNE);
void tag_end_ul(Conversion& c, const CHAINE& LIGNE);
void tag_end_ol(Conversion& c, const CHAINE& LIGNE);
// A heading of level 1 to 6: the running paragraph is ended first, then the
// heading opens its paragraph and a group that its end closes.
void tag_heading(Conversion& c, const CHAINE& LIGNE, int level);

}  // namespace vornik
