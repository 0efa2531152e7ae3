// SPDX-License-Identifier: MIT
// Where a block given to the HTML parser may end. When a block ends before
// the end of a tag or comment that the parser looks for, it remembers how
// far it has looked and goes on from there with the next block. It goes on
// wrongly in two places: inside a quoted attribute value (it remembers
// being inside one, not which quotation mark opened it, and then never
// finds the tag's end: the rest of the page waits, unparsed, for the end)
// and after the "--" or "--!" of a comment (it does not look at them again,
// and misses the "-->" or "--!>" they begin). A block ending anywhere else
// is taken up exactly as if the parser looked again from where it stands.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "modern/start_tag.h"

namespace vornik::modern {

// Follows the page as the parser divides it (text, start and end tags,
// comments, declarations, processing instructions, the raw text of script
// and style) and as it reads where a block ends (script and style to the
// end of what it has, a tag cut there to that end), and tells how much of
// what it has read the parser may be given: all of it, or all up to the
// quotation mark that opened a value still open, or all up to the dashes
// that a comment (or "<!-") ends with so far. Which elements are open it
// does not follow: where that decides what the parser does, it follows
// both ways until the parser's ends of script and style tell, and after
// "</html>", where the parser stops at the next tag, it goes on as before.
// Each byte is looked at once, but in those rare places.
class ParserCut {
 public:
  // Reads the next bytes of the page.
  void read(std::string_view bytes);
  // The bytes read so far.
  std::uint64_t read_size() const { return offset_; }
  // How many of the bytes read the parser may be given.
  std::uint64_t safe_size() const;
  // The parser has been given `size` bytes (all those read, or as many as
  // safe_size() allowed) and has read them, ending script and style
  // elements `raw_ends` times so far: what it does where they end is
  // followed too.
  void given(std::uint64_t size, std::uint64_t raw_ends);
  // Where the parser, given the bytes up to there, shows which of two ways
  // to read on is its own (0 when there is one way).
  std::uint64_t telling_size() const { return other_ == nullptr ? 0 : fork_at_; }

 private:
  enum class State : std::uint8_t {
    text,
    // After a "<", "<!", "<?" or "</" that the next bytes tell apart.
    open,
    bang,
    question,
    slash,
    start_tag,
    // A start tag whose end the parser has found, and reads on to its own.
    start_tag_rest,
    // <!DOCTYPE ...>: its end is looked for as a tag's, past quoted values.
    declaration,
    end_tag,
    instruction,
    comment,
    // The content of script or style, to its end tag.
    raw,
    raw_end_tag,
    // Where the parser, having read script or style from a "</" to the end
    // of what it had, takes up an end tag, and that end tag.
    raw_cut,
    raw_cut_tag,
  };

  std::size_t step(std::string_view s, std::size_t i);
  std::size_t read_text(std::string_view s, std::size_t i);
  void wait_for_gt(std::string_view s, std::size_t i);
  std::size_t end_tag_end(std::string_view s, std::size_t i);
  std::size_t read_open(std::string_view s, std::size_t i);
  std::size_t read_bang(std::string_view s, std::size_t i);
  std::size_t read_start_tag(std::string_view s, std::size_t i);
  std::size_t read_declaration(std::string_view s, std::size_t i);
  std::size_t read_comment(std::string_view s, std::size_t i);
  std::size_t read_raw(std::string_view s, std::size_t i);
  std::size_t read_raw_end_tag(std::string_view s, std::size_t i);
  std::size_t read_raw_cut(std::string_view s, std::size_t i);
  std::size_t read_start_tag_rest(std::string_view s, std::size_t i);
  bool read_attributes(unsigned char c);
  bool attributes_end(bool closed, bool ends);
  void begin_content(std::uint64_t at);
  void tag_found(std::string_view s, std::size_t i);
  void follow_after(std::uint64_t at, std::size_t i);

  State state_ = State::text;
  // The offset of the next byte read, and of the block being read.
  std::uint64_t offset_ = 0;
  std::uint64_t base_ = 0;
  // Before any content: where the parser waits for the whole of a
  // "<!DOCTYPE" of which it might be shown the beginning only.
  bool prologue_ = true;
  // Whether an element has been open (the parser has met a start tag or
  // text), and whether an end tag came before any: the parser then reads
  // only blanks, comments and processing instructions, and stops at
  // anything else, so that no tag needs to be followed.
  bool open_ = false;
  bool epilogue_ = false;
  // There it reads one run of text a block and stops: the runs it has not
  // read yet, and whether one is being read.
  int runs_ = 0;
  bool in_run_ = false;
  // Where the parser is held before what is read: at a "<?" or "</"
  // without a name or an end tag cut by a NUL byte, until a ">" comes (it
  // looks for one before it reads them); at a "<!" that begins nothing,
  // until it has a few bytes of it.
  bool waits_gt_ = false;
  std::uint64_t waits_until_ = 0;
  // The offset of the "<" of the markup being read.
  std::uint64_t lt_ = 0;
  // The bytes of "--", "DOCTYPE" or "</name" matched so far.
  std::size_t matched_ = 0;
  bool doctype_ = false;

  // A tag as the parser looks for its end: the quotation mark of the value
  // it is inside (0 outside one), and that mark's offset.
  char quote_ = 0;
  std::uint64_t quote_at_ = 0;
  // A start tag as the parser reads it, and whether it has ended (and
  // with it script or style begins).
  StartTagReader tag_;
  bool read_end_ = false;
  bool opens_raw_ = false;
  bool closes_raw_ = false;
  // What follows a start tag that the parser reads to its end before the
  // end it looks for (a quotation mark in an unquoted value opens a value
  // for the one, not for the other): the bytes between are read a second
  // time from there on, the way the parser reads them once it has the tag.
  std::unique_ptr<ParserCut> after_;
  std::size_t after_from_ = 0;
  // How many such readings this one is inside of; past a few, a tag is
  // taken to end where the parser finds its end.
  int depth_ = 0;
  // The ">" of such a tag once the reading after it has taken over (0
  // before): until the parser has it, it waits at that tag, and a block
  // may end only where that tag is outside its values, as it is before
  // its ">".
  std::uint64_t tag_end_ = 0;

  // Script or style, while in their content: the name, where the parser
  // reads it from and whether a "</" begins there, the last two "</" in it
  // (as many as there are).
  std::string_view raw_name_;
  std::uint64_t raw_from_ = 0;
  bool from_slash_ = false;
  std::uint64_t slash_at_ = 0;
  std::uint64_t slash_before_ = 0;
  int slashes_ = 0;
  bool longer_name_ = false;
  // The script and style elements ended so far, as this reading has it,
  // and where the last one ended.
  std::uint64_t raw_ends_ = 0;
  std::uint64_t raw_end_at_ = 0;
  // Whether an end tag where script or style was read to the end of a
  // block ends them depends on elements open around them, which are not
  // followed: both are read on, this reading taking them ended, the other
  // not, until the parser's count of ends tells which one it follows.
  std::unique_ptr<ParserCut> other_;
  std::size_t other_from_ = 0;
  bool alternative_ = false;
  // Where the two ways divide (after that end tag), and the ends the
  // parser has given there in this one.
  std::uint64_t fork_at_ = 0;
  std::uint64_t fork_ends_ = 0;

  // A comment: the dashes it ends with (0, 1, or 2 for two or more), the
  // offset of the first, whether a "!" follows them, and whether the
  // parser has found an end its reading will not take ("<!-->").
  int dashes_ = 0;
  std::uint64_t dashes_at_ = 0;
  bool bang_ = false;
  bool early_end_ = false;
};

}  // namespace vornik::modern
