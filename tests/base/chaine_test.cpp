// SPDX-License-Identifier: MIT
// The shared text and number helpers.
#include "base/chaine.h"

#include <gtest/gtest.h>

#include <string>

namespace vornik {
namespace {

TEST(Chaine, CopiesAndConcatenationsAreCutAt255) {
  std::string long_text(300, 'x');
  EXPECT_EQ(CHAINE(long_text).size(), 255u);
  CHAINE c = concat("marqueur : <", std::string(250, 'a'), ">");
  EXPECT_EQ(c.size(), 255u);
  EXPECT_EQ(c.back(), 'a') << "the closing text is cut with the value";
  CHAINE full(std::string(255, 'b'));
  full += 'c';
  EXPECT_EQ(full.view(), std::string(255, 'b'));
}

// Short texts are copied in pieces of fixed sizes: every length around
// those sizes arrives whole behind what is there, up to the cut.
TEST(Chaine, AppendsTextsOfEveryLengthWhole) {
  std::string source;
  for (int i = 0; i < 300; ++i) source += static_cast<char>('!' + i % 90);
  for (std::size_t before : {0u, 1u, 5u, 200u, 250u}) {
    for (std::size_t n = 0; n <= 80; ++n) {
      CHAINE c(std::string(before, '-'));
      c.append(std::string_view(source).substr(n, n));
      std::string expected = (std::string(before, '-') + source.substr(n, n)).substr(0, 255);
      ASSERT_EQ(c.view(), expected) << before << " + " << n;
    }
  }
}

TEST(Chaine, PositionsBeyondTheLengthAreAbsent) {
  CHAINE c("ab");
  EXPECT_EQ(c.at(1), 'b');
  EXPECT_EQ(c.at(2), '\0');
  EXPECT_EQ(CHAINE().front(), '\0');
}

TEST(Numbers, Int2strWritesDigitsAndASignForNegatives) {
  struct Case {
    std::int16_t value;
    const char* text;
  } cases[] = {{0, "0"}, {7, "7"}, {120, "120"}, {32767, "32767"}, {-3, "-3"}, {-32768, "-32768"}};
  for (const Case& k : cases) EXPECT_EQ(INT2STR(k.value), k.text) << k.value;
}

TEST(Numbers, Str2intCountsEveryCharacterAsADigit) {
  bool ok = false;
  EXPECT_EQ(STR2INT("42", &ok), 42);
  EXPECT_TRUE(ok);
  EXPECT_EQ(STR2INT("0233", &ok), 233);
  // "x" counts 'x' - 48 = 72.
  EXPECT_EQ(STR2INT("x41", &ok), 7241);
  EXPECT_EQ(STR2INT("32767", &ok), 32767);
  EXPECT_TRUE(ok);
  STR2INT("32768", &ok);
  EXPECT_FALSE(ok);
  STR2INT("65536", &ok);
  EXPECT_FALSE(ok);
}

}  // namespace
}  // namespace vornik
