// SPDX-License-Identifier: MIT
// The font table: faces found by the keyword comparison, new faces added
// with their report, and a table that cannot outgrow its font numbers.
#include "classic/fonts.h"

#include <gtest/gtest.h>

#include "support.h"

namespace vornik {
namespace {

// The font table as the run leaves it before the read loop.
struct Table : test::Bench {
  Table() { register_standard_fonts(c); }
};

TEST(NoFont, FindsAFaceByItsBeginningAndAddsNewOnes) {
  Table t;
  struct Case {
    const char* face;
    int number;
  } cases[] = {
      {"Times", 1},       {"times new roman", 1}, {"courier", 3},     {"COURIER NEW", 3},
      {"Arial Black", 4}, {"Arial", 0},           {"arial black", 4}, {"Verdana", 5},
      {"verdana", 5},     {"Times New", 1},       {"Time", 6},        {"Courier New X", 7},
  };
  for (const Case& k : cases) EXPECT_EQ(NO_FONT(t.c, k.face), k.number) << k.face;
  std::string trace = t.trace();
  EXPECT_NE(trace.find(" police ajout\xe9"
                       "e : Arial Black num\xe9"
                       "ro : 4\r\n"),
            std::string::npos);
  EXPECT_EQ(trace.find(" police ajout\xe9"
                       "e : verdana"),
            std::string::npos)
      << "a face is registered as first spelled";
}

TEST(NoFont, ATableOfEveryFontNumberSharesTheLast) {
  Table t;
  for (int n = 4; n <= INT16_MAX; ++n) {
    ASSERT_EQ(NO_FONT(t.c, concat("F", int_text(n))), n);
  }
  EXPECT_EQ(NO_FONT(t.c, "one face too many"), INT16_MAX);
  EXPECT_EQ(NO_FONT(t.c, "F40"), 40);
  EXPECT_EQ(t.c.TB_FONT.size(), 32768u);
}

}  // namespace
}  // namespace vornik
