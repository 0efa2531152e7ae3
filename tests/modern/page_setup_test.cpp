// SPDX-License-Identifier: MIT
// The paper, its margins and the default text of a modern document: from
// the page's @page rule, else from the options, as a browser prints the
// page and an office program opens a document.
#include <gtest/gtest.h>

#include <string>

#include "modern/prologue.h"
#include "support.h"

namespace vornik::test {
namespace {

// The line of the prologue that gives the paper and its margins.
std::string page_line(const std::string& rtf) {
  std::size_t at = rtf.find("\\paperw");
  if (at == std::string::npos) return "<no paper>";
  return rtf.substr(at, rtf.find("\r\n", at) - at);
}

std::string page_of(const std::string& css, Options options = modern_options()) {
  std::string html = "<html><head><style>" + css + "</style></head><body><p>x</p></body></html>";
  return page_line(convert_document(html, "page.html", options).rtf);
}

struct PageCase {
  const char* css;
  const char* page;
};

TEST(PageSetup, TheAtPageRuleGivesThePaperAndItsMargins) {
  const PageCase cases[] = {
      // No rule: Letter, one inch all round.
      {"", "\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440"},
      {"@page { size: A4 }",
       "\\paperw11906\\paperh16838\\margl1440\\margr1440\\margt1440\\margb1440"},
      {"@page { size: letter landscape }",
       "\\paperw15840\\paperh12240\\margl1440\\margr1440\\margt1440\\margb1440\\landscape"},
      {"@page { size: landscape }",
       "\\paperw15840\\paperh12240\\margl1440\\margr1440\\margt1440\\margb1440\\landscape"},
      {"@page { size: portrait a5 }",
       "\\paperw8391\\paperh11906\\margl1440\\margr1440\\margt1440\\margb1440"},
      {"@page { size: 5in 7in }",
       "\\paperw7200\\paperh10080\\margl1440\\margr1440\\margt1440\\margb1440"},
      {"@page { size: 10cm }",
       "\\paperw5669\\paperh5669\\margl1440\\margr1440\\margt1440\\margb1440"},
      {"@page { margin: 2cm }",
       "\\paperw12240\\paperh15840\\margl1134\\margr1134\\margt1134\\margb1134"},
      {"@page { margin: 1in 0.5in }",
       "\\paperw12240\\paperh15840\\margl720\\margr720\\margt1440\\margb1440"},
      {"@page { margin: 10mm 20mm 30mm }",
       "\\paperw12240\\paperh15840\\margl1134\\margr1134\\margt567\\margb1701"},
      {"@page { margin: 1pt 2pt 3pt 4pt }",
       "\\paperw12240\\paperh15840\\margl80\\margr40\\margt20\\margb60"},
      {"@page { margin: 0; margin-left: 2in }",
       "\\paperw12240\\paperh15840\\margl2880\\margr0\\margt0\\margb0"},
      {"@page { margin: 10% }",
       "\\paperw12240\\paperh15840\\margl1224\\margr1224\\margt1584\\margb1584"},
      // A later rule wins; what is not read leaves the default.
      {"@page { size: a4 } @page { size: letter; margin: -1in }",
       "\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440"},
      {"@page { size: huge; margin: wide }",
       "\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440"},
      // Only the rule for every page counts.
      {"@page :first { size: a4; margin: 0 }",
       "\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440"},
      // Paper and margins out of bounds are brought within them.
      {"@page { size: 100in 0.1in }",
       "\\paperw31680\\paperh1440\\margl1440\\margr1440\\margt360\\margb360\\landscape"},
      {"@page { size: 3in 3in; margin: 2in }",
       "\\paperw4320\\paperh4320\\margl1800\\margr1800\\margt1800\\margb1800"},
  };
  for (const PageCase& k : cases) {
    SCOPED_TRACE(k.css);
    EXPECT_EQ(page_of(k.css), k.page);
  }
}

TEST(PageSetup, ThePaperOfTheOptionsWhenThePageGivesNone) {
  Options options = modern_options();
  options.paper = ConvertOptions::Paper::a4;
  EXPECT_EQ(page_of("", options),
            "\\paperw11906\\paperh16838\\margl1440\\margr1440\\margt1440\\margb1440");
  EXPECT_EQ(page_of("@page { size: letter }", options),
            "\\paperw12240\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440");
  // The A4 of the options, turned.
  EXPECT_EQ(page_of("@page { size: landscape }", options),
            "\\paperw16838\\paperh11906\\margl1440\\margr1440\\margt1440\\margb1440\\landscape");
}

TEST(PageSetup, AnAtPageRuleAfterTheBodyBeganCounts) {
  // The prologue is written once the whole page is read.
  std::string html = "<p>x</p><style>@page { size: a4; margin: 1cm }</style><p>y</p>";
  EXPECT_EQ(page_line(convert_modern(html).rtf),
            "\\paperw11906\\paperh16838\\margl567\\margr567\\margt567\\margb567");
}

TEST(PageSetup, TheDefaultFaceAndSizeOfTheOptions) {
  Options options = modern_options();
  std::string plain = convert_document("<p>x</p>", "page.html", options).rtf;
  EXPECT_NE(plain.find("{\\f0\\froman\\fcharset0 Times New Roman;}"), std::string::npos);
  EXPECT_NE(plain.find("{\\stylesheet{\\ql\\f0\\fs24 \\snext0 Normal;}"), std::string::npos);
  EXPECT_EQ(plain.find("\\defchp"), std::string::npos);
  options.font = "DejaVu {Sans};";
  options.font_size = 10.5;
  std::string chosen = convert_document("<p>x</p>", "page.html", options).rtf;
  EXPECT_NE(chosen.find("{\\fonttbl{\\f0\\fnil\\fcharset0 DejaVu \\{Sans\\};}"), std::string::npos)
      << chosen;
  EXPECT_NE(chosen.find("{\\*\\defchp\\fs21}"), std::string::npos);
  EXPECT_NE(chosen.find("{\\stylesheet{\\ql\\f0\\fs21 \\snext0 Normal;}"), std::string::npos);
  EXPECT_EQ(modern_malformation(chosen), "");
}

// Readers reset the text to their own 12 points at \\plain: the size the
// options give is written behind each reset, headings and the sizes the
// page gives in em or keywords follow it, a length of the page does not.
TEST(PageSetup, TheSizeOfTheOptionsHoldsAfterEveryReset) {
  Options options = modern_options();
  options.font_size = 10;
  std::string rtf = convert_document(
                        "<p>a <small>b</small> <span style='font-size:12pt'>c</span></p>"
                        "<h1>h</h1><h2 style='font-size:1em'>i</h2><pre>p</pre>"
                        "<table><tr><td>t</td></tr></table><ul><li>l</li></ul>",
                        "page.html", options)
                        .rtf;
  std::string body = modern_body(rtf);
  EXPECT_NE(body.find("\\pard\\plain\\ql\\sa120\\fs20 a {\\fs17 b} {\\fs24 c}\\par"),
            std::string::npos)
      << body;
  EXPECT_NE(body.find("\\outlinelevel0\\keepn\\ql\\sb240\\sa120\\b\\fs40 h\\par"),
            std::string::npos);
  EXPECT_NE(body.find("\\b\\fs30 {\\fs20 i}\\par"), std::string::npos);
  // The browser's monospace text: 13 px for 16.
  EXPECT_NE(body.find("\\fs20 {\\f1\\fs16 p}\\par"), std::string::npos);
  EXPECT_NE(body.find("\\intbl\\itap1\\ql\\fs20 t\\cell"), std::string::npos);
  EXPECT_NE(body.find("\\fs20 {\\listtext"), std::string::npos);
  EXPECT_NE(rtf.find("{\\s1\\ql\\keepn\\sb240\\sa120\\outlinelevel0\\b\\f0\\fs40 "),
            std::string::npos);
  EXPECT_EQ(modern_malformation(rtf), "");
}

}  // namespace
}  // namespace vornik::test
