// SPDX-License-Identifier: MIT
#include "classic/block_tags.h"

#include <string_view>

#include "classic/attributes.h"
#include "classic/report.h"
#include "classic/writer.h"

namespace vornik {
namespace {

// The style and group fragments of the six heading levels.
struct HeadingStyle {
  std::string_view style;
  std::string_view group;
};

constexpr HeadingStyle HEADINGS[] = {
    {"\\s254\\sb240\\keepn ", "{\\b\\f0 "}, {"\\s253\\sb200\\keepn ", "{\\b\\f0 "},
    {"\\s252\\sb180\\keepn ", "{\\b "},     {"\\s251\\sb160\\keepn ", "{\\ul "},
    {"\\s250\\sb140\\keepn ", "{\\ul "},    {"\\s249\\sb120\\keepn ", "{\\ul "},
};

// The item counter of the numbered list at depth INDENT. Depths outside
// 1 to 255 (more list ends than beginnings, or lists nested deeper than
// that) have no counter of their own and share the spare entry 0.
std::int16_t& item_counter(Conversion& c) {
  bool own = c.INDENT >= 1 && c.INDENT <= MAX_DEPTH;
  return c.PLACE[own ? static_cast<std::size_t>(c.INDENT) : 0];
}

}  // namespace

void tag_p(Conversion& c, const CHAINE& LIGNE) {
  NEW_PAR(c);
  PUT(c, "\\s0\\sa60\\sb60\\f1\\fs24\\q");
  c.ALIGN = ALIGNEMENT(c, LIGNE);
  const char letter[] = {c.ALIGN, ' '};
  put_unbraced(c, std::string_view(letter, 2));
  c.VIDE = true;
}

void tag_pre(Conversion& c, const CHAINE&) {
  NEW_PAR(c);
  PUT(c, "\\s5\\f3\\fs20\\ql ");
  c.PREFORM = true;
  c.VIDE = true;
}

void tag_page(Conversion& c, const CHAINE&) {
  PUTLN(c, "\\page");
}

void tag_br(Conversion& c, const CHAINE&) {
  PUT(c, "\\line ");
}

void tag_blockquote(Conversion&, const CHAINE&) {
  RIEN();
}

void tag_address(Conversion& c, const CHAINE&) {
  NEW_PAR(c);
  PUT(c, "\\s6 \\f0\\fs20 ");
  c.VIDE = true;
}

void tag_center(Conversion& c, const CHAINE&) {
  c.ALIGN = 'c';
}

void tag_div(Conversion& c, const CHAINE&) {
  NEW_PAR(c);
}

void tag_dt(Conversion& c, const CHAINE&) {
  NEW_PAR(c);
  PUT(c, "\\sb120\\qj\\fs20 ");
  c.VIDE = true;
}

void tag_dd(Conversion& c, const CHAINE&) {
  NEW_PAR(c);
  PUT(c, "\\s255\\li709 \\qj\\fs20 ");
  c.VIDE = true;
}

void tag_heading(Conversion& c, const CHAINE&, int level) {
  const HeadingStyle& h = HEADINGS[level >= 1 && level <= 6 ? level - 1 : 0];
  // A paragraph just ended needs no second end; only the flag is cleared.
  if (!c.FIN_PARA) {
    FIN_PAR(c);
  } else {
    CHANGE(c, false);
  }
  NEW_PAR(c);
  PUT(c, h.style);
  PUT(c, h.group);
  c.VIDE = true;
}

void tag_hr(Conversion& c, const CHAINE&) {
  NEW_PAR(c);
  PUT(c, "\\brdrt\\brdrs\\brdrw15\\brsp20");
  NEW_PAR(c);
  c.VIDE = true;
}

void tag_ul(Conversion& c, const CHAINE&) {
  c.INDENT = clamp16(c.INDENT + 1);
  c.ORDERED = false;
}

void tag_ol(Conversion& c, const CHAINE&) {
  c.ORDERED = true;
  c.INDENT = clamp16(c.INDENT + 1);
  item_counter(c) = 0;
}

void tag_li(Conversion& c, const CHAINE&) {
  NEW_PAR(c);
  // The indent is INDENT x 300 twips, written as INDENT x 3 and two zeros:
  // "\li000" outside any list, "\li-300" one level below it.
  put_unbraced(c, concat("\\s100\\fi-200\\li", INT2STR(clamp16(c.INDENT * 3L)), "00 \\f1\\fs24 "));
  if (c.ORDERED) {
    std::int16_t& counter = item_counter(c);
    counter = clamp16(counter + 1);
    put_unbraced(c, INT2STR(counter));
  } else {
    PUT(c, "-");
  }
  PUT(c, "\\tab ");
}

void tag_end_p(Conversion& c, const CHAINE&) {
  FIN_PAR(c);
}

void tag_end_pre(Conversion& c, const CHAINE&) {
  FIN_PAR(c);
  c.PREFORM = false;
}

void tag_end_br(Conversion& c, const CHAINE&) {
  PUT(c, "\\line ");
}

void tag_end_blockquote(Conversion&, const CHAINE&) {
  RIEN();
}

void tag_end_address(Conversion& c, const CHAINE&) {
  FIN_PAR(c);
}

void tag_end_center(Conversion& c, const CHAINE&) {
  FIN_PAR(c);
  c.ALIGN = 'j';
}

void tag_end_dt(Conversion& c, const CHAINE&) {
  PUTLN(c, "\\par");
}

void tag_end_div(Conversion& c, const CHAINE&) {
  FIN_PAR(c);
}

void tag_end_heading(Conversion& c, const CHAINE&) {
  PUT(c, "}");
  NEW_PAR(c);
  PUT(c, "\\plain ");
  c.VIDE = true;
  c.ALIGN = 'j';
}

void tag_end_li(Conversion& c, const CHAINE&) {
  FIN_PAR(c);
}

void tag_end_ul(Conversion& c, const CHAINE&) {
  c.INDENT = clamp16(c.INDENT - 1);
  NEW_PAR(c);
}

void tag_end_ol(Conversion& c, const CHAINE&) {
  NEW_PAR(c);
  c.ORDERED = false;
  c.INDENT = clamp16(c.INDENT - 1);
}

}  // namespace vornik
