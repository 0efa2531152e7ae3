// SPDX-License-Identifier: MIT
// The output door: blank collapsing, group counting on the first and last
// character only, the two brace refusals, and the paragraph operations.
#include "classic/writer.h"

#include <gtest/gtest.h>

#include "classic/state.h"
#include "platform/memory.h"
#include "support.h"

namespace vornik {
namespace {

using test::Bench;

TEST(Put, CollapsesBlanksOutsidePreformattedText) {
  Bench b;
  PUT(b.c, " ");  // DECR starts as a blank: nothing at the start of the body
  PUT(b.c, "a");
  PUT(b.c, " ");
  PUT(b.c, " ");
  PUT(b.c, "{\\b ");
  PUT(b.c, " ");  // behind a fragment that ends with a blank
  PUTLN(b.c, "x");
  PUT(b.c, " ");  // behind a line end: written
  EXPECT_EQ(b.body(), "a {\\b x\r\n ");
}

TEST(Put, KeepsEveryBlankInPreformattedText) {
  Bench b;
  b.c.PREFORM = true;
  PUT(b.c, " ");
  PUT(b.c, " ");
  EXPECT_EQ(b.body(), "  ");
}

TEST(Put, CountsOnlyTheFirstAndLastCharacter) {
  Bench b;
  PUT(b.c, "{\\cf15 {");
  EXPECT_EQ(b.c.BRACKET, 2);
  PUT(b.c, "{x}");
  EXPECT_EQ(b.c.BRACKET, 2);
  PUT(b.c, "} }");
  EXPECT_EQ(b.c.BRACKET, 1);
}

TEST(Put, RefusesABraceThatWouldCloseTheDocumentGroup) {
  Bench b;
  PUT(b.c, "x");
  PUT(b.c, "}");
  EXPECT_EQ(b.c.BRACKET, 1);
  EXPECT_EQ(b.c.DECR, '\0');
  PUT(b.c, " ");  // written: the last text was empty
  PUT(b.c, "JAVA}");
  EXPECT_EQ(b.body(), "x JAVA");
  EXPECT_EQ(b.trace(),
            "Erreur de fermeture totale des accolades en milieu de fichier\r\n"
            "Erreur de fermeture totale des accolades en milieu de fichier\r\n");
  EXPECT_FALSE(b.c.VIDE) << "a refused brace still counts as visible";
}

TEST(Put, InsideARowRefusesABraceOpenedBeforeIt) {
  Bench b;
  PUT(b.c, "{\\b ");
  b.c.NIVEAU = -1;
  b.c.B_INROW = 0;
  PUT(b.c, "}");
  EXPECT_EQ(b.c.BRACKET, 2);
  EXPECT_EQ(b.c.B_INROW, 0);
  PUT(b.c, "{\\i ");
  EXPECT_EQ(b.c.B_INROW, 1);
  PUT(b.c, "}");
  EXPECT_EQ(b.c.B_INROW, 0);
  EXPECT_EQ(b.c.BRACKET, 2);
  EXPECT_EQ(b.trace(), "Erreur de fermeture totale des accolades en milieu de rang\r\n");
  EXPECT_EQ(b.body(), "{\\b ") << "row text goes to the row buffer";
  EXPECT_EQ(b.c.RANGEE, "{\\i }");
}

TEST(Put, WritesAndCountsNothingInHiddenMode) {
  Bench b;
  b.c.BLIND = true;
  PUT(b.c, "{\\b ");
  PUT(b.c, "}");
  PUT(b.c, "}");
  EXPECT_EQ(b.c.BRACKET, 1);
  EXPECT_TRUE(b.c.VIDE);
  EXPECT_EQ(b.body(), "");
  EXPECT_EQ(b.trace(), "");
}

TEST(Put, OnlyABlankOrNothingLeavesTheParagraphEmpty) {
  Bench b;
  PUT(b.c, " ");
  PUT(b.c, "");
  EXPECT_TRUE(b.c.VIDE);
  FIN_PAR(b.c);
  EXPECT_EQ(b.body(), "");
  PUT(b.c, "{\\b ");
  EXPECT_FALSE(b.c.VIDE);
}

TEST(Paragraphs, MarksOnlyParagraphsWithVisibleText) {
  Bench b;
  NEW_PAR(b.c);  // nothing written before: no mark
  PUT(b.c, "a");
  FIN_PAR(b.c);
  NEW_PAR(b.c);  // just ended: no second mark
  PUT(b.c, "b");
  NEW_PAR(b.c);  // running paragraph holds text
  NEW_PAR(b.c);
  EXPECT_EQ(b.body(),
            "\\pard\\plain a\\par \r\n\\pard\\plain b\\par\r\n\\pard\\plain \\pard\\plain ");
}

TEST(Paragraphs, FormattingAloneDoesNotCauseAMarkAfterAnEnd) {
  Bench b;
  PUT(b.c, "a");
  FIN_PAR(b.c);
  PUT(b.c, "{\\b ");
  NEW_PAR(b.c);
  EXPECT_EQ(b.body(), "a\\par \r\n{\\b \\pard\\plain ");
}

TEST(Paragraphs, StayInTheTableInsideARow) {
  Bench b;
  b.c.NIVEAU = -1;
  NEW_PAR(b.c);
  EXPECT_EQ(b.c.RANGEE, "\\pard\\plain \\intbl ");
}

}  // namespace
}  // namespace vornik
