// SPDX-License-Identifier: MIT
// The page's style sheets in the modern reading: each kind of selector,
// each property, the order in which declarations win, the at-rules, and
// where sheets are read from. Each page gives the style a browser shows.
#include "modern/cascade.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/run.h"
#include "modern/picture_files.h"
#include "modern/selectors.h"
#include "modern/stylesheet.h"
#include "platform/memory.h"
#include "support.h"

namespace vornik::test {
namespace {

// A paragraph of the body as the walker writes it.
std::string par(const std::string& text) {
  // The text goes in as it stands, so a caller passes finished RTF with its groups closed. The 120
  // twips (6 pt) after the paragraph belong to a p; a div has none, which is why the cases with a
  // div spell out their paragraph instead of calling this.
  return "\\pard\\plain\\ql\\sa120 " + text + "\\par\r\n";
}
// The group ends the bold at its closing brace, so text behind it is plain again. A run with more
// properties than bold does not have this form and is written out in the cases, as in {\b\i b}.
std::string bold(const std::string& text) {
  return "{\\b " + text + "}";
}
std::string italic(const std::string& text) {
  return "{\\i " + text + "}";
}

// The body of a page whose head holds the sheet `css`.
std::string styled(const std::string& css, const std::string& body) {
  // An empty `css` still leaves a style element in the head, so the cases that test the browser's
  // own look go through the same path as the others. The sheet is put in unescaped and must not
  // hold a closing style tag.
  return modern_body_of("<html><head><style>" + css + "</style></head><body>" + body +
                        "</body></html>");
}

// One page and the RTF its body must give. The last three are std::string, not pointers, because
// many cases build them with par(), bold() and +.
struct Case {
  // Shown in the trace of a failure together with the sheet and the body.
  const char* what;
  std::string css;
  std::string body;
  // The whole body, not a part of it: an extra paragraph or a lost group fails the case too.
  std::string rtf;
};

// The cases are converted one by one, each as a page of its own, so no sheet reaches the next
// case. EXPECT_EQ lets the rest of the table run after a failure, and the trace tells which row it
// was.
void expect_cases(const std::vector<Case>& cases) {
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.what) + ": " + k.css + " | " + k.body);
    EXPECT_EQ(styled(k.css, k.body), k.rtf);
  }
}

// A declaration block without its selector. It is a plain pointer, so what stands to its left in a
// + must already be a std::string.
constexpr const char* B = "{font-weight:bold}";

// Many cases put an element that the selector must miss next to one that it must match: [lang|=en]
// takes en-gb and leaves eng. A selector that matched everything would fail as surely as one that
// matched nothing.
TEST(CascadeSelectors, EachKindOfSelector) {
  // The selector becomes a std::string first, because two character pointers cannot be added.
  auto css = [](const char* selector) { return std::string(selector) + B; };
  // A matched paragraph has its text in a bold group and an unmatched one has it bare. An element
  // with an id also writes an empty bookmark before its text, so the cases with ids spell out
  // their paragraphs.
  expect_cases({
      {"type", css("p"), "<p>a</p><div>b</div>", par(bold("a")) + "\\pard\\plain\\ql b\\par\r\n"},
      {"type, any letter case", css("P"), "<p>a</p>", par(bold("a"))},
      {"class among several", css(".x"), "<p class=' y  x '>a</p><p class=xx>b</p>",
       par(bold("a")) + par("b")},
      {"classes are case-sensitive", css(".X"), "<p class=x>a</p>", par("a")},
      {"two classes", css(".x.y"), "<p class='x y'>a</p><p class=x>b</p>",
       par(bold("a")) + par("b")},
      {"id", css("#i"), "<p id=j>a</p><p id=i>b</p>",
       "\\pard\\plain\\ql\\sa120 {\\*\\bkmkstart j}{\\*\\bkmkend j}a\\par\r\n"
       "\\pard\\plain\\ql\\sa120 {\\*\\bkmkstart i}{\\*\\bkmkend i}{\\b b}\\par\r\n"},
      {"universal", css("*"), "<p>a</p>", par(bold("a"))},
      {"universal with a class", css("*.x"), "<p class=x>a</p><p>b</p>", par(bold("a")) + par("b")},
      {"escaped class", css(".md\\:x"), "<p class='md:x'>a</p>", par(bold("a"))},
      {"attribute present", css("[title]"), "<p title>a</p><p>b</p>", par(bold("a")) + par("b")},
      {"attribute equal", css("[lang=en]"), "<p lang=en>a</p><p lang=en-gb>b</p>",
       par(bold("a")) + par("b")},
      {"attribute word", css("[class~=k]"), "<p class='j k'>a</p><p class=jk>b</p>",
       par(bold("a")) + par("b")},
      {"attribute dash", css("[lang|=en]"), "<p lang=en-gb>a</p><p lang=eng>b</p>",
       par(bold("a")) + par("b")},
      {"attribute prefix", css("[data-k^=ab]"), "<p data-k=abc>a</p><p data-k=cab>b</p>",
       par(bold("a")) + par("b")},
      {"attribute suffix", css("[data-k$='bc']"), "<p data-k=abc>a</p><p data-k=bca>b</p>",
       par(bold("a")) + par("b")},
      {"attribute substring", css("[data-k*=\"b\"]"), "<p data-k=abc>a</p><p data-k=ac>b</p>",
       par(bold("a")) + par("b")},
      {"attribute value case", css("[data-k=AB]"), "<p data-k=ab>a</p>", par("a")},
      {"attribute value case ignored", css("[data-k=AB i]"), "<p data-k=ab>a</p>", par(bold("a"))},
      {"descendant", css("div p"), "<div><section><p>a</p></section></div><p>b</p>",
       "\\pard\\plain\\ql\\sa120 {\\b a}\\par\r\n" + par("b")},
      {"child", css("div > p"), "<div><p>a</p><section><p>b</p></section></div>",
       par(bold("a")) + par("b")},
      {"next sibling", css("h2 + p"), "<h2>h</h2><p>a</p><p>b</p>",
       "\\pard\\plain\\s2\\outlinelevel1\\keepn\\ql\\sb240\\sa120\\b\\fs36 h\\par\r\n" +
           par(bold("a")) + par("b")},
      {"subsequent sibling", css("h2 ~ p"), "<p>z</p><h2>h</h2><p>a</p><div>d</div><p>b</p>",
       par("z") + "\\pard\\plain\\s2\\outlinelevel1\\keepn\\ql\\sb240\\sa120\\b\\fs36 h\\par\r\n" +
           par(bold("a")) + "\\pard\\plain\\ql d\\par\r\n" + par(bold("b"))},
      {"sibling then descendant", css(".t + div span"),
       "<p class=t>t</p><div><span>a</span></div><div><span>b</span></div>",
       par("t") + "\\pard\\plain\\ql {\\b a}\\par\r\n\\pard\\plain\\ql b\\par\r\n"},
      {"grouping", css("h3, .x"), "<p class=x>a</p><p>b</p>", par(bold("a")) + par("b")},
      {"first child", css("p:first-child"), "<div><p>a</p><p>b</p></div>",
       par(bold("a")) + par("b")},
      {"not", css("p:not(.x)"), "<p class=x>a</p><p>b</p>", par("a") + par(bold("b"))},
      {"is", css(":is(h3, p).x"), "<p class=x>a</p><p>b</p>", par(bold("a")) + par("b")},
      {"root", ":root{font-style:italic}", "<p>a</p>", par(italic("a"))},
      {"root is the html element only", "body:root{font-style:italic}", "<p>a</p>", par("a")},
      {"hover never shows", css("p:hover"), "<p>a</p>", par("a")},
      {"last child", css("p:last-child"), "<div><p>a</p><p>b</p></div>", par("a") + par(bold("b"))},
      {"a pseudo-element styles no element", css("p::before, p:after"), "<p>a</p>", par("a")},
  });
}

