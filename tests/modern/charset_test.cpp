// SPDX-License-Identifier: MIT
// The page's charset and its decoding into UTF-8.
#include "modern/charset.h"

#include <gtest/gtest.h>

#include "modern/decoder.h"

namespace vornik::modern {
namespace {

// Checks how a page's charset is found and how its bytes become UTF-8. The first tests take one
// step each: the label in a meta tag, the encoding a label or byte order mark stands for, and
// whether bytes are valid UTF-8. The last test sends bytes through a Decoder in blocks of several
// sizes, and the text must come out the same for each size.
TEST(Charset, MetaPrescan) {
  struct Case {
    const char* head;
    const char* label;  // "" for none
  } cases[] = {
      {"<html><head><meta charset=\"UTF-8\">", "utf-8"},
      {"<META CHARSET=latin1>", "latin1"},
      {"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-2\">",
       "iso-8859-2"},
      {"<meta content='text/html;charset=\"koi8-r\"' http-equiv='content-type'>", "koi8-r"},
      // A content without http-equiv, a comment, and nothing at all.
      {"<meta content=\"charset=utf-8\">", ""},
      {"<!-- <meta charset=utf-8> --><p>", ""},
      {"<p>no meta</p>", ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.head);
    EXPECT_EQ(prescan_meta(k.head).value_or(""), k.label);
  }
  // Only the first 1024 bytes are looked at.
  EXPECT_FALSE(prescan_meta(std::string(1024, ' ') + "<meta charset=utf-8>"));
}

TEST(Charset, Labels) {
  EXPECT_EQ(charset_of_label(" UTF8 ")->encoding, Encoding::Utf8);
  EXPECT_EQ(charset_of_label("ISO-8859-1")->encoding, Encoding::Windows1252);
  EXPECT_EQ(charset_of_label("utf-16")->encoding, Encoding::Utf8);
  EXPECT_EQ(charset_of_label("Shift_JIS")->name, "shift_jis");
  EXPECT_FALSE(charset_of_label("bad name\"x"));
  EXPECT_EQ(find_bom("\xFF\xFEh")->encoding, Encoding::Utf16Le);
  EXPECT_TRUE(valid_utf8("caf\xC3\xA9 \xE2\x82"));  // cut at its end
  EXPECT_FALSE(valid_utf8("caf\xE9 au lait"));
  EXPECT_FALSE(valid_utf8("\xC0\xAF"));  // overlong
}

// A sequence cut by the end is valid as long as its bytes could still begin a real character. E0
// must be followed by A0 to BF, so E0 80 fails at once, and F4 90 fails because it would lie
// beyond U+10FFFF.
TEST(Charset, Utf8CutByTheEndOfTheHead) {
  struct Case {
    std::string_view bytes;
    bool valid;
  } cases[] = {
      {"a\xE0", true},
      {"a\xE0\xA0", true},
      {"a\xE0\x80", false},  // overlong
      {"a\xED\x9F", true},
      {"a\xED\xA0", false},  // a surrogate
      {"a\xF0", true},
      {"a\xF0\x8F\xBF", false},
      {"a\xF4\x8F\xBF", true},
      {"a\xF4\x90", false},
      {"a\xC2"
       "A",
       false},
      {"a\xE2\x82\xAC", true},
      {"a\xF0\x9F\x98\x80", true},
      {"\xF0\x9F\x98"
       "A",
       false},
      {"\xC1", false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(k.bytes)));
    EXPECT_EQ(valid_utf8(k.bytes), k.valid);
  }
}

// With keep given, encoding goes unused and the caller can question the decoder afterwards. The
// block must not be 0, or the loop would never advance.
std::string decode(Encoding encoding, std::string_view in, std::size_t block,
                   Decoder* keep = nullptr) {
  Decoder local(encoding);
  Decoder& d = keep != nullptr ? *keep : local;
  std::string out;
  for (std::size_t at = 0; at < in.size(); at += block) d.feed(in.substr(at, block), out);
  d.finish(out);
  return out;
}

TEST(Charset, DecodingInBlocksOfAnySize) {
  for (std::size_t block : {std::size_t{1}, std::size_t{2}, std::size_t{1000}}) {
    SCOPED_TRACE(block);
    EXPECT_EQ(decode(Encoding::Windows1252, "caf\xE9 \x93q\x94 \x81", block),
              "caf\xC3\xA9 \xE2\x80\x9Cq\xE2\x80\x9D \xC2\x81");
    // The length is given because the literal holds zero bytes. The units D83D DE00 are a
    // surrogate pair for U+1F600.
    EXPECT_EQ(decode(Encoding::Utf16Le, std::string("h\0\xE9\0=\xD8\x00\xDE", 8), block),
              "h\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_EQ(decode(Encoding::Utf16Be, std::string("\0h\xDC\0", 4), block), "h\xEF\xBF\xBD");
    // A late byte that is not UTF-8 is read as windows-1252, and the first
    // such byte is remembered.
    Decoder d(Encoding::Utf8);
    EXPECT_EQ(decode(Encoding::Utf8, "\xE2\x82\xAC ok \xE9t\xE9", block, &d),
              "\xE2\x82\xAC ok \xC3\xA9t\xC3\xA9");
    // The offset counts from the start of the page, not of the block: three bytes of the euro
    // sign, then four of " ok ".
    EXPECT_EQ(d.first_invalid().value_or(0), 7u);
  }
}

}  // namespace
}  // namespace vornik::modern
