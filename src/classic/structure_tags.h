// SPDX-License-Identifier: MIT
// Document structure tags: document, head, body, meta, link and namespace
// tags, titles, hidden content (script, style, xml) and applets.
//
// Most of them write nothing. The first title becomes the page header
// group; scripts, style sheets and XML blocks switch hidden mode (BLIND) on
// until the next closing tag of any of the three: one flag, not a count.
#pragma once

#include "classic/tags.h"

namespace vornik {

void tag_html(Conversion& c, const CHAINE& LIGNE);
void tag_head(Conversion& c, const CHAINE& LIGNE);
void tag_body(Conversion& c, const CHAINE& LIGNE);
void tag_meta(Conversion& c, const CHAINE& LIGNE);
void tag_link(Conversion& c, const CHAINE& LIGNE);
// "w:" and "o:" tags of office pages, matched in exact case.
void tag_namespace(Conversion& c, const CHAINE& LIGNE);
// Until the first title is complete (FIRST_TITLE), a title opens the page
// header group in place; a later one makes a centred paragraph.
void tag_title(Conversion& c, const CHAINE& LIGNE);
// A hidden group holding "SCRIPT "; the script itself is dropped.
void tag_script(Conversion& c, const CHAINE& LIGNE);
void tag_style(Conversion& c, const CHAINE& LIGNE);
void tag_xml(Conversion& c, const CHAINE& LIGNE);
// The tag text becomes a hidden comment paragraph. Its content is not
// hidden mode: it is translated, and stays hidden text until the next
// paragraph opening.
void tag_applet(Conversion& c, const CHAINE& LIGNE);
void tag_end_html(Conversion& c, const CHAINE& LIGNE);
void tag_end_body(Conversion& c, const CHAINE& LIGNE);
void tag_end_namespace(Conversion& c, const CHAINE& LIGNE);
// Closes the page header group after the first title, and clears
// FIRST_TITLE for good.
void tag_end_title(Conversion& c, const CHAINE& LIGNE);
// Leaves hidden mode, then writes "JAVA}", which closes the script group
// (or, for a stray end of script, the innermost group).
void tag_end_script(Conversion& c, const CHAINE& LIGNE);
void tag_end_style(Conversion& c, const CHAINE& LIGNE);
void tag_end_xml(Conversion& c, const CHAINE& LIGNE);
void tag_end_applet(Conversion& c, const CHAINE& LIGNE);

}  // namespace vornik
