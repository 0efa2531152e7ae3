// SPDX-License-Identifier: MIT
// Pages in the charsets of the web, read as browsers read them: every label
// of the web's table names the encoding browsers decode, a byte a charset
// has no character for becomes U+FFFD and the page goes on behind it, a
// label browsers do not know is ignored, and a charset declared late in
// the head is still found.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "modern/charset.h"
#include "modern/decoder.h"
#include "modern/html_parser.h"
#include "program_support.h"
#include "support.h"

namespace vornik::test {
namespace {

using modern::Charset;
using modern::Decoder;
using modern::Encoding;

// The text a modern document shows, UTF-8, its lines joined by "|".
std::string shown(const std::string& rtf) {
  std::string text;
  // Several newlines in a row make one bar, and those before the first text make none:
  // "\n\na\n\nb\n" becomes "a|b".
  for (char ch : shown_text(rtf)) {
    if (ch != '\n') {
      text += ch;
    } else if (!text.empty() && !text.ends_with("|")) {
      text += '|';
    }
  }
  if (text.ends_with("|")) text.pop_back();
  return text;
}

// The html is a std::string because a UTF-16 page holds zero bytes, at which a plain C string
// would end.
struct PageCase {
  const char* what;
  std::string html;
  const char* words;  // what a browser shows, UTF-8
};

// A charset given here is forced on all the cases, as if the user had chosen it; when empty, the
// page itself decides. The RTF must be well formed before its words are compared.
void expect_shown(const std::vector<PageCase>& cases, const std::string& charset = {}) {
  for (const PageCase& k : cases) {
    SCOPED_TRACE(k.what);
    Converted out = convert_modern(k.html, charset);
    EXPECT_EQ(out.status, Exit::Done);
    EXPECT_EQ(modern_malformation(out.rtf), "");
    EXPECT_EQ(shown(out.rtf), k.words);
  }
}

// The second paragraph is the witness: if a bad byte swallowed the markup behind it or ended the
// decoding, TAIL would be missing from the words shown.
std::string page(const char* label, const std::string& text) {
  return std::string("<meta charset=\"") + label + "\"><p>" + text + "</p><p>TAIL</p>";
}

// A lead byte followed by one that cannot complete it is replaced alone, and the ASCII byte is
// kept: in shift_jis, 81 20 gives U+FFFD and a blank. In the last case the lone 82 stands behind
// the closing tags, so it only turns into U+FFFD when the input ends, as a line of its own.
TEST(Encodings, ABadByteNeverLosesTheRestOfThePage) {
  expect_shown({
      {"gb2312 as GBK: a letter beyond GB 2312", page("gb2312", "\xcd\xf5\x86\xb4"),
       "\xe7\x8e\x8b\xe5\x96\x86|TAIL"},
      {"gbk: 0x80 is the euro sign, four bytes of GB18030", page("gbk", "\x80 \x81\x30\x84\x36"),
       "\xe2\x82\xac \xc2\xa5|TAIL"},
      {"Shift_JIS with the NEC row", page("shift_jis", "\x87\x40\x82\xa0"),
       "\xe2\x91\xa0\xe3\x81\x82|TAIL"},
      {"Shift_JIS: a byte of no character, and a lead before ASCII",
       page("Shift_JIS", "\xff\x82\xa0\x81 a"), "\xef\xbf\xbd\xe3\x81\x82\xef\xbf\xbd a|TAIL"},
      {"euc-jp with the NEC row", page("euc-jp", "\xad\xa1\xa4\xa2"),
       "\xe2\x91\xa0\xe3\x81\x82|TAIL"},
      {"big5 with Hong Kong letters", page("big5", "\x88\x40\x88\x62\xa4\x40"),
       "\xe3\x87\x80\xc3\x8a\xcc\x84\xe4\xb8\x80|TAIL"},
      {"tis-620 as windows-874", page("tis-620", "\x80\xa1"), "\xe2\x82\xac\xe0\xb8\x81|TAIL"},
      {"iso-8859-11 as windows-874", page("iso-8859-11", "\x80"), "\xe2\x82\xac|TAIL"},
      // Byte 0x98 is a control character, which shows nothing.
      {"windows-1251 byte 0x98", page("windows-1251", "\x98\xc0\xc1"), "\xd0\x90\xd0\x91|TAIL"},
      {"windows-1253 byte 0xAA", page("windows-1253", "\xaa\xc1"), "\xef\xbf\xbd\xce\x91|TAIL"},
      {"iso-8859-9 as windows-1254", page("iso-8859-9", "\x80\x9f\xd0"),
       "\xe2\x82\xac\xc5\xb8\xc4\x9e|TAIL"},
      {"euc-kr as windows-949", page("euc-kr", "\x81\x41\xb0\xa1"),
       "\xea\xb0\x82\xea\xb0\x80|TAIL"},
      {"iso-2022-jp", page("iso-2022-jp", "\x1b$B$\"\x1b(B ok"), "\xe3\x81\x82 ok|TAIL"},
      {"koi8-r", page("koi8", "\xf0\xd2\xc9"), "\xd0\x9f\xd1\x80\xd0\xb8|TAIL"},
      {"a sequence cut by the end of the page", page("shift_jis", "x") + "\x82",
       "x|TAIL|\xef\xbf\xbd"},
  });
}

// An ignored label leaves the choice to the bytes. C3 A9 is valid UTF-8 and stays, while a lone E9
// is not, so the page falls back to windows-1252; both show the same letter. For the labels that
// hide markup, one U+FFFD stands for the whole page, TAIL included.
TEST(Encodings, LabelsBrowsersReadOtherwiseOrIgnore) {
  expect_shown({
      // A UTF-16 label on a page read as bytes: the page is UTF-8.
      {"unicode", page("unicode", "caf\xc3\xa9"), "caf\xc3\xa9|TAIL"},
      {"ucs-2", page("ucs-2", "caf\xc3\xa9"), "caf\xc3\xa9|TAIL"},
      {"utf-16be", page("utf-16be", "caf\xc3\xa9"), "caf\xc3\xa9|TAIL"},
      // Labels browsers do not know: as if there were none.
      {"utf-32", page("utf-32", "caf\xc3\xa9"), "caf\xc3\xa9|TAIL"},
      {"utf-7 is not decoded", page("utf-7", "a+AKM-b"), "a+AKM-b|TAIL"},
      {"ucs-4", page("ucs-4", "caf\xe9"), "caf\xc3\xa9|TAIL"},
      {"cp037", page("cp037", "caf\xe9"), "caf\xc3\xa9|TAIL"},
      // A page's x-user-defined is windows-1252.
      {"x-user-defined", page("x-user-defined", "caf\xe9"), "caf\xc3\xa9|TAIL"},
      // Charsets that hide markup in ASCII: nothing of the page is read.
      {"iso-2022-kr", page("iso-2022-kr", "hidden"), "\xef\xbf\xbd"},
      {"hz-gb-2312", page("hz-gb-2312", "hidden"), "\xef\xbf\xbd"},
  });
}

// A forced label is taken at its word where a page's own is not: utf-16 really decodes two-byte
// units, and x-user-defined maps 80 to U+F780 and FF to U+F7FF instead of reading windows-1252.
TEST(Encodings, ForcedLabels) {
  expect_shown({{"utf-16 forced", std::string("<\0p\0>\0\xe9\0", 8), "\xc3\xa9"}}, "utf-16");
  expect_shown({{"x-user-defined forced", "<p>\x80\xff", "\xef\x9e\x80\xef\x9f\xbf"}},
               "x-user-defined");
  expect_shown(
      {{"big5-hkscs forced over the page's meta", page("utf-8", "\xa4\x40"), "\xe4\xb8\x80|TAIL"}},
      "big5-hkscs");
}

TEST(Encodings, TheTraceTellsTheEncodingAndHowManyBytesWereReplaced) {
  // Two pages in a row make one input, whose first meta sets the charset. The count runs over the
  // whole input: two bad bytes in the first part and one in the second make 3.
  Converted out = convert_modern(page("gb2312", "\xff\xff\xcd\xf5") + page("gb2312", "\xff"));
  EXPECT_EQ(modern_diagnostics(out.trace),
            (std::vector<std::string>{"Jeu de caract\xe8res : gbk (d\xe9"
                                      "clar\xe9 par la page)",
                                      "Octets illisibles en gbk : 3, remplac\xe9s par U+FFFD"}));
  // The unknown label is reported first, then the charset chosen without it. The page is plain
  // ASCII, which is also valid UTF-8.
  out = convert_modern(page("utf-7", "x"));
  EXPECT_EQ(modern_diagnostics(out.trace),
            (std::vector<std::string>{"Jeu de caract\xe8res inconnu : utf-7 (ignor\xe9)",
                                      "Jeu de caract\xe8res : utf-8 (octets UTF-8 valides)"}));
}

// Labels match whole and without regard to case, so "iso-8859-1x" is unknown although it begins
// with a known one. Several labels share an encoding, and the name returned is that of the
// encoding, not the label asked for.
TEST(Encodings, LabelsOfTheWebsTable) {
  struct Case {
    const char* label;
    const char* name;  // "" for a label that is ignored
  } cases[] = {
      {"gb2312", "gbk"},
      {"GB_2312-80", "gbk"},
      {"x-gbk", "gbk"},
      {"gb18030", "gb18030"},
      {"sjis", "shift_jis"},
      {"windows-31j", "shift_jis"},
      {"ks_c_5601-1987", "euc-kr"},
      {"big5-hkscs", "big5"},
      {"x-euc-jp", "euc-jp"},
      {"latin5", "windows-1254"},
      {"dos-874", "windows-874"},
      {"cp1251", "windows-1251"},
      {"koi", "koi8-r"},
      {"x-mac-ukrainian", "x-mac-cyrillic"},
      {"logical", "iso-8859-8-i"},
      {"ascii", "windows-1252"},
      {"unicode11utf8", "utf-8"},
      {"csunicode", "utf-8"},
      {"iso-2022-cn-ext", "replacement"},
      {"utf-7", ""},
      {"utf-32", ""},
      {"ebcdic-cp-us", ""},
      {"cp037", ""},
      {"iso-8859-1x", ""},
      {"", ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    auto charset = modern::charset_of_label(k.label);
    EXPECT_EQ(charset ? modern::charset_name(*charset) : "", k.name);
  }
}

// The label must be one forced_charset knows, since its result is dereferenced unchecked. The
// count is read after finish, because a sequence still open at the end is only replaced there.
std::string decode_in_blocks(const std::string& label, std::string_view in, std::size_t block,
                             std::uint64_t* replaced = nullptr) {
  Decoder decoder(*modern::forced_charset(label));
  EXPECT_TRUE(decoder.ready());
  std::string out;
  for (std::size_t at = 0; at < in.size(); at += block) decoder.feed(in.substr(at, block), out);
  decoder.finish(out);
  if (replaced != nullptr) *replaced = decoder.replaced();
  return out;
}

// The decoder has to carry an unfinished sequence from one feed to the next, and for iso-2022-jp
// also the character set the last escape switched to. In the euc-kr case FF is bad by itself and
// the final B0 lacks its second byte, which makes 2 replaced.
TEST(Encodings, SequencesCutAcrossBlocks) {
  struct Case {
    const char* label;
    std::string_view in;
    const char* utf8;
    std::uint64_t replaced;
  } cases[] = {
      {"shift_jis", "\x82\xa0\x87\x40 \xb1", "\xe3\x81\x82\xe2\x91\xa0 \xef\xbd\xb1", 0},
      {"gb18030", "\x81\x30\x81\x30\x94\x39\xfc\x36\xcd\xf5",
       "\xc2\x80\xf0\x9f\x98\x80\xe7\x8e\x8b", 0},
      {"big5", "\x88\x62\x88\x64", "\xc3\x8a\xcc\x84\xc3\x8a\xcc\x8c", 0},
      {"iso-2022-jp", "\x1b$B$\"$$\x1b(Bx", "\xe3\x81\x82\xe3\x81\x84x", 0},
      {"euc-kr", "\xb0\xa1\xff\xb0", "\xea\xb0\x80\xef\xbf\xbd\xef\xbf\xbd", 2},
      {"windows-1251", "\xcf\xf0\xe8\xe2\xe5\xf2",
       "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82", 0},
      {"iso-8859-3", "\xa5\xa6", "\xef\xbf\xbd\xc4\xa4", 1},
  };
  for (const Case& k : cases) {
    // Blocks of 1 cut every sequence at each byte, and blocks of 3 cut the four-byte ones of
    // gb18030. 4096 takes each input whole, as the yardstick.
    for (std::size_t block : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{4096}}) {
      SCOPED_TRACE(std::string(k.label) + " in blocks of " + std::to_string(block));
      std::uint64_t replaced = 0;
      EXPECT_EQ(decode_in_blocks(k.label, k.in, block, &replaced), k.utf8);
      EXPECT_EQ(replaced, k.replaced);
    }
  }
}

TEST(Encodings, ACharsetDeclaredLateInTheHead) {
  // With over 3000 bytes the script pushes the meta behind it past the 1024 bytes that
  // prescan_meta looks at, so only the later search can find it.
  const std::string script = "<script>" + std::string(3000, ' ') + "var a = 1;</script>";
  // A wrong guess is visible: read as windows-1252, these six bytes give six Latin letters, which
  // the cases with no usable meta, or with latin1 forced, expect.
  const std::string words = "\xcf\xf0\xe8\xe2\xe5\xf2";  // windows-1251
  const char* shown_words = "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82";
  expect_shown({
      {"a meta behind a long script",
       "<html><head><title>t</title>" + script + "<meta charset=\"windows-1251\"></head><body><p>" +
           words,
       shown_words},
      {"an http-equiv behind a long style",
       "<head><style>" + std::string(2000, ' ') +
           "</style><meta http-equiv=\"Content-Type\" content=\"text/html; "
           "charset=windows-1251\"><p>" +
           words,
       shown_words},
      {"a meta behind a long comment",
       "<!--" + std::string(2000, '-') + " --><meta charset=windows-1251><p>" + words, shown_words},
      {"an XML declaration", "<?xml version=\"1.0\" encoding=\"windows-1251\"?><p>" + words,
       shown_words},
      {"an XML declaration with single quotes",
       "<?xml version='1.0' encoding = 'Windows-1251' ?>\n<p>" + words, shown_words},
      // A meta in the body is not looked at: the page stays windows-1252.
      {"a meta behind the body's text",
       "<head>" + script + "</head><p>x</p><meta charset=windows-1251>" + words,
       "x|\xc3\x8f\xc3\xb0\xc3\xa8\xc3\xa2\xc3\xa5\xc3\xb2"},
      {"a meta behind a script of the body",
       "<body><div>" + script + "<meta charset=windows-1251>" + words,
       "\xc3\x8f\xc3\xb0\xc3\xa8\xc3\xa2\xc3\xa5\xc3\xb2"},
      // A meta among the first bytes comes before the XML declaration.
      {"meta over XML declaration",
       "<?xml version=\"1.0\" encoding=\"koi8-r\"?><meta charset=windows-1251><p>" + words,
       shown_words},
  });
  // A late meta that browsers do not know is passed over for a later one.
  expect_shown({{"an unknown late label",
                 "<head>" + script + "<meta charset=utf-7><meta charset=windows-1251><p>" + words,
                 shown_words}});
  // The user's charset still wins.
  expect_shown({{"forced", "<head>" + script + "<meta charset=windows-1251><p>" + words,
                 "\xc3\x8f\xc3\xb0\xc3\xa8\xc3\xa2\xc3\xa5\xc3\xb2"}},
               "latin1");
  // The trace words a late meta differently from one among the first bytes, so it shows which
  // search found the charset.
  Converted out = convert_modern("<head>" + script + "<meta charset=\"windows-1251\"><p>" + words);
  EXPECT_EQ(modern_diagnostics(out.trace),
            std::vector<std::string>{"Jeu de caract\xe8res : windows-1251 (d\xe9"
                                     "clar\xe9 par la page plus loin dans l'en-t\xeate)"});
}

TEST(Encodings, LateMetaLooksOnlyAtTheHead) {
  // The meta inside the title is text, not a tag, so the one behind it is found. The label comes
  // back in lower case.
  EXPECT_EQ(modern::late_meta("<html>\n<head><title>a <meta charset=koi8-r></title>"
                              "<meta charset=\"KOI8-R\">")
                .value_or(""),
            "koi8-r");
  // Text or an element of the body, such as div, ends the head and with it the search.
  EXPECT_FALSE(modern::late_meta("<title>a</title>text<meta charset=koi8-r>"));
  EXPECT_FALSE(modern::late_meta("<div><meta charset=koi8-r>"));
  // The search has a limit: 3000 blanks in a script are passed over in the test above, but 70000
  // put the meta out of reach.
  EXPECT_FALSE(
      modern::late_meta("<script>" + std::string(70000, ' ') + "</script><meta charset=koi8-r>"));
  // The declaration must start at the very first byte, and its encoding must stand before the
  // closing "?>". A label with a blank in it is refused.
  EXPECT_EQ(modern::xml_declaration("<?xml encoding=\"gbk\"?>").value_or(""), "gbk");
  EXPECT_FALSE(modern::xml_declaration(" <?xml encoding=\"gbk\"?>"));
  EXPECT_FALSE(modern::xml_declaration("<?xml version=\"1.0\"?><p encoding=\"gbk\">"));
  EXPECT_FALSE(modern::xml_declaration("<?xml encoding=\"g bk\"?>"));
}

// What libxml2 would print goes nowhere: neither the program nor the
// library writes on standard error.
TEST(Encodings, NothingIsPrintedOnStandardError) {
  Dir d;
  // Both parts hold bytes that cannot be decoded, so a converter that reports its errors would
  // have cause to print.
  d.write("page.htm", page("shift_jis", "\x87\x40\xff\x82\xa0") + page("gb2312", "\xff\xff"));
  // The program runs in the test's own directory, where the shell also puts its two output
  // streams.
  const std::string command = "cd '" + d.path.string() +
                              "' && '" VORNIK_BINARY "' --modern -f page.htm > out.txt 2> err.txt";
  EXPECT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(d.read("err.txt"), "");
  // The file must hold the page's last words; otherwise a program that did nothing would pass as
  // silent.
  EXPECT_NE(d.read("page.RTF").find("TAIL"), std::string::npos);
}

// Takes the parser's events and drops them, as the test using it looks only at standard error.
struct Quiet : modern::ParseEvents {
  void start_element(std::string_view, const modern::Attributes&) override {}
  void end_element(std::string_view) override {}
  void text(std::string_view) override {}
};

TEST(Encodings, TheParsersOwnConvertersPrintNothing) {
  // The parser is given UTF-8 by the program; its converters, asked for
  // directly, still print nothing.
  testing::internal::CaptureStderr();
  {
    // The inner block destroys the parser before the capture is read, so that anything printed
    // while it is torn down is caught too.
    Quiet events;
    modern::HtmlParser parser(events, "shift_jis");
    ASSERT_TRUE(parser.ready());
    parser.feed("<p>\x87\x40\xff\x82\xa0</p>");
    // A long run of bad bytes in a second feed, so silence is also checked when errors come by the
    // thousand.
    parser.feed(std::string(5000, '\xff'));
    parser.finish();
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace vornik::test
