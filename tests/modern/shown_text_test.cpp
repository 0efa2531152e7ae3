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

struct PageCase {
  const char* what;
  std::string html;
  const char* words;  // what a browser shows, each line ended by "\n"
};

void expect_shown(const std::vector<PageCase>& cases) {
  for (const PageCase& k : cases) {
    SCOPED_TRACE(k.what);
    Converted out = convert_modern(k.html);
    EXPECT_EQ(out.status, Exit::Done);
    EXPECT_EQ(modern_malformation(out.rtf), "");
    EXPECT_EQ(shown_text(out.rtf), k.words) << modern_body(out.rtf);
  }
}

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

}  // namespace
}  // namespace vornik::test
