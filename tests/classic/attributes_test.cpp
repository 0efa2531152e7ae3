// SPDX-License-Identifier: MIT
// What a tag text says about itself: an attribute's value, an alignment
// letter and a width, with the trace lines the last two write.
#include "classic/attributes.h"

#include <gtest/gtest.h>

#include "support.h"

namespace vornik::test {
namespace {

TEST(Chercher, FindsTheValueOfAnAttribute) {
  struct Case {
    const char* tag;
    const char* keyword;
    const char* value;
  } cases[] = {
      {"IMG SRC=\"a.gif\"", " SRC", "a.gif"},
      {"img src=\"a.gif\"", " SRC", "a.gif"},
      // A value ends at a blank even inside double quotes, and at a comma.
      {"font face=\"Times New Roman\"", "face", "Times"},
      {"font face=\"Arial, Helvetica\"", "face", "Arial"},
      // Single quotes are left out but end nothing.
      {"font face='Arial'", "face", "Arial"},
      {"font face=a'b'c", "face", "abc"},
      {"font size = 4", " size", "4"},
      {"font size=+1", " size", "+1"},
      {"font size=10", " size", "10"},
      {"font size=", " size", ""},
      {"font size= ", " size", ""},
      {"font size=\"", " size", ""},
      {"font color=red", " size", ""},
      // The leading blank of the keyword: valign is not align.
      {"td valign=top", " align", ""},
      // The "=" searched for is the next one, whoever it belongs to.
      {"td align nowrap width=50", " align", "50"},
      // A keyword standing only at the very end of the text is not found.
      {"td align", " align", ""},
      {"td ALIGN=Center", " align", "Center"},
      // The first character is taken whatever it is, even a comma.
      {"td width=,5", " width", ",5"},
      {"td width=\"\"x", " width", "x"},
      // The first place of the keyword counts, even where it has no value.
      {"a title=x title=y", " title", "x"},
  };
  for (const Case& k : cases) {
    CHAINE value("junk");
    CHERCHER(k.tag, k.keyword, value);
    EXPECT_EQ(value, std::string_view(k.value)) << k.tag << " / " << k.keyword;
  }
}

// The keyword is looked for many places at a time: it is found at every
// place of a long tag, in either case, and a look-alike in front of it
// neither hides it nor is taken for it.
TEST(Chercher, FindsTheKeywordAtEveryPlaceOfALongTag) {
  for (std::size_t length : {40u, 200u, 255u}) {
    for (std::size_t at = 0; at + 8 <= length; ++at) {
      for (std::string keyword : {" width=7 ", " WiDtH=7 "}) {
        // The value ends at a blank, or at the end of the tag.
        if (at + 8 == length) keyword.pop_back();
        std::string tag(length, 'x');
        tag.replace(at, keyword.size(), keyword);
        // A near miss just before, wrong in its last letter only.
        if (at >= 10) tag.replace(at - 10, 9, " widtx=5 ");
        CHAINE value;
        CHERCHER(CHAINE(tag), " width", value);
        ASSERT_EQ(value.view(), "7") << "length " << length << ", at " << at << ": " << tag;
      }
    }
  }
}

// The width and alignment readers compare a place with their keyword in
// one word rather than letter by letter: the keyword, in any case, must be
// found at every place of a tag up to its 255th character, and a near miss
// in front of it, wrong in any one of its characters, is never taken for it.
TEST(WidthAndAlignment, FindTheKeywordAtEveryPlaceOfALongTag) {
  struct Reader {
    std::string keyword;  // with its "=" and value
    std::string value;
    std::int16_t width;  // what LARGEUR gives, or -1 to call ALIGNEMENT
    char letter;
  } readers[] = {
      {" width=7", "7", 70, '\0'},
      {" WiDtH=7", "7", 70, '\0'},
      {" align=r", "r", -1, 'r'},
      {" ALIGN=r", "r", -1, 'r'},
  };
  for (const Reader& r : readers) {
    const std::size_t k = r.keyword.size();
    for (std::size_t length : {40u, 200u, 255u}) {
      for (std::size_t at = 0; at + k <= length; ++at) {
        std::string tag(length, 'x');
        tag.replace(at, k, r.keyword);
        // The value ends at a blank, or at the end of the tag.
        if (at + k < length) tag[at + k] = ' ';
        if (at >= k + 2) {
          // A near miss, wrong in one character of the keyword name (the
          // letter beside it in the alphabet, or a blank made a "@"),
          // with a value that would be taken if it matched.
          std::string miss = r.keyword.substr(0, r.keyword.find('=')) + "=5 ";
          std::size_t wrong = at % (r.keyword.find('='));
          miss[wrong] = miss[wrong] == ' ' ? '@' : static_cast<char>(miss[wrong] + 1);
          tag.replace(at - k - 2, miss.size(), miss);
        }
        std::string what = r.keyword + ", length " + std::to_string(length) + ", at " +
                           std::to_string(at) + ": " + tag;
        Bench b;
        b.c.ALIGN = 'j';
        if (r.width >= 0) {
          ASSERT_EQ(LARGEUR(b.c, CHAINE(tag)), r.width) << what;
        } else {
          ASSERT_EQ(ALIGNEMENT(b.c, CHAINE(tag)), r.letter) << what;
        }
      }
    }
  }
}

TEST(Alignement, GivesTheLetterOfTheFirstCharacter) {
  struct Case {
    const char* tag;
    char current;
    char letter;
    std::vector<std::string> trace;
  } cases[] = {
      {"p align=center", 'j', 'c', {}},
      {"p align=middle", 'j', 'c', {}},
      {"p ALIGN=Center", 'j', 'c', {}},
      {"p align=Left", 'j', 'l', {}},
      {"p align=right", 'j', 'r', {}},
      {"p align=justify", 'c', 'j', {}},
      {"p align=top", 'c', 'j', {"Mauvais alignement : top"}},
      {"td align nowrap width=50", 'r', 'j', {"Mauvais alignement : 50"}},
      // Quotes are left out before the letter that decides.
      {"p align=\"'right'\"", 'j', 'r', {}},
      {"p align='x'", 'j', 'j', {"Mauvais alignement : x"}},
      // No value: the current alignment stays.
      {"td valign=top", 'r', 'r', {}},
      {"td align='' x", 'l', 'l', {}},
      {"td align=',x", 'c', 'c', {}},
      {"td align=\"\"", 'r', 'r', {}},
      {"p", 'l', 'l', {}},
  };
  for (const Case& k : cases) {
    Bench t;
    t.c.ALIGN = k.current;
    EXPECT_EQ(ALIGNEMENT(t.c, k.tag), k.letter) << k.tag;
    EXPECT_EQ(t.trace_lines(), k.trace) << k.tag;
    EXPECT_EQ(t.c.ALIGN, k.current) << "ALIGNEMENT never sets ALIGN";
  }
}

TEST(Largeur, GivesTwipsAndTracesItsReading) {
  const std::string looked = "chercher width dans ";
  const std::string bare = "largeur, pas d'unit\xe9, width = ";
  const std::string unit = "largeur, unit\xe9 = ";
  struct Case {
    std::string tag;
    std::int16_t width;
    std::vector<std::string> trace;
  } cases[] = {
      {"td", 0, {looked + "td : "}},
      {"td width=", 0, {looked + "td width= : "}},
      {"td width=120", 1200, {looked + "td width=120 : 120", bare + "120"}},
      {"table width=100%", 9000, {looked + "table width=100% : 100%", unit + "%/100"}},
      {"table width=\"50%\"", 4500, {looked + "table width=\"50%\" : 50%", unit + "%/50"}},
      {"td width=\"2cm\"", 1000, {looked + "td width=\"2cm\" : 2cm", unit + "cm/2"}},
      {"td width=\"5mm\"", 250, {looked + "td width=\"5mm\" : 5mm", unit + "mm/5"}},
      {"td width=\"1in\"", 1250, {looked + "td width=\"1in\" : 1in", unit + "in/1"}},
      {"td width=\"3em\"", 30, {looked + "td width=\"3em\" : 3em", unit + "em/3"}},
      {"td width=4pi", 40, {looked + "td width=4pi : 4pi", unit + "pi/4"}},
      {"td width=7px", 70, {looked + "td width=7px : 7px", unit + "px/7"}},
      // Units are lower case only, and a fraction leaves ".5in" as unit.
      {"td width=10PX", 0, {looked + "td width=10PX : 10PX", unit + "PX/10"}},
      {"td width=\"1.5in\"", 0, {looked + "td width=\"1.5in\" : 1.5in", unit + ".5in/1"}},
      // Leading zeros are read away in the decimal number shown.
      {"td width=007", 70, {looked + "td width=007 : 007", bare + "7"}},
      // No digit in front: the number counts 0, whatever the unit.
      {"td width=*", 0, {looked + "td width=* : *", unit + "*/0"}},
      {"td width=auto", 0, {looked + "td width=auto : auto", unit + "auto/0"}},
      // The largest width of each kind, and one step beyond: past 32767 the
      // width is 0, the number shown as written.
      {"td width=3276", 32760, {looked + "td width=3276 : 3276", bare + "3276"}},
      {"td width=3277", 0, {looked + "td width=3277 : 3277", bare + "3277"}},
      {"td width=364%", 32760, {looked + "td width=364% : 364%", unit + "%/364"}},
      {"td width=365%", 0, {looked + "td width=365% : 365%", unit + "%/365"}},
      {"td width=26in", 32500, {looked + "td width=26in : 26in", unit + "in/26"}},
      {"td width=27in", 0, {looked + "td width=27in : 27in", unit + "in/27"}},
      {"td width=32768", 0, {looked + "td width=32768 : 32768", bare + "32768"}},
      {"td width=0099999cm", 0, {looked + "td width=0099999cm : 0099999cm", unit + "cm/0099999"}},
      {"td width=0", 0, {looked + "td width=0 : 0", bare + "0"}},
      // A trace line is cut at 255 characters, the value with it.
      {"td width=5 " + std::string(240, 'x'),
       50,
       {(looked + "td width=5 " + std::string(240, 'x') + " : 5").substr(0, 255), bare + "5"}},
  };
  for (const Case& k : cases) {
    Bench t;
    EXPECT_EQ(LARGEUR(t.c, CHAINE(k.tag)), k.width) << k.tag;
    EXPECT_EQ(t.trace_lines(), k.trace) << k.tag;
  }
}

}  // namespace
}  // namespace vornik::test
