// SPDX-License-Identifier: MIT
#include "classic/structure_tags.h"

#include "classic/report.h"
#include "classic/writer.h"

namespace vornik {
namespace {

// The paragraph of an applet's tag text and of its end: style 4, hidden,
// 10 points, dark magenta.
constexpr std::string_view APPLET_PARAGRAPH = "\\s4\\sb120 \\v\\fs20\\cf12 ";

}  // namespace

void tag_html(Conversion&, const CHAINE&) {
  RIEN();
}
void tag_head(Conversion&, const CHAINE&) {
  RIEN();
}
void tag_body(Conversion&, const CHAINE&) {
  RIEN();
}
void tag_meta(Conversion&, const CHAINE&) {
  RIEN();
}
void tag_link(Conversion&, const CHAINE&) {
  RIEN();
}
void tag_namespace(Conversion&, const CHAINE&) {
  RIEN();
}

void tag_title(Conversion& c, const CHAINE&) {
  if (c.FIRST_TITLE) {
    // The header group opens in place, with no paragraph before it.
    PUT(c,
        "{\\header \\pard\\plain \\s15\\qc\\sa240\\box\\brdrsh\\brdrs\\brdrw15\\brsp20 "
        "\\scaps\\f0\\fs20 ");
  } else {
    NEW_PAR(c);
    PUT(c, "\\s15\\qc\\sb120 \\f4 ");
    c.VIDE = true;
  }
}

void tag_script(Conversion& c, const CHAINE&) {
  NEW_PAR(c);
  PUT(c, "{\\cf14\\v SCRIPT ");
  c.BLIND = true;
}

void tag_style(Conversion& c, const CHAINE&) {
  c.BLIND = true;
}

void tag_xml(Conversion& c, const CHAINE&) {
  c.BLIND = true;
}

void tag_applet(Conversion& c, const CHAINE& LIGNE) {
  NEW_PAR(c);
  PUT(c, APPLET_PARAGRAPH);
  // The tag text is the page's: a backslash or a brace in it is escaped,
  // so that it can neither add control words nor open or close groups.
  put_escaped(c, LIGNE);
  FIN_PAR(c);
}

void tag_end_html(Conversion& c, const CHAINE&) {
  FIN_PAR(c);
}

void tag_end_body(Conversion&, const CHAINE&) {
  RIEN();
}

void tag_end_namespace(Conversion&, const CHAINE&) {
  RIEN();
}

void tag_end_title(Conversion& c, const CHAINE&) {
  if (c.FIRST_TITLE) {
    // The group and its line end count as written text, so the paragraph
    // mark follows the header group in the body.
    PUTLN(c, "}");
    FIN_PAR(c);
    c.FIRST_TITLE = false;
  } else {
    FIN_PAR(c);
  }
}

void tag_end_script(Conversion& c, const CHAINE&) {
  c.BLIND = false;
  PUT(c, "JAVA}");
}

void tag_end_style(Conversion& c, const CHAINE&) {
  c.BLIND = false;
}

void tag_end_xml(Conversion& c, const CHAINE&) {
  c.BLIND = false;
}

void tag_end_applet(Conversion& c, const CHAINE&) {
  NEW_PAR(c);
  PUT(c, APPLET_PARAGRAPH);
  PUT(c, "fin d'instruction java");
  FIN_PAR(c);
}

}  // namespace vornik
