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
      // Older names without a semicolon, unless a letter, digit or "="
      // follows (an address's "&copy=2").
      {"&copy 2026 &copy2026 ?a=1&copy=2", "\xC2\xA9 2026 &copy2026 ?a=1&copy=2",
       "&#xA9; 2026 &copy2026 ?a=1&copy=2"},
      // Not references at all.
      {"AT&T & &; &#; &#x;", "AT&T & &; &#; &#x;", "AT&T & &; &#; &#x;"},
  };
  for (const Case& k : cases) {
    for (std::size_t block : {std::size_t{1}, std::size_t{3}, std::size_t{4096}}) {
      SCOPED_TRACE(std::string(k.in) + " in blocks of " + std::to_string(block));
      EXPECT_EQ(translate(k.in, true, block).text, k.utf8);
      EXPECT_EQ(translate(k.in, false, block).text, k.other);
    }
  }
}

TEST(References, AnUnknownNameIsLeftAndReported) {
  Translated out = translate("a &bogus; b &alsobogus c &x", true, 2);
  EXPECT_EQ(out.text, "a &bogus; b &alsobogus c &x");
  EXPECT_EQ(out.unknown, std::vector<std::string>{"bogus"});
}

TEST(References, TheGeneratedTableIsSortedAndComplete) {
  EXPECT_TRUE(std::is_sorted(
      NAMED_REFERENCES.begin(), NAMED_REFERENCES.end(),
      [](const NamedReference& a, const NamedReference& b) { return a.name < b.name; }));
  EXPECT_EQ(find_reference("zwnj;")->first, 0x200Cu);
  EXPECT_EQ(find_reference("amp")->first, U'&');
  EXPECT_FALSE(find_reference("zwnj"));
  EXPECT_EQ(longest_legacy_prefix("notin")->name, "not");
}

}  // namespace
}  // namespace vornik::modern
