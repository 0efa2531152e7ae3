/*
 * Takes the calls for document structure and hidden content tags, opening and closing alike, and
 * does nothing with them: each body is empty, so a call writes no output and leaves the conversion
 * state as it was.
 */
#include "html/structure_tags.h"

#include "rtf/writer.h"

namespace vornik {

// The parameters are unnamed because no body reads them.
void tag_html(Conversion&, const CHAINE&) {}
void tag_head(Conversion&, const CHAINE&) {}
void tag_body(Conversion&, const CHAINE&) {}
void tag_meta(Conversion&, const CHAINE&) {}
void tag_link(Conversion&, const CHAINE&) {}
void tag_namespace(Conversion&, const CHAINE&) {}
void tag_title(Conversion&, const CHAINE&) {}
void tag_script(Conversion&, const CHAINE&) {}
void tag_style(Conversion&, const CHAINE&) {}
void tag_xml(Conversion&, const CHAINE&) {}
void tag_applet(Conversion&, const CHAINE&) {}
void tag_end_html(Conversion&, const CHAINE&) {}
void tag_end_body(Conversion&, const CHAINE&) {}
void tag_end_namespace(Conversion&, const CHAINE&) {}
void tag_end_title(Conversion&, const CHAINE&) {}
void tag_end_script(Conversion&, const CHAINE&) {}
void tag_end_style(Conversion&, const CHAINE&) {}
void tag_end_xml(Conversion&, const CHAINE&) {}
void tag_end_applet(Conversion&, const CHAINE&) {}

}  // namespace vornik
