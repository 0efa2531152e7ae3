// SPDX-License-Identifier: MIT
// The narrowest a table's columns are laid out in: as in a browser, no
// word of a cell is broken while the text width holds the table, each
// word measured in the face, weight and size it is shown in (the advance
// widths of Times New Roman, Arial and Courier New).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support.h"

namespace vornik::test {
namespace {

// The widths the text of the first row's cells is given: between the
// cells' edges, less the space on either side.
std::vector<long> text_widths(const std::string& rtf) {
  std::vector<long> widths;
  std::size_t row = rtf.find("\\trowd");
  if (row == std::string::npos) return widths;
  std::size_t end = rtf.find("\\intbl", row);
  long gap = std::stol(rtf.substr(rtf.find("\\trgaph", row) + 7));
  long left = -gap;
  for (std::size_t at = rtf.find("\\cellx", row); at < end; at = rtf.find("\\cellx", at + 1)) {
    long edge = std::stol(rtf.substr(at + 6));
    widths.push_back(edge - left - 2 * gap);
    left = edge;
  }
  return widths;
}

// A long text that would take all the width it is given.
std::string long_text() {
  std::string text;
  for (int n = 0; n < 60; ++n) text += "many words of text ";
  return text;
}

struct WordCase {
  const char* what;
  std::string cell;  // the first cell, beside a cell of long text
  long word_twips;   // the width of its longest word
};

TEST(TableWords, AColumnIsNeverNarrowerThanItsLongestWord) {
  // Thousandths of an em, times 12 points (240 twips) unless said.
  const WordCase cases[] = {
      // c 444, r 333, o 500, w 722 in Times New Roman.
      {"a word of the body text", "<td>crow</td>", 1999 * 240 / 1000},
      {"the longest of the words", "<td>a crow flies</td>", 1999 * 240 / 1000},
      // Times New Roman bold: d 556, i 278, a 500, m 833, o 500, n 556.
      {"a header cell is bold", "<th>diamond</th>", 3779 * 240 / 1000},
      // Courier New: 600 each, at the 10 points of a browser's monospace
      // text; a slash breaks no word.
      {"code, with slashes", "<td><code>/etc/shadow</code></td>", 11 * 600 * 200 / 1000},
      // r 333, o 500, o 500, t 278, at 24 points.
      {"a larger size", "<td style=\"font-size: 24pt\">root</td>", 1611 * 480 / 1000},
      // A no-break space joins (a 444, no-break space 250, b 500); a hyphen
      // ends a word: "wide-" is w 722, i 278, d 500, e 444, - 333.
      {"a no-break space joins two words", "<td>a&nbsp;b</td>", 1194 * 240 / 1000},
      {"a hyphen ends a word", "<td>wide-a</td>", 2277 * 240 / 1000},
      // Arial: d 556, i 222, a 556, m 833, o 556, n 556.
      {"a sans face", "<td style=\"font-family: Arial\">diamond</td>", 3835 * 240 / 1000},
      // d 500, i 278, a 444, m 778, o 500, n 500, d 500.
      {"a width the page gives narrower than the word", "<td width=\"5\">diamond</td>",
       3500 * 240 / 1000},
  };
  for (const WordCase& k : cases) {
    SCOPED_TRACE(k.what);
    std::string html = "<table><tr>" + k.cell + "<td>" + long_text() + "</td></tr></table>";
    std::vector<long> widths = text_widths(convert_modern(html).rtf);
    ASSERT_EQ(widths.size(), 2u);
    EXPECT_GE(widths[0], k.word_twips);
  }
}

TEST(TableWords, NarrowColumnsKeepTheirWordsWhole) {
  // Six columns of bold words beside a long text: each keeps its word.
  std::string html = "<table><tr>";
  for (int n = 0; n < 6; ++n) html += "<th>diamond</th>";
  html += "<td>" + long_text() + "</td></tr></table>";
  std::vector<long> widths = text_widths(convert_modern(html).rtf);
  ASSERT_EQ(widths.size(), 7u);
  for (std::size_t c = 0; c < 6; ++c) EXPECT_GE(widths[c], 3779 * 240 / 1000) << c;
}

TEST(TableWords, TheLeastWidthWinsOverTheShareOfTheContent) {
  // "root" at 24 points asks more than its four characters' share: the
  // column is as wide as the word, and the long text takes the rest.
  std::string html =
      "<table><tr><td style=\"font-size: 24pt\">root</td><td>" + long_text() + "</td></tr></table>";
  std::vector<long> widths = text_widths(convert_modern(html).rtf);
  ASSERT_EQ(widths.size(), 2u);
  EXPECT_GE(widths[0], 1611 * 480 / 1000);
  EXPECT_LE(widths[0], 1611 * 480 / 1000 + 40);
}

TEST(TableWords, AWordWiderThanTheTextLeavesTheOthersWhole) {
  std::string html = "<table><tr><td>root</td><td>" + std::string(300, 'x') + "</td></tr></table>";
  std::vector<long> widths = text_widths(convert_modern(html).rtf);
  ASSERT_EQ(widths.size(), 2u);
  EXPECT_GE(widths[0], 1611 * 240 / 1000);
  EXPECT_LE(widths[0], 1611 * 240 / 1000 + 40);
}

TEST(TableWords, AListInACellCountsItsIndent) {
  std::string html =
      "<table><tr><td><ul><li>Introduction</li></ul></td><td>" + long_text() + "</td></tr></table>";
  std::string rtf = convert_modern(html).rtf;
  std::vector<long> widths = text_widths(rtf);
  ASSERT_EQ(widths.size(), 2u);
  std::size_t li = rtf.find("\\li", rtf.find("\\intbl"));
  ASSERT_NE(li, std::string::npos);
  long indent = std::stol(rtf.substr(li + 3));
  // I 333, n 500, t 278, r 333, o 500, d 500, u 500, c 444, t 278, i 278,
  // o 500, n 500.
  EXPECT_GE(widths[0], indent + 4944 * 240 / 1000);
}

}  // namespace
}  // namespace vornik::test
