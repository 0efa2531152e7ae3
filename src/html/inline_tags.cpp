/*
 * Accepts the inline tags without output: no group is opened or closed and no font changed, so
 * BRACKET and TAILLE_C keep their values across them. The scanner's rows hold the addresses of
 * these functions, so each must stay defined while a row names it.
 */
#include "html/inline_tags.h"

#include "rtf/writer.h"

namespace vornik {

void tag_a_href(Conversion&, const CHAINE&) {}
void tag_a_name(Conversion&, const CHAINE&) {}
void tag_b(Conversion&, const CHAINE&) {}
void tag_i(Conversion&, const CHAINE&) {}
void tag_em(Conversion&, const CHAINE&) {}
void tag_u(Conversion&, const CHAINE&) {}
void tag_strong(Conversion&, const CHAINE&) {}
void tag_strike(Conversion&, const CHAINE&) {}
void tag_ins(Conversion&, const CHAINE&) {}
void tag_sup(Conversion&, const CHAINE&) {}
void tag_sub(Conversion&, const CHAINE&) {}
void tag_tt(Conversion&, const CHAINE&) {}
void tag_samp(Conversion&, const CHAINE&) {}
void tag_var(Conversion&, const CHAINE&) {}
void tag_code(Conversion&, const CHAINE&) {}
void tag_span(Conversion&, const CHAINE&) {}
void tag_font(Conversion&, const CHAINE&) {}
void tag_img(Conversion&, const CHAINE&) {}
void tag_end_a(Conversion&, const CHAINE&) {}
void tag_end_group(Conversion&, const CHAINE&) {}
void tag_end_code(Conversion&, const CHAINE&) {}
void tag_end_span(Conversion&, const CHAINE&) {}
void tag_end_font(Conversion&, const CHAINE&) {}

}  // namespace vornik
