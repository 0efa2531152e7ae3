// SPDX-License-Identifier: MIT
// The one door for body text. Every fragment of RTF that a translation
// produces goes through PUT or PUTLN, which decide whether it is written at
// all (hidden mode), count its groups, collapse blanks and send it to the
// body file or, while a table row is open, to the row buffer.
//
// PUT of a string view is the rule, and it is made of a few parts, each
// written once: hidden mode, the group counting of a fragment's braces
// (settle_groups), blank collapsing (drops_blank) and the delivery of what
// is settled (deliver). PUT and PUTLN of a literal, put_unbraced, a run of
// page text (put_text, and a run gathered in place by classic/text_run.h)
// and the closing of the body are the same parts put together with what
// each road knows of its text in advance (tests/classic/fast_paths_test.cpp
// holds them to PUT). None of them depends on a run's options: the rule is
// the default conversion's, and a reading that needs other rules writes
// through a writer of its own rather than through a variant of these.
#pragma once

#include <cassert>
#include <cstddef>
#include <string_view>

#include "classic/report.h"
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

// --- The parts of PUT. Every road to the body text below is made of them,
// so that each rule is written once; they are inlined, so that what a road
// knows of its text in advance (a literal's length and braces, a run
// without braces) costs nothing.

// Hidden mode: nothing is written, and nothing counted.
[[gnu::always_inline]] inline bool hidden(const Conversion& c) {
  if (c.BLIND) {
    RIEN();
    return true;
  }
  return false;
}

// True when body text written now goes straight to the body file: not in
// hidden mode and no row open. (A run of page text is then gathered in
// place, see classic/text_run.h.)
[[gnu::always_inline]] inline bool reaches_body_file(const Conversion& c) {
  return !c.BLIND && c.NIVEAU == 0;
}

// Blank collapsing: a blank written behind `behind` is dropped outside
// preformatted text when `behind` is a blank.
[[gnu::always_inline]] inline bool drops_blank(const Conversion& c, char behind) {
  return !c.PREFORM && behind == ' ';
}

// The braces that settle_groups refuses: each is reported, and CH, the
// text to be written, is given back without it.
[[gnu::cold, gnu::noinline]] std::string_view refuse_open(Conversion& c, std::string_view CH);
[[gnu::cold, gnu::noinline]] std::string_view refuse_close(Conversion& c, std::string_view CH);

// The group counting of a fragment whose first character opens a group
// (`opens`: it is "{") or whose last closes one (`closes`: it is "}").
// No deeper group than the counter can hold is opened, so that the
// document still closes every group it opened (B_INROW never exceeds
// BRACKET and needs no limit of its own); neither the document's own group
// nor, inside a row, a group opened before the row is closed. A refused
// brace is taken off CH, and then the answer is false.
[[gnu::always_inline]] inline bool settle_groups(Conversion& c, std::string_view& CH, bool opens,
                                                 bool closes) {
  bool whole = true;
  if (opens) {
    if (c.BRACKET == MAX_GROUP_DEPTH) [[unlikely]] {
      CH = refuse_open(c, CH);
      whole = false;
    } else {
      ++c.BRACKET;
      if (c.NIVEAU == -1) ++c.B_INROW;
    }
  }
  if (closes) {
    if (c.BRACKET == 1 || (c.NIVEAU == -1 && c.B_INROW == 0)) [[unlikely]] {
      CH = refuse_close(c, CH);
      whole = false;
    } else {
      if (c.NIVEAU == -1) --c.B_INROW;
      --c.BRACKET;
    }
  }
  return whole;
}

// The end of PUT once the groups are settled: VIDE cleared when the
// fragment was `visible` (anything but an empty fragment or a lone blank,
// whatever settle_groups left of it), a lone blank dropped as
// drops_blank() says, the text to the row buffer while a row is open, else
// to the body file, and DECR its last character (0 when it is empty).
// `in_place`: the text is in the body file's buffer already, at its end,
// and only taken as written (no row is open then).
[[gnu::always_inline]] inline void deliver(Conversion& c, std::string_view CH, bool visible,
                                           bool in_place = false) {
  if (visible) c.VIDE = false;
  if (CH.size() == 1 && CH[0] == ' ' && drops_blank(c, c.DECR)) return;
  if (in_place) {
    assert(c.NIVEAU == 0);
    c.FIC2.commit(CH.data() + CH.size());
  } else if (c.NIVEAU != 0) {
    AJOUTER(c, CH);
  } else {
    c.FIC2.write(CH);
  }
  c.DECR = CH.empty() ? '\0' : CH.back();
}

