/*
 * Accepts the block tags and writes nothing for them: the handlers leave the conversion state and
 * the body as they are. The scanner counts a tag as handled once its handler has run, so none of
 * these is reported as an untranslated tag.
 */
#include "html/block_tags.h"

#include "rtf/writer.h"

namespace vornik {

void tag_p(Conversion&, const CHAINE&) {}
void tag_pre(Conversion&, const CHAINE&) {}
void tag_page(Conversion&, const CHAINE&) {}
void tag_br(Conversion&, const CHAINE&) {}
void tag_blockquote(Conversion&, const CHAINE&) {}
void tag_address(Conversion&, const CHAINE&) {}
void tag_center(Conversion&, const CHAINE&) {}
void tag_div(Conversion&, const CHAINE&) {}
void tag_dt(Conversion&, const CHAINE&) {}
void tag_dd(Conversion&, const CHAINE&) {}
void tag_hr(Conversion&, const CHAINE&) {}
void tag_ul(Conversion&, const CHAINE&) {}
void tag_ol(Conversion&, const CHAINE&) {}
void tag_li(Conversion&, const CHAINE&) {}
void tag_end_p(Conversion&, const CHAINE&) {}
void tag_end_pre(Conversion&, const CHAINE&) {}
void tag_end_br(Conversion&, const CHAINE&) {}
void tag_end_blockquote(Conversion&, const CHAINE&) {}
void tag_end_address(Conversion&, const CHAINE&) {}
void tag_end_center(Conversion&, const CHAINE&) {}
void tag_end_dt(Conversion&, const CHAINE&) {}
void tag_end_div(Conversion&, const CHAINE&) {}
void tag_end_heading(Conversion&, const CHAINE&) {}
void tag_end_li(Conversion&, const CHAINE&) {}
void tag_end_ul(Conversion&, const CHAINE&) {}
void tag_end_ol(Conversion&, const CHAINE&) {}
// For "H2 align=center" the scanner passes '2' - '0' = 2 as the level.
void tag_heading(Conversion&, const CHAINE&, int) {}

}  // namespace vornik
