// SPDX-License-Identifier: MIT
// Which links become fields a reader can click: the target cleaned of what
// a reader drops, then only web and mail addresses, bookmarks and relative
// targets; any other link keeps its text and look, with a trace line.
#include "modern/links.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "modern/limits.h"
#include "support.h"

namespace vornik::test {
namespace {

TEST(LinkTargets, LoseWhatAReaderDropsOrDoesNotShow) {
  struct Case {
    const char* what;
    std::string href;
    std::string cleaned;
  } cases[] = {
      {"blanks at the ends", " \t\f https://e.org/ \r\n", "https://e.org/"},
      {"a space inside stays", "my page.html", "my page.html"},
      {"tabs and line ends inside", "java\tscr\nipt\r:x", "javascript:x"},
      {"a control character before", "\x01javascript:alert(1)", "javascript:alert(1)"},
      {"a control character inside", "java\x1fscript:x", "javascript:x"},
      {"NUL and DEL", std::string("ja\0va\x7fscript:x", 14), "javascript:x"},
      {"a C1 control (U+0085)", "java\xc2\x85script:x", "javascript:x"},
      {"a byte order mark", "\xef\xbb\xbfjavascript:x", "javascript:x"},
      {"a byte order mark before a blank", "\xef\xbb\xbf javascript:x", "javascript:x"},
      {"a soft hyphen", "java\xc2\xadscript:x", "javascript:x"},
      {"zero-width space, non-joiner, joiner",
       "j\xe2\x80\x8b"
       "a\xe2\x80\x8cv\xe2\x80\x8d"
       "ascript:x",
       "javascript:x"},
      {"a word joiner", "java\xe2\x81\xa0script:x", "javascript:x"},
      {"a right-to-left override",
       "\xe2\x80\xae"
       "file:x",
       "file:x"},
      {"a tag character (U+E0041)", "fi\xf3\xa0\x81\x81le:x", "file:x"},
      {"letters of other scripts stay", "caf\xc3\xa9.html", "caf\xc3\xa9.html"},
      {"a no-break space stays", "\xc2\xa0javascript:x", "\xc2\xa0javascript:x"},
      // A target read past the longest kept: its bytes up to one past it.
      {"a long target", " " + std::string(modern::LONGEST_TARGET + 50, 'a'),
       std::string(modern::LONGEST_TARGET + 1, 'a')},
      {"a long target ending in a letter of another script",
       std::string(modern::LONGEST_TARGET - 1, 'a') + "\xc3\xa9zz",
       std::string(modern::LONGEST_TARGET - 1, 'a') + "\xc3\xa9"},
      {"a long target with a control character",
       std::string(modern::LONGEST_TARGET, 'a') + "\x01zz",
       std::string(modern::LONGEST_TARGET, 'a') + "z"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    EXPECT_EQ(modern::clean_target(k.href), k.cleaned);
  }
}

// The scheme a target is refused for, or "" for a clickable one.
TEST(LinkTargets, OnlyWebAndMailSchemesBookmarksAndRelativeTargetsAreClickable) {
  struct Case {
    const char* target;
    const char* refused;
  } cases[] = {
      {"http://e.org/", ""},
      {"https://e.org/a?b=1#c", ""},
      {"HTTPS://E.ORG/", ""},
      {"mailto:a@e.org", ""},
      {"MailTo:a@e.org", ""},
      {"ftp://e.org/f", ""},
      {"#top", ""},
      {"#a:b", ""},
      {"page.html", ""},
      {"../up/page.html", ""},
      {"./a:b", ""},
      {"dir/a:b", ""},
      {"page.html?x=a:b", ""},
      {"/root/page.html", ""},
      {"javascript:alert(1)", "javascript:"},
      {"JavaScript:alert(1)", "javascript:"},
      {"vbscript:msgbox(1)", "vbscript:"},
      {"data:text/html,<script>alert(1)</script>", "data:"},
      {"file:///etc/passwd", "file:"},
      {"FILE://host/share/x", "file:"},
      {"ms-msdt:/id PCWDiagnostic", "ms-msdt:"},
      {"search-ms:query=x", "search-ms:"},
      {"c:\\windows\\x.exe", "c:"},
      // "a:b" is the scheme "a", not a relative path.
      {"a:b", "a:"},
      {"https+x:y", "https+x:"},
      {"1a:b", "1a:"},
      {":x", ":"},
      {"\xc2\xa0javascript:x", "\xc2\xa0javascript:"},
      // Two slashes keep the document's scheme, file: for a document on
      // disk: a file share.
      {"//host/share/x", "file:"},
      {"\\\\host\\share\\x", "file:"},
      {"/\\host/x", "file:"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.target);
    modern::LinkVerdict verdict = modern::judge_target(k.target);
    EXPECT_EQ(verdict.clickable, std::string(k.refused).empty());
    EXPECT_EQ(verdict.refused, k.refused);
  }
}

// Whole pages: a refused link is its text in the look a browser gives it
// (a link's, as any element with an href), with no field, and one trace
// line naming the scheme; a clickable one is a field, with no trace line.
TEST(LinkTargets, ARefusedLinkIsItsTextWithATraceLine) {
  struct Case {
    const char* href;          // as the page spells it
    const char* field;         // the field's argument, or "" for none
    const char* trace_scheme;  // the scheme the trace names
    const char* trace_target;
  } cases[] = {
      {"&#1;javascript:alert(1)", "", "javascript:", "javascript:alert(1)"},
      {"java&#x1f;script:alert(1)", "", "javascript:", "javascript:alert(1)"},
      {"&#xfeff;javascript:alert(1)", "", "javascript:", "javascript:alert(1)"},
      {"jav&shy;ascript:alert(1)", "", "javascript:", "javascript:alert(1)"},
      {"VBScript:msgbox(1)", "", "vbscript:", "VBScript:msgbox(1)"},
      {"data:text/html,x", "", "data:", "data:text/html,x"},
      {"file:///C:/secret.txt", "", "file:", "file:///C:/secret.txt"},
      {"file://host/share/x", "", "file:", "file://host/share/x"},
      {"//host/share/x", "", "file:", "//host/share/x"},
      {"ms-msdt:/id x", "", "ms-msdt:", "ms-msdt:/id x"},
      {"search-ms:query=x", "", "search-ms:", "search-ms:query=x"},
      {"a:b", "", "a:", "a:b"},
      {"HTTPS://e.org/&#x200b;a", "HYPERLINK \"HTTPS://e.org/a\"", "", ""},
      {"mailto:a@e.org", "HYPERLINK \"mailto:a@e.org\"", "", ""},
      {"ftp://e.org/f", "HYPERLINK \"ftp://e.org/f\"", "", ""},
      {"page.html", "HYPERLINK \"page.html\"", "", ""},
      {"./a:b", "HYPERLINK \"./a:b\"", "", ""},
      {"#top", "HYPERLINK \\\\l \"top\"", "", ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.href);
    Converted out = convert_modern(std::string("<meta charset=utf-8><p id=top><b><a href=\"") +
                                   k.href + "\">go</a></b> on</p>");
    std::string body = modern_body(out.rtf);
    std::vector<std::string> lines = modern_diagnostics(out.trace);
    std::string line = std::string("Lien ") + k.trace_scheme +
                       " \xe9"
                       "crit en texte : " +
                       k.trace_target;
    if (std::string(k.field).empty()) {
      EXPECT_EQ(body.find("HYPERLINK"), std::string::npos) << body;
      EXPECT_NE(body.find("{\\b\\ul\\cf1 go} on\\par"), std::string::npos) << body;
      EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << out.trace;
    } else {
      EXPECT_NE(body.find(std::string("{\\field{\\*\\fldinst ") + k.field + "}{\\fldrslt "),
                std::string::npos)
          << body;
      EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                              [](const std::string& l) { return l.starts_with("Lien"); }),
                0)
          << out.trace;
    }
  }
}

}  // namespace
}  // namespace vornik::test