// deliver(), kept out of the roads for what is left of a fragment that
// lost a brace.
[[gnu::cold, gnu::noinline]] void deliver_cut(Conversion& c, std::string_view CH, bool visible);

// PUT of a fragment of at most 255 characters whose braces are known:
// `opens` when its first character is "{", `closes` when its last is "}".
[[gnu::always_inline]] inline void put_fragment(Conversion& c, std::string_view CH, bool opens,
                                                bool closes) {
  assert(CH.size() <= CHAINE_LONG_MAX);
  assert(opens == (!CH.empty() && CH.front() == '{'));
  assert(closes == (!CH.empty() && CH.back() == '}'));
  if (hidden(c)) return;
  const bool visible = !CH.empty() && !(CH.size() == 1 && CH[0] == ' ');
  if (settle_groups(c, CH, opens, closes)) [[likely]] {
    deliver(c, CH, visible);
  } else {
    deliver_cut(c, CH, visible);
  }
}

// True when PUT of the fragment CH concerns only hidden mode, VIDE, DECR
// and where the text goes: 1 to 255 characters, neither "{" first nor "}"
// last, and not a lone blank. Such a fragment is written whole.
constexpr bool is_unbraced(std::string_view CH) {
  return !CH.empty() && CH.size() <= CHAINE_LONG_MAX && CH.front() != '{' && CH.back() != '}' &&
         !(CH.size() == 1 && CH[0] == ' ');
}

// PUT, inlined for a fragment that is_unbraced; any other fragment takes
// PUT itself. (For a fragment the compiler knows, the test costs nothing.)
[[gnu::always_inline]] inline void put_unbraced(Conversion& c, std::string_view CH) {
  if (!is_unbraced(CH)) [[unlikely]] {
    PUT(c, CH);
    return;
  }
  put_fragment(c, CH, false, false);
}

// PUT of a fragment written in the program as a string literal, inlined:
// its length is known when the program is built, and so are its first and
// last characters once inlined, so that the tests on them fold away and
// only what depends on the state is left.
template <std::size_t N>
[[gnu::always_inline]] inline void PUT(Conversion& c, const char (&CH)[N]) {
  constexpr std::size_t n = N - 1;
  if constexpr (n == 0) {
    put_fragment(c, {}, false, false);
  } else if constexpr (n > CHAINE_LONG_MAX) {
    PUT(c, std::string_view(CH, n));
  } else {
    put_fragment(c, std::string_view(CH, n), CH[0] == '{', CH[n - 1] == '}');
  }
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
// blank dropped as drops_blank() says, VIDE cleared by any character but a
// blank, the run to FIC2 or the row buffer, DECR its last character. The
// run holds no brace, and outside preformatted text no two blanks in a row,
// so that no other rule of PUT can apply to it. With `then_blank`, PUT(" ")
// follows. `in_place` as for deliver(): the run was then gathered in the
// body file's buffer outside hidden mode, a leading blank that is to be
// dropped left out (see classic/text_run.h).
[[gnu::always_inline]] inline void put_run(Conversion& c, std::string_view CH, bool then_blank,
                                           bool in_place) {
  assert(is_plain_run(CH, c.PREFORM));
  if (in_place) {
    // Gathered in place only where reaches_body_file(), and without a
    // blank that would be dropped.
    assert(reaches_body_file(c));
    assert(CH.empty() || CH.front() != ' ' || !drops_blank(c, c.DECR));
  } else {
    if (hidden(c)) return;
    if (!CH.empty() && CH.front() == ' ' && drops_blank(c, c.DECR)) CH.remove_prefix(1);
  }
  if (!CH.empty()) {
    deliver(c, CH, CH.front() != ' ' || CH.find_first_not_of(' ') != std::string_view::npos,
            in_place);
  }
  if (then_blank) deliver(c, " ", false);
}

// put_run of a run that is not in place.
void put_text(Conversion& c, std::string_view CH, bool then_blank = false);

// Ends the body once no row is open: every group left open is closed, the
// document's own the last, and a line end follows. They are written
// whatever the page hid, so that the document is whole.
void close_body(Conversion& c);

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
