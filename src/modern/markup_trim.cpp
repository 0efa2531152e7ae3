// SPDX-License-Identifier: MIT
#include "modern/markup_trim.h"

#include <array>
#include <cstring>

#include "modern/limits.h"

namespace vornik::modern {
namespace {

using markup_bytes::find;
using markup_bytes::is_blank;
using markup_bytes::is_letter;
using markup_bytes::is_name_byte;
using markup_bytes::is_name_start;
using markup_bytes::is_quote;
using markup_bytes::lower;
using Attr = StartTagReader::State;
// A byte inside a UTF-8 sequence: nothing is cut in front of one.
bool continues(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

// The comment put into a long run of text: the parser reports the text in
// front of it, and reports nothing of it.
constexpr std::string_view BREAK = "<!---->";
// The bytes of a run kept from one block to the next: enough to tell a
// reference that the block ends in.
constexpr std::size_t RUN_TAIL = LONGEST_REFERENCE_NAME + 9;

// Whether the empty comment may go in front of `s[k]`, in a run of text
// `run` bytes long so far: in front of a blank that follows a character
// that is none (the break falls between words, and an element that text
// opens is open before it), not inside a reference ("&#60;", "&name;");
// in a run without such a place for twice the bound, between any two
// characters but CR and LF.
bool may_break(std::string_view s, std::size_t k, std::size_t run, std::string_view tail) {
  if (continues(static_cast<unsigned char>(s[k]))) return false;
  // The bytes in front of `s`: the end of the run in the blocks before.
  const auto at = [&](std::size_t j) {
    return static_cast<unsigned char>(j >= tail.size() ? s[j - tail.size()] : tail[j]);
  };
  k += tail.size();
  if (k == 0) return false;
  const auto before = at(k - 1);
  if (before == '\r' || before == '&') return false;
  if (run < 2 * LONGEST_TEXT_RUN && (is_blank(before) || !is_blank(at(k)))) return false;
  // A reference is "&" and at most a few dozen letters, digits or "#".
  for (std::size_t back = k; back > 0 && k - back <= LONGEST_REFERENCE_NAME + 8;) {
    const auto c = at(--back);
    if (c == '&') return false;
    if (!is_name_byte(c) && c != '#') return true;
  }
  return k > LONGEST_REFERENCE_NAME + 8;
}

constexpr std::size_t NONE = static_cast<std::size_t>(-1);

// The most bytes of a tag given as a whole: fewer than the attributes or
// a value could reach their bounds in.
constexpr std::size_t PLAIN_TAG = 256;

// The bytes of a plain tag by what they do: a name's first byte, a
// name's other bytes, a blank, "=", '"', "'", ">", NUL, anything else.
enum ByteClass : std::uint8_t {
  NAME_START,
  NAME_BYTE,
  BLANK,
  EQUALS,
  DOUBLE,
  SINGLE,
  GT,
  NUL,
  ELSE
};
constexpr std::size_t BYTE_CLASSES = 9;

constexpr std::array<std::uint8_t, 256> byte_classes() {
  std::array<std::uint8_t, 256> t{};
  for (std::size_t c = 0; c < 256; ++c) {
    const auto u = static_cast<unsigned char>(c);
    t[c] = is_name_start(u)  ? NAME_START
           : is_name_byte(u) ? NAME_BYTE
           : is_blank(u)     ? BLANK
           : c == '='        ? EQUALS
           : c == '"'        ? DOUBLE
           : c == '\''       ? SINGLE
           : c == '>'        ? GT
           : c == 0          ? NUL
                             : ELSE;
  }
  return t;
}
constexpr std::array<std::uint8_t, 256> BYTE_CLASS = byte_classes();

// Where a plain tag's reading stands: the bytes since the last blank or
// value are nothing yet, an attribute's name, that name and its "=", or
// anything else (the tag's name too); inside a value in double or single
// quotation marks; anywhere in an end tag (no quotation mark may be
// there). Then its end, or a tag that is not plain.
enum PlainState : std::uint8_t {
  OTHER,
  NOTHING,
  NAME,
  AFTER_EQUALS,
  IN_DOUBLE,
  IN_SINGLE,
  END_TAG,
  ENDED,
  FAILED
};
constexpr std::size_t PLAIN_STATES = 7;

constexpr std::array<std::array<std::uint8_t, BYTE_CLASSES>, PLAIN_STATES> plain_steps() {
  std::array<std::array<std::uint8_t, BYTE_CLASSES>, PLAIN_STATES> t{};
  for (std::size_t st = 0; st < PLAIN_STATES; ++st) {
    for (std::size_t cl = 0; cl < BYTE_CLASSES; ++cl) {
      std::uint8_t next = OTHER;
      if (cl == NUL) {
        next = FAILED;
      } else if (st == IN_DOUBLE || st == IN_SINGLE) {
        next = cl == (st == IN_DOUBLE ? DOUBLE : SINGLE) ? std::uint8_t{NOTHING}
                                                         : static_cast<std::uint8_t>(st);
      } else if (cl == GT) {
        next = ENDED;
      } else if (st == END_TAG) {
        next = cl == DOUBLE || cl == SINGLE ? FAILED : END_TAG;
      } else if (cl == DOUBLE || cl == SINGLE) {
        next = st != AFTER_EQUALS ? FAILED : cl == DOUBLE ? IN_DOUBLE : IN_SINGLE;
      } else if (cl == BLANK) {
        next = NOTHING;
      } else if (cl == EQUALS) {
        next = st == NAME ? AFTER_EQUALS : OTHER;
      } else if (st == NOTHING) {
        next = cl == NAME_START ? NAME : OTHER;
      } else if (st == NAME) {
        next = cl == NAME_START || cl == NAME_BYTE ? NAME : OTHER;
      }
      t[st][cl] = next;
    }
  }
  return t;
}
constexpr auto PLAIN_STEP = plain_steps();

// The index after the ">" of the tag at `lt` (its "<") when the tag is an
// end tag, or a start tag but for script and style, whole in `s` within
// PLAIN_TAG bytes, with no NUL byte in front of that ">", and no
// quotation mark but those that open a value right after the "=" of an
// attribute's name (after a blank or a value, of name bytes only) and the
// ones that close it (in a start tag; none in an end tag): both ways the
// parser reads it, the tag ends there, and nothing of it is left out.
// NONE otherwise.
std::size_t plain_tag_end(std::string_view s, std::size_t lt) {
  if (lt + 2 >= s.size()) return NONE;
  const auto first = static_cast<unsigned char>(s[lt + 1]);
  if (first == '/' ? !is_name_start(static_cast<unsigned char>(s[lt + 2])) : !is_letter(first)) {
    return NONE;
  }
  if (first != '/' && (first | 0x20) == 's') {
    std::size_t n = lt + 1;
    char name[7] = {};
    std::size_t size = 0;
    while (n < s.size() && size < sizeof name && is_name_byte(static_cast<unsigned char>(s[n])))
      name[size++] = lower(static_cast<unsigned char>(s[n++]));
    const std::string_view named(name, size);
    if (named == "script" || named == "style" || n == s.size()) return NONE;
  }
  const std::size_t last = s.size() - lt < PLAIN_TAG ? s.size() : lt + PLAIN_TAG;
  std::uint8_t state = first == '/' ? END_TAG : OTHER;
  for (std::size_t k = lt + 1; k < last; ++k) {
    state = PLAIN_STEP[state][BYTE_CLASS[static_cast<unsigned char>(s[k])]];
    if (state >= ENDED) return state == ENDED ? k + 1 : NONE;
  }
  return NONE;
}

}  // namespace

void MarkupTrim::feed(std::string_view in, std::string& out) {
  std::size_t i = 0;
  while (i < in.size()) i = step(in, i, out);
}

std::size_t MarkupTrim::step(std::string_view s, std::size_t i, std::string& out) {
  switch (state_) {
    case State::text: return read_text(s, i, out);
    case State::open: return read_open(s, i, out);
    case State::bang:
    case State::bang_dash: return read_bang(s, i, out);
    case State::slash: {
      // An end tag, or "</" that the parser drops before text.
      const auto c = static_cast<unsigned char>(s[i]);
      state_ = is_name_start(c) ? State::end_tag : State::text;
      return i;
    }
    case State::question: {
      const auto c = static_cast<unsigned char>(s[i]);
      state_ = is_letter(c) || c == '_' || c == ':' || c >= 0x80 ? State::instruction : State::text;
      return i;
    }
    case State::start_tag: return read_start_tag(s, i, out);
    case State::end_tag: return skip_to_gt(s, i, out, true);
    case State::instruction: return skip_to_gt(s, i, out, false);
    case State::declaration: return read_declaration(s, i, out);
    case State::comment: return read_comment(s, i, out);
    case State::raw: return read_raw(s, i, out);
    case State::raw_end: return read_raw_end(s, i, out);
  }
  return s.size();
}

std::size_t MarkupTrim::read_text(std::string_view s, std::size_t i, std::string& out) {
  // The bytes from `kept` on are given as they are, in one piece.
  std::size_t kept = i;
  for (;;) {
    const std::size_t at = find(s, i, '<');
    if (prologue_) {
      for (std::size_t k = i; k < at && prologue_; ++k) {
        if (!is_blank(static_cast<unsigned char>(s[k])) && s[k] != '\0') prologue_ = false;
      }
    }
    if (run_ + (at - i) > LONGEST_TEXT_RUN) {
      std::size_t k = run_ < LONGEST_TEXT_RUN ? i + (LONGEST_TEXT_RUN - run_) : i;
      while (k < at && !may_break(s, k, run_ + (k - i), tail_)) ++k;
      if (k < at) {
        out.append(s.substr(kept, k - kept));
        out.append(BREAK);
        kept = k;
        run_ = 0;
        tail_.clear();
        i = k;
        continue;
      }
    }
    run_ += at - i;
    if (at == s.size()) {
      // The end of the run, for a break in the next block.
      const std::size_t n = at - i < RUN_TAIL ? at - i : RUN_TAIL;
      if (n == RUN_TAIL) tail_.clear();
      tail_.append(s.substr(at - n));
      if (tail_.size() > RUN_TAIL) tail_.erase(0, tail_.size() - RUN_TAIL);
      out.append(s.substr(kept, at - kept));
      return at;
    }
    tail_.clear();
    run_ = 0;
    const std::size_t end = plain_tag_end(s, at);
    if (end != NONE) {
      prologue_ = false;
      i = end;
      continue;
    }
    out.append(s.substr(kept, at + 1 - kept));
    state_ = State::open;
    return at + 1;
  }
}

// The byte after a "<": a letter begins a start tag; "!", "/" and "?" the
// rest of markup; anything else leaves the "<" as text.
std::size_t MarkupTrim::read_open(std::string_view s, std::size_t i, std::string& out) {
  const auto c = static_cast<unsigned char>(s[i]);
  switch (c) {
    case '!':
      out.push_back('!');
      state_ = State::bang;
      return i + 1;
    case '/':
      out.push_back('/');
      state_ = State::slash;
      return i + 1;
    case '?':
      out.push_back('?');
      state_ = State::question;
      return i + 1;
    default: break;
  }
  prologue_ = false;
  if (!is_letter(c)) {
    state_ = State::text;
    return i;
  }
  state_ = State::start_tag;
  tag_.begin();
  end_quote_ = 0;
  trim_ = Trim::none;
  attributes_ = 0;
  tag_bytes_ = 1;
  tag_cut_ = false;
  return i;
}

// "<!--" begins a comment; "<!D" before any content a declaration; any
// other "<!" is text.
std::size_t MarkupTrim::read_bang(std::string_view s, std::size_t i, std::string& out) {
  const auto c = static_cast<unsigned char>(s[i]);
  if (c == '-') {
    out.push_back('-');
    if (state_ == State::bang) {
      state_ = State::bang_dash;
      return i + 1;
    }
    state_ = State::comment;
    comment_bytes_ = 0;
    content_ = 0;
    dashes_ = 2;
    bang_ = false;
    early_ = false;
    comment_cut_ = false;
    return i + 1;
  }
  if (state_ == State::bang && prologue_ && (c | 0x20) == 'd') {
    state_ = State::declaration;
    declaration_quote_ = 0;
    return i;
  }
  state_ = State::text;
  return i;
}

std::size_t MarkupTrim::skip_to_gt(std::string_view s, std::size_t i, std::string& out,
                                   bool nul_ends) {
  std::size_t at = find(s, i, '>');
  if (nul_ends) at = find(s.substr(0, at), i, '\0');
  if (at == s.size()) {
    out.append(s.substr(i));
    return at;
  }
  out.append(s.substr(i, at + 1 - i));
  state_ = State::text;
  return at + 1;
}

// A doctype: its end is the first ">" outside quoted values.
std::size_t MarkupTrim::read_declaration(std::string_view s, std::size_t i, std::string& out) {
  const std::size_t from = i;
  while (i < s.size()) {
    const char c = s[i++];
    if (declaration_quote_ != 0) {
      if (c == declaration_quote_) declaration_quote_ = 0;
    } else if (c == '"' || c == '\'') {
      declaration_quote_ = c;
    } else if (c == '>') {
      state_ = State::text;
      break;
    }
  }
  out.append(s.substr(from, i - from));
  return i;
}

// A comment ends at the first "-->" or "--!>" whose dashes follow its
// "<!--", as the parser reads it. Past its first LONGEST_COMMENT bytes,
// its bytes are left out, and its end is given as "-->" or "--!>".
std::size_t MarkupTrim::read_comment(std::string_view s, std::size_t i, std::string& out) {
  const auto give = [&](std::string_view part) {
    if (comment_cut_) return;
    std::size_t n = part.size();
    if (!early_ && comment_bytes_ + n > LONGEST_COMMENT) {
      n = comment_bytes_ < LONGEST_COMMENT ? LONGEST_COMMENT - comment_bytes_ : 0;
      while (n < part.size() && continues(static_cast<unsigned char>(part[n]))) ++n;
      if (n < part.size()) {
        comment_cut_ = true;
        ++comments_cut_;
      }
    }
    out.append(part.substr(0, n));
    comment_bytes_ += n;
  };
  while (i < s.size()) {
    if (dashes_ == 0) {
      const std::size_t at = find(s, i, '-');
      give(s.substr(i, at - i));
      content_ += at - i;
      i = at;
      if (i == s.size()) return i;
    }
    const char c = s[i];
    const std::size_t at = content_;
    ++content_;
    ++i;
    if (c == '-') {
      if (bang_) dashes_ = 0;
      bang_ = false;
      if (dashes_ < 2) ++dashes_;
      give("-");
      continue;
    }
    if (c == '>' && dashes_ == 2) {
      if (at >= (bang_ ? 3u : 2u)) {
        if (comment_cut_) {
          out.append(bang_ ? "--!>" : "-->");
        } else {
          out.push_back('>');
        }
        state_ = State::text;
        run_ = 0;
        dashes_ = 0;
        bang_ = false;
        return i;
      }
      // "<!-->", "<!--->": the parser's end of these depends on where its
      // blocks end; none of their bytes is left out.
      early_ = true;
    }
    give(std::string_view(&c, 1));
    if (c == '!' && dashes_ == 2 && !bang_) {
      bang_ = true;
      continue;
    }
    dashes_ = 0;
    bang_ = false;
  }
  return i;
}

// Script and style end at "</" and their name, followed by no byte of a
// longer name.
std::size_t MarkupTrim::read_raw(std::string_view s, std::size_t i, std::string& out) {
  const std::size_t from = i;
  while (i < s.size()) {
    if (matched_ == 0) {
      i = find(s, i, '<');
      if (i == s.size()) break;
      matched_ = 1;
      ++i;
      continue;
    }
    const auto c = static_cast<unsigned char>(s[i]);
    if (matched_ == 1 ? c != '/' : lower(c) != raw_name_[matched_ - 2]) {
      matched_ = 0;
      continue;
    }
    ++i;
    if (++matched_ == raw_name_.size() + 2) {
      matched_ = 0;
      state_ = State::raw_end;
      break;
    }
  }
  out.append(s.substr(from, i - from));
  return i;
}

std::size_t MarkupTrim::read_raw_end(std::string_view s, std::size_t i, std::string&) {
  state_ = is_name_byte(static_cast<unsigned char>(s[i])) ? State::raw : State::end_tag;
  return i;
}

void MarkupTrim::tag_ended(bool closed) {
  run_ = 0;
  const std::string_view name = tag_.name();
  if (!closed && (name == "script" || name == "style")) {
    state_ = State::raw;
    raw_name_ = name == "script" ? "script" : "style";
    matched_ = 0;
    return;
  }
  state_ = State::text;
}

std::size_t MarkupTrim::read_start_tag(std::string_view s, std::size_t i, std::string& out) {
  // The bytes from `kept` on are given as they are, in one piece; `give`
  // adds them to `out` up to `to`, and `leave_out` skips the bytes from
  // there to `past`.
  std::size_t kept = i;
  const auto give = [&](std::size_t to) {
    out.append(s.substr(kept, to - kept));
    kept = to;
  };
  const auto leave_out = [&](std::size_t to, std::size_t past) {
    give(to);
    kept = past;
  };
  while (i < s.size()) {
    if (tag_.state() == Attr::quoted && end_quote_ == tag_.quote() && trim_ == Trim::none) {
      // Inside a value both ways: given up to its bound.
      const std::size_t quote = find(s, i, tag_.quote());
      const std::size_t end = find(s.substr(0, quote), i, '\0');
      std::size_t n = end - i;
      const std::size_t value_bytes = tag_.value_bytes();
      const std::size_t room =
          value_bytes >= LONGEST_ATTRIBUTE_VALUE ? 0 : LONGEST_ATTRIBUTE_VALUE - value_bytes;
      const std::size_t tag_room = tag_bytes_ >= MOST_TAG_BYTES ? 0 : MOST_TAG_BYTES - tag_bytes_;
      if (n > room || n > tag_room) {
        n = room < tag_room ? room : tag_room;
        while (i + n < end && continues(static_cast<unsigned char>(s[i + n]))) ++n;
        if (i + n < end) {
          trim_ = Trim::value;
          ++values_cut_;
        }
      }
      if (i + n < end) leave_out(i + n, end);
      tag_.add_value_bytes(end - i);
      tag_bytes_ += n;
      i = end;
      if (i == s.size()) {
        give(i);
        return i;
      }
      if (trim_ == Trim::value) continue;
    }
    if (trim_ == Trim::value && tag_.state() == Attr::quoted) {
      // Left out to the value's end, or to a NUL byte that ends the tag.
      const std::size_t quote = find(s, i, tag_.quote());
      const std::size_t end = find(s.substr(0, quote), i, '\0');
      leave_out(i, end);
      i = end;
      if (i == s.size()) return i;
    }
    const auto c = static_cast<unsigned char>(s[i]);
    ++i;
    const Attr before = tag_.state();
    const StartTagReader::End end = tag_.read(c);
    const Attr attr = tag_.state();
    const bool ended = end != StartTagReader::End::none;
    const bool closed = end == StartTagReader::End::nul || end == StartTagReader::End::slash_gt;
    // (An attribute begins after blanks, a value, or a name without one.)
    const bool begins = before != Attr::attribute && attr == Attr::attribute;
    switch (trim_) {
      case Trim::attributes:
        if (begins) ++attributes_left_out_;
        if (ended) {
          give(i - 1);
          if (closed && c != '\0') out.push_back('/');
          give(i);
          tag_ended(closed);
          return i;
        }
        // The parser's search for the tag's end, in the page as it is:
        // where it ends first, the bytes after it may be text.
        if (page_quote_ != 0) {
          if (c == static_cast<unsigned char>(page_quote_)) page_quote_ = 0;
        } else if (is_quote(c)) {
          page_quote_ = static_cast<char>(c);
        } else if (c == '>') {
          give(i);
          tag_ended(false);
          return i;
        }
        leave_out(i - 1, i);
        continue;
      case Trim::value:
        if (ended || attr != before) {
          // The value's end: its quotation mark, a blank, ">" or NUL.
          ++tag_bytes_;
          trim_ = Trim::none;
          if (c == static_cast<unsigned char>(end_quote_)) end_quote_ = 0;
          if (ended) {
            give(i);
            tag_ended(closed);
            return i;
          }
        } else {
          leave_out(i - 1, i);
        }
        continue;
      case Trim::none:
        if (begins) {
          ++attributes_;
          if ((attributes_ > MOST_ATTRIBUTES || tag_bytes_ >= MOST_TAG_BYTES) && end_quote_ == 0) {
            trim_ = Trim::attributes;
            page_quote_ = 0;
            ++attributes_left_out_;
            leave_out(i - 1, i);
            continue;
          }
        }
        // Past the tag's bound, the bytes of a name, blanks and bytes that
        // are no attribute are left out too, where they leave the reading
        // as it stands.
        if (tag_bytes_ >= MOST_TAG_BYTES && attr == before && !ended && end_quote_ == 0 &&
            (attr == Attr::name || attr == Attr::attribute || attr == Attr::after_name ||
             attr == Attr::after_equals || attr == Attr::gap || attr == Attr::bogus) &&
            !continues(c)) {
          if (!tag_cut_) {
            tag_cut_ = true;
            ++tags_cut_;
          }
          leave_out(i - 1, i);
          continue;
        }
        if (attr == Attr::unquoted && before == Attr::unquoted && !ended && end_quote_ == 0 &&
            (tag_.value_bytes() > LONGEST_ATTRIBUTE_VALUE || tag_bytes_ >= MOST_TAG_BYTES) &&
            !continues(c)) {
          trim_ = Trim::value;
          ++values_cut_;
          leave_out(i - 1, i);
          continue;
        }
        break;
      case Trim::as_is: break;
    }
    ++tag_bytes_;
    bool found = false;
    if (end_quote_ != 0) {
      if (c == static_cast<unsigned char>(end_quote_)) end_quote_ = 0;
    } else if (is_quote(c)) {
      end_quote_ = static_cast<char>(c);
    } else if (c == '>') {
      found = true;
    }
    if (ended) {
      give(i);
      tag_ended(closed);
      return i;
    }
    // The parser finds the tag's end inside what it reads as a value: it
    // reads the tag when it has it whole, or where its block ends; nothing
    // more of the tag is left out.
    if (found) trim_ = Trim::as_is;
  }
  give(i);
  return i;
}

}  // namespace vornik::modern
