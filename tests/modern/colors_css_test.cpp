// SPDX-License-Identifier: MIT
// The colours and the CSS that the modern reading understands.
#include <gtest/gtest.h>

#include <string>

#include "modern/colors.h"
#include "modern/css.h"
#include "modern/limits.h"

namespace vornik::modern {
namespace {

// Checks how colours, style attributes and lengths written in a page are read, and how colours are
// numbered for the RTF colour table. Each parser gets a spelling and must return its value, or
// nothing where the spelling is not understood. Colours come out as 0xRRGGBB, and lengths as
// twips, percent or em. Limits are tested too: a full colour table and a style attribute longer
// than LONGEST_STYLE.
TEST(Colors, SpellingsOfAColour) {
  struct Case {
    const char* text;
    std::optional<Rgb> rgb;
  } cases[] = {
      {"#ff8000", 0xFF8000},
      {"#F80", 0xFF8800},
      {" Red ", 0xFF0000},
      {"rebeccapurple", 0x663399},
      {"ff8000", 0xFF8000},
      {"rgb(255, 128, 0)", 0xFF8000},
      {"RGB(100%,50%,0%)", 0xFF8000},
      {"rgba(1,2,3,0.5)", 0x010203},
      {"rgb(1 2 3 / 50%)", 0x010203},
      {"rgb(300,-5,0)", 0xFF0000},
      {"#ff80", std::nullopt},
      {"#gg0000", std::nullopt},
      {"transparent", std::nullopt},
      {"", std::nullopt},
      {"rgb(1,2)", std::nullopt},
      {"rgb(nan,1,2)", std::nullopt},
      {"bluish", std::nullopt},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    // A short form doubles its digits, so #F80 is FF8800. 50% of 255 is 127.5, rounded to 0x80,
    // and numbers out of range are clamped: 300 becomes 255 and -5 becomes 0.
    EXPECT_EQ(parse_color(k.text), k.rgb);
  }
}

TEST(Colors, TableNumbersEachColourOnceAndIsBounded) {
  ColorTable table;
  EXPECT_EQ(table.index(0x0000FF), 1);
  EXPECT_EQ(table.index(0xFF0000), 2);
  EXPECT_EQ(table.index(0x0000FF), 1);
  std::string written;
  table.write([&](std::string_view s) { written += s; });
  EXPECT_EQ(written, "{\\colortbl;\\red0\\green0\\blue255;\\red255\\green0\\blue0;}");
  // Offers more colours than fit. Once the table is full, a new colour gets 0, the number of the
  // empty first entry that write() puts before the semicolon.
  for (Rgb c = 0; c < MOST_COLORS + 10; ++c) table.index(c);
  EXPECT_EQ(table.size(), MOST_COLORS);
  EXPECT_EQ(table.index(0xABCDEF), 0);
}

TEST(Css, DeclarationsOfAStyleAttribute) {
  auto d = parse_style(
      " Color: RED ; /* x; y */ width:50% !important;;bad; :x; font-family: \"a;b\", c; color: "
      "blue");
  // "bad" has no colon and ":x" no name, so both are dropped. The semicolons in the comment and in
  // the quotes end nothing.
  ASSERT_EQ(d.size(), 4u);
  EXPECT_EQ(d[0].name, "color");
  EXPECT_EQ(d[0].value, "RED");
  EXPECT_EQ(d[1].value, "50%");
  EXPECT_EQ(d[2].value, "\"a;b\", c");
  // Of two declarations with the same name the later one wins, as in CSS.
  EXPECT_EQ(style_value(d, "color"), "blue");
  EXPECT_EQ(style_value(d, "height"), std::nullopt);
  EXPECT_TRUE(parse_style("/* never closed; color: red").empty());
}

// Of a longer style attribute, the declarations that end within its first
// LONGEST_STYLE bytes: the one cut there and all behind it are left out.
TEST(Css, OnlyTheFirstBytesOfAHugeStyleAreRead) {
  struct Case {
    const char* what;
    std::string tail;  // behind LONGEST_STYLE - 16 bytes of blanks
    std::size_t declarations;
    const char* color;
  } cases[] = {
      {"a declaration that ends before the cut", "color:red;" + std::string(100000, 'x'), 1, "red"},
      {"one cut in the middle", "color:" + std::string(30, 'b') + ";color:red;", 0, nullptr},
      {"one whose quote runs past the cut", "color:'" + std::string(1000000, ';'), 0, nullptr},
      {"an open parenthesis", "color:rgb(" + std::string(100000, ';') + ")", 0, nullptr},
      {"a comment never closed", "color:red;/*" + std::string(100000, ';'), 1, "red"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // The blanks leave 16 bytes for the tail: "color:red;" takes 10 and is read, while "color:"
    // with 30 letters is cut.
    std::string style = std::string(LONGEST_STYLE - 16, ' ') + k.tail;
    auto d = parse_style(style);
    EXPECT_EQ(d.size(), k.declarations);
    EXPECT_EQ(style_value(d, "color"),
              k.color ? std::optional<std::string_view>(k.color) : std::nullopt);
  }
}

TEST(Css, Lengths) {
  struct Case {
    const char* text;
    std::optional<double> value;
    Length::Unit unit;
  } cases[] = {
      {"12px", 180, Length::Unit::Twips},
      {"12", 180, Length::Unit::Twips},
      {"10pt", 200, Length::Unit::Twips},
      {"1in", 1440, Length::Unit::Twips},
      {"2.54cm", 1440, Length::Unit::Twips},
      {" 50% ", 50, Length::Unit::Percent},
      {"1.5em", 1.5, Length::Unit::Em},
      {"0", 0, Length::Unit::Twips},
      {"-3px", std::nullopt, {}},
      {"3furlongs", std::nullopt, {}},
      {"px", std::nullopt, {}},
      {"1e99px", std::nullopt, {}},
      {"nan", std::nullopt, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    auto got = parse_length(k.text);
    ASSERT_EQ(got.has_value(), k.value.has_value());
    // Rows without a value stop here, so their unit is never compared.
    if (!got) continue;
    // An inch is 1440 twips and 96 pixels, so 12px is 12 * 15 = 180. A bare number counts as
    // pixels.
    EXPECT_NEAR(got->value, *k.value, 1e-6);
    EXPECT_EQ(got->unit, k.unit);
  }
}

}  // namespace
}  // namespace vornik::modern
