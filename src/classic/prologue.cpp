// SPDX-License-Identifier: MIT
#include "classic/prologue.h"

#include <string_view>

#include "rtf/escape.h"

namespace vornik {
namespace {

// The lines before the font lines, and the lines after them. Each ends
// with CR LF; an empty text is an empty line.
constexpr std::string_view HEAD[] = {
    R"({\rtf1\ansi \deff0)",
    "",
    R"({\fonttbl)",
};

constexpr std::string_view TAIL[] = {
    "}",
    "",
    R"({\colortbl;)",
    R"(\red0\green0\blue0;\red0\green0\blue255;\red0\green255\blue255;)",
    R"(\red0\green255\blue0;\red255\green0\blue255;\red255\green0\blue0;)",
    R"(\red255\green255\blue0;\red255\green255\blue255;\red0\green0\blue127;)",
    R"(\red0\green127\blue127;\red0\green127\blue0;\red127\green0\blue127;)",
    R"(\red127\green0\blue0;\red127\green127\blue0;\red127\green127\blue127;)",
    R"(\red192\green192\blue192;})",
    R"({\info{\author ZANDREL}})",
    R"({\stylesheet)",
    R"({\sa60\sb60\qj \f1\fs24 \snext0 Normal;})",
    R"({\s254\sb240\keepn \b\f0 \sbasedon0\snext0 heading 1;})",
    R"({\s253\sb200\keepn \b\f0 \sbasedon0\snext0 heading 2;})",
    R"({\s252\sb180\keepn \b \sbasedon0\snext0 heading 3;})",
    R"({\s251\sb160\keepn \ul \sbasedon0\snext0 heading 4;})",
    R"({\s250\sb140\keepn \ul \sbasedon0\snext0 heading 5;})",
    R"({\s249\sb120\keepn \ul \sbasedon0\snext0 heading 6;})",
    R"({\s255\li709 \qj\fs24 \sbasedon0\snext255 Normal Indent;})",
    R"({\s100\fi-200\li400 \f1\fs24 \sbasedon0\snext100 Liste;})",
    R"({\s3\qc\sb240\keepn \b\f0 \sbasedon254\snext0 Titre Centr)"
    "\xe9"
    R"(;})",
    R"({\s4\sb120 \f1\v\fs24 \sbasedon0\snext0 Commentaire;})",
    R"({\s5 \f3\fs24 \sbasedon0\snext5 HTML Preformatted;})",
    R"({\s6 \f0\fs24 \sbasedon0\snext6 Address;})",
    R"({\s15\qc\sa240\box\brdrsh\brdrs\brdrw15\brsp20 \scaps\f0\fs20 \sbasedon0\snext15 header;})",
    R"({\s16\qj\sb240\brdrt\brdrs\brdrw15\brsp20 \tqc\tx4320\tqr\tx8640 \f0\fs20)"
    R"( \sbasedon0\snext16 footer;})",
    "}",
    "",
    R"(\hyphhotz425\makebackup \sectd \binfsxn101\binsxn101\linex0\)"
    R"(headery709\footery709\colsx709)",
    "",
    R"({\footer \pard\plain \s22\qj\sb240\nowidctlpar\brdrt\brdrs\brdrw15)",
    R"(\brsp20 \tqc\tx4680\tqr\tx9090\adjustright \f1\fs20\)",
    R"({\field{\*\fldinst FILENAME}{\fldrslt Fichier.RTF}}{\tab - })",
    R"({\field{\*\fldinst PAGE}{\fldrslt 1}}/)",
    R"({\field{\*\fldinst NUMPAGES}{\fldrslt 4}}{-\tab })",
    R"({\field{\*\fldinst {TIME \\@ "d MMMM yyyy }})",
    R"({\fldrslt 11 Niv)"
    "\xf4"
    R"(se An CCVIII}}{\par }})",
    "",
};

}  // namespace

void write_prologue(platform::Writer& out, const std::vector<CHAINE>& fonts) {
  for (std::string_view line : HEAD) out.write_line(line);
  for (std::size_t n = 0; n < fonts.size(); ++n) {
    out.write("{\\f");
    out.write(int_text(static_cast<long>(n)));
    out.write("\\nil ");
    // A face named by the page may hold backslashes and braces; they are
    // escaped as in body text, so that the name cannot add control words or
    // groups to the prologue.
    for (char ch : fonts[n].view()) write_escaped_char(out, ch);
    out.write_line(";}");
  }
  for (std::string_view line : TAIL) out.write_line(line);
}

}  // namespace vornik
