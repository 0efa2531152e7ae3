// SPDX-License-Identifier: MIT
// Character references translated before the parser reads the page: the
// parser knows only the older, shorter list of names, and reads numeric
// references to bytes 128 to 159 as control characters where browsers read
// the punctuation of windows-1252.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "modern/reference_names.h"

namespace vornik::modern {

// The reference of exactly this name ("amp;", "amp"), if there is one.
std::optional<NamedReference> find_reference(std::string_view name);

// The longest name without a semicolon that `text` begins with: the names
// that a page may end without one ("&copy2026" begins with "copy").
std::optional<NamedReference> longest_legacy_prefix(std::string_view text);

// The character a numeric reference to `value` stands for: bytes 128 to
// 159 as windows-1252 reads them, U+FFFD for 0, surrogates and values
// beyond U+10FFFF.
char32_t numeric_reference_char(unsigned long value);

// Rewrites the references of a stream of page bytes. A named or numeric
// reference becomes its characters, in UTF-8 when the stream is UTF-8,
// else as a numeric reference "&#xH;" that the parser reads in any
// charset; the characters that are markup ("<", ">", "&" and quotation
// marks) stay references ("&#60;") so that no translation can open a tag
// or end an attribute, and an "&" the parser would read as a reference
// of its own ("&#;") becomes "&#38;". In text the longest name that the
// page may end without a semicolon is translated whatever follows it
// ("&notit;" is "\u00ACit;"); in an attribute value only when no letter,
// digit or "=" follows it ("&copy=2" in an address stays as it is). So
// the translator follows the page's tags as far as it must to know where
// attribute values are: their quotes, comments and the elements whose
// text holds no tags (script, style; title and textarea, whose references
// count). An unknown "&name;" is left to the parser, which shows it as
// text, and is reported.
//
// Following the tags, it also gives the parser the markup it reads
// otherwise than browsers as browsers read it: "</body>" and "</html>" are
// left out (the page goes on in its body behind them, where the parser
// would drop it); "<!-->" and "<!--->" become the empty comment "<!---->"
// (the parser would look for a "-->" further on); "<!x>", "<?x>", "</ x>"
// and a CDATA section outside svg and math, comments up to the next ">",
// are left out ("</>" too), while a CDATA section inside svg or math is
// given as its text; the "<" and "&" of xmp and plaintext, whose text
// shows as it is written (plaintext's up to the end of the page), are
// given as references.
class ReferenceTranslator {
 public:
  explicit ReferenceTranslator(bool utf8, std::function<void(std::string_view)> unknown)
      : utf8_(utf8), unknown_(std::move(unknown)) {}

  // Appends the translation of `in` to `out`. A reference cut by the end
  // of `in` is held (at most a few dozen bytes) until the next call.
  void feed(std::string_view in, std::string& out);
  // Appends what is still held.
  void finish(std::string& out);

 private:
  // Translates the reference at the start of `s` ("&..."), returning the
  // bytes used; 0 when `s` ends before it can be decided and more may come.
  std::size_t translate(std::string_view s, bool final, std::string& out);
  void emit(char32_t cp, std::string& out) const;
  void scan(std::string_view in, bool final, std::string& out);
  // Where the bytes read so far end.
  enum class State : std::uint8_t {
    Text,
    TagName,
    InTag,  // between attributes, in their names
    BeforeValue,
    DoubleQuoted,
    SingleQuoted,
    Unquoted,
    Comment,
    Declaration,
    Bogus,           // "<!x", "<?", "</ ": a comment up to the next ">"
    CData,           // a CDATA section of svg or math: text
    RawText,         // script, style... up to their end tag
    ReplaceableText  // title, textarea: references count, tags do not
  };
  // Reads the markup at the start of `s` ("<!", "<?", "</", or a "<" that
  // opens nothing) that is not a start or end tag of an element: the bytes
  // used, HOLD when `s` ends before it can be told.
  static constexpr std::size_t HOLD = ~std::size_t{0};
  // Kept out of scan, whose every byte of text and tags it would slow.
  [[gnu::noinline]] std::size_t markup(std::string_view s, bool final, std::string& out);
  // The end of a tag ("/>" when `self_closing`): the text that follows it.
  void end_tag(bool self_closing = false);

  State state_ = State::Text;
  bool end_tag_ = false;
  int dashes_ = 0;  // of a comment's end
  // The svg and math elements open: in them a CDATA section is text.
  int foreign_ = 0;
  // The raw text read is shown (xmp, plaintext): its "<" and "&" are
  // given to the parser as references.
  bool shown_raw_ = false;
  // The last byte read in a tag was "/" (a tag "<svg/>" that ends itself).
  bool slash_ = false;
  // The name of the tag being read, lower case and cut at a few bytes,
  // or of the element whose raw text is read.
  std::string tag_;
  bool utf8_;
  std::function<void(std::string_view)> unknown_;
  std::string held_;
  // What is held in place of a numeric reference cut by the end of a
  // block: its number without its leading zeros, so that a long run of
  // digits is not held whole.
  std::string pending_;
  std::string scratch_;
};

}  // namespace vornik::modern