// Lists and links, whose bodies are longer: each item or link's text only.
TEST(CascadeSelectors, NthChildLinkAndNotOfAList) {
  // Fragments are searched for instead of comparing the whole body, since an item also carries its
  // list's properties and marker. In "}two\\par" the brace is the end of the marker's group: the
  // text follows it directly, so no bold group was opened. For :nth-child(-n+2), n = 0 gives 2 and
  // n = 1 gives 1, and larger n give no position, so the first two items match.
  struct Piece {
    const char* css;
    const char* body;
    // Each of these must occur somewhere in the body; their order is not checked.
    std::vector<std::string> present;
    // None of these may occur. Without them a selector that matched too many items could still
    // pass.
    std::vector<std::string> absent;
  } cases[] = {
      {"li:nth-child(odd){font-weight:bold}",
       "<ol><li>one<li>two<li>three</ol>",
       {"{\\b one}", "}two\\par", "{\\b three}"},
       {"{\\b two}"}},
      {"li:nth-child(even){font-weight:bold}",
       "<ol><li>one<li>two<li>three</ol>",
       {"}one\\par", "{\\b two}"},
       {"{\\b one}", "{\\b three}"}},
      {"li:nth-child(-n+2){font-weight:bold}",
       "<ol><li>one<li>two<li>three</ol>",
       {"{\\b one}", "{\\b two}"},
       {"{\\b three}"}},
      {"li:nth-child(3){font-weight:bold}",
       "<ol><li>one<li>two<li>three</ol>",
       {"{\\b three}"},
       {"{\\b one}", "{\\b two}"}},
      {"li:nth-child( 2n + 1 ){font-weight:bold}",
       "<ol><li>one<li>two<li>three</ol>",
       {"{\\b one}", "{\\b three}"},
       {"{\\b two}"}},
      {"a:link{font-weight:bold}",
       "<a href=x>one</a> <a name=n>two</a>",
       {"{\\b\\ul\\cf1 one}"},
       {"\\b two"}},
      {"p:not(.x, #y){font-weight:bold}",
       "<p class=x>one</p><p id=y>two</p><p>three</p>",
       {"{\\b three}"},
       {"\\b one", "\\b two"}},
  };
  for (const Piece& k : cases) {
    SCOPED_TRACE(std::string(k.css) + " | " + k.body);
    std::string body = styled(k.css, k.body);
    // The missing fragment is printed, because the trace names the page but not which of its
    // fragments failed.
    for (const std::string& p : k.present) EXPECT_NE(body.find(p), std::string::npos) << p;
    for (const std::string& a : k.absent) EXPECT_EQ(body.find(a), std::string::npos) << a;
  }
}

// The words written bold, in their order.
std::string bold_words(const std::string& rtf) {
  // Takes the text of each group that opens with \b, joined by single blanks: "{\\b a} x {\\b\\i
  // b}" gives "a b". A group opening with \b0 would be taken as well, so the pages read this way
  // must not turn bold off inside a bold paragraph. A heading's own \b stands outside a group and
  // is not counted.
  std::string words;
  for (std::size_t at = rtf.find("{\\b"); at != std::string::npos; at = rtf.find("{\\b", at)) {
    at = rtf.find(' ', at) + 1;
    // The first closing brace ends the word, so a bold group must hold no group inside it.
    std::size_t end = rtf.find('}', at);
    if (!words.empty()) words += ' ';
    words += rtf.substr(at, end - at);
  }
  return words;
}

// The pseudo-classes that count an element's siblings by name, or ask what
// follows its start: the words a browser shows bold.
TEST(CascadeSelectors, StructuralPseudoClasses) {
  // The items have no end tags: each is closed by the next one, and the last by the end of the
  // list.
  const std::string four = "<ol><li>a<li>b<li>c<li>d</ol>";
  // The two names alternate, so a count by name differs from a count of all children: c is the
  // third child but the second span. That tells the of-type classes from the child ones.
  const std::string mixed =
      "<div><span>a</span> <abbr>b</abbr> <span>c</span> <abbr>d</abbr></div>";
  // Positions from the end can be checked by hand on the four items: :nth-last-child(-n+2) takes
  // the places 2 and 1 from the end, c and d. In li:nth-last-child(3) ~ li the third from the end
  // is b, and the items behind it are c and d.
  struct Bold {
    const char* selector;
    std::string body;
    // The bold words in page order with a blank between them, or "" where nothing may match.
    const char* words;
  } cases[] = {
      {"li:last-child", four, "d"},
      {"li:only-child", "<ul><li>a</ul><ul><li>b<li>c</ul>", "a"},
      {"li:nth-last-child(2)", four, "c"},
      {"li:nth-last-child(odd)", four, "b d"},
      {"li:nth-last-child(-n+2)", four, "c d"},
      {"li:nth-last-child(n+2)", four, "a b c"},
      {"li:not(:last-child)", four, "a b c"},
      {":is(li:last-child, li:first-child)", four, "a d"},
      {"li:nth-last-child(3) ~ li", four, "c d"},
      {"li:last-child span", "<ul><li><span>a</span><li><span>b</span></ul>", "b"},
      {"li:last-child", "<ul><li>a</li><li>b</li> text after</ul>", "b"},
      {".x:last-child",
       "<div><p class=x>a</p><p class=x>b</p></div><div><p class=x>c</p><p>d</p></div>", "b"},
      {"div > :first-of-type", mixed, "a b"},
      {"div > :last-of-type", mixed, "c d"},
      {"div > :nth-of-type(2)", mixed, "c d"},
      {"div > :nth-last-of-type(2)", mixed, "a b"},
      {"div > :only-of-type", "<div><span>a</span> <abbr>b</abbr> <span>c</span></div>", "b"},
      {"div > span:first-of-type", mixed, "a"},
      {"li:not(:first-of-type)", four, "b c d"},
      // Whitespace is text; a comment is nothing.
      {"p:empty + p",
       "<p></p><p>a</p><p> </p><p>b</p><p><!-- c --></p><p>c</p><p><span></span></p><p>d</p>",
       "a c"},
      {"span:empty + abbr", "<div><span></span><abbr>a</abbr><span>b</span><abbr>c</abbr></div>",
       "a"},
      // The root is alone; it holds a head, then a body.
      {"html:only-child", "<p>a</p>", "a"},
      {"body:last-child", "<p>a</p>", "a"},
      {"body:only-child", "<p>a</p>", ""},
      {"head:last-child + body", "<p>a</p>", ""},
  };
  for (const Bold& k : cases) {
    SCOPED_TRACE(std::string(k.selector) + " | " + k.body);
    // The selector is made a string before the block is added, and only the bold words are
    // compared, so list markers and paragraph properties play no part here.
    EXPECT_EQ(bold_words(styled(std::string(k.selector) + B, k.body)), k.words);
  }
}

// A sheet read in the body styles what follows it only, and what follows
// an element is found the same whatever the blocks the page is read in.
TEST(CascadeSelectors, StructuralPseudoClassesReadInTheBody) {
  // Each selector of the list accounts for one word: d is the last item of its list, e follows an
  // empty p, g is the second abbr from the end, k is the second span. The first list holds a last
  // child too, b, but it was read before the sheet and stays plain.
  const std::string page =
      "<ul><li>a<li>b</ul><style>li:last-child, p:empty + p, abbr:nth-last-of-type(2),"
      " span:nth-of-type(2){font-weight:bold}</style><ul><li>c<li>d</ul><p></p><p>e</p>"
      "<div><abbr>f</abbr><abbr>g</abbr><abbr>h</abbr></div>"
      "<div><span>i</span> <abbr>j</abbr> <span>k</span></div>";
  // Converted with the default buffer, this is the reference for the small ones below. Its bold
  // words are checked first, so that the later comparisons are not made against a wrong result.
  Converted whole = convert_modern(page);
  EXPECT_EQ(bold_words(modern_body(whole.rtf)), "d e g k");
  // With a buffer of 1 a tag is cut after every byte; 7 and 64 cut the page at other places. An
  // answer that hung on where a block ends would show as a difference.
  for (std::size_t size : {std::size_t{1}, std::size_t{7}, std::size_t{64}}) {
    SCOPED_TRACE(size);
    Converted small = convert_document(page, "page.html", modern_options(), with_buffer(size));
    // The complete RTF is compared, not only the bold words, so a change in paragraphs or tables
    // of colours is caught too.
    EXPECT_EQ(small.rtf, whole.rtf);
  }
}

