// SPDX-License-Identifier: MIT
// The keyword comparison shared by tags, references and file names.
#include "base/ascii.h"

#include <gtest/gtest.h>

namespace vornik {
namespace {

TEST(Equival, MatchesAKeywordEndedByTheTextABlankOrEquals) {
  struct Case {
    const char* text;
    const char* keyword;
    bool result;
  } cases[] = {
      {"TITLE", "TITLE", true},
      {"TITLEX", "TITLE", false},
      {"Title lang=fr", "TITLE", true},
      {"T", "TITLE", false},
      {"p align=center", "P", true},
      {"PRE", "P", false},
      {"br/", "BR", false},
      {"br/", "BR/", true},
      {"A HREF=x", "A HREF", true},
      {"size=4", "size", true},
      {"x", "", false},
      {"", "x", false},
      // Only ASCII letters are folded: 233 and 201 (é, É) differ.
      {"\xe9", "\xc9", false},
      {"[", "{", false},
      {"@", "`", false},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(EQUIVAL(k.text, k.keyword), k.result) << k.text << " / " << k.keyword;
  }
}

}  // namespace
}  // namespace vornik
