// SPDX-License-Identifier: MIT
// Formatting groups, hyperlinks, fonts and pictures, converted end to end:
// the body each page fragment gives, byte for byte, the run's closing brace
// included, and the trace lines where a tag reports something.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support.h"
#include "well_formed.h"

namespace vornik::test {
namespace {

using Lines = std::vector<std::string>;

std::size_t count(std::string_view text, std::string_view part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1))
    ++n;
  return n;
}

// The picture field for the file name as it is written.
std::string picture(std::string_view name) {
  std::string n(name);
  return "{\\field\r\n{\\*\\fldinst INCLUDEPICTURE \"" + n + "\" \\\\d \\\\* MERGEFORMAT }\r\n" +
         "{\\fldrslt {\\cf15 {" + n + "} }}\r\n}\r\n}\r\n";
}

TEST(InlineTags, FormattingGroups) {
  expect_bodies({
      {"<b>x</b>", "{\\b x}}\r\n"},
      {"<i>x</i>", "{\\i x}}\r\n"},
      {"<em>x</em>", "{\\i x}}\r\n"},
      {"<u>x</u>", "{\\ul x}}\r\n"},
      {"<strong>x</strong>", "{\\b\\cf6 x}}\r\n"},
      {"<strike>x</strike>", "{\\cf6\\strike x}}\r\n"},
      {"<s>x</s>", "{\\cf6\\strike x}}\r\n"},
      {"<ins>x</ins>", "{\\i\\cf11 x}}\r\n"},
      {"<sup>x</sup>", "{\\up6\\fs18 x}}\r\n"},
      // Lowered and set smaller, like a superscript is raised.
      {"<sub>x</sub>", "{\\dn6\\fs18 x}}\r\n"},
      {"<tt>x</tt>", "{\\f4 x}}\r\n"},
      {"<samp>x</samp>", "{\\f4 x}}\r\n"},
      {"<var>x</var>", "{\\f4 x}}\r\n"},
      {"<code>x</code>", "{\\f3 x}\r\n}\r\n"},
      // A closing tag closes the innermost group, whatever opened it.
      {"<b>x</i>y", "{\\b x}y}\r\n"},
      // Only the first four characters count: both are ignored.
      {"<span class=x>a</span><spanner>b", "ab}\r\n"},
  });
  EXPECT_EQ(diagnostics_of("<span class=x>a</span><spanner>b"), Lines{});
}

TEST(InlineTags, ClosingTagWithoutAGroupIsRefused) {
  EXPECT_EQ(body("a</b>b"), "ab}\r\n");
  EXPECT_EQ(diagnostics_of("a</b>b"),
            Lines{"Erreur de fermeture totale des accolades en milieu de fichier"});
}

TEST(InlineTags, HyperlinksAndAnchors) {
  expect_bodies({
      {"<a href=\"page.htm\">here</a>", "{\\ul\\cf2 here}}\r\n"},
      // Any tag text that begins with the six characters is a link.
      {"<a hreflang=fr>x</a>", "{\\ul\\cf2 x}}\r\n"},
      // The end of an anchor writes nothing.
      {"<a name=\"top\">x</a>", "x}\r\n"},
      // One flag: a second link opened inside the first is not closed.
      {"<a href=a>x<a href=b>y</a>z</a>", "{\\ul\\cf2 x{\\ul\\cf2 y}z}}\r\n"},
  });
}

TEST(InlineTags, FontSizes) {
  expect_bodies({
      {"<font size=+1>x</font>", "{\\fs32 x}}\r\n"},
      {"<font size=-1>x</font>", "{\\fs20 x}}\r\n"},
      {"<font size=2>x</font>", "{\\fs20 x}}\r\n"},
      {"<font size=7>x</font>", "{\\fs56 x}}\r\n"},
      // Relative sizes count from the innermost open font element.
      {"<font size=5>a<font size=-2>b</font><font size=+1>c</font></font>",
       "{\\fs40 a{\\fs24 b}{\\fs48 c}}}\r\n"},
      // No size, or only a sign: the size in force is written again.
      {"<font>x</font>", "{\\fs24 x}}\r\n"},
      {"<font size=6>a<font>b</font><font size=+>c</font><font size=->d</font></font>",
       "{\\fs48 a{\\fs48 b}{\\fs48 c}{\\fs48 d}}}\r\n"},
  });
}