// A page of elements that all wait for their parent's end holds no more
// than the bound: those past it go on with what is known, and every word
// still shows; the last ones are still told right.
TEST(CascadeSelectors, WhatWaitsForTheFutureIsBounded) {
  // Whether an item is the second from the end is known only when the list ends, so each item has
  // to wait for that.
  std::string page = "<style>li:nth-last-child(2){font-weight:bold}</style><ul>";
  const std::size_t items = 30000;
  // The number makes each word different, and so lets the search below follow the items one after
  // another.
  auto word_of = [](std::size_t i) {
    std::string word = "w";
    word += std::to_string(i);
    return word;
  };
  for (std::size_t i = 0; i < items; ++i) {
    page += "<li>";
    page += word_of(i);
  }
  page += "</ul>";
  Converted out = convert_modern(page);
  EXPECT_EQ(out.status, Exit::Done);
  std::string body = modern_body(out.rtf);
  // The position is carried from one word to the next, so the words must show in the order of the
  // items and not just somewhere in the body.
  std::size_t at = 0;
  for (std::size_t i = 0; i < items; ++i) {
    const std::string word = word_of(i);
    at = body.find(word, at);
    // ASSERT ends the test at the first lost word; after it the position would be useless and each
    // later search would fail as well.
    ASSERT_NE(at, std::string::npos) << word;
  }
  // The words count from 0: of 30000 items the last is w29999 and the second from the end w29998.
  // It must be the only bold one, so an item let go early because of the bound must not have been
  // taken for a match.
  EXPECT_EQ(bold_words(body), word_of(items - 2));
}

// Elements nested past the deepest level the walker styles wait as the
// others do, and every word of them shows.
TEST(CascadeSelectors, WhatWaitsPastTheDeepestLevel) {
  // Fifty levels past the limit, taken from the constant so that the test still crosses the limit
  // if it is changed.
  const std::size_t depth = modern::MOST_NESTING + 50;
  std::string nested;
  // The divs are left open, so all of them end together at the end of the page, and that is the
  // latest point at which a waiting element can be settled.
  for (std::size_t i = 0; i < depth; ++i) nested += "<div>d" + std::to_string(i) + " ";
  // Each div is an only child, and holds text: none matches.
  const std::string sheet = "<style>div:nth-last-child(2), :empty{font-style:italic}</style>";
  // Without a sheet nothing has to wait. As the sheet matches nothing, its page must give the very
  // same RTF, which also shows that no word was lost or moved.
  Converted plain = convert_modern(nested);
  // From here to the end of the test this name hides the helper styled().
  Converted styled = convert_modern(sheet + nested);
  EXPECT_EQ(styled.status, Exit::Done);
  EXPECT_EQ(styled.rtf, plain.rtf);
}

// Plain text in the result means that the whole rule was dropped, bold text that the good part
// survived. The cases with two rules use italic for the bad one, so that applying it by mistake
// would show.
TEST(CascadeSelectors, MalformedRulesAreDroppedAsBrowsersDropThem) {
  expect_cases({
      {"one unknown selector drops its whole list", "p, p:unknown{font-weight:bold}", "<p>a</p>",
       par("a")},
      {"two dots", "p..x{font-weight:bold}", "<p class=x>a</p>", par("a")},
      {"an+b that cannot be read", "p:nth-last-of-type(2x){font-weight:bold}", "<p>a</p>",
       par("a")},
      {"a class cannot start with a digit", ".1x{font-weight:bold}", "<p class=1x>a</p>", par("a")},
      {"a combinator with nothing after it", "p >{font-weight:bold}", "<p>a</p>", par("a")},
      {"an empty selector of a list", "p,{font-weight:bold}", "<p>a</p>", par("a")},
      {"the next rule still applies", "p:unknown{font-style:italic} p{font-weight:bold}",
       "<p>a</p>", par(bold("a"))},
      {"a stray brace swallows the next rule only", "} p{font-style:italic} p{font-weight:bold}",
       "<p>a</p>", par(bold("a"))},
      {"an unclosed block still applies", "p{font-weight:bold", "<p>a</p>", par(bold("a"))},
      {"a bad declaration is dropped, the rest kept", "p{font-weight:bold; :; font-style italic}",
       "<p>a</p>", par(bold("a"))},
      {"comments and markup comments", "<!-- /* p{color:red} */ p{font-weight:bold} -->",
       "<p>a</p>", par(bold("a"))},
  });
}

// From weakest to strongest the cases rank the ordinary rules, the style attribute, the !important
// rules and the !important style attribute. Specificity decides only within one rank, and source
// order only between equal specificities.
TEST(CascadeOrder, SpecificitySourceOrderAndImportance) {
  // A heading's paragraph states \b\fs48 itself, so a rule against that look is written as a group
  // that undoes it: \b0 for normal weight, and \fs24 for 12 pt, as RTF counts half points. In
  // p:not(#z) the id counts although it names no element here, so the rule beats p.x; within
  // :where() it would count nothing.
  expect_cases({
      {"a later rule of the same specificity wins", "p{font-weight:bold} p{font-weight:normal}",
       "<p>a</p>", par("a")},
      {"a class beats a later type", "p.x{font-weight:bold} p{font-weight:normal}",
       "<p class=x>a</p>", par(bold("a"))},
      {"an id beats many classes", "#i{font-weight:normal} .a.b.c.d{font-weight:bold}",
       "<p id=i class='a b c d'>a</p>",
       "\\pard\\plain\\ql\\sa120 {\\*\\bkmkstart i}{\\*\\bkmkend i}a\\par\r\n"},
      {"the style attribute beats any rule", "#i.x{font-weight:bold}",
       "<p id=i class=x style='font-weight:normal'>a</p>",
       "\\pard\\plain\\ql\\sa120 {\\*\\bkmkstart i}{\\*\\bkmkend i}a\\par\r\n"},
      {"an !important rule beats the style attribute", "p{font-weight:bold !important}",
       "<p style='font-weight:normal'>a</p>", par(bold("a"))},
      {"the !important style attribute beats an !important rule", "p{font-weight:bold!important}",
       "<p style='font-weight:normal !important'>a</p>", par("a")},
      {"an !important type beats a later id",
       "p{font-weight:bold!important} #i{font-weight:normal}", "<p id=i>a</p>",
       "\\pard\\plain\\ql\\sa120 {\\*\\bkmkstart i}{\\*\\bkmkend i}{\\b a}\\par\r\n"},
      {"!important within one style attribute", "",
       "<p style='font-weight:bold !important; font-weight:normal'>a</p>", par(bold("a"))},
      {"a rule beats the element's own look", "h1{font-weight:normal; font-size:12pt}",
       "<h1>a</h1>",
       "\\pard\\plain\\s1\\outlinelevel0\\keepn\\ql\\sb240\\sa120\\b\\fs48 {\\b0\\fs24 "
       "a}\\par\r\n"},
      {"an inherited property reaches the descendants", "div{font-style:italic}",
       "<div><p>a <b>b</b></p></div>", "\\pard\\plain\\ql\\sa120 {\\i a }{\\b\\i b}\\par\r\n"},
      {":where() counts nothing", ":where(#i){font-weight:bold} p{font-weight:normal}",
       "<p id=i>a</p>", "\\pard\\plain\\ql\\sa120 {\\*\\bkmkstart i}{\\*\\bkmkend i}a\\par\r\n"},
      {":not() counts its argument", "p:not(#z){font-weight:bold} p.x{font-weight:normal}",
       "<p class=x>a</p>", par(bold("a"))},
  });
}

