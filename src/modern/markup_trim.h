// SPDX-License-Identifier: MIT
// What the HTML parser is given of a page, trimmed so that no piece of
// markup makes it hold or rework more than a bounded amount. The parser
// holds a start tag or a comment whole until its end comes, and a run of
// text until the next "<"; it compares each attribute of a tag with all
// those before it. So, in the bytes it is given:
//  - a start tag keeps its first MOST_ATTRIBUTES attributes, and no more
//    than MOST_TAG_BYTES of them: the attributes after are left out (a
//    browser keeps only the first of duplicated ones, and no page has
//    that many of its own), and so are the bytes of names, blanks and
//    bytes that are no attribute past those bytes;
//  - an attribute value keeps its first LONGEST_ATTRIBUTE_VALUE bytes;
//  - a comment keeps its first LONGEST_COMMENT bytes (it never shows);
//  - a run of text longer than LONGEST_TEXT_RUN gets an empty comment
//    between two of its characters, which lets the parser report the text
//    before it; every character of the text is kept.
// The page is followed as the parser divides it (text, start and end
// tags, comments, the raw text of script and style) and a start tag both
// ways the parser reads it (see parser_cut.h): bytes are left out only
// where both ways agree that they are in a value, or in attributes past
// the bound; where the two ways differ, nothing of that tag is left out.
// Wherever the following could be wrong, it errs on the side of leaving
// the page as it is: nothing is left out of text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "modern/start_tag.h"

namespace vornik::modern {

class MarkupTrim {
 public:
  // Appends to `out` what the parser is given of the next bytes `in`.
  void feed(std::string_view in, std::string& out);

  // What was left out so far: attributes past the bound, values cut,
  // comments cut.
  std::uint64_t attributes_left_out() const { return attributes_left_out_; }
  std::uint64_t values_cut() const { return values_cut_; }
  std::uint64_t comments_cut() const { return comments_cut_; }
  // Start tags of which names, blanks or bytes that are no attribute were
  // left out past MOST_TAG_BYTES.
  std::uint64_t tags_cut() const { return tags_cut_; }

 private:
  enum class State : std::uint8_t {
    text,
    // After "<", "<!", "<!-", "</", "<?".
    open,
    bang,
    bang_dash,
    slash,
    question,
    start_tag,
    end_tag,
    instruction,
    declaration,
    comment,
    // The content of script or style, and the "</" and name that may end
    // it.
    raw,
    raw_end,
  };
  // What is done with the bytes of a start tag: given, left out to the end
  // of a value, left out to the end of the tag, or given as they are
  // where the two ways of reading it differ.
  enum class Trim : std::uint8_t { none, value, attributes, as_is };

  std::size_t step(std::string_view s, std::size_t i, std::string& out);
  std::size_t read_text(std::string_view s, std::size_t i, std::string& out);
  std::size_t read_open(std::string_view s, std::size_t i, std::string& out);
  std::size_t read_bang(std::string_view s, std::size_t i, std::string& out);
  std::size_t read_start_tag(std::string_view s, std::size_t i, std::string& out);
  std::size_t read_comment(std::string_view s, std::size_t i, std::string& out);
  std::size_t read_raw(std::string_view s, std::size_t i, std::string& out);
  std::size_t read_raw_end(std::string_view s, std::size_t i, std::string& out);
  std::size_t skip_to_gt(std::string_view s, std::size_t i, std::string& out, bool nul_ends);
  std::size_t read_declaration(std::string_view s, std::size_t i, std::string& out);
  void tag_ended(bool closed);

  State state_ = State::text;
  // Before any content: where "<!" may begin a doctype.
  bool prologue_ = true;
  // The bytes of the current run of text given since the last "<" or
  // break, and the last of them.
  std::size_t run_ = 0;
  std::string tail_;

  // A start tag: how the parser reads it (its attributes, the value it is
  // inside and the bytes of that value given, its name), the quotation
  // mark the parser's search for its end is inside (in the bytes given),
  // the attributes begun, the bytes given.
  StartTagReader tag_;
  char end_quote_ = 0;
  Trim trim_ = Trim::none;
  std::size_t attributes_ = 0;
  std::size_t tag_bytes_ = 0;
  // Where attributes are left out: the quotation mark the parser's search
  // for the tag's end would be inside in the page as it is.
  char page_quote_ = 0;

  // A comment: its bytes given and read, the dashes it ends with (0, 1, 2
  // for two or more), whether a "!" follows them; whether it began "<!-->"
  // or "<!--->" (the parser's end of those depends on where its blocks
  // end: nothing of them is left out); whether its bytes are being left
  // out.
  std::size_t comment_bytes_ = 0;
  std::size_t content_ = 0;
  int dashes_ = 0;
  bool bang_ = false;
  bool early_ = false;
  bool comment_cut_ = false;
  // "<!D...": before any content, a declaration.
  char declaration_quote_ = 0;

  // Script or style: the name that ends them and how much of "</name" is
  // matched.
  std::string_view raw_name_;
  std::size_t matched_ = 0;

  std::uint64_t attributes_left_out_ = 0;
  std::uint64_t values_cut_ = 0;
  std::uint64_t comments_cut_ = 0;
  std::uint64_t tags_cut_ = 0;
  bool tag_cut_ = false;
};

}  // namespace vornik::modern
