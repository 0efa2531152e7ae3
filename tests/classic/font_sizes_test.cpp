// SPDX-License-Identifier: MIT
// The font size stack and the conversion of HTML sizes to half-points.
#include "classic/font_sizes.h"

#include <gtest/gtest.h>

#include <string>

#include "classic/state.h"
#include "support.h"

namespace vornik {
namespace {

using test::Bench;

// FCONVERS takes its argument by reference, so the loop checks both the half-points returned and
// that a valid size is left unchanged. Size 3, for example, gives 24 half-points, which is 12
// points.
TEST(Fconvers, GivesHalfPointsForTheSevenSizes) {
  Bench b;
  const std::int16_t expected[] = {16, 20, 24, 32, 40, 48, 56};
  for (std::int16_t size = 1; size <= 7; ++size) {
    std::int16_t F1 = size;
    EXPECT_EQ(FCONVERS(b.c, F1), expected[size - 1]) << size;
    EXPECT_EQ(F1, size);
  }
  EXPECT_EQ(b.trace(), "");
}

// The values 0 and 8 lie just outside the valid range, and the 16-bit limits lie farthest from it.
// The returned 24 and the rewritten argument agree, since 24 is what size 3 converts to.
TEST(Fconvers, ReportsAnyOtherSizeAndMakesItThree) {
  Bench b;
  for (std::int16_t size : {std::int16_t{0}, std::int16_t{-1}, std::int16_t{8},
                            std::int16_t{INT16_MIN}, std::int16_t{INT16_MAX}}) {
    std::int16_t F1 = size;
    EXPECT_EQ(FCONVERS(b.c, F1), 24) << size;
    EXPECT_EQ(F1, 3);
  }
  // The literals are split after \xe9 because a hex escape takes in every hex digit that follows,
  // and the "d" of "dure" is one.
  EXPECT_EQ(b.trace(),
            "proc\xe9"
            "dure Fconvers : chiffre aberrant : 0\r\n"
            "proc\xe9"
            "dure Fconvers : chiffre aberrant : -1\r\n"
            "proc\xe9"
            "dure Fconvers : chiffre aberrant : 8\r\n"
            "proc\xe9"
            "dure Fconvers : chiffre aberrant : -32768\r\n"
            "proc\xe9"
            "dure Fconvers : chiffre aberrant : 32767\r\n");
}

TEST(FontSizeStack, PopsBackToWhatWasPushedBefore) {
  Bench b;
  NOUVELLE(b.c, 5);
  NOUVELLE(b.c, 1);
  NOUVELLE(b.c, 7);
  EXPECT_EQ(b.c.TAILLE_C.back(), 7);
  // ANCIENNE drops the top and returns the size then in force, not the one dropped: with 3, 5, 1,
  // 7 stacked, it removes 7 and gives 1.
  EXPECT_EQ(ANCIENNE(b.c), 1);
  NOUVELLE(b.c, 2);  // a push and a pop leave the stack as it was
  EXPECT_EQ(ANCIENNE(b.c), 1);
  EXPECT_EQ(ANCIENNE(b.c), 5);
  EXPECT_EQ(ANCIENNE(b.c), 3);
  EXPECT_EQ(b.trace(), "");
}

TEST(FontSizeStack, PopAtTheBottomIsReportedAndKeepsThePageSize) {
  Bench b;
  EXPECT_EQ(ANCIENNE(b.c), 3);
  EXPECT_EQ(ANCIENNE(b.c), 3);
  // The bottom entry is never removed, so a surplus pop still finds a size to return.
  EXPECT_EQ(b.c.TAILLE_C.size(), 1u);
  EXPECT_EQ(b.trace(), "ANCIENNE : pointeur nul\r\nANCIENNE : pointeur nul\r\n");
}

TEST(FontSizeStack, KeepsASizeThatTheConversionRefuses) {
  Bench b;
  NOUVELLE(b.c, 8);
  std::int16_t F1 = b.c.TAILLE_C.back();
  EXPECT_EQ(FCONVERS(b.c, F1), 24);
  EXPECT_EQ(F1, 3);
  EXPECT_EQ(b.c.TAILLE_C.back(), 8);  // the caller's copy was reset, not the stack
  NOUVELLE(b.c, 4);
  // Dropping 4 uncovers the stored 8, so converting it reports the same bad size a second time.
  F1 = ANCIENNE(b.c);
  EXPECT_EQ(F1, 8);
  EXPECT_EQ(FCONVERS(b.c, F1), 24);
  EXPECT_EQ(b.trace(),
            "proc\xe9"
            "dure Fconvers : chiffre aberrant : 8\r\n"
            "proc\xe9"
            "dure Fconvers : chiffre aberrant : 8\r\n");
}

}  // namespace
}  // namespace vornik