// Each case sets one property and expects the control word it turns into. A size is written only
// where it differs from the 12 pt of normal text, in half points, so 18 pt becomes \fs36.
TEST(CascadeProperties, EachPropertyFromASheet) {
  // A number after \cf or \highlight is a place in the colour table, not a colour: the first
  // colour of each page is 1, be it red text or a yellow background.
  expect_cases({
      {"color", "p{color:#ff0000}", "<p>a</p>", par("{\\cf1 a}")},
      {"background-color of text", "span{background-color:yellow}", "<p><span>a</span></p>",
       par("{\\highlight1 a}")},
      {"font-weight by number", "p{font-weight:700}", "<p>a</p>", par(bold("a"))},
      {"font-style", "p{font-style:italic}", "<p>a</p>", par(italic("a"))},
      {"text-decoration", "p{text-decoration:underline line-through}", "<p>a</p>",
       par("{\\ul\\strike a}")},
      {"text-decoration-line", "p{text-decoration-line:underline}", "<p>a</p>", par("{\\ul a}")},
      {"no underline on links", "a{text-decoration:none}", "<a href=x>a</a>",
       "\\pard\\plain\\ql {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt {\\cf1 a}}}\\par\r\n"},
      {"font-size", "p{font-size:18pt}", "<p>a</p>", par("{\\fs36 a}")},
      {"font-family", "p{font-family:'Courier New', monospace}", "<p>a</p>", par("{\\f1 a}")},
      {"text-align", "p{text-align:right}", "<p>a</p>", "\\pard\\plain\\qr\\sa120 a\\par\r\n"},
      {"white-space", "p{white-space:pre}", "<p>a  b</p>", par("a  b")},
      {"display none", ".ad{display:none}", "<p>a</p><p class=ad>b</p>", par("a")},
      {"display none undone by the style attribute", ".ad{display:none}",
       "<p class=ad style='display:block'>b</p>", par("b")},
      {"properties not read are left alone", "p{cursor:pointer; font-weight:bold; float:left}",
       "<p>a</p>", par(bold("a"))},
  });
}

// The elements' own looks are the browser's sheet's: below every rule of
// the page, whatever its specificity, as in a browser.
TEST(CascadeBrowserSheet, ThePagesRulesOverrideTheBrowsersLook) {
  // The paragraph part of an h1 stays the same whatever the rules say; what they change shows in
  // the group around the text.
  const std::string h1 = "\\pard\\plain\\s1\\outlinelevel0\\keepn\\ql\\sb240\\sa120\\b\\fs48 ";
  // Sizes are worked out in px and written in half points: 12px is 9 pt, so \fs18. Monospace text
  // shrinks by 13/16: 16px gives 13px, 9.75 pt, which rounds to \fs20; the 32px of a heading gives
  // 26px, 19.5 pt, \fs39. A size set as a length does not shrink: 14px is 10.5 pt, \fs21.
  expect_cases({
      {"strong", "strong{font-weight:normal}", "<p><strong>a</strong></p>", par("a")},
      {"a heading's size", "h1{font-size:12px}", "<h1>a</h1>", h1 + "{\\fs18 a}\\par\r\n"},
      {"em and i", "em, i{font-style:normal}", "<p><em>a</em><i>b</i></p>", par("ab")},
      {"code in another face has the text's size", "code{font-family:serif}",
       "<p><code>a</code></p>", par("a")},
      {"monospace text is 13 px for 16, not of a length", "",
       "<p><code>a</code> <span style='font-size:14px'><code>b</code></span></p>",
       par("{\\f1\\fs20 a} {\\f1\\fs21 b}")},
      {"monospace text in a heading", "", "<h1><code>a</code></h1>",
       h1 + "{\\f1\\fs39 a}\\par\r\n"},
      {"another face inside pre", "", "<pre><span style='font-family:serif'>a</span></pre>",
       par("a")},
      {"a family list of more than the generic face", "code{font-family:monospace,monospace}",
       "<p><code>a</code></p>", par("{\\f1 a}")},
      {"hidden shown", "[hidden]{display:block}", "<p hidden>a</p>", par("a")},
      {"a link's colour", "a{color:red}", "<p><a href=x>a</a></p>",
       par("{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt {\\ul\\cf1 a}}}")},
      {"pre's blanks", "pre{white-space:normal}", "<pre>a   b</pre>", par("{\\f1\\fs20 a b}")},
      {"sup", "sup{vertical-align:baseline}", "<p>a<sup>2</sup></p>", par("a2")},
      {"u and del", "u, del{text-decoration:none}", "<p><u>a</u><del>b</del></p>", par("ab")},
      {"mark", "mark{background-color:white}", "<p><mark>a</mark></p>",
       par("{\\cf1\\highlight2 a}")},
      {"th", "th{font-weight:normal}", "<table><tr><th>a</th></tr></table>",
       "\\trowd\\trgaph80\\trleft-80\\clvertalc\\cellx340\r\n\\pard\\plain\\intbl\\itap1\\qc "
       "a\\cell\\row\r\n\\pard \\pard\\plain\\ql \\par\r\n"},
      {"center", "center{text-align:left}", "<center>a</center>", "\\pard\\plain\\ql a\\par\r\n"},
      {"revert of the page goes back to the browser's look",
       "b{font-weight:normal} b{font-weight:revert}", "<p><b>a</b></p>", par(bold("a"))},
      {"a button's face, size and shade", "", "<p><button>go</button></p>",
       par("{\\f2\\fs20\\highlight1 go}")},
      {"a dialog shows only when open", "", "<dialog>a</dialog><dialog open>b</dialog>",
       "\\pard\\plain\\ql b\\par\r\n"},
  });
}

// The same property is written in three ways: as \highlight on text, as paragraph shading on a
// block and as \clcbpat on a cell.
TEST(CascadeProperties, BackgroundsOfTextBlocksCellsAndThePage) {
  // \shading counts hundredths of a percent, so 10000 is a full pattern. Its front and back
  // colours are both entry 1, which gives one even colour.
  const std::string shaded = "\\pard\\plain\\ql\\sa120\\cbpat1\\cfpat1\\shading10000 ";
  // A cell's own background hides its row's: the th has none and shows the row's colour, entry 1,
  // while the td brings its own, entry 2. In the shorthand case the later rule sets the colour
  // back to transparent although it names only a picture.
  expect_cases({
      {"the colour of the shorthand", "span{background:url(x.png) #ff0 no-repeat}",
       "<p><span>a</span></p>", par("{\\highlight1 a}")},
      {"a shorthand without colour is transparent",
       "span{background:yellow} span.k{background:url(x.png)}", "<p><span class=k>a</span></p>",
       par("a")},
      {"a block's paragraphs", "pre{background-color:#eee}", "<pre>a</pre>",
       shaded + "{\\f1\\fs20 a}\\par\r\n"},
      {"the paragraphs inside a block", "div{background:#eee}", "<div><p>a</p></div>",
       shaded + "a\\par\r\n"},
      {"a row's and a cell's", "td{background:#ddd} tr.h{background:#eee}",
       "<table><tr class=h><th>a</th><td>b</td></tr></table>",
       "\\trowd\\trgaph80\\trleft-"
       "80\\clvertalc\\clcbpat1\\cellx340\\clvertalc\\clcbpat2\\cellx760\r\n"
       "\\pard\\plain\\intbl\\itap1\\qc {\\b a}\\cell\r\n\\pard\\plain\\intbl\\itap1\\ql "
       "b\\cell\\row\r\n\\pard \\pard\\plain\\ql \\par\r\n"},
  });
  // The page's: the root's, else the body's (a sheet's over its bgcolor);
  // white is no background.
  struct Page {
    const char* css;
    // The opening body tag itself, so that a case can give it attributes; the helper styled()
    // writes a bare one and cannot serve here.
    const char* body;
    // The colour as one decimal number, blue * 65536 + green * 256 + red. For rgb(1,2,3) that is
    // 196608 + 512 + 1 = 197121.
    const char* fill;  // blue, green, red; "" for none
  } pages[] = {
      {"html{background:#eee} body{background:#ddd}", "<body>", "15658734"},
      {"body{background:#ddd}", "<body>", "14540253"},
      {"", "<body bgcolor=#ccc>", "13421772"},
      {"body{background:white}", "<body bgcolor=#ccc>", ""},
      {"body{background:rgb(1,2,3)}", "<body>", "197121"},
  };
  for (const Page& k : pages) {
    SCOPED_TRACE(std::string(k.css) + " | " + k.body);
    // The full document is kept, because the page's background is written outside the part that
    // the body helpers return.
    std::string rtf = convert_modern(std::string("<html><head><style>") + k.css +
                                     "</style></head>" + k.body + "<p>a</p></body></html>")
                          .rtf;
    // Name and value of a shape property stand in groups of their own; the number runs from the
    // end of this text to the next closing brace.
    const std::string fill = "{\\sp{\\sn fillColor}{\\sv ";
    std::size_t at = rtf.find(fill);
    // No background means that the property is missing altogether, not that it is there with white
    // as its value.
    if (std::string(k.fill).empty()) {
      EXPECT_EQ(at, std::string::npos) << rtf;
    } else {
      // Must stop here when nothing is found, since the position is used for arithmetic on the
      // next line.
      ASSERT_NE(at, std::string::npos) << rtf;
      at += fill.size();
      EXPECT_EQ(rtf.substr(at, rtf.find('}', at) - at), k.fill);
      // The shape alone is not enough: \viewbksp1 tells the reader to show the background.
      EXPECT_NE(rtf.find("\\viewbksp1{\\*\\background{\\shp"), std::string::npos);
    }
  }
  // Under a root with a background, the body's shades its paragraphs.
  EXPECT_EQ(styled("html{background:#eee} body{background:#ddd}", "<p>a</p>"),
            "\\pard\\plain\\ql\\sa120\\cbpat1\\cfpat1\\shading10000 a\\par\r\n");
}

