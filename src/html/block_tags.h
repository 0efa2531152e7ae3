// Block tags: paragraphs, preformatted text, breaks, headings, the horizontal rule, lists, definition lists, addresses, centring, divisions and quotations.
#pragma once

#include "html/tags.h"

namespace vornik {

// LIGNE, here and below, is the tag text without its angle brackets: at most 255 characters, line
// ends made blanks, runs of blanks made one, letter case kept.
void tag_p(Conversion& c, const CHAINE& LIGNE);
void tag_pre(Conversion& c, const CHAINE& LIGNE);
void tag_page(Conversion& c, const CHAINE& LIGNE);
// Serves "BR" and "BR/"; "BR /" matches the first, since a blank may follow a keyword.
void tag_br(Conversion& c, const CHAINE& LIGNE);
void tag_blockquote(Conversion& c, const CHAINE& LIGNE);
void tag_address(Conversion& c, const CHAINE& LIGNE);
void tag_center(Conversion& c, const CHAINE& LIGNE);
void tag_div(Conversion& c, const CHAINE& LIGNE);
void tag_dt(Conversion& c, const CHAINE& LIGNE);
void tag_dd(Conversion& c, const CHAINE& LIGNE);
// Has no row in the scanner's tables: a tag that begins with HR, whatever follows, comes here once
// the H rows have failed.
void tag_hr(Conversion& c, const CHAINE& LIGNE);
void tag_ul(Conversion& c, const CHAINE& LIGNE);
void tag_ol(Conversion& c, const CHAINE& LIGNE);
void tag_li(Conversion& c, const CHAINE& LIGNE);
void tag_end_p(Conversion& c, const CHAINE& LIGNE);
void tag_end_pre(Conversion& c, const CHAINE& LIGNE);
void tag_end_br(Conversion& c, const CHAINE& LIGNE);
void tag_end_blockquote(Conversion& c, const CHAINE& LIGNE);
void tag_end_address(Conversion& c, const CHAINE& LIGNE);
void tag_end_center(Conversion& c, const CHAINE& LIGNE);
// Shared by "/dt", "/dd" and "/dl".
void tag_end_dt(Conversion& c, const CHAINE& LIGNE);
void tag_end_div(Conversion& c, const CHAINE& LIGNE);
// Chosen by the first three characters, "/h1" to "/h6"; the level is found only in LIGNE[2].
void tag_end_heading(Conversion& c, const CHAINE& LIGNE);
void tag_end_li(Conversion& c, const CHAINE& LIGNE);
void tag_end_ul(Conversion& c, const CHAINE& LIGNE);
void tag_end_ol(Conversion& c, const CHAINE& LIGNE);
// A heading of level 1 to 6.
void tag_heading(Conversion& c, const CHAINE& LIGNE, int level);

}  // namespace vornik
