// SPDX-License-Identifier: MIT
// What a modern document shows of a page, compared with the words a
// browser shows of it (its innerText): content a browser hides is not
// written, and the blanks, line ends and boxes that part words part them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support.h"

namespace vornik::test {
namespace {

// Each test hands a list of small HTML pages to expect_shown, which converts every page to RTF,
// checks that the conversion finished and the RTF is well formed, and then reads the visible words
// back out to compare them with the expected string. No page depends on another: each is converted
// on its own and nothing is kept between them. The expected strings therefore fix two things at
// once, which words survive and where a line, a paragraph, a table cell or a table row ends.
struct PageCase {
  const char* what;
  // A std::string, not a C string, so that a page can hold a NUL byte: the "wo\0rd" page is built
  // with its length of 8, as its end would otherwise be taken to be the NUL.
  std::string html;
  // In a table each cell's text ends with one "\n" and the end of the row adds another, so two
  // rows of two cells read "a\nb\n\nc\nd\n\n". A page that ends with its table has one more empty
  // line. List markers are part of the text, parted from it by a tab.
  const char* words;  // what a browser shows, each line ended by "\n"
};

// The checks are EXPECT, not ASSERT, so a failing page does not keep the later ones of the list
// from running.
void expect_shown(const std::vector<PageCase>& cases) {
  for (const PageCase& k : cases) {
    // The pages all fail at the same source lines, so the trace is what tells which page it was.
    SCOPED_TRACE(k.what);
    Converted out = convert_modern(k.html);
    EXPECT_EQ(out.status, Exit::Done);
    // An empty string means that no malformation was found; any other result is printed by the
    // failure as the reason.
    EXPECT_EQ(modern_malformation(out.rtf), "");
    // A mismatch also prints the RTF body, since the words alone don't show which keyword parted
    // or joined them.
    EXPECT_EQ(shown_text(out.rtf), k.words) << modern_body(out.rtf);
  }
}

// The blanks around hidden content decide the result. In "one <span>secret</span> two" a blank
// stands on both sides and one is left, giving "one two"; without blanks the neighbours join to
// "onetwo". A hidden paragraph leaves no empty line behind, so the expected text begins with
// "here". Content left out altogether, such as a closed dialog, still lets the paragraphs before
// and after it stand on lines of their own.
TEST(ShownText, WhatABrowserHidesIsNotWritten) {
  expect_shown({
      {"visibility: hidden hides the word, which still parts its neighbours",
       "<p>one <span style='visibility:hidden'>secret</span> two", "one two\n"},
      {"a hidden word between letters is not there for the words around it",
       "<p>one<span style='visibility:hidden'>secret</span>two", "onetwo\n"},
      {"collapse hides as hidden does", "<p>a <b style='visibility:collapse'>b</b> c", "a c\n"},
      {"visibility from a style sheet hides as the attribute does",
       "<style>.h{visibility:hidden}</style><p>one <span class=h>secret</span> two", "one two\n"},
      {"visible inside hidden shows again",
       "<div style='visibility:hidden'>gone <b style='visibility:visible'>back</b></div>",
       "back\n"},
      {"inherited by what the element holds",
       "<p>a <span style='visibility:hidden'>b <i>c</i></span> d", "a d\n"},
      {"a hidden block keeps its place; the next one shows",
       "<p style='visibility:hidden'>away<p>here", "here\n"},
      {"a hidden quotation shows no marks", "<p>x <q style='visibility:hidden'>y</q> z", "x z\n"},
      {"a closed details shows its summary alone",
       "<details><summary>Title</summary><p>body</p>loose</details><p>after", "Title\nafter\n"},
      {"only the first summary of a closed details",
       "<details><summary>one</summary><summary>two</summary></details>", "one\n"},
      {"an open details shows all", "<details open><summary>Title</summary><p>body</p></details>",
       "Title\nbody\n"},
      {"a closed details without a summary shows nothing of its content",
       "<p>a</p><details>inside</details><p>b", "a\nb\n"},
      {"a closed dialog shows nothing", "<p>a</p><dialog><p>modal</p></dialog><p>b", "a\nb\n"},
      {"an open dialog shows", "<dialog open><p>modal</p></dialog>", "modal\n"},
      {"the fallback of video", "<p>a <video src=v.mp4>no video <b>here</b></video> b", "a b\n"},
      {"the fallback of audio", "<p>a <audio><source src=s.ogg>no audio</audio> b", "a b\n"},
      {"the fallback of canvas", "<p>a <canvas>no canvas</canvas> b", "a b\n"},
  });
}

// In pre, CR LF counts as one line end, so "two\r\n\r\nthree" has a single empty line between the
// words. Just one line end directly behind the pre tag is dropped: "\n\nsecond" keeps its second
// one, and a line end that follows an element inside pre stays. The display cases check both
// directions, inline elements made into blocks that part words and blocks made inline that join
// them.
TEST(ShownText, LineEndsAndBlanksPartWordsAsABrowserDoes) {
  expect_shown({
      {"a lone CR in pre ends a line", "<pre>one\rtwo\rthree</pre>", "one\ntwo\nthree\n"},
      {"CR LF in pre is one line end", "<pre>one\r\ntwo\r\n\r\nthree</pre>", "one\ntwo\n\nthree\n"},
      {"CR LF right behind pre is dropped", "<pre>\r\nfirst</pre>", "first\n"},
      {"a lone CR right behind pre is dropped", "<pre>\rfirst</pre>", "first\n"},
      {"outside pre a CR is a blank", "<p>one\rtwo", "one two\n"},
      {"a form feed is a blank", "<p>one\ftwo", "one two\n"},
      {"a NUL inside a word is dropped", std::string("<p>wo\0rd", 8), "word\n"},
      {"options one a line", "<select><option>one<option>two</select><p>after",
       "one\ntwo\nafter\n"},
      {"options of groups", "<select><optgroup label=g><option>a</option><option>b</select>",
       "a\nb\n"},
      {"display: block starts and ends a paragraph",
       "<p>before<span style='display:block'>inside</span>after", "before\ninside\nafter\n"},
      {"flex, grid, list-item and table are blocks too",
       "<p>a<b style='display:flex'>b</b><i style='display:grid'>c</i>"
       "<span style='display:list-item'>d</span><em style='display: table'>e</em>f",
       "a\nb\nc\nd\ne\nf\n"},
      {"the two-word form", "<p>a<span style='display:block flow'>b</span>c", "a\nb\nc\n"},
      {"table parts make a grid",
       "<style>.t{display:table}.r{display:table-row}.c{display:table-cell}</style>"
       "<div class=t><div class=r><div class=c>a</div><span class=c>b</span></div>"
       "<div class=r><p class=c>c<p class=c>d</div></div>after",
       "a\nb\n\nc\nd\n\nafter\n"},
      {"a cell inside a cell stays in it",
       "<table><tr><td>x<div style='display:table-cell'>in"
       "</div>y<td>z</table>",
       "x\nin\ny\nz\n\n\n"},
      {"display: inline joins blocks in one line",
       "<p style='display:inline'>one</p> <p style='display:inline'>two</p>", "one two\n"},
      {"inline-block stays on the line", "<div>a <div style='display:inline-block'>b</div> c",
       "a b c\n"},
      {"inline items of a list, without markers",
       "<ul><li style='display:inline'>one</li> <li style='display:inline'>two</li></ul>",
       "one two\n"},
      {"an inline heading keeps its text with the next",
       "<h2 style='display:inline'>Head</h2> text", "Head text\n"},
      {"a line end behind an element that begins a pre stays", "<pre><b>alpha</b>\nbeta</pre>",
       "alpha\nbeta\n"},
      {"a line end right behind pre is dropped, one only", "<pre>\n\nsecond</pre>", "\nsecond\n"},
  });
}

// Where a construct ends decides what is shown. In HTML "<![CDATA[ y > z ]]>" ends at its first
// ">", so " z ]]>" comes out as text, while inside svg the whole "x<y&z" is text. The first tfoot
// moves below every other row, even the later tfoot and the row behind it, hence F1 last. A
// listing drops the line end behind its tag and an xmp keeps it.
TEST(ShownText, MarkupIsTokenizedAndBuiltAsABrowserReadsIt) {
  expect_shown({
      {"text behind </html> is in the body", "<p>a</p></html><p>AFTER</p>", "a\nAFTER\n"},
      {"text behind </body> stays in its paragraph", "<p>a</body>b</p>", "ab\n"},
      {"two pages run together keep both",
       "<html><body><p>one</p></body></html>\n<html><body><p>two</p></body></html>", "one\ntwo\n"},
      {"end tags of any case and with blanks", "<p>a</HTML >b<p>c</Body/>d", "ab\ncd\n"},
      {"<!--> is an empty comment", "<p>a<!-->b</p><p>c</p>", "ab\nc\n"},
      {"<!---> is an empty comment", "<p>a<!--->b</p><p>c</p>", "ab\nc\n"},
      {"<!----> and a comment with dashes inside", "<p>a<!---->b<!-- x -- y -->c<!-- z --!>d",
       "abcd\n"},
      {"CDATA in HTML is a comment up to the first >", "<p>a<![CDATA[ y ]]>b<![CDATA[ y > z ]]>c",
       "ab z ]]>c\n"},
      {"CDATA in svg and math is text", "<p>a<svg><text><![CDATA[x<y&z]]></text></svg>b",
       "ax<y&zb\n"},
      {"a self-closed svg holds nothing", "<svg/><p>a<![CDATA[x]]>b", "ab\n"},
      {"<!x>, <?x> and </ x> are comments up to the next >",
       "<p>a<!bogus>b<?pi x > y?>c</ p>d</3 x>e</>f", "ab y?>cdef\n"},
      {"a doctype stays one", "<!DOCTYPE html><p>a", "a\n"},
      {"a < that opens no tag is text", "<p>a < b <= c", "a < b <= c\n"},
      {"xmp shows its tags and references as written, blanks kept",
       "<xmp>\na <f0> b\n  &amp; </b></XMP>after", "\na <f0> b\n  &amp; </b>\nafter\n"},
      {"plaintext shows the rest of the page as it is written",
       "<p>x</p><plaintext>a <b>b</b>\n</plaintext></html>",
       "x\na <b>b</b>\n</plaintext></html>\n"},
      {"the first tfoot shows below the body rows, a later one where it stands",
       "<table><thead><tr><td>H</thead><tfoot><tr><td>F1</tfoot><tbody><tr><td>B1<tr><td>B2"
       "</tbody><tfoot><tr><td>F2</tfoot><tr><td>B3</table>",
       "H\n\nB1\n\nB2\n\nF2\n\nB3\n\nF1\n\n\n"},
      {"listing drops its first line end and reads its tags",
       "<listing>\nfirst  line\n<b>x</b> y</listing>z", "first  line\nx y\nz\n"},
  });
}

// The first number is the count of the list's own items, so three items read 3, 2, 1. Items of a
// list nested inside are not counted, but an item inside a table cell of the list is. A value
// resets the count and the next item goes on from there: 3, then value 10, then 9. With letters,
// two items read "b." and "a.".
TEST(ShownText, AReversedListWithoutAStartCountsDownFromItsItems) {
  expect_shown({
      {"its items", "<ol reversed><li>a<li>b<li>c</ol>", "3.\ta\n2.\tb\n1.\tc\n"},
      {"not those of the lists inside it", "<ol reversed><li>a<ol><li>x<li>y<li>z</ol><li>b</ol>",
       "2.\ta\n1.\tx\n2.\ty\n3.\tz\n1.\tb\n"},
      {"each of two nested ones its own",
       "<ol reversed><li>a<ol reversed><li>x<li>y</ol><li>b</ol>", "2.\ta\n2.\tx\n1.\ty\n1.\tb\n"},
      {"value goes on counting down from it", "<ol reversed><li>a<li value=10>b<li>c</ol>",
       "3.\ta\n10.\tb\n9.\tc\n"},
      {"a start that is no number is none", "<ol reversed start=x type=a><li>a<li>b</ol>",
       "b.\ta\na.\tb\n"},
      {"an empty last item is counted and keeps its line", "<ol reversed><li>a<li></ol><p>after",
       "2.\ta\n1.\t\nafter\n"},
      {"in a table cell", "<table><tr><td><ol reversed><li>a<li>b</ol><td>z</table>",
       "2.\ta\n1.\tb\nz\n\n\n"},
      // The cell ends the list as a browser ends it: its markers stay in
      // the cell they were written in.
      {"in a table cell that the next cell ends", "<table><td><ol reversed><li>a<li>b<td>z",
       "2.\ta\n1.\tb\nz\n\n\n"},
      {"with an item in a cell of a table inside it",
       "<ol reversed><li>a<table><tr><td><li>b<td>x</ol></table>", "2.\ta\n1.\tb\nx\n\n\n"},
  });
}

}  // namespace
}  // namespace vornik::test