TEST(CascadeProperties, FacesAlignmentAndTheBodysLinkColour) {
  // \f1 is what generic monospace gives. An unknown name in front of it falls through to \f1,
  // while Menlo, known as a monospace face, is entered under its own name as \f3.
  expect_cases({
      {"a face before the generic monospace one that is not known to be one",
       "p{font-family:x, monospace}", "<p>a</p>", par("{\\f1 a}")},
      {"a monospace face the page names", "p{font-family:Menlo, monospace}", "<p>a</p>",
       par("{\\f3 a}")},
      {"start and end", "p{text-align:end} div{text-align:start}",
       "<div><p>a</p></div><div>b</div>",
       "\\pard\\plain\\qr\\sa120 a\\par\r\n\\pard\\plain\\ql b\\par\r\n"},
  });
  // The family of a face the page names, in the font table.
  struct Face {
    // Placed inside a double-quoted style attribute, so a name with a blank in it takes single
    // quotes.
    const char* family;
    // The word before the charset is the kind of face: \fmodern for monospace, \fswiss for sans
    // serif, \froman for serif and \fnil for unknown. Georgia gets \froman with no generic name
    // beside it; Foo tells nothing and gets \fnil.
    const char* entry;
  } faces[] = {
      {"Menlo, monospace", "{\\f3\\fmodern\\fcharset0 Menlo;}"},
      {"'Lucida Grande', sans-serif", "{\\f3\\fswiss\\fcharset0 Lucida Grande;}"},
      {"Georgia", "{\\f3\\froman\\fcharset0 Georgia;}"},
      {"Foo", "{\\f3\\fnil\\fcharset0 Foo;}"},
  };
  for (const Face& k : faces) {
    SCOPED_TRACE(k.family);
    // Needs the whole document, as the font table stands ahead of the body.
    std::string rtf =
        convert_modern(std::string("<p style=\"font-family:") + k.family + "\">a</p>").rtf;
    EXPECT_NE(rtf.find(k.entry), std::string::npos) << rtf;
  }
  // <body link>: the links' colour, below the page's rules.
  std::string hinted = convert_modern("<body link=#a06060><a href=x>a</a></body>").rtf;
  // The lone semicolon after \colortbl is entry 0, the automatic colour, so the links' colour is
  // entry 1. #a06060 in decimal is 160, 96, 96.
  EXPECT_NE(hinted.find("{\\colortbl;\\red160\\green96\\blue96;}"), std::string::npos) << hinted;
  std::string ruled =
      convert_modern("<style>a{color:green}</style><body link=#a06060><a href=x>a</a></body>").rtf;
  // The table closes right after the green entry: the colour of the attribute, once overridden, is
  // not entered at all. Green in CSS is 0, 128, 0.
  EXPECT_NE(ruled.find("{\\colortbl;\\red0\\green128\\blue0;}"), std::string::npos) << ruled;
}

// The shorthand sets all its parts, also those it does not name, which is why the b loses its
// weight. Without a size it is invalid as a whole, and the italic declared before it stays.
TEST(CascadeProperties, FontShorthandTransformIndentAndPageBreaks) {
  // Half points are rounded to the nearest: 11px is 8.25 pt or 16.5, giving \fs17; 80% of 12 pt is
  // 9.6 pt or 19.2, giving \fs19. Uppercase is left to the reader through \caps with the letters
  // unchanged, while the other two cases rewrite the letters. A break after one paragraph and
  // before the next make a single \pagebb.
  expect_cases({
      {"font: weight, size, family", "p{font:bold 11px Arial}", "<p>a</p>",
       par("{\\b\\f2\\fs17 a}")},
      {"font: size and line height", "p{font:80%/126% sans-serif}", "<p>a</p>",
       par("{\\f2\\fs19 a}")},
      {"font: every part", "p{font:italic small-caps 700 1.5em/2 \"Times New Roman\", serif}",
       "<p>a</p>", par("{\\b\\i\\fs36 a}")},
      {"font without a size is dropped", "p{font-style:italic; font:bold Arial}", "<p>a</p>",
       par(italic("a"))},
      {"font resets the weight it does not name", "b{font:12px serif}", "<p><b>a</b></p>",
       par("{\\fs18 a}")},
      {"font: inherit", "div{font:italic 10pt serif} p{font:inherit}", "<div><p>a</p></div>",
       par("{\\i\\fs20 a}")},
      {"uppercase", "p{text-transform:uppercase} span{text-transform:none}",
       "<p>a <span>b</span></p>", par("{\\caps a }b")},
      {"lowercase and capitalize re-case the text; inherited, and none undoes them",
       "p{text-transform:lowercase} i{text-transform:capitalize} b{text-transform:none}",
       "<p>AB <i>cd ef</i> <b>GH</b></p>", par("ab {\\i Cd Ef} {\\b GH}")},
      {"text-indent is inherited", "div{text-indent:2em}", "<div><p>a</p></div><p>b</p>",
       "\\pard\\plain\\ql\\fi480\\sa120 a\\par\r\n" + par("b")},
      {"page breaks before and after", "h2{page-break-before:always} p.e{break-after:page}",
       "<p class=e>a</p><h2>b</h2><p>c</p>",
       par("a") +
           "\\pard\\plain\\s2\\outlinelevel1\\keepn\\ql\\sb240\\sa120\\pagebb\\b\\fs36 b\\par\r\n" +
           par("c")},
      {"no break before the first paragraph", "p{page-break-before:always}", "<p>a</p>", par("a")},
  });
}

