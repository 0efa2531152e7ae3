// SPDX-License-Identifier: MIT
// Inline tags: formatting groups, fonts, hyperlinks, anchors and pictures.
//
// An opening tag opens an RTF group with its control words and a closing
// tag writes a bare "}". Openings and closings are not paired by kind: a
// closing tag closes whatever group is innermost. Only the hyperlink keeps
// a flag (HREF), and only the font tags keep a stack (the font size stack).
#pragma once

#include "classic/tags.h"

namespace vornik {

// A hyperlink: the link text is underlined in blue; the target is not
// written. Sets HREF.
void tag_a_href(Conversion& c, const CHAINE& LIGNE);
// An anchor: nothing is written, and its end writes nothing either.
void tag_a_name(Conversion& c, const CHAINE& LIGNE);
void tag_b(Conversion& c, const CHAINE& LIGNE);
void tag_i(Conversion& c, const CHAINE& LIGNE);
void tag_em(Conversion& c, const CHAINE& LIGNE);
void tag_u(Conversion& c, const CHAINE& LIGNE);
void tag_strong(Conversion& c, const CHAINE& LIGNE);
void tag_strike(Conversion& c, const CHAINE& LIGNE);
void tag_ins(Conversion& c, const CHAINE& LIGNE);
void tag_sup(Conversion& c, const CHAINE& LIGNE);
void tag_sub(Conversion& c, const CHAINE& LIGNE);
void tag_tt(Conversion& c, const CHAINE& LIGNE);
void tag_samp(Conversion& c, const CHAINE& LIGNE);
void tag_var(Conversion& c, const CHAINE& LIGNE);
void tag_code(Conversion& c, const CHAINE& LIGNE);
void tag_span(Conversion& c, const CHAINE& LIGNE);
// A font element: opens a group, pushes its HTML size (absolute, or
// relative to the size in force with "+" or "-") and writes it in
// half-points; a face, when named, is written by its number in the font
// table, where a new face is added.
void tag_font(Conversion& c, const CHAINE& LIGNE);
// A picture: a field that includes the file by its bare name (the path is
// dropped), with the name in dark grey as the field's result.
void tag_img(Conversion& c, const CHAINE& LIGNE);
// Closes the hyperlink group while HREF is set; otherwise nothing.
void tag_end_a(Conversion& c, const CHAINE& LIGNE);
// Every closing tag that writes a bare "}".
void tag_end_group(Conversion& c, const CHAINE& LIGNE);
void tag_end_code(Conversion& c, const CHAINE& LIGNE);
void tag_end_span(Conversion& c, const CHAINE& LIGNE);
// Pops the font size stack and closes the group.
void tag_end_font(Conversion& c, const CHAINE& LIGNE);

}  // namespace vornik
