// The one door for body text. Every fragment of RTF that a translation
// produces goes through PUT or PUTLN, which decide whether it is written at
// all (hidden mode), count its groups, collapse blanks and send it to the
// body file or, while a table row is open, to the row buffer.
//
// PUT of a string view is the rule. PUT and PUTLN of a literal,
// put_unbraced, put_text and a gathered run (rtf/text_run.h) are shorter
// roads to the same bytes and state, each taken only where it gives what
// the rule gives (tests/rtf/fast_paths_test.cpp holds them to it). None of
// them depends on a run's options: the rule is the default conversion's,
// and a reading that needs other rules writes through a writer of its own
// rather than through a variant of these.
#pragma once

#include <cassert>
#include <cstddef>
#include <string_view>

#include "classic/state.h"
#include "classic/table.h"

namespace vornik {

// Writes one fragment of body text (at most 255 characters). Reads and
// changes BLIND, VIDE, BRACKET, B_INROW, DECR; sends the text to FIC2, or to
// the row buffer while NIVEAU is -1. Only the first and the last character
// of a fragment count toward the group depth: "{" first opens one, "}" last
// closes one. A "}" that would close the document's own group, or inside a
// row a group opened before the row, is dropped and reported; so is a "{"
// that would open a group deeper than 32767.
void PUT(Conversion& c, std::string_view CH);

// True when PUT of the fragment CH concerns only hidden mode, VIDE, DECR
// and where the text goes: 1 to 255 characters, neither "{" first nor "}"
// last, and not a lone blank. Such a fragment is written whole.
constexpr bool is_unbraced(std::string_view CH) {
  return !CH.empty() && CH.size() <= CHAINE_LONG_MAX && CH.front() != '{' && CH.back() != '}' &&
         !(CH.size() == 1 && CH[0] == ' ');
}

// The end of PUT once its group counting is settled and the fragment is
// not a lone blank: nothing in hidden mode, else VIDE cleared, the text to
// the body file or the row buffer, DECR its last character.
[[gnu::always_inline]] inline void write_settled(Conversion& c, std::string_view CH) {
  if (c.BLIND) return;
  c.VIDE = false;
  if (c.NIVEAU != 0) {
    AJOUTER(c, CH);
  } else {
    c.FIC2.write(CH);
  }
  c.DECR = CH.back();
}

// PUT, by its short road for a fragment that is_unbraced; any other
// fragment takes the general road. (For a fragment the compiler knows,
// the test costs nothing.)
[[gnu::always_inline]] inline void put_unbraced(Conversion& c, std::string_view CH) {
  if (!is_unbraced(CH)) [[unlikely]] {
    PUT(c, CH);
    return;
  }
  write_settled(c, CH);
}

// PUT of a fragment written in the program as a string literal. What
// depends only on the fragment's text is settled when the program is built,
// and the common cases are done here: a fragment without braces, one that
// opens a group below the depth limit, one that closes a group the body or
// the row opened, a lone blank. Every other case takes the road above, so
// the rules are the same.
template <std::size_t N>
[[gnu::always_inline]] inline void PUT(Conversion& c, const char (&CH)[N]) {
  constexpr std::size_t n = N - 1;
  const std::string_view text(CH, n);
  if (n == 0 || n > CHAINE_LONG_MAX || (CH[0] == '{' && CH[n - 1] == '}')) {
    PUT(c, text);
    return;
  }
  if (c.BLIND) return;
  if (n == 1 && CH[0] == ' ') {
    // A blank behind a blank is dropped outside preformatted text; a blank
    // leaves VIDE as it is.
    if (!c.PREFORM && c.DECR == ' ') return;
    if (c.NIVEAU != 0) {
      AJOUTER(c, text);
    } else {
      c.FIC2.put(' ');
    }
    c.DECR = ' ';
    return;
  }
  if (CH[0] == '{') {
    if (c.BRACKET == MAX_GROUP_DEPTH) {
      PUT(c, text);
      return;
    }
    ++c.BRACKET;
    if (c.NIVEAU == -1) ++c.B_INROW;
  } else if (CH[n - 1] == '}') {
    if (c.BRACKET == 1 || (c.NIVEAU == -1 && c.B_INROW == 0)) {
      PUT(c, text);
      return;
    }
    if (c.NIVEAU == -1) --c.B_INROW;
    --c.BRACKET;
  }
  // The groups are counted: what is left is the end of PUT.
  write_settled(c, text);
}

// PUT(CH), then PUT of CR LF; both pass through every rule of PUT.
void PUTLN(Conversion& c, std::string_view CH);
template <std::size_t N>
[[gnu::always_inline]] inline void PUTLN(Conversion& c, const char (&CH)[N]) {
  PUT(c, CH);
  PUT(c, "\r\n");
}

// True when CH may be handed to put_text: it holds no brace, and outside
// preformatted text no two blanks in a row. (Checked in builds with
// assertions; the scanner never gathers anything else.)
constexpr bool is_plain_run(std::string_view CH, bool preform) {
  if (CH.find_first_of("{}") != std::string_view::npos) return false;
  return preform || CH.find("  ") == std::string_view::npos;
}

// Writes a run of page text, of any length, exactly as PUT of each of its
// characters one after the other would: nothing in hidden mode, a leading
// blank dropped behind a blank outside preformatted text, VIDE cleared by
// any character but a blank, the run to FIC2 or the row buffer, DECR its
// last character. The run holds no brace, and outside preformatted text no
// two blanks in a row, so no other rule of PUT can apply to it. With
// `then_blank`, PUT(" ") follows.
void put_text(Conversion& c, std::string_view CH, bool then_blank = false);

// PUTs a text from the page a character at a time, escaped (rtf/escape.h),
// so that it can neither add control words or groups nor lose anything to
// a cut at 255 characters.
void put_escaped(Conversion& c, std::string_view text);

// Opens a paragraph: "\par" first when the running one holds visible text
// and was not just ended, then "\pard\plain " (and "\intbl " inside a
// row). Leaves VIDE set.
void NEW_PAR(Conversion& c);

// Ends the paragraph with "\par " and a line end if it holds visible text;
// then FIN_PARA and VIDE are set.
void FIN_PAR(Conversion& c);

}  // namespace vornik
