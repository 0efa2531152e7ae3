// SPDX-License-Identifier: MIT
// The short roads of the writer against its general rule. PUT of a string
// view is the rule; PUT and PUTLN of a literal, put_unbraced, put_text and
// a text run gathered in place must each leave the same document, row
// buffer, trace and state as it, from every state that the rule reads: the
// group depth at both of its limits, a row open or closed with or without
// groups of its own, the last character written (a blank pending or not),
// hidden mode, preformatted text and an empty paragraph.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "classic/state.h"
#include "classic/text_run.h"
#include "classic/writer.h"
#include "support.h"

namespace vornik {
namespace {

using test::Bench;

// A literal as a template argument, so that PUT sees it as the program's
// own literals are seen: an array whose length and bytes are known.
template <std::size_t N>
struct Literal {
  char chars[N];
  constexpr Literal(const char (&text)[N]) { std::copy_n(text, N, chars); }  // NOLINT
  constexpr std::string_view view() const { return {chars, N - 1}; }
};

template <Literal L>
void put_literal(Conversion& c) {
  PUT(c, L.chars);
}
template <Literal L>
void putln_literal(Conversion& c) {
  PUTLN(c, L.chars);
}

struct Fragment {
  std::string_view text;
  void (*put)(Conversion&);
  void (*putln)(Conversion&);
};

template <Literal L>
constexpr Fragment fragment() {
  return {L.view(), &put_literal<L>, &putln_literal<L>};
}

// Every shape the rule tells apart: empty, a lone blank, plain text,
// a brace first, last or both, braces inside only, blanks at either end.
const Fragment FRAGMENTS[] = {
    fragment<"">(),     fragment<" ">(),       fragment<"  ">(),       fragment<"x">(),
    fragment<"\\b ">(), fragment<" x">(),      fragment<"\r\n">(),     fragment<"{">(),
    fragment<"}">(),    fragment<"{\\b ">(),   fragment<"\\cell }">(), fragment<"}\\par">(),
    fragment<"{}">(),   fragment<"{\\i x}">(), fragment<"} {">(),      fragment<"a{b}c">(),
    fragment<"{ ">(),   fragment<" }">(),
};

// The states the rule reads; B_INROW never exceeds BRACKET - 1.
struct State {
  std::int16_t BRACKET;
  bool row_open;
  std::int16_t B_INROW;
  char DECR;
  bool BLIND, PREFORM, VIDE;
};

std::vector<State> states() {
  std::vector<State> all;
  const std::int16_t depths[] = {1, 2, 3, static_cast<std::int16_t>(MAX_GROUP_DEPTH - 1),
                                 MAX_GROUP_DEPTH};
  for (std::int16_t depth : depths) {
    for (int row = 0; row < 3; ++row) {
      bool open = row != 0;
      auto inrow = static_cast<std::int16_t>(row == 2 ? 1 : 0);
      if (inrow >= depth) continue;
      for (char decr : {' ', 'x', '\0'}) {
        for (int flags = 0; flags < 8; ++flags) {
          all.push_back(
              {depth, open, inrow, decr, (flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0});
        }
      }
    }
  }
  return all;
}

void set_up(Bench& b, const State& s) {
  b.c.BRACKET = s.BRACKET;
  b.c.NIVEAU = static_cast<std::int16_t>(s.row_open ? -1 : 0);
  b.c.B_INROW = s.B_INROW;
  b.c.DECR = s.DECR;
  b.c.BLIND = s.BLIND;
  b.c.PREFORM = s.PREFORM;
  b.c.VIDE = s.VIDE;
  b.c.RANGEE = "row:";
}

std::string describe(std::string_view text, const State& s) {
  return "fragment \"" + std::string(text) + "\", BRACKET " + std::to_string(s.BRACKET) +
         (s.row_open ? ", row open, B_INROW " + std::to_string(s.B_INROW) : ", no row") +
         ", DECR " + std::to_string(int{s.DECR}) + (s.BLIND ? ", hidden" : "") +
         (s.PREFORM ? ", preformatted" : "") + (s.VIDE ? ", empty paragraph" : "");
}

void expect_same(Bench& rule, Bench& road, const std::string& what) {
  EXPECT_EQ(road.body(), rule.body()) << what;
  EXPECT_EQ(road.c.RANGEE, rule.c.RANGEE) << what;
  EXPECT_EQ(road.trace(), rule.trace()) << what;
  EXPECT_EQ(road.c.BRACKET, rule.c.BRACKET) << what;
  EXPECT_EQ(road.c.B_INROW, rule.c.B_INROW) << what;
  EXPECT_EQ(road.c.DECR, rule.c.DECR) << what;
  EXPECT_EQ(road.c.VIDE, rule.c.VIDE) << what;
}

TEST(FastPaths, LiteralPutAndPutUnbracedAreThePutOfAStringView) {
  for (const State& s : states()) {
    for (const Fragment& f : FRAGMENTS) {
      const std::string what = describe(f.text, s);
      Bench rule, literal, unbraced;
      for (Bench* b : {&rule, &literal, &unbraced}) set_up(*b, s);
      PUT(rule.c, f.text);
      f.put(literal.c);
      put_unbraced(unbraced.c, f.text);
      expect_same(rule, literal, "literal PUT, " + what);
      expect_same(rule, unbraced, "put_unbraced, " + what);

      Bench rule_line, literal_line;
      for (Bench* b : {&rule_line, &literal_line}) set_up(*b, s);
      PUTLN(rule_line.c, f.text);
      f.putln(literal_line.c);
      expect_same(rule_line, literal_line, "literal PUTLN, " + what);
    }
  }
}

// A fragment longer than PUT takes is cut at 255 on every road.
TEST(FastPaths, AFragmentPastTheLimitIsCutOnEveryRoad) {
  const std::string text(CHAINE_LONG_MAX + 1, 'a');
  for (bool row_open : {false, true}) {
    Bench rule, unbraced;
    for (Bench* b : {&rule, &unbraced}) b->c.NIVEAU = static_cast<std::int16_t>(row_open ? -1 : 0);
    PUT(rule.c, text);
    put_unbraced(unbraced.c, text);
    expect_same(rule, unbraced, row_open ? "row open" : "no row");
    EXPECT_EQ(rule.body().size() + rule.c.RANGEE.size(), CHAINE_LONG_MAX);
  }
}

// put_text and a run gathered by TextRun (in place in the body file's
// buffer when no row is open) against PUT of each character: runs as the
// scanner gives them (no brace; outside preformatted text no two blanks in
// a row), with and without the blank behind them.
TEST(FastPaths, RunsOfTextArePutOfEachCharacter) {
  const std::string runs[] = {
      "abc",
      " abc",
      "a b c",
      "abc ",
      " ",
      "x",
      "",
      std::string(300, 'w') + " " + std::string(400, 'v'),
      std::string(TextRun::SIZE - 1, 'q') + " r " + std::string(TextRun::SIZE, 's')};
  for (const State& s : states()) {
    if (s.BRACKET != 2) continue;  // groups play no part in a run
    for (const std::string& run : runs) {
      for (bool then_blank : {false, true}) {
        const std::string what =
            describe(run.substr(0, 12), s) + (then_blank ? ", blank behind" : "");
        Bench rule, text, gathered;
        for (Bench* b : {&rule, &text, &gathered}) set_up(*b, s);
        for (const char& ch : run) PUT(rule.c, std::string_view(&ch, 1));
        if (then_blank) PUT(rule.c, " ");
        put_text(text.c, run, then_blank);
        {
          TextRun into(gathered.c);
          for (std::size_t i = 0; i < run.size(); ++i) {
            if (i == 0) {
              into.add_first(run[i]);
            } else {
              into.add(run[i]);
            }
          }
          into.flush(then_blank);
        }
        expect_same(rule, text, "put_text, " + what);
        expect_same(rule, gathered, "TextRun, " + what);
      }
    }
  }
}

// The closing of the body, at the end of the input, goes through the same
// parts: the groups left open get the braces PUT("}") gives them, then the
// document's own group its brace, and a line end; in hidden mode too, for
// the groups were counted as they opened.
TEST(FastPaths, TheBodyClosesTheGroupsLeftOpenAsPutWould) {
  const std::int16_t depths[] = {1, 2, 5, MAX_GROUP_DEPTH};
  for (std::int16_t depth : depths) {
    for (bool hidden : {false, true}) {
      const std::string what =
          "BRACKET " + std::to_string(depth) + (hidden ? ", hidden" : ", not hidden");
      Bench rule, closed;
      for (Bench* b : {&rule, &closed}) b->c.BRACKET = depth;
      for (std::int16_t n = 1; n < depth; ++n) PUT(rule.c, "}");
      closed.c.BLIND = hidden;
      close_body(closed.c);
      EXPECT_EQ(closed.body(), rule.body() + "}\r\n") << what;
      EXPECT_EQ(closed.body().size(), static_cast<std::size_t>(depth) + 2) << what;
      EXPECT_EQ(closed.trace(), "") << what;
      EXPECT_EQ(closed.c.BRACKET, 0) << what;
    }
  }
}

}  // namespace
}  // namespace vornik