TEST(InlineTags, FontSizeErrors) {
  struct Reported {
    const char* html;
    const char* rtf;
    Lines trace;
  };
  const std::string too_big = "Font : erreur nombre trop grand : ";
  const std::string aberrant =
      "proc\xe9"
      "dure Fconvers : chiffre aberrant : ";
  const Reported cases[] = {
      {"<font size=9>x</font>", "{\\fs24 x}}\r\n", {too_big + "9"}},
      // The number counts as 3, taken from the size in force: 0 is pushed.
      {"<font size=-9>x</font>", "{\\fs24 x}}\r\n", {too_big + "9", aberrant + "0"}},
      {"<font size=0>x</font>", "{\\fs24 x}}\r\n", {aberrant + "0"}},
      // The computed size is pushed as it is, and reported again when the
      // inner element ends and it is in force once more.
      {"<font size=+5>a<font size=+1>b</font>c</font>d",
       "{\\fs24 a{\\fs24 b}c}d}\r\n",
       {aberrant + "8", aberrant + "9", aberrant + "8"}},
      // A number too large for 16 bits is reported as the page wrote it.
      {"<font size=99999>x</font>", "{\\fs24 x}}\r\n", {too_big + "99999"}},
      {"<font size=+99999>x</font>", "{\\fs48 x}}\r\n", {too_big + "99999"}},
      {"<font size=-400000>x</font>", "{\\fs24 x}}\r\n", {too_big + "400000", aberrant + "0"}},
      // An end with no font element open is reported; its brace is refused.
      {"a</font>b",
       "ab}\r\n",
       {"ANCIENNE : pointeur nul",
        "Erreur de fermeture totale des accolades en milieu de fichier"}},
  };
  for (const Reported& k : cases) {
    SCOPED_TRACE(k.html);
    Converted out = convert_document(k.html);
    EXPECT_EQ(body_of(out.rtf), k.rtf);
    EXPECT_EQ(diagnostics(out.trace), k.trace);
  }
}

TEST(InlineTags, FontFacesJoinTheFontTable) {
  expect_bodies({
      {"<font face=Arial>x</font>", "{\\fs24 \\f0 x}}\r\n"},
      // A face is found by its first word.
      {"<font face=\"Times New Roman\">x</font>", "{\\fs24 \\f1 x}}\r\n"},
  });
  std::string page = "<font size=5 face=Verdana>a</font><font face=verdana>b</font>";
  Converted out = convert_document(page);
  EXPECT_EQ(body_of(out.rtf), "{\\fs40 \\f4 a}{\\fs24 \\f4 b}}\r\n");
  EXPECT_NE(out.rtf.find("{\\f3\\nil Courier New;}\r\n{\\f4\\nil Verdana;}\r\n}\r\n"),
            std::string::npos);
  EXPECT_EQ(diagnostics(out.trace), Lines{" police ajout\xe9"
                                          "e : Verdana num\xe9"
                                          "ro : 4"});
}

TEST(InlineTags, PictureFieldNamesTheBareFile) {
  expect_bodies({
      {"<img src=\"pics/a.gif\">", picture("a.gif").c_str()},
      {"<img src=C:\\pics\\b.jpg>", picture("b.jpg").c_str()},
      {"<IMG SRC=a.gif ALT=x>", picture("a.gif").c_str()},
      // A path that ends with a separator keeps its last step.
      {"<img src=pics/>", picture("pics/").c_str()},
      // No name, or an empty one: the field is written with an empty name.
      {"<img alt=x>", picture("").c_str()},
      {"<img src=\"\">", picture("").c_str()},
  });
  EXPECT_EQ(diagnostics_of("<img src=\"pics/a.gif\"><img>"), Lines{});
}

TEST(InlineTags, PageTextInAPictureNameOrAFaceCannotAddControlWordsOrGroups) {
  Converted out = convert_document("<img src=x}{\\b}{y.gif>");
  // The last backslash ends the path; the braces of the name are escaped.
  EXPECT_EQ(body_of(out.rtf), picture("b\\'7d\\'7by.gif"));
  EXPECT_EQ(test::malformation(out.rtf), "");

  // A name far longer than 255 characters once escaped loses nothing.
  std::string braces(240, '{');
  out = convert_document("<img src=" + braces + ">");
  EXPECT_EQ(count(body_of(out.rtf), "\\'7b"), 480u);
  EXPECT_EQ(test::malformation(out.rtf), "");

  // The face is kept as the page spells it, and escaped in the prologue.
  out = convert_document("<font face={\\b}x>y</font>");
  EXPECT_EQ(body_of(out.rtf), "{\\fs24 \\f4 y}}\r\n");
  EXPECT_NE(out.rtf.find("\r\n{\\f4\\nil \\'7b\\\\b\\'7dx;}\r\n"), std::string::npos);
  EXPECT_EQ(diagnostics(out.trace), Lines{" police ajout\xe9"
                                          "e : {\\b}x num\xe9"
                                          "ro : 4"});
  EXPECT_EQ(test::malformation(out.rtf), "");
}

}  // namespace
}  // namespace vornik::test