TEST(CascadeProperties, MarginsPaddingAndLineHeightOfBlocks) {
  // A px is 15 twips. Margin and padding of 30px + 10px make 40px, \li600; the list adds 30px from
  // the quotation and 2em, 32px, from its padding: 450 + 480 = 930. A line height that scales is
  // counted in 240ths of a line, so 1.5 is \sl360 with \slmult1 and 126% is 302.4, cut to 302; a
  // fixed 18pt is written negative, \sl-360, with \slmult0.
  expect_cases({
      {"a quotation's margins in place of the browser's", "blockquote{margin:0}",
       "<blockquote>a</blockquote>", "\\pard\\plain\\ql a\\par\r\n"},
      {"margin and padding add up; the spaces above and below",
       "div{margin-left:30px; padding-left:10px} p{margin:0 0 6pt 0}", "<div><p>a</p></div>",
       "\\pard\\plain\\ql\\li600\\sa120 a\\par\r\n"},
      {"auto is no indent", "div.c{margin:0 auto}", "<div class=c>a</div>",
       "\\pard\\plain\\ql a\\par\r\n"},
      {"a list's items begin where its padding and the blocks around it put them",
       "ul{padding-left:2em}", "<blockquote style='margin:0 0 0 30px'><ul><li>a</ul></blockquote>",
       "\\pard\\plain\\ql\\li930\\fi-360\\ls1\\ilvl0\\fi-360\\li930\\jclisttab\\tx930 "
       "{\\listtext \\u8226 \\'95\\tab}a\\par\r\n"},
      {"of list-style and list-style-type the later in the cascade wins",
       "ul.k{list-style:square} ul{list-style-type:none}", "<ul class=k><li>a</ul>",
       "\\pard\\plain\\ql\\li600\\fi-360\\ls1\\ilvl0\\fi-360\\li600\\jclisttab\\tx600 "
       "{\\listtext \\u9642 \\'a7\\tab}a\\par\r\n"},
      {"an item without a marker, its list without padding", "ul{padding:0; list-style:none}",
       "<ul><li>a</ul>",
       "\\pard\\plain\\ql\\fi-360\\ls1\\ilvl0\\fi-360\\li0\\jclisttab\\tx0 a\\par\r\n"},
      {"line-height as a number, a length, a percentage",
       "p{line-height:1.5} div{line-height:18pt} p.k{line-height:126%}",
       "<p>a</p><div>b</div><p class=k>c</p>",
       "\\pard\\plain\\ql\\sa120\\sl360\\slmult1 a\\par\r\n\\pard\\plain\\ql\\sl-360\\slmult0 "
       "b\\par\r\n\\pard\\plain\\ql\\sa120\\sl302\\slmult1 c\\par\r\n"},
  });
}

TEST(CascadeProperties, BordersOfBlocks) {
  // Shared by the four sides of the first case: 2px is 30 twips of line, and the 6px of padding
  // are 90 twips of space to the text. The same 90 also appear as indents on the left and right.
  const std::string box = "\\brdrs\\brdrw30\\brdrcf1\\brsp90";
  // A double line has two lines and a gap, so each gets a third of the width: 6px is 90 twips,
  // written as \brdrw30. Thin is 1px, 15 twips, and a side with a style but no width gets the
  // medium 3px, \brdrw45. A width without a style draws nothing. The sides are written in the
  // order top, right, bottom, left.
  expect_cases({
      {"the shorthand on every side, its padding as the space to the text",
       "div{border:2px solid #c00; padding:6px}", "<div><p>a</p></div>",
       "\\pard\\plain\\ql\\li90\\ri90\\sa120\\brdrt" + box + "\\brdrr" + box + "\\brdrb" + box +
           "\\brdrl" + box + " a\\par\r\n"},
      {"one side; a keyword width; a double line's width is each line's",
       "h2{border-bottom:thin dotted} p{border-left:6px double; margin:0}", "<h2>a</h2><p>b</p>",
       "\\pard\\plain\\s2\\outlinelevel1\\keepn\\ql\\sb240\\sa120\\brdrb\\brdrdot\\brdrw15\\b\\fs36"
       " "
       "a\\par\r\n\\pard\\plain\\ql\\brdrl\\brdrdb\\brdrw30 b\\par\r\n"},
      {"style, width and colour of each side; a side's shorthand resets it",
       "p{margin:0; border-style:dashed; border-width:1px 0 2px; border-color:#00f}"
       " p.k{border-top:none}",
       "<p class=k>a</p>", "\\pard\\plain\\ql\\brdrb\\brdrdash\\brdrw30\\brdrcf1 a\\par\r\n"},
      {"no style, a zero width or none draws nothing; inline elements have none",
       "p{margin:0; border:1px #000} div{border:0 solid} span{border:1px solid}",
       "<p>a</p><div>b <span>c</span></div>",
       "\\pard\\plain\\ql a\\par\r\n\\pard\\plain\\ql b c\\par\r\n"},
      {"the properties of one side",
       "p{margin:0; border-bottom-style:solid;"
       " border-bottom-width:2px; border-bottom-color:#c00; border-left-style:dotted}",
       "<p>a</p>",
       "\\pard\\plain\\ql\\brdrb\\brdrs\\brdrw30\\brdrcf1\\brdrl\\brdrdot\\brdrw45 a\\par\r\n"},
      {"of a shorthand and a property it sets, the later in the cascade wins",
       "p{margin:0; border-top-color:#00f; border-top:1px solid #c00}"
       " p.k{border-bottom:1px solid #c00} p.k{border-color:#00f}",
       "<p>a</p><p class=k>b</p>",
       // (blue is the first colour met, red the second)
       "\\pard\\plain\\ql\\brdrt\\brdrs\\brdrw15\\brdrcf2 a\\par\r\n\\pard\\plain\\ql\\brdrt\\brdrs"
       "\\brdrw15\\brdrcf1\\brdrb\\brdrs\\brdrw15\\brdrcf1 b\\par\r\n"},
  });
  // As behind a rule, a small empty paragraph comes between a bordered
  // paragraph and a table row (a reader aborts on one directly behind).
  EXPECT_NE(styled("div{border:1px solid}", "<div>a</div><table><tr><td>b</td></tr></table>")
                .find("a\\par\r\n\\pard\\plain\\fs4\\par\r\n\\trowd"),
            std::string::npos);
}

TEST(CascadeProperties, WidthsAndBordersOfTablesAndCells) {
  // What follows the row's definition is the same for both tables with short cells, so only the
  // widths and borders differ between those cases.
  const std::string cells =
      "\\pard\\plain\\intbl\\itap1\\ql a\\cell\r\n\\pard\\plain\\intbl\\itap1\\ql "
      "b\\cell\\row\r\n\\pard \\pard\\plain\\ql \\par\r\n";
  // Text enough to fill the row.
  std::string words = "b";
  // Together with the first one this makes 81 words, more than a line holds, so the second cell
  // asks for all the room it can get.
  for (int n = 0; n < 80; ++n) words += " b";
  // A cell names its sides in the order top, left, bottom, right, unlike a paragraph; 1px is 15
  // twips.
  const std::string border =
      "\\clbrdrt\\brdrs\\brdrw15\\clbrdrl\\brdrs\\brdrw15\\clbrdrb\\brdrs\\brdrw15\\clbrdrr\\brdrs"
      "\\brdrw15";
  // \cellx is the right edge of a cell, and the row starts at -80. A text width of 9360 ends at
  // 9280, and its half, 4680, at 4600. A4 is 11906 twips wide, less 2880 of margins 9026, so the
  // edges are 4433 and 8946. The cell of 50px is 750 wide and ends at 670.
  expect_cases({
      {"a table's width and its cells' borders", "table{width:100%} td{border:1px solid #ccc}",
       "<table><tr><td>a</td><td>b</td></tr></table>",
       "\\trowd\\trgaph80\\trleft-80\\clvertalc" + border + "\\cellx4600\\clvertalc" + border +
           "\\cellx9280\r\n" + cells},
      // The text width is the page's: A4 less its margins of an inch.
      {"a table's width on the page's paper", "@page{size:A4} table{width:100%}",
       "<table><tr><td>a</td><td>b</td></tr></table>",
       "\\trowd\\trgaph80\\trleft-80\\clvertalc\\cellx4433\\clvertalc\\cellx8946\r\n" + cells},
      {"a cell's width", "td.w{width:50px}",
       "<table><tr><td class=w>a</td><td>" + words + "</td></tr></table>",
       "\\trowd\\trgaph80\\trleft-80\\clvertalc\\cellx670\\clvertalc\\cellx9280\r\n"
       "\\pard\\plain\\intbl\\itap1\\ql a\\cell\r\n\\pard\\plain\\intbl\\itap1\\ql " +
           words + "\\cell\\row\r\n\\pard \\pard\\plain\\ql \\par\r\n"},
  });
}

