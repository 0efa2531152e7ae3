// SPDX-License-Identifier: MIT
// Text re-cased as a browser shows text-transform lowercase and
// capitalize (the expected texts are those Chromium shows).
#include "modern/letter_case.h"

#include <gtest/gtest.h>

namespace vornik::modern {
namespace {

TEST(LetterCase, LowerCaseAndCapitalsOfEachWordAsABrowserShowsThem) {
  struct Case {
    const char* what;
    char how;
    const char* text;
    const char* shown;
  } cases[] = {
      {"Latin-1, Latin Extended-A, Greek, Cyrillic", 'l',
       "\u00c0\u00c9\u00ce \u00d6\u00dc \u03a3\u039f\u03a6\u039f\u03a3 "
       "\u041c\u043e\u0441\u043a\u0432"
       "\u0430 \u0401\u0416\u0418\u041a \u0130stanbul \u0141\u00d3D\u0179 \u0178",
       "\u00e0\u00e9\u00ee \u00f6\u00fc \u03c3\u03bf\u03c6\u03bf\u03c3 "
       "\u043c\u043e\u0441\u043a\u0432"
       "\u0430 \u0451\u0436\u0438\u043a i\u0307stanbul \u0142\u00f3d\u017a \u00ff"},
      {"signs and digits stay; \u00d7 is no letter", 'l', "A\u00d7B 12 \u00df",
       "a\u00d7b 12 \u00df"},
      {"words begin after blanks and hyphens and points, not apostrophes", 'c',
       "hello world-wide don't e.g. \u00e9lan \u03c9\u03bc\u03ad\u03b3\u03b1 "
       "\u043c\u043e\u0441\u043a\u0432\u0430 3rd",
       "Hello World-Wide Don't E.G. \u00c9lan \u03a9\u03bc\u03ad\u03b3\u03b1 "
       "\u041c\u043e\u0441\u043a\u0432\u0430 3rd"},
      {"a letter of two takes its title case", 'c', "\u01c6emal \u01c9a", "\u01c5emal \u01c8a"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    bool in_word = false;
    EXPECT_EQ(recased(k.text, k.how, in_word), k.shown);
  }
  // A word goes on across texts: its next piece has no capital.
  bool in_word = false;
  EXPECT_EQ(recased("ab", 'c', in_word), "Ab");
  EXPECT_EQ(recased("cd ef", 'c', in_word), "cd Ef");
  EXPECT_TRUE(in_word);
}

}  // namespace
}  // namespace vornik::modern
