// The shared text and number helpers.
#include <gtest/gtest.h>

#include <string>

#include "driver/chaine.h"

namespace vornik {
namespace {

TEST(Chaine, CopiesAndConcatenationsAreCutAt255) {
  std::string long_text(300, 'x');
  EXPECT_EQ(CHAINE(long_text).size(), 255u);
  // The prefix takes 12 characters, so 243 of the 250 letters fit before the cut at 255 and the
  // final ">" is lost.
  CHAINE c = concat("marqueur : <", std::string(250, 'a'), ">");
  EXPECT_EQ(c.size(), 255u);
  EXPECT_EQ(c.back(), 'a') << "the closing text is cut with the value";
  CHAINE full(std::string(255, 'b'));
  // Appending to a full text drops the new character; the 255 already there stay unchanged.
  full += 'c';
  EXPECT_EQ(full.view(), std::string(255, 'b'));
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
    // -32768 has no positive counterpart in 16 bits, so its digits can't come from negating it
    // within that type.
    const char* text;
  } cases[] = {{0, "0"}, {7, "7"}, {120, "120"}, {32767, "32767"}, {-3, "-3"}, {-32768, "-32768"}};
  for (const Case& k : cases) EXPECT_EQ(INT2STR(k.value), k.text) << k.value;
}

TEST(Numbers, Str2intCountsEveryCharacterAsADigit) {
  bool ok = false;
  EXPECT_EQ(STR2INT("42", &ok), 42);
  EXPECT_TRUE(ok);
  // A leading zero doesn't select octal, which would give 155.
  EXPECT_EQ(STR2INT("0233", &ok), 233);
  // "x" counts 'x' - 48 = 72.
  EXPECT_EQ(STR2INT("x41", &ok), 7241);
  EXPECT_EQ(STR2INT("32767", &ok), 32767);
  EXPECT_TRUE(ok);
  // ok is still true here, so the call itself must clear it.
  STR2INT("32768", &ok);
  EXPECT_FALSE(ok);
  // 65536 wraps to 0 in 16 bits, so a check for a negative result alone would miss it.
  STR2INT("65536", &ok);
  EXPECT_FALSE(ok);
}

}  // namespace
}  // namespace vornik