TEST(CascadeProperties, InheritInitialUnsetRevert) {
  // The h1 inherits the body's normal weight, so its text needs \b0 inside a paragraph that is
  // bold. In the case of the styled parent, i takes its style from b, which is normal, and not
  // from the italic div further out; the two letters then look alike and share one group.
  expect_cases({
      {"inherit takes the parent's, not the element's own", "h1{font-weight:inherit}", "<h1>a</h1>",
       "\\pard\\plain\\s1\\outlinelevel0\\keepn\\ql\\sb240\\sa120\\b\\fs48 {\\b0 a}\\par\r\n"},
      {"inherit of a styled parent",
       "div{font-style:italic} b{font-style:normal} i{font-style:inherit}",
       "<div><b>a<i>b</i></b></div>", "\\pard\\plain\\ql {\\b ab}\\par\r\n"},
      {"initial", "div{font-size:20pt} p{font-size:initial}", "<div><p>a</p></div>", par("a")},
      {"unset of an inherited property inherits", "div{font-style:italic} em{font-style:unset}",
       "<div><p><em>a</em></p></div>", par(italic("a"))},
      {"unset of text-decoration is none", "u{text-decoration:unset}", "<p><u>a</u></p>", par("a")},
      {"initial colour", "body{color:red} p{color:initial}", "<p>a</p>", par("a")},
      {"revert gives the element's own", "h1{font-weight:normal} h1.x{font-weight:revert}",
       "<h1 class=x>a</h1>",
       "\\pard\\plain\\s1\\outlinelevel0\\keepn\\ql\\sb240\\sa120\\b\\fs48 a\\par\r\n"},
      {"inherit in a style attribute", "", "<h1 style='font-weight:inherit'>a</h1>",
       "\\pard\\plain\\s1\\outlinelevel0\\keepn\\ql\\sb240\\sa120\\b\\fs48 {\\b0 a}\\par\r\n"},
  });
}

// The rules are read for a screen, not for paper, although the result is a document. A query that
// cannot be read counts as one that does not hold, so its block is left out.
TEST(CascadeAtRules, MediaAndSkippedRules) {
  // Leaving out a rule means passing over its whole block with the braces inside it: stopping at
  // the first closing brace within @keyframes or @supports would leave one behind, and that would
  // swallow the rule after it. The last p rule proves that reading goes on at the right place;
  // neither italic nor red may show.
  expect_cases({
      {"screen", "@media screen{p{font-weight:bold}}", "<p>a</p>", par(bold("a"))},
      {"all and a width the screen has", "@media all and (min-width:600px){p{font-weight:bold}}",
       "<p>a</p>", par(bold("a"))},
      {"a feature alone", "@media (max-width:600px){p{font-weight:bold}}", "<p>a</p>", par("a")},
      {"a range", "@media (width >= 1000px){p{font-weight:bold}}", "<p>a</p>", par(bold("a"))},
      {"print is left out", "@media print{p{font-weight:bold}}", "<p>a</p>", par("a")},
      {"not print", "@media not print{p{font-weight:bold}}", "<p>a</p>", par(bold("a"))},
      {"one query of a list", "@media print, screen{p{font-weight:bold}}", "<p>a</p>",
       par(bold("a"))},
      {"dark colours are not the screen's",
       "@media (prefers-color-scheme:dark){p{font-weight:bold}}", "<p>a</p>", par("a")},
      {"a malformed query holds for no screen", "@media screen and{p{font-weight:bold}}",
       "<p>a</p>", par("a")},
      {"nested media", "@media screen{@media (min-width:100px){p{font-weight:bold}}}", "<p>a</p>",
       par(bold("a"))},
      {"font faces, key frames, supports and unknown rules are skipped",
       "@font-face{font-family:x; font-weight:bold} @keyframes k{from{font-weight:bold}} "
       "@supports (display:grid){p{font-style:italic}} @unknown x{p{color:red}} @page{margin:0} "
       "@charset \"utf-8\"; @namespace x; p{font-weight:bold}",
       "<p>a</p>", par(bold("a"))},
  });
}

TEST(CascadeSheets, StyleElementsWhereTheyStand) {
  struct Page {
    const char* what;
    // A complete page, not a sheet and a body, because the place of the style element is what is
    // tested.
    std::string html;
    std::string rtf;
  } cases[] = {
      {"a sheet after elements styles those that follow",
       "<p>a</p><style>p{font-weight:bold}</style><p>b</p>", par("a") + par(bold("b"))},
      {"elements open before the first sheet are ancestors all the same",
       "<div class=k><style>.k p{font-weight:bold}</style><p>a</p></div>", par(bold("a"))},
      {"a sheet for print only", "<style media=print>p{font-weight:bold}</style><p>a</p>",
       par("a")},
      {"a sheet for the screen",
       "<style media='screen and (min-width: 10em)'>p{font-weight:bold}</style><p>a</p>",
       par(bold("a"))},
      {"a sheet of another language", "<style type=text/less>p{font-weight:bold}</style><p>a</p>",
       par("a")},
      {"a template's sheet is no part of the page",
       "<template><style>p{font-weight:bold}</style></template><p>a</p>", par("a")},
      {"two sheets in order",
       "<style>p{font-weight:bold}</style><style>p{font-weight:normal}</style><p>a</p>", par("a")},
      {"the root's attributes, read before the sheet",
       "<html lang=fr class=js><head><style>html[lang=fr] p, .js i{font-weight:bold}</style>"
       "</head><body><p>a <i>b</i></p></body></html>",
       "\\pard\\plain\\ql\\sa120 {\\b a }{\\b\\i b}\\par\r\n"},
  };
  for (const Page& k : cases) {
    SCOPED_TRACE(k.what);
    // In the case with the div, the ancestor was opened before any sheet was known, so its class
    // must have been kept for the selector that comes later. The same holds for the root's lang
    // and class.
    EXPECT_EQ(modern_body_of(k.html), k.rtf);
  }
}

// A page and the files beside it, converted in the modern reading.
struct Site {
  // Holds the files in memory, so no test touches the disk. Sheets must be put in before convert()
  // is called, since it reads them as it goes through the page.
  platform::MemoryFileSystem fs;
  std::string rtf;
  // The messages of the conversion, in French; the tests look in it for the reason a sheet was
  // left out.
  std::string trace;

  // Stores the page, runs the converter as a whole and collects its two results. `images_from`
  // names a further folder that files may come from; left empty, only the page's own folder
  // counts.
  void convert(const std::string& page, const std::string& html, std::string images_from = {}) {
    fs.put(page, html);
    platform::ScriptedConsole console;
    Options options = modern_options();
    options.images_from = std::move(images_from);
    // The modern reading writes a trace only where it is asked to.
    options.trace = "trace.txt";
    run(fs, console, options, {page}, {});
    // The result lies beside the page under the same name: "site/page.html" is kept up to its last
    // dot, and "RTF" makes it "site/page.RTF". The page's name must therefore have an extension.
    rtf = modern_body(fs.content(page.substr(0, page.rfind('.') + 1) + "RTF"));
    trace = fs.content("trace.txt");
  }
};

