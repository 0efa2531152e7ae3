// SPDX-License-Identifier: MIT
// Character references: the name table and its quirks, numeric values, and
// the reading of a reference from the page, terminators and the end of
// input included.
#include "classic/entities.h"

#include <gtest/gtest.h>

#include "support.h"

namespace vornik::test {
namespace {

constexpr int UNKNOWN = -1;

int translate(std::string_view name) {
  bool inconnu = false;
  char ch = ISO8859(CHAINE(name), inconnu);
  if (inconnu) {
    EXPECT_EQ(ch, ' ') << name << ": an unknown name gives a blank";
    return UNKNOWN;
  }
  return static_cast<unsigned char>(ch);
}

TEST(Iso8859, GivesEveryLatin1NameItsCode) {
  // In code order from A0 to FF, not in the order the table tries them.
  const char* latin1[] = {
      "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",
      "copy",   "ordf",   "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn",
      "sup2",   "sup3",   "acute",  "micro",  "para",   "middot", "cedil",  "sup1",   "ordm",
      "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave", "Aacute", "Acirc",  "Atilde",
      "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave",
      "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde",
      "Ouml",   "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",
      "szlig",  "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil",
      "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc",  "iuml",   "eth",
      "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide", "oslash", "ugrave",
      "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml",
  };
  int code = 0xa0;
  for (const char* name : latin1) EXPECT_EQ(translate(name), code++) << name;
}

TEST(Iso8859, NamesOutsideLatin1AndTheirQuirks) {
  struct Case {
    const char* name;
    int code;
  } cases[] = {
      {"amp", 0x26},
      {"quot", 0x22},
      {"lt", 0x3c},
      {"gt", 0x3e},
      // Letters in place of what the character set lacks.
      {"oelig", 0x6f},
      {"OElig", 0x4f},
      {"Yuml", 0x59},
      {"trade", 0x54},
      {"rsquo", 0x27},
      // Letter case counts everywhere but in gt and lt.
      {"EACUTE", UNKNOWN},
      {"AMP", UNKNOWN},
      {"Laquo", UNKNOWN},
      {"thorn", 0xfe},
      {"GT", 0x3e},
      {"Gt", 0x3e},
      {"LT", 0x3c},
      {"lT", 0x3c},
      // gt and lt match as keywords; every other name must be whole.
      {"gt=x", 0x3e},
      {"gtx", UNKNOWN},
      {"ltx", UNKNOWN},
      {"ampx", UNKNOWN},
      {"eacut", UNKNOWN},
      {"g", UNKNOWN},
      // div stands for any name that begins with it.
      {"div", 0xf7},
      {"divxyz", 0xf7},
      {"di", UNKNOWN},
      {"DIVIDE", UNKNOWN},
      // Common names that the table does not hold.
      {"hellip", UNKNOWN},
      {"mdash", UNKNOWN},
      {"euro", UNKNOWN},
      {"ldquo", UNKNOWN},
      // A first character that heads no group.
      {"9", UNKNOWN},
      {"zwj", UNKNOWN},
      {"\xe9", UNKNOWN},
      {"&amp", UNKNOWN},
  };
  for (const Case& k : cases) EXPECT_EQ(translate(k.name), k.code) << k.name;
}

TEST(Iso8859, ReadsNumericValuesCharacterByCharacter) {
  struct Case {
    const char* name;
    int code;
  } cases[] = {
      {"#65", 0x41},
      {"#0233", 0xe9},
      {"#0", 0x00},
      {"#255", 0xff},
      {"#256", UNKNOWN},
      {"#339", 0x9c},
      {"#8211", 0x2d},
      {"#8212", 0x2d},
      {"#8216", 0x91},
      {"#8217", 0x92},
      {"#8220", 0xab},
      {"#8221", 0xbb},
      {"#8230", 0x85},
      {"#8364", UNKNOWN},
      {"#32767", UNKNOWN},
      // Every character counts as a digit: x is 72 past "0".
      {"#x41", UNKNOWN},
      {"#6\x3a", 0x46},
      // Nothing to read, a value that leaves the 16-bit range on the way,
      // and a total below 0.
      {"#", UNKNOWN},
      {"#65536", UNKNOWN},
      {"#x2019", UNKNOWN},
      {"#32768", UNKNOWN},
      {"#/", UNKNOWN},
      {"#-5", UNKNOWN},
      // A value below 0 on the way that ends within the table counts.
      {"#/\x5a", 0x20},
  };
  for (const Case& k : cases) EXPECT_EQ(translate(k.name), k.code) << k.name;
}

TEST(Iso8859, ClearsTheFlagOnSuccess) {
  bool inconnu = true;
  EXPECT_EQ(ISO8859("eacute", inconnu), '\xe9');
  EXPECT_FALSE(inconnu);
}

const std::string UNKNOWN_REPORT = "caract\xe8re non trait\xe9 : &";

TEST(Reference, IsReadFromThePageAndWritten) {
  struct Case {
    const char* what;
    std::string html;
    std::string body;
    std::vector<std::string> trace;
  } cases[] = {
      {"named", "Caf&eacute;!", "Caf\\'e9!}\r\n", {}},
      {"ASCII still escaped", "&amp;&quot;", "\\'26\\'22}\r\n", {}},
      {"numeric", "&#8220;q&#8221;", "\\'abq\\'bb}\r\n", {}},
      {"blank right after", "a & b", "a & b}\r\n", {}},
      {"blank ends and is consumed", "&eacute x", "\\'e9x}\r\n", {}},
      {"semicolon ends and is consumed", "&eacute;;x", "\\'e9;x}\r\n", {}},
      {"tag ends and is translated next",
       "&lt<zz>x",
       "\\'3cx}\r\n",
       {"marqueur non trait\xe9 : <zz>"}},
      {"end of input ends", "caf&eacute", "caf\\'e9}\r\n", {}},
      {"byte 26 ends", "&eacute\x1a;x", "\\'e9}\r\n", {}},
      {"lone ampersand at the end", "a&", "a&}\r\n", {}},
      {"ampersand before byte 26",
       "a&\x1a"
       "b",
       "a&}\r\n",
       {}},
      {"unknown, blank lost", "AT&T rocks", "AT{\\b\\f4 &T;}rocks}\r\n", {UNKNOWN_REPORT + "T;"}},
      {"unknown at the end", "x&zz", "x{\\b\\f4 &zz;}}\r\n", {UNKNOWN_REPORT + "zz;"}},
      {"first character always taken", "&;x y", "{\\b\\f4 &;x;}y}\r\n", {UNKNOWN_REPORT + ";x;"}},
      {"ampersand taken as first", "&&amp;", "{\\b\\f4 &&amp;}}\r\n", {UNKNOWN_REPORT + "&amp;"}},
      {"tag as first character", "&<zz>;", "{\\b\\f4 &<zz>;}}\r\n", {UNKNOWN_REPORT + "<zz>;"}},
      {"number sign alone", "&#;", "{\\b\\f4 &#;}}\r\n", {UNKNOWN_REPORT + "#;"}},
      // A line end does not end a name; the report line breaks there.
      {"line end inside",
       "&eacute\r\nx;",
       "{\\b\\f4 &eacute\r\nx;}}\r\n",
       {UNKNOWN_REPORT + "eacute", "x;"}},
      {"tab inside", "&lt\tx;", "{\\b\\f4 &lt\tx;}}\r\n", {UNKNOWN_REPORT + "lt\tx;"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Converted out = convert_document(k.html);
    EXPECT_EQ(body_of(out.rtf), k.body);
    EXPECT_EQ(diagnostics(out.trace), k.trace);
  }
}

TEST(Reference, AnUnknownNameCannotAddControlWordsOrGroups) {
  struct Case {
    std::string html;
    std::string body;
    std::string name;
  } cases[] = {
      {"&x}{\\object;", "{\\b\\f4 &x\\'7d\\'7b\\\\object;}}\r\n", "x}{\\object"},
      {"&}}}}", "{\\b\\f4 &\\'7d\\'7d\\'7d\\'7d;}}\r\n", "}}}}"},
      {"&{\\rtf1 ", "{\\b\\f4 &\\'7b\\\\rtf1;}}\r\n", "{\\rtf1"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.html);
    Converted out = convert_document(k.html);
    EXPECT_EQ(body_of(out.rtf), k.body);
    // The report keeps the name as it was read.
    EXPECT_EQ(diagnostics(out.trace), std::vector<std::string>{UNKNOWN_REPORT + k.name + ";"});
  }
}

TEST(Reference, ALongNameKeeps255CharactersAndItsClosingBrace) {
  std::string name(255, 'x');
  Converted out = convert_document("&" + name + "}}}}}yyy;after");
  // Every character of the name is read; those past the 255th are dropped.
  EXPECT_EQ(body_of(out.rtf), "{\\b\\f4 &" + name + ";}after}\r\n");
  EXPECT_EQ(diagnostics(out.trace),
            std::vector<std::string>{(UNKNOWN_REPORT + name).substr(0, 255)});

  // A name of 254 escaped braces writes far more than 255 characters and
  // still closes its group.
  std::string braces(254, '}');
  std::string escaped;
  for (std::size_t i = 0; i < braces.size(); ++i) escaped += "\\'7d";
  EXPECT_EQ(body("&x" + braces + ";"), "{\\b\\f4 &x" + escaped + ";}}\r\n");
}

}  // namespace
}  // namespace vornik::test
