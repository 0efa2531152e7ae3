// Inline tags: formatting groups, fonts, hyperlinks, anchors and pictures.
#pragma once

#include "html/tags.h"

namespace vornik {

// Matched as a prefix: "a name=x href=y" goes to tag_a_name instead, and "a class=x href=y"
// matches no row and is reported.
void tag_a_href(Conversion& c, const CHAINE& LIGNE);
void tag_a_name(Conversion& c, const CHAINE& LIGNE);
void tag_b(Conversion& c, const CHAINE& LIGNE);
void tag_i(Conversion& c, const CHAINE& LIGNE);
void tag_em(Conversion& c, const CHAINE& LIGNE);
void tag_u(Conversion& c, const CHAINE& LIGNE);
void tag_strong(Conversion& c, const CHAINE& LIGNE);
// Serves both "strike" and "s".
void tag_strike(Conversion& c, const CHAINE& LIGNE);
void tag_ins(Conversion& c, const CHAINE& LIGNE);
void tag_sup(Conversion& c, const CHAINE& LIGNE);
void tag_sub(Conversion& c, const CHAINE& LIGNE);
void tag_tt(Conversion& c, const CHAINE& LIGNE);
void tag_samp(Conversion& c, const CHAINE& LIGNE);
void tag_var(Conversion& c, const CHAINE& LIGNE);
void tag_code(Conversion& c, const CHAINE& LIGNE);
// Matched as a prefix, so a longer name beginning with "span" comes here too, while "/span" must
// be the whole keyword.
void tag_span(Conversion& c, const CHAINE& LIGNE);
void tag_font(Conversion& c, const CHAINE& LIGNE);
void tag_img(Conversion& c, const CHAINE& LIGNE);
void tag_end_a(Conversion& c, const CHAINE& LIGNE);
// The one closing for b, i, em, u, strong, strike, s, ins, sup, sub, tt, samp and var.
void tag_end_group(Conversion& c, const CHAINE& LIGNE);
void tag_end_code(Conversion& c, const CHAINE& LIGNE);
void tag_end_span(Conversion& c, const CHAINE& LIGNE);
void tag_end_font(Conversion& c, const CHAINE& LIGNE);

}  // namespace vornik