TEST(CascadeSheets, LinkedAndImportedFilesFromThePagesFolderOnly) {
  Site site;
  // An address in a sheet counts from the sheet, not from the page: this one leads to
  // site/css/more/extra.css, whose own import climbs back to site/print.css.
  site.fs.put("site/css/main.css", "@import url(\"more/extra.css\"); p{font-weight:bold}");
  // The import is meant for print, so its italic must not reach the paragraph; the red of i shows
  // that the rest of the sheet was read.
  site.fs.put("site/css/more/extra.css", "@import '../../print.css' print; i{color:red}");
  site.fs.put("site/print.css", "p{font-style:italic}");
  // Linked only as an alternate sheet and as an icon. Were either taken for a style sheet, its
  // normal weight would come after main.css and undo the bold.
  site.fs.put("site/late.css", "p{font-weight:normal} @import 'print.css';");
  // One folder above the page, so out of reach; an underline in the result would give it away.
  site.fs.put("outside.css", "p{text-decoration:underline}");
  site.fs.put("shared/shared.css", "p{text-align:center}");
  site.convert("site/page.html",
               "<link rel=stylesheet href=css/main.css><link rel='alternate stylesheet' "
               "href=late.css><link rel=stylesheet href=../outside.css><link rel=stylesheet "
               "href=http://example.com/x.css><link rel=stylesheet href=none.css>"
               "<link rel=icon href=late.css><p>a <i>b</i></p>");
  // Bold comes from main.css and red from extra.css; the italic of the i is its own look.
  EXPECT_EQ(site.rtf, "\\pard\\plain\\ql\\sa120 {\\b a }{\\b\\i\\cf1 b}\\par\r\n");
  // A sheet that is refused or missing does not stop the conversion. Each reason has its own
  // message with the address as the page wrote it: outside the folder, on another host, or not
  // there.
  EXPECT_NE(site.trace.find("Feuille de style hors du dossier de la page : ../outside.css"),
            std::string::npos)
      << site.trace;
  EXPECT_NE(site.trace.find("Feuille de style distante non lue : http://example.com/x.css"),
            std::string::npos);
  EXPECT_NE(site.trace.find("Feuille de style absente : none.css"), std::string::npos);

  // --images-from widens the trees sheets come from too.
  Site wide;
  wide.fs.put("shared/shared.css", "p{text-align:center}");
  // The sheet lies outside site/ just as outside.css did above, but in the folder passed here, so
  // it is read and centres the text.
  wide.convert("site/page.html", "<link rel=stylesheet href=../shared/shared.css><p>a</p>",
               "shared");
  EXPECT_EQ(wide.rtf, "\\pard\\plain\\qc\\sa120 a\\par\r\n");
}

TEST(CascadeSheets, ImportsThatLoopOrComeLateAreBounded) {
  Site site;
  // Imports itself. The rule behind the import must still apply once the loop is cut.
  site.fs.put("site/a.css", "@import 'a.css'; p{font-weight:bold}");
  // An @import counts only ahead of the rules of its sheet, so c.css stays unread and its italic
  // is missing from the result.
  site.fs.put("site/b.css", "p{color:red} @import 'c.css';");
  site.fs.put("site/c.css", "p{font-style:italic}");
  site.convert("site/page.html",
               "<link rel=stylesheet href=a.css><style>@import 'b.css';</style><p>a</p>");
  // The loop stops; the @import behind a rule is not read.
  EXPECT_EQ(site.rtf, "\\pard\\plain\\ql\\sa120 {\\b\\cf1 a}\\par\r\n");
}

TEST(CascadeSheets, ASheetTooLargeIsNotRead) {
  Site site;
  // The rule alone brings the sheet over the limit, by its own 19 bytes; the rest is blanks. As
  // the rule stands at the very start, plain text in the result shows that the sheet is not read
  // in part either.
  site.fs.put("site/big.css", "p{font-weight:bold}" + std::string(modern::MOST_SHEET_BYTES, ' '));
  site.convert("site/page.html", "<link rel=stylesheet href=big.css><p>a</p>");
  EXPECT_EQ(site.rtf, par("a"));
  EXPECT_NE(site.trace.find("Feuille de style trop grande"), std::string::npos);
}

// The three counts are packed in one number, so that comparing two specificities is comparing two
// integers: ids from bit 20, classes, attributes and pseudo-classes from bit 10, types below. "#a
// p[x]:first-child" has 1, 2 and 1: 1048576 + 2048 + 1 = 1050625.
TEST(Selectors, SpecificityOfEachKind) {
  struct Weight {
    const char* text;
    // :not() and :is() count as the most specific of their arguments, so :not(#a, .b) weighs one
    // id. :where() weighs nothing, and only the p behind it is left.
    std::uint32_t specificity;
  } cases[] = {
      {"*", 0},
      {"p", 1},
      {"p.x", (1u << 10) + 1},
      {"#a p[x]:first-child", (1u << 20) + (2u << 10) + 1},
      {"ul li + li ~ p", 4},
      {":not(#a, .b)", 1u << 20},
      {":is(p, .b)", 1u << 10},
      {":where(#a) p", 1},
      {"a:nth-child(2n+1)", (1u << 10) + 1},
      {"li:nth-last-of-type(2n):empty", (2u << 10) + 1},
      {":first-of-type:not(:only-child)", 2u << 10},
  };
  for (const Weight& k : cases) {
    SCOPED_TRACE(k.text);
    auto list = modern::parse_selector_list(k.text);
    // A selector that cannot be read gives an empty result, which must not be dereferenced below.
    ASSERT_TRUE(list);
    // The comma within :not(#a, .b) separates arguments and must not split the list in two.
    ASSERT_EQ(list->size(), 1u);
    EXPECT_EQ((*list)[0].specificity, k.specificity);
  }
}

TEST(Selectors, LongOrDeepSelectorsAreBounded) {
  std::string deep;
  // Runs one step past the limit because of <=, so the selector has exactly one compound too many.
  for (std::size_t i = 0; i <= modern::MOST_COMPOUNDS; ++i) deep += "div ";
  EXPECT_FALSE(modern::parse_selector_list(deep));
  std::string nested = "p";
  // Wraps p once more than the limit allows, again by one step.
  for (int i = 0; i <= modern::MOST_SELECTOR_NESTING; ++i) nested = ":not(" + nested + ")";
  EXPECT_FALSE(modern::parse_selector_list(nested));
  std::string list = "p";
  // With the p it starts from, the list has one selector more than the limit.
  for (std::size_t i = 0; i < modern::MOST_SELECTORS_PER_RULE; ++i) list += ", p";
  auto many = modern::parse_selector_list(list);
  ASSERT_TRUE(many);
  // Unlike the two bounds above, this one does not reject: the list is cut to the limit and the
  // selectors within it are kept.
  EXPECT_EQ(many->size(), modern::MOST_SELECTORS_PER_RULE);
}

// Taken together, the queries place the width of the screen between 1000px and 1280px. An em is
// 16px here, so 40em is 640px, which fits, and 100em is 1600px, which does not.
TEST(Selectors, MediaQueries) {
  struct Query {
    const char* list;
    // An empty list holds, a malformed one does not. A leading "not" turns round its whole query,
    // so "not print and (min-width: 1px)" holds; in a list one query that holds is enough.
    bool holds;
  } cases[] = {
      {"", true},
      {"all", true},
      {"SCREEN", true},
      {"only screen and (min-width: 768px)", true},
      {"screen and (max-width: 767px)", false},
      {"print", false},
      {"speech", false},
      {"not screen", false},
      {"not print and (min-width: 1px)", true},
      {"(min-width: 40em)", true},
      {"(min-width: 100em)", false},
      {"(orientation: landscape)", true},
      {"(hover: hover) and (pointer: fine)", true},
      {"(400px < width <= 1280px)", true},
      {"(max-width: 600px) or (min-width: 1000px)", true},
      {"not (max-width: 600px)", true},
      {"screen and", false},
      {"(min-resolution: 2dppx)", false},
      {"print, screen", true},
      {"screen)", false},
  };
  for (const Query& k : cases) {
    SCOPED_TRACE(k.list);
    EXPECT_EQ(modern::media_matches(k.list), k.holds);
  }
}

TEST(Selectors, AddressOfAnImport) {
  // Without a sheet to count from, the address stays as it is.
  EXPECT_EQ(modern::joined_address("", "a.css"), "a.css");
  EXPECT_EQ(modern::joined_address("css/main.css", "b.css"), "css/b.css");
  // The sheet's query is cut off before its folder is taken. The ".." is kept in the result and
  // not worked out here.
  EXPECT_EQ(modern::joined_address("css/main.css?v=1", "../b.css"), "css/../b.css");
  // An address from the root or with a scheme of its own, as in the next check, takes nothing from
  // the sheet.
  EXPECT_EQ(modern::joined_address("css/main.css", "/b.css"), "/b.css");
  EXPECT_EQ(modern::joined_address("css/main.css", "http://x/b.css"), "http://x/b.css");
}

}  // namespace
}  // namespace vornik::test
