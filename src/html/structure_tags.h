// Document structure tags: document, head, body, meta, link and namespace tags, titles, hidden content (script, style, xml) and applets.
#pragma once

#include "html/tags.h"

namespace vornik {

// The handlers share one parameter list: the conversion state comes as a mutable reference, while
// LIGNE is const, so a handler can read the text but not change it through this reference.
void tag_html(Conversion& c, const CHAINE& LIGNE);
void tag_head(Conversion& c, const CHAINE& LIGNE);
void tag_body(Conversion& c, const CHAINE& LIGNE);
void tag_meta(Conversion& c, const CHAINE& LIGNE);
void tag_link(Conversion& c, const CHAINE& LIGNE);
void tag_namespace(Conversion& c, const CHAINE& LIGNE);
void tag_title(Conversion& c, const CHAINE& LIGNE);
void tag_script(Conversion& c, const CHAINE& LIGNE);
void tag_style(Conversion& c, const CHAINE& LIGNE);
void tag_xml(Conversion& c, const CHAINE& LIGNE);
void tag_applet(Conversion& c, const CHAINE& LIGNE);
// Closing handlers exist for html, body, namespace, title, script, style, xml and applet; head,
// meta and link have an opening one alone.
void tag_end_html(Conversion& c, const CHAINE& LIGNE);
void tag_end_body(Conversion& c, const CHAINE& LIGNE);
void tag_end_namespace(Conversion& c, const CHAINE& LIGNE);
void tag_end_title(Conversion& c, const CHAINE& LIGNE);
void tag_end_script(Conversion& c, const CHAINE& LIGNE);
void tag_end_style(Conversion& c, const CHAINE& LIGNE);
void tag_end_xml(Conversion& c, const CHAINE& LIGNE);
void tag_end_applet(Conversion& c, const CHAINE& LIGNE);

}  // namespace vornik
