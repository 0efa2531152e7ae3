// SPDX-License-Identifier: MIT
// References translated before the parser reads the page.
#include "modern/references.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vornik::modern {
namespace {

struct Translated {
  std::string text;
  std::vector<std::string> unknown;
};

Translated translate(std::string_view in, bool utf8, std::size_t block) {
  Translated out;
  ReferenceTranslator refs(utf8, [&](std::string_view name) { out.unknown.emplace_back(name); });
  for (std::size_t at = 0; at < in.size(); at += block) refs.feed(in.substr(at, block), out.text);
  refs.finish(out.text);
  return out;
}

TEST(References, NamedAndNumericReferencesBecomeCharacters) {
  struct Case {
    const char* in;
    const char* utf8;
    const char* other;  // the same, for a page in another charset
  } cases[] = {
      {"&NotEqualTilde; &lsquo;", "\xE2\x89\x82\xCC\xB8 \xE2\x80\x98", "&#x2242;&#x338; &#x2018;"},
      {"&nbsp;&shy;", "\xC2\xA0\xC2\xAD", "&#xA0;&#xAD;"},
      // Markup characters stay references: no tag or attribute end appears.
      {"&lt;b&gt; &amp; &quot; &apos; &#60;", "&#60;b&#62; &#38; &#34; &#39; &#60;",
       "&#60;b&#62; &#38; &#34; &#39; &#60;"},
      // Numbers 128 to 159 as windows-1252 reads them; 0, surrogates and
      // numbers beyond Unicode as U+FFFD; a missing semicolon is accepted.
      {"&#150;&#x93;&#0;&#xD800;&#99999999999;&#233 ",
       "\xE2\x80\x93\xE2\x80\x9C\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xC3\xA9 ",
       "&#x2013;&#x201C;&#xFFFD;&#xFFFD;&#xFFFD;&#xE9; "},
      // Older names without a semicolon: in text whatever follows them.
      {"&copy 2026 &copy2026 ?a=1&copy=2",
       "\xC2\xA9 2026 \xC2\xA9"
       "2026 ?a=1\xC2\xA9=2",
       "&#xA9; 2026 &#xA9;2026 ?a=1&#xA9;=2"},
      // Not references at all; "&#" stays text, which the parser would drop.
      {"AT&T & &; &#; &#x;", "AT&T & &; &#38;#; &#38;#x;", "AT&T & &; &#38;#; &#38;#x;"},
  };
  for (const Case& k : cases) {
    for (std::size_t block : {std::size_t{1}, std::size_t{3}, std::size_t{4096}}) {
      SCOPED_TRACE(std::string(k.in) + " in blocks of " + std::to_string(block));
      EXPECT_EQ(translate(k.in, true, block).text, k.utf8);
      EXPECT_EQ(translate(k.in, false, block).text, k.other);
    }
  }
}

// A stretch of text, of an attribute value or of a tag longer than sixteen
// bytes ends at its first stop wherever it stands: read whole, the page
// translates as it does a byte at a time.
TEST(References, LongStretchesEndAtTheirFirstStopWhereverItStands) {
  for (std::size_t pos = 0; pos <= 40; ++pos) {
    const std::string x(pos, 'x'), y(40 - pos, 'y');
    const std::string pages[] = {
        x + "&amp;" + y + "<b>" + y,           "<a title=\"" + x + "&amp;" + y + "\">" + x,
        "<a title='" + x + "&amp;" + y + "'>", "<a title=" + x + "&amp;" + y + " href=" + y + ">",
        "<a " + x + "=1 " + y + ">",           "<script>" + x + "&amp;" + y + "</script>" + x,
    };
    for (const std::string& page : pages) {
      SCOPED_TRACE(page);
      EXPECT_EQ(translate(page, true, 4096).text, translate(page, true, 1).text);
    }
    EXPECT_EQ(translate(pages[0], true, 4096).text, x + "&#38;" + y + "<b>" + y);
  }
}

// What a browser shows of each page's text or attribute value: `utf8` is
// the translation the parser is given.
TEST(References, TextAndAttributeValuesAsBrowsersReadThem) {
  struct Case {
    const char* in;
    const char* utf8;
  } cases[] = {
      // Text: "C&# and &#x; and &#zz;" shows every "&#".
      {"C&# and &#x; and &#zz;", "C&#38;# and &#38;#x; and &#38;#zz;"},
      // Leading zeros are not digits that count: "A".
      {"&#00000000000000000065;&#x000000000000000000041;", "AA"},
      {"&#0000000000000000000000000000;", "\xEF\xBF\xBD"},
      {"&#99999999999999999999999999999;x", "\xEF\xBF\xBDx"},
      // Text: the longest older name, whatever follows it.
      {"&notit; &timestamp &ampx &copy=2 &notin; &notinx;",
       "\xC2\xACit; \xC3\x97tamp &#38;x \xC2\xA9=2 \xE2\x88\x89 \xC2\xACinx;"},
      // Attribute values: an older name followed by a letter, a digit or
      // "=" stays as it is, in any quotes.
      {"<a href=\"?a=1&copy=2&not=3&amp=4&ampx&lt;\">&copy=2</a>",
       "<a href=\"?a=1&#38;copy=2&#38;not=3&#38;amp=4&#38;ampx&#60;\">\xC2\xA9=2</a>"},
      {"<a title='&notit; &copy 2'>&notit;</a>",
       "<a title='&#38;notit; \xC2\xA9 2'>\xC2\xACit;</a>"},
      {"<a href=x?a&copy=2 title=&copy;>&copy=2</a>",
       "<a href=x?a&#38;copy=2 title=\xC2\xA9>\xC2\xA9=2</a>"},
      // A quote inside the other quotes, or in text, ends nothing.
      {"<p title=\"it's &copy=\" class='a\"b'>x's &copy=</p>",
       "<p title=\"it's &#38;copy=\" class='a\"b'>x's \xC2\xA9=</p>"},
      // After a tag ends, text again; an end tag holds no values.
      {"<br/>&copy=1</b>&copy=2", "<br/>\xC2\xA9=1</b>\xC2\xA9=2"},
      // Comments and script text hold no tags or values; title does hold
      // references.
      {"<!-- <a href=\" -->&copy=1<!-->&copy=2", "<!-- <a href=\" -->\xC2\xA9=1<!---->\xC2\xA9=2"},
      {"<script>if(a<b)x=\"&copy=\"</SCRIPT >&copy=",
       "<script>if(a<b)x=\"&copy=\"</SCRIPT >\xC2\xA9="},
      {"<style>a[title='&amp']{}</style>&amp", "<style>a[title='&amp']{}</style>&#38;"},
      {"<title>a <b title=\"&copy=\"</title>", "<title>a <b title=\"\xC2\xA9=\"</title>"},
      {"<textarea>&lt;&copy=</textarea>", "<textarea>&#60;\xC2\xA9=</textarea>"},
      // Not tags: the text goes on.
      {"a < b &copy= c <3 &copy=", "a < b \xC2\xA9= c <3 \xC2\xA9="},
      {"<?x a=\"?>&copy=", "\xC2\xA9="},
  };
  for (const Case& k : cases) {
    for (std::size_t block : {std::size_t{1}, std::size_t{2}, std::size_t{5}, std::size_t{4096}}) {
      SCOPED_TRACE(std::string(k.in) + " in blocks of " + std::to_string(block));
      EXPECT_EQ(translate(k.in, true, block).text, k.utf8);
    }
  }
}

// Markup that the parser reads otherwise than browsers is given to it as
// browsers read it, whatever the blocks cut.
TEST(References, MarkupIsGivenAsBrowsersReadIt) {
  struct Case {
    const char* in;
    const char* utf8;
  } cases[] = {
      {"a</body>b</HTML >c</bodyx>d</html/>", "abc</bodyx>d"},
      {"a<!-->b<!--->c<!-- -->d", "a<!---->b<!---->c<!-- -->d"},
      {"a<!x>b<?y z?>c</ p>d</>e<![CDATA[f]]>g<!DOCTYPE html>", "abcdeg<!DOCTYPE html>"},
      {"<svg><![CDATA[<a>&amp;]]]></svg><math/><![CDATA[x]]>",
       "<svg>&#60;a>&#38;amp;]</svg><math/>"},
      {"<xmp><b>&amp;</b></XMP ><b>&amp;</b>", "<xmp>&#60;b>&#38;amp;&#60;/b></XMP ><b>&#38;</b>"},
      {"<plaintext></plaintext>&amp;", "<plaintext>&#60;/plaintext>&#38;amp;"},
      {"<script><!--></script>&amp;", "<script><!--></script>&#38;"},
  };
  for (const Case& k : cases) {
    for (std::size_t block : {std::size_t{1}, std::size_t{2}, std::size_t{5}, std::size_t{4096}}) {
      SCOPED_TRACE(std::string(k.in) + " in blocks of " + std::to_string(block));
      EXPECT_EQ(translate(k.in, true, block).text, k.utf8);
    }
  }
}

// A run of digits longer than any block is not held whole.
TEST(References, ALongRunOfDigitsAcrossBlocks) {
  std::string page = "&#" + std::string(100000, '0') + "65;b";
  EXPECT_EQ(translate(page, true, 7).text, "Ab");
  page = "&#x" + std::string(100000, 'F') + ";b";
  EXPECT_EQ(translate(page, true, 7).text,
            "\xEF\xBF\xBD"
            "b");
}

TEST(References, AnUnknownNameIsLeftAndReported) {
  Translated out = translate("a &bogus; b &alsobogus c &x", true, 2);
  EXPECT_EQ(out.text, "a &bogus; b &alsobogus c &x");
  EXPECT_EQ(out.unknown, std::vector<std::string>{"bogus"});
}

TEST(References, TheGeneratedTableIsSortedAndComplete) {
  EXPECT_TRUE(std::is_sorted(
      NAMED_REFERENCES.begin(), NAMED_REFERENCES.end(),
      [](const ReferenceRow& a, const ReferenceRow& b) { return a.name() < b.name(); }));
  EXPECT_EQ(NAMED_REFERENCES.front().name(), "AElig");
  EXPECT_EQ(NAMED_REFERENCES.back().name(), "zwnj;");
  EXPECT_EQ(find_reference("zwnj;")->first, 0x200Cu);
  EXPECT_EQ(find_reference("amp")->first, U'&');
  EXPECT_FALSE(find_reference("zwnj"));
  EXPECT_EQ(longest_legacy_prefix("notin")->name, "not");
}

}  // namespace
}  // namespace vornik::modern
