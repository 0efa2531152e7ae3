// SPDX-License-Identifier: MIT
#include "classic/inline_tags.h"

#include <charconv>
#include <string_view>

#include "classic/attributes.h"
#include "classic/font_sizes.h"
#include "classic/fonts.h"
#include "classic/report.h"
#include "classic/writer.h"

namespace vornik {
namespace {

// The file name at the end of a picture's path: the characters after the
// last "/" or "\". The last character is always part of the name, so a path
// that ends with a separator keeps its last step ("pics/" stays whole). An
// empty path gives an empty name.
std::string_view bare_file_name(std::string_view path) {
  if (path.empty()) return path;
  std::size_t start = path.size() - 1;
  while (start > 0 && path[start - 1] != '/' && path[start - 1] != '\\') --start;
  return path.substr(start);
}

// The size number of a font tag's size value, its sign already removed. A
// number greater than 7, or one too large for 16 bits, is reported (with
// the number as the page wrote it when it has no 16-bit value) and counts
// as 3; numbers below 1 pass unchanged. An empty number, left by a value
// that is only a sign, counts 0.
std::int16_t size_number(Conversion& c, std::string_view number) {
  if (number.empty()) return 0;
  bool in_range = true;
  std::int16_t I = STR2INT(number, &in_range);
  if (!in_range || I > 7) {
    REPORT(c, concat("Font : erreur nombre trop grand : ", in_range ? INT2STR(I) : CHAINE(number)));
    I = 3;
  }
  return I;
}

}  // namespace

void tag_a_href(Conversion& c, const CHAINE&) {
  PUT(c, "{\\ul\\cf2 ");
  c.HREF = true;
}

void tag_a_name(Conversion&, const CHAINE&) {
  RIEN();
}

void tag_b(Conversion& c, const CHAINE&) {
  PUT(c, "{\\b ");
}
void tag_i(Conversion& c, const CHAINE&) {
  PUT(c, "{\\i ");
}
void tag_em(Conversion& c, const CHAINE&) {
  PUT(c, "{\\i ");
}
void tag_u(Conversion& c, const CHAINE&) {
  PUT(c, "{\\ul ");
}
void tag_strong(Conversion& c, const CHAINE&) {
  PUT(c, "{\\b\\cf6 ");
}
void tag_strike(Conversion& c, const CHAINE&) {
  PUT(c, "{\\cf6\\strike ");
}
void tag_ins(Conversion& c, const CHAINE&) {
  PUT(c, "{\\i\\cf11 ");
}
void tag_sup(Conversion& c, const CHAINE&) {
  PUT(c, "{\\up6\\fs18 ");
}
// Lowered and set smaller, as a superscript is raised and set smaller.
void tag_sub(Conversion& c, const CHAINE&) {
  PUT(c, "{\\dn6\\fs18 ");
}
void tag_tt(Conversion& c, const CHAINE&) {
  PUT(c, "{\\f4 ");
}
void tag_samp(Conversion& c, const CHAINE&) {
  PUT(c, "{\\f4 ");
}
void tag_var(Conversion& c, const CHAINE&) {
  PUT(c, "{\\f4 ");
}
void tag_code(Conversion& c, const CHAINE&) {
  PUT(c, "{\\f3 ");
}
void tag_span(Conversion&, const CHAINE&) {
  RIEN();
}

void tag_font(Conversion& c, const CHAINE& LIGNE) {
  CHAINE VALEUR;
  CHERCHER(LIGNE, " size", VALEUR);
  bool PLUS = false;
  bool MOINS = false;
  PUT(c, "{");
  std::int16_t I;
  if (VALEUR.empty()) {
    I = c.TAILLE_C.back();
  } else {
    if (VALEUR.front() == '+') {
      PLUS = true;
    } else if (VALEUR.front() == '-') {
      MOINS = true;
    }
    std::string_view number = VALEUR.view();
    if (PLUS || MOINS) number.remove_prefix(1);
    I = size_number(c, number);
  }
  std::int16_t in_force = c.TAILLE_C.back();
  if (PLUS) {
    c.FSIZE1 = clamp16(in_force + I);
  } else if (MOINS) {
    c.FSIZE1 = clamp16(in_force - I);
  } else {
    c.FSIZE1 = I;
  }
  // The size is pushed as computed; the conversion below may report it and
  // use 3 instead, but the stack keeps what the page asked for.
  NOUVELLE(c, c.FSIZE1);
  c.FSIZE2 = FCONVERS(c, c.FSIZE1);
  // "\fs", the half-points and a blank, in one piece.
  char size_code[16] = {'\\', 'f', 's'};
  char* size_end = std::to_chars(size_code + 3, size_code + sizeof size_code - 1, c.FSIZE2).ptr;
  *size_end++ = ' ';
  PUT(c, std::string_view(size_code, static_cast<std::size_t>(size_end - size_code)));
  CHERCHER(LIGNE, "face", VALEUR);
  if (!VALEUR.empty()) {
    // The face keeps its spelling in the font table; the prologue escapes
    // it when it writes the table.
    put_unbraced(c, concat("\\f", INT2STR(NO_FONT(c, VALEUR)), " "));
  }
}

void tag_img(Conversion& c, const CHAINE& LIGNE) {
  CHAINE VALEUR;
  CHERCHER(LIGNE, " SRC", VALEUR);
  std::string_view name = bare_file_name(VALEUR);
  // The name comes from the page: it is written a character at a time with
  // backslashes and braces escaped, so that it can neither add control
  // words nor open or close groups of the field.
  PUTLN(c, "{\\field");
  PUT(c, "{\\*\\fldinst INCLUDEPICTURE \"");
  put_escaped(c, name);
  PUTLN(c, "\" \\\\d \\\\* MERGEFORMAT }");
  PUT(c, "{\\fldrslt ");
  // "{\cf15 {" counts as one group and "} }" as one: the inner pair
  // around the name balances itself.
  PUT(c, "{\\cf15 {");
  put_escaped(c, name);
  PUT(c, "} }");
  PUTLN(c, "}");
  PUTLN(c, "}");
}

void tag_end_a(Conversion& c, const CHAINE&) {
  if (c.HREF) {
    c.HREF = false;
    PUT(c, "}");
  }
}

void tag_end_group(Conversion& c, const CHAINE&) {
  PUT(c, "}");
}

void tag_end_code(Conversion& c, const CHAINE&) {
  PUTLN(c, "}");
}

void tag_end_span(Conversion&, const CHAINE&) {
  RIEN();
}

void tag_end_font(Conversion& c, const CHAINE&) {
  c.FSIZE1 = ANCIENNE(c);
  c.FSIZE2 = FCONVERS(c, c.FSIZE1);
  PUT(c, "}");
}

}  // namespace vornik
