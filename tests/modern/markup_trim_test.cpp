// SPDX-License-Identifier: MIT
// What the parser is given of a page: tags of too many attributes, too
// long values and comments are trimmed, long runs of text broken, and
// nothing else changes, however the page is cut into blocks.
#include "modern/markup_trim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "modern/limits.h"
#include "support.h"

namespace vornik::modern {
namespace {

std::string attributes(std::size_t from, std::size_t to) {
  std::string out;
  for (std::size_t k = from; k < to; ++k) out += " a" + std::to_string(k) + "=" + std::to_string(k);
  return out;
}

std::string names(std::size_t count) {
  std::string out;
  for (std::size_t k = 0; k < count; ++k) out += " n" + std::to_string(k);
  return out;
}

// Where two texts differ first, and what follows there in each (the
// texts are megabytes long).
std::string difference(std::string_view a, std::string_view b) {
  std::size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  if (at == a.size() && at == b.size()) return "";
  return "at " + std::to_string(at) + " of " + std::to_string(a.size()) + " and " +
         std::to_string(b.size()) + ": \"" + std::string(a.substr(at, 40)) + "\" / \"" +
         std::string(b.substr(at, 40)) + "\"";
}

// The trimmed page, given whole and in blocks of `block` bytes: both the
// same.
std::string trimmed(std::string_view page, std::size_t block = 7) {
  MarkupTrim whole;
  std::string once;
  whole.feed(page, once);
  MarkupTrim parts;
  std::string pieces;
  for (std::size_t at = 0; at < page.size(); at += block)
    parts.feed(page.substr(at, block), pieces);
  EXPECT_EQ(difference(once, pieces), "");
  return once;
}

TEST(MarkupTrim, LeavesOutOnlyWhatIsPastItsBounds) {
  const std::string mb(LONGEST_ATTRIBUTE_VALUE, 'v');
  const std::string over = mb + std::string(1000, 'w');
  const std::string comment(LONGEST_COMMENT, 'c');
  struct Case {
    const char* what;
    std::string page;
    std::string expected;
  } cases[] = {
      {"an ordinary page", "<p class=x title='a > b'>t&amp;t<br/><!-- c --></p>",
       "<p class=x title='a > b'>t&amp;t<br/><!-- c --></p>"},
      {"attributes past the bound", "<p" + attributes(0, 600) + ">text",
       "<p" + attributes(0, MOST_ATTRIBUTES) + " >text"},
      {"attributes past the bound, the tag ending with />", "<br" + attributes(0, 600) + " />t",
       "<br" + attributes(0, MOST_ATTRIBUTES) + " />t"},
      {"attributes without values past the bound", "<p" + names(600) + ">t",
       "<p" + names(MOST_ATTRIBUTES) + " >t"},
      {"a quoted value past the bound", "<p title=\"" + over + "\" id=i>t",
       "<p title=\"" + mb + "\" id=i>t"},
      {"an unquoted value past the bound", "<p title=" + over + " id=i>t",
       "<p title=" + mb + " id=i>t"},
      {"a name past the tag's bound", "<p " + over + over + "=1 id=i>t",
       "<p " + (over + over).substr(0, MOST_TAG_BYTES - 3) + "=1 >t"},
      {"blanks past the tag's bound", "<p" + std::string(3 * MOST_TAG_BYTES, ' ') + "id=i />t",
       "<p" + std::string(MOST_TAG_BYTES - 2, ' ') + "/>t"},
      {"a comment past the bound", "<!--" + comment + "xx-->t", "<!--" + comment + "-->t"},
      {"a comment past the bound, ended by --!>", "<!--" + comment + "xx--!>t",
       "<!--" + comment + "--!>t"},
      // Where the parser's two ways of reading a tag differ, or its end
      // depends on where blocks end, nothing is left out.
      {"a value whose quotation mark ends another", "<p x\"y a=\"" + over + "\">t",
       "<p x\"y a=\"" + over + "\">t"},
      // Short tags are given whole where both ways end them at the same
      // ">", quoted or not; what follows them is read as it should be.
      {"short tags with quoted values", "<p a=\"x>y\" b='>' c=d><p" + attributes(0, 600) + ">t",
       "<p a=\"x>y\" b='>' c=d><p" + attributes(0, MOST_ATTRIBUTES) + " >t"},
      {"an end tag, whose end no quotation mark hides",
       "</p x=\">\"><p" + attributes(0, 600) + ">t",
       "</p x=\">\"><p" + attributes(0, MOST_ATTRIBUTES) + " >t"},
      {"an early end of comment", "<!-->" + comment + "xx-->t", "<!-->" + comment + "xx-->t"},
      {"markup in script", "<script>a='<p title=\"" + over + "\">'</script>",
       "<script>a='<p title=\"" + over + "\">'</script>"},
      {"markup in a comment", "<!-- <p" + attributes(0, 600) + "> -->",
       "<!-- <p" + attributes(0, 600) + "> -->"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    EXPECT_EQ(difference(trimmed(k.page), k.expected), "");
  }
}

TEST(MarkupTrim, CutsValuesAndCommentsBetweenCharacters) {
  std::string e_acute;
  for (std::size_t k = 0; k < LONGEST_ATTRIBUTE_VALUE; ++k) e_acute += "\xc3\xa9";
  std::string out = trimmed("<img alt=\"x" + e_acute + "\">", 4096);
  // "x" and half a million letters of two bytes: the cut falls after one.
  EXPECT_EQ(out.size(), std::string("<img alt=\"\">").size() + LONGEST_ATTRIBUTE_VALUE + 1);
  out = trimmed("<!--x" + e_acute + "-->", 4096);
  EXPECT_EQ(out.size(), std::string("<!---->").size() + LONGEST_COMMENT + 1);
}

TEST(MarkupTrim, BreaksLongRunsOfTextBetweenWordsAndKeepsEveryCharacter) {
  std::string words;
  while (words.size() < 3 * LONGEST_TEXT_RUN) words += "word &#60;word ";
  const std::string letters(5 * LONGEST_TEXT_RUN, 'x');
  for (const std::string& run : {words, letters}) {
    std::string out = trimmed("<p>" + run, 65536);
    EXPECT_GT(out.size(), run.size() + 3);
    std::string kept;
    std::size_t longest = 0;
    std::size_t from = 3;
    for (std::size_t at = out.find("<!---->"); at != std::string::npos;
         at = out.find("<!---->", from)) {
      longest = std::max(longest, at - from);
      // Between words: in front of a blank (or anywhere in a run of none).
      if (run == words) {
        EXPECT_EQ(out[at + 7], ' ');
      }
      kept += out.substr(from, at - from);
      from = at + 7;
    }
    kept += out.substr(from);
    EXPECT_EQ(difference(kept, run), "");
    EXPECT_LE(longest, 2 * LONGEST_TEXT_RUN);
  }
}

}  // namespace
}  // namespace vornik::modern

namespace vornik::test {
namespace {

std::size_t lines_with(const std::vector<std::string>& lines, std::string_view start) {
  return static_cast<std::size_t>(std::count_if(
      lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; }));
}

// A page of hostile tags: the attributes the parser is given are the
// first ones, as a browser keeps the first of duplicated ones; the text
// after every trimmed piece is kept; each kind of trim is said once.
TEST(ModernTrim, KeepsTheFirstAttributesAndAllTheTextAndSaysItOnce) {
  std::string many;
  for (int k = 0; k < 2000; ++k) many += " style=\"font-weight:bold\"";
  const std::string huge(3 * 1024 * 1024, 'x');
  Converted out =
      convert_modern("<p style=\"font-style:italic\"" + many + ">one<p id=a" + many +
                     " style=\"font-style:italic\">two<p title=\"" + huge + "\">three<p title=\"" +
                     huge + "\">four<!--" + huge + "-->five<!--" + huge + "-->six");
  EXPECT_EQ(out.status, Exit::Done);
  EXPECT_EQ(modern_malformation(out.rtf), "");
  const std::string body = modern_body(out.rtf);
  EXPECT_NE(body.find("\\i one"), std::string::npos) << body.substr(0, 2000);
  EXPECT_EQ(body.find("\\i two"), std::string::npos);
  EXPECT_NE(body.find("\\b two"), std::string::npos);
  for (const char* text : {"three", "four", "five", "six"})
    EXPECT_NE(body.find(text), std::string::npos) << text;
  const std::vector<std::string> lines = modern_diagnostics(out.trace);
  // Of 2,001 and 2,002 attributes.
  const std::string left_out = std::to_string(4003 - 2 * modern::MOST_ATTRIBUTES);
  EXPECT_EQ(lines_with(lines, "Attributs ignor\xe9s : " + left_out + ", "), 1u);
  EXPECT_EQ(lines_with(lines,
                       "Valeurs d'attribut coup\xe9"
                       "es : 2, "),
            1u);
  EXPECT_EQ(lines_with(lines, "Commentaires coup\xe9s : 2, "), 1u);
}

}  // namespace
}  // namespace vornik::test
