// SPDX-License-Identifier: MIT
#include "modern/parser_cut.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vornik::modern {
namespace {

// The most tags whose ends the parser looks for elsewhere than it finds
// them that are followed inside one another.
constexpr int MAX_DEPTH = 4;

using markup_bytes::find;
using markup_bytes::is_blank;
using markup_bytes::is_letter;
using markup_bytes::is_name_byte;
using markup_bytes::is_name_start;
using markup_bytes::lower;
using Attr = StartTagReader::State;

// The first ">" or NUL byte of `s` from `i` (the parser reads an end tag
// to either), or the size of `s`.
std::size_t find_end(std::string_view s, std::size_t i) {
  while (i < s.size() && s[i] != '>' && s[i] != '\0') ++i;
  return i;
}

// Whether the name at the start of `s` is script or style, in any case.
bool is_raw_name(std::string_view s) {
  if (s.size() < 5 || (s[0] | 0x20) != 's' || ((s[1] | 0x20) != 'c' && (s[1] | 0x20) != 't')) {
    return false;
  }
  std::size_t n = 0;
  while (n < s.size() && n < 7 && is_name_byte(static_cast<unsigned char>(s[n]))) ++n;
  if (n != 5 && n != 6) return false;
  const std::string_view name = n == 6 ? "script" : "style";
  for (std::size_t k = 0; k < n; ++k) {
    if (lower(static_cast<unsigned char>(s[k])) != name[k]) return false;
  }
  return true;
}

constexpr std::size_t NONE = static_cast<std::size_t>(-1);

// The first "<" of `s` from `i`, or the size of `s`. Text between tags is
// most often short: its first sixteen bytes are looked at at once rather
// than through a library call.
std::size_t find_lt(std::string_view s, std::size_t i) {
#if defined(__SSE2__)
  if (s.size() - i >= 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i));
    const auto hits =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8('<'))));
    if (hits != 0) return i + static_cast<std::size_t>(std::countr_zero(hits));
    i += 16;
  }
#endif
  return find(s, i, '<');
}

// The index after the ">" of the tag at `lt` (its "<") when that ">" is
// among its first sixteen bytes with no quotation mark or NUL byte in
// front of it, and the tag an end tag or a start tag but for script and
// style: the parser finds its end where it looks for it. NONE otherwise.
std::size_t short_tag_end(std::string_view s, std::size_t lt) {
#if defined(__SSE2__)
  if (s.size() - lt < 16) return NONE;
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + lt));
  const auto close =
      static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8('>'))));
  const __m128i odd = _mm_or_si128(
      _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('"')), _mm_cmpeq_epi8(x, _mm_set1_epi8('\''))),
      _mm_cmpeq_epi8(x, _mm_setzero_si128()));
  const unsigned before = (close & (0u - close)) - 1;
  if (close == 0 || (static_cast<unsigned>(_mm_movemask_epi8(odd)) & before) != 0) return NONE;
  const auto c = static_cast<unsigned char>(s[lt + 1]);
  const bool tag = c == '/' ? is_name_start(static_cast<unsigned char>(s[lt + 2]))
                            : is_letter(c) && !is_raw_name(s.substr(lt + 1));
  return tag ? lt + static_cast<std::size_t>(std::countr_zero(close)) + 1 : NONE;
#else
  (void)s;
  (void)lt;
  return NONE;
#endif
}

std::size_t skip_blanks(std::string_view s, std::size_t k) {
  while (k < s.size() && is_blank(static_cast<unsigned char>(s[k]))) ++k;
  return k;
}

// The index after a tag's ">" when the tag after the "<" at `i - 1` is an
// end tag, or a start tag that the parser reads the way it looks for its
// end, as most are: a name, then attributes with their values quoted or
// not, each quotation mark around a value. NONE for anything else, and for
// a tag that the block ends in.
std::size_t plain_tag_end(std::string_view s, std::size_t i) {
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  std::size_t k = i;
  if (k < s.size() && at(k) == '/') {
    if (++k == s.size() || !is_name_start(at(k))) return NONE;
    while (k < s.size() && at(k) != '>' && at(k) != '\0') ++k;
    return k < s.size() && at(k) == '>' ? k + 1 : NONE;
  }
  if (k == s.size() || !is_letter(at(k))) return NONE;
  while (k < s.size() && is_name_byte(at(k))) ++k;
  if (is_raw_name(s.substr(i, k - i))) return NONE;
  // The most frequent: a name alone.
  if (k < s.size() && at(k) == '>') return k + 1;
  for (;;) {
    k = skip_blanks(s, k);
    if (k == s.size()) return NONE;
    if (at(k) == '>') return k + 1;
    if (!is_name_start(at(k))) {
      return at(k) == '/' && k + 1 < s.size() && at(k + 1) == '>' ? k + 2 : NONE;
    }
    while (k < s.size() && is_name_byte(at(k))) ++k;
    k = skip_blanks(s, k);
    if (k == s.size()) return NONE;
    if (at(k) != '=') continue;
    k = skip_blanks(s, k + 1);
    if (k == s.size()) return NONE;
    const unsigned char c = at(k);
    if (c == '"' || c == '\'') {
      ++k;
      while (k < s.size() && at(k) != c && at(k) != '\0') ++k;
      if (k == s.size() || at(k) == '\0') return NONE;
      ++k;
      continue;
    }
    while (k < s.size() && !is_blank(at(k)) && at(k) != '>') {
      if (at(k) == '"' || at(k) == '\'' || at(k) == '\0') return NONE;
      ++k;
    }
  }
}

}  // namespace

void ParserCut::read(std::string_view s) {
  const std::uint64_t base = offset_;
  after_from_ = 0;
  other_from_ = 0;
  if (waits_gt_ && find(s, 0, '>') < s.size()) waits_gt_ = false;
  std::size_t i = 0;
  while (i < s.size()) {
    // (A tag's end may hand the state over to the reading that followed
    // it, with its own offsets.)
    base_ = base;
    i = step(s, i);
  }
  if (after_ != nullptr) after_->read(s.substr(after_from_));
  if (other_ != nullptr) other_->read(s.substr(other_from_));
  offset_ = base + s.size();
}

std::uint64_t ParserCut::safe_size() const {
  std::uint64_t safe = offset_;
  if ((state_ == State::start_tag || state_ == State::declaration) && quote_ != 0 && !epilogue_) {
    safe = quote_at_;
  } else if (state_ == State::comment && dashes_ > 0 && !early_end_) {
    // Even one dash: the next may make it "--".
    safe = dashes_at_;
  } else if (state_ == State::bang && matched_ > 0 && !doctype_) {
    safe = lt_ + 2;
  }
  if (tag_end_ != 0 && safe <= tag_end_) safe = tag_end_;
  if (other_ != nullptr) {
    const std::uint64_t other = other_->safe_size();
    if (other < safe) safe = other;
  }
  return safe;
}

void ParserCut::given(std::uint64_t size, std::uint64_t raw_ends) {
  // Where the parser has not come yet, it does nothing.
  if (waits_gt_ || size < waits_until_) return;
  // Which reading it follows shows once it has been given the ends that
  // both count.
  if (other_ != nullptr && size >= fork_at_) {
    // Given up to there, the parser has ended the element, or not; given
    // more (past a limit), it is told by the ends counted so far.
    const bool there = size == fork_at_;
    const bool mine = (there ? fork_ends_ : raw_ends_) == raw_ends;
    const bool other = (there ? fork_ends_ - 1 : other_->raw_ends_) == raw_ends;
    if (other && !mine) {
      std::unique_ptr<ParserCut> next = std::move(other_);
      *this = std::move(*next);
      alternative_ = false;
    } else if (mine || there) {
      other_.reset();
    }
  }
  if (size != offset_) return;
  if (other_ != nullptr) other_->given(size, raw_ends);
  if (epilogue_ && runs_ > 0) {
    // It has read a run of text and stopped there, before what follows;
    // of a run that goes on past the end of what it had, the rest is
    // another.
    if (--runs_ == 0 && state_ == State::text) in_run_ = false;
    return;
  }
  switch (state_) {
    case State::raw: {
      // Once it has seen "</" and a byte after it in script or style, the
      // parser reads their content to the end of what it has: an end tag
      // cut there is lost in the content.
      const bool reads = (slashes_ > 0 && slash_at_ >= raw_from_ && slash_at_ + 2 < size) ||
                         (slashes_ > 1 && slash_before_ >= raw_from_ && slash_before_ + 2 < size);
      if (reads) {
        // Having begun at a "</", it looks for an end tag there next.
        state_ = from_slash_ ? State::raw_cut : State::raw;
        matched_ = 0;
        raw_from_ = size;
        from_slash_ = false;
        slashes_ = 0;
      }
      break;
    }
    case State::bang:
      // Shown the first four bytes or more of a "<!DOCTYPE" after content
      // has begun, the parser takes the "<" for text.
      if (matched_ > 0 && doctype_ && !prologue_ && size - lt_ >= 4) state_ = State::text;
      break;
    case State::comment:
      // Having found an end that its reading does not take ("<!-->"), the
      // parser reads the comment to the end of what it has.
      if (early_end_) state_ = State::text;
      break;
    case State::start_tag_rest:
      // It reads the tag to the end of what it has, and drops it there.
      state_ = State::text;
      break;
    default: break;
  }
}

void ParserCut::wait_for_gt(std::string_view s, std::size_t i) {
  waits_gt_ = find(s, i, '>') == s.size();
}

// The end of an end tag: its ">", or a NUL byte (where the parser, having
// looked for a ">" first, stops reading it).
std::size_t ParserCut::end_tag_end(std::string_view s, std::size_t i) {
  const std::size_t at = find_end(s, i);
  if (at < s.size() && s[at] == '\0') wait_for_gt(s, at + 1);
  return at;
}

std::size_t ParserCut::step(std::string_view s, std::size_t i) {
  switch (state_) {
    case State::text: return read_text(s, i);
    case State::open: return read_open(s, i);
    case State::bang: return read_bang(s, i);
    case State::question: {
      // A processing instruction begins with a name (the parser's names
      // may begin with any letter beyond ASCII); otherwise "<?" is dropped
      // and what follows is text.
      const auto c = static_cast<unsigned char>(s[i]);
      if (is_letter(c) || c == '_' || c == ':' || c >= 0x80) {
        state_ = State::instruction;
        return i + 1;
      }
      state_ = State::text;
      wait_for_gt(s, i);
      return i;
    }
    case State::slash: {
      // An end tag without a name is "</" dropped, and text after it.
      prologue_ = false;
      if (is_name_start(static_cast<unsigned char>(s[i]))) {
        state_ = State::end_tag;
        return i + 1;
      }
      if (!open_) epilogue_ = true;
      state_ = State::text;
      wait_for_gt(s, i);
      return i;
    }
    case State::start_tag: return read_start_tag(s, i);
    case State::start_tag_rest: return read_start_tag_rest(s, i);
    case State::declaration: return read_declaration(s, i);
    case State::end_tag: {
      const std::size_t at = end_tag_end(s, i);
      if (at == s.size()) return at;
      if (!open_) epilogue_ = true;
      state_ = State::text;
      return at + 1;
    }
    case State::instruction: {
      const std::size_t at = find(s, i, '>');
      if (at == s.size()) return at;
      state_ = State::text;
      return at + 1;
    }
    case State::comment: return read_comment(s, i);
    case State::raw: return read_raw(s, i);
    case State::raw_end_tag: return read_raw_end_tag(s, i);
    case State::raw_cut: return read_raw_cut(s, i);
    case State::raw_cut_tag: {
      const std::size_t at = end_tag_end(s, i);
      if (at == s.size()) return at;
      if (s[at] == '>' && other_ == nullptr && !alternative_) {
        // The other reading: the end tag leaves script or style open.
        other_ = std::make_unique<ParserCut>();
        other_->alternative_ = true;
        other_->prologue_ = false;
        other_->open_ = true;
        other_->epilogue_ = epilogue_;
        other_->offset_ = base_ + at + 1;
        other_->waits_until_ = waits_until_;
        other_->raw_ends_ = raw_ends_;
        other_->raw_end_at_ = raw_end_at_;
        other_->tag_end_ = tag_end_;
        other_->raw_name_ = raw_name_;
        other_->state_ = State::raw;
        other_->raw_from_ = base_ + at + 1;
        other_from_ = at + 1;
        fork_at_ = base_ + at + 1;
        fork_ends_ = raw_ends_ + 1;
      }
      ++raw_ends_;
      raw_end_at_ = base_ + at + 1;
      state_ = State::text;
      return at + 1;
    }
  }
  return s.size();
}

// Text, and the tags in it that need no following byte by byte: those
// whole in the block, without a NUL byte, a quotation mark but around a
// value, or the name script or style (the parser finds their end where it
// looks for it), and end tags.
std::size_t ParserCut::read_text(std::string_view s, std::size_t i) {
  for (;;) {
    const std::size_t at = find_lt(s, i);
    // Text other than blanks opens the elements it goes in.
    if (!open_) {
      for (std::size_t k = i; k < at; ++k) {
        if (!is_blank(static_cast<unsigned char>(s[k])) && s[k] != '\0') {
          prologue_ = false;
          open_ = true;
          break;
        }
      }
    }
    if (epilogue_ && at > i && !in_run_) {
      ++runs_;
      in_run_ = true;
    }
    if (at == s.size()) return at;
    in_run_ = false;
    std::size_t end = prologue_ ? NONE : short_tag_end(s, at);
    if (end == NONE && !prologue_) end = plain_tag_end(s, at + 1);
    if (end == NONE) {
      lt_ = base_ + at;
      state_ = State::open;
      return at + 1;
    }
    if (s[at + 1] != '/') {
      open_ = true;
    } else if (!open_) {
      epilogue_ = true;
    }
    i = end;
  }
}

// The byte after a "<". A "<" before anything but a letter, "!", "?" or
// "/" is text; so is the byte that tells so (it may be a "<" again).
std::size_t ParserCut::read_open(std::string_view s, std::size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  switch (c) {
    case '!':
      state_ = State::bang;
      matched_ = 0;
      return i + 1;
    case '?': state_ = State::question; return i + 1;
    case '/': state_ = State::slash; return i + 1;
    default: break;
  }
  prologue_ = false;
  open_ = true;
  if (!is_letter(c)) {
    state_ = State::text;
    return i;
  }
  state_ = State::start_tag;
  quote_ = 0;
  tag_.begin();
  read_end_ = false;
  opens_raw_ = false;
  closes_raw_ = false;
  return i;
}

// The bytes after "<!": "--" opens a comment, "DOCTYPE" (any case) a
// declaration; anything else leaves the "<" as text.
std::size_t ParserCut::read_bang(std::string_view s, std::size_t i) {
  static constexpr std::string_view DOCTYPE = "DOCTYPE";
  const auto c = static_cast<unsigned char>(s[i]);
  if (matched_ == 0 && (c == '-' || (c & 0xDF) == 'D')) {
    doctype_ = c != '-';
    matched_ = 1;
    return i + 1;
  }
  if (matched_ > 0 && !doctype_ && c == '-') {
    state_ = State::comment;
    // The dashes of "<!--" may be the first of "-->".
    dashes_ = 2;
    dashes_at_ = lt_ + 2;
    bang_ = false;
    early_end_ = false;
    return i + 1;
  }
  if (matched_ > 0 && doctype_ && (c & 0xDF) == DOCTYPE[matched_]) {
    if (++matched_ == DOCTYPE.size()) {
      state_ = State::declaration;
      quote_ = 0;
      prologue_ = false;
    }
    return i + 1;
  }
  // The parser takes the "<" for text once it has four bytes from it (nine
  // before any content).
  waits_until_ = lt_ + (prologue_ ? 9 : 4);
  prologue_ = false;
  state_ = State::text;
  return i;
}

// A start tag, two ways at once. The parser looks for its end at the
// first ">" outside a quoted value, a value opening at any quotation mark
// outside one and closing at the same mark; only then does it read the
// tag, attribute by attribute, where a value is quoted only when its mark
// follows the "=". The two ends are the same but in odd tags.
std::size_t ParserCut::read_start_tag(std::string_view s, std::size_t i) {
  while (i < s.size()) {
    if (quote_ != 0 && (read_end_ || (tag_.state() == Attr::quoted && tag_.quote() == quote_))) {
      // Inside the same value both ways (or the parser's reading done).
      const std::size_t at = find(s, i, quote_);
      const std::size_t nul = read_end_ ? at : find(s.substr(0, at), i, '\0');
      if (nul == s.size()) return nul;
      if (nul == at) {
        quote_ = 0;
        if (!read_end_) tag_.to_gap();
        i = at + 1;
        continue;
      }
      i = nul;
    }
    const auto c = static_cast<unsigned char>(s[i]);
    const std::uint64_t at = base_ + i;
    ++i;
    bool found = false;
    if (quote_ != 0) {
      if (c == static_cast<unsigned char>(quote_)) quote_ = 0;
    } else if (c == '"' || c == '\'') {
      quote_ = static_cast<char>(c);
      quote_at_ = at;
    } else if (c == '>') {
      found = true;
    }
    if (!read_end_ && read_attributes(c)) {
      read_end_ = true;
      if (!found && depth_ < MAX_DEPTH) follow_after(at + 1, i);
    }
    if (found) {
      tag_found(s, i);
      return i;
    }
  }
  return i;
}

// The parser will read on from `at` (index `i` of the block) once it has
// found the end of the tag.
void ParserCut::follow_after(std::uint64_t at, std::size_t i) {
  after_ = std::make_unique<ParserCut>();
  ParserCut& after = *after_;
  after.depth_ = depth_ + 1;
  after.prologue_ = false;
  after.open_ = true;
  after.epilogue_ = epilogue_;
  after.waits_gt_ = waits_gt_;
  after.waits_until_ = waits_until_;
  after.tag_end_ = tag_end_;
  after.offset_ = at;
  after.raw_ends_ = raw_ends_;
  after.raw_end_at_ = raw_end_at_;
  after.opens_raw_ = opens_raw_;
  after.closes_raw_ = closes_raw_;
  after.tag_ = tag_;
  after.begin_content(at);
  after_from_ = i;
}

// The parser has found the tag's end (the ">" before `i`).
void ParserCut::tag_found(std::string_view s, std::size_t i) {
  if (after_ != nullptr) {
    after_->read(s.substr(after_from_, i - after_from_));
    const std::uint64_t gt = base_ + i - 1;
    std::unique_ptr<ParserCut> after = std::move(after_);
    std::unique_ptr<ParserCut> other = std::move(other_);
    const std::size_t other_from = other_from_;
    const bool alternative = alternative_;
    *this = std::move(*after);
    // Its own follower has read as far as it has.
    after_from_ = i;
    other_ = std::move(other);
    other_from_ = other_from;
    alternative_ = alternative;
    for (ParserCut* next = this; next != nullptr; next = next->after_.get()) --next->depth_;
    tag_end_ = gt;
    return;
  }
  if (read_end_) {
    begin_content(base_ + i);
  } else {
    state_ = State::start_tag_rest;
  }
}

// A start tag whose end the parser has found inside what it reads as a
// value: it reads on to the value's end, and the tag's.
std::size_t ParserCut::read_start_tag_rest(std::string_view s, std::size_t i) {
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    ++i;
    if (read_attributes(c)) {
      begin_content(base_ + i);
      return i;
    }
  }
  return i;
}

// One byte of a start tag as the parser reads it; true at its end: a ">"
// outside a quoted value, "/>" between attributes, or a NUL byte anywhere
// (which the parser stops at, and skips).
bool ParserCut::read_attributes(unsigned char c) {
  switch (tag_.read(c)) {
    case StartTagReader::End::none: return false;
    case StartTagReader::End::gt: return attributes_end(false, false);
    case StartTagReader::End::slash_gt: return attributes_end(true, true);
    case StartTagReader::End::nul: return attributes_end(true, false);
  }
  return false;
}

// Script and style begin their raw text, unless "/>" ended their start
// tag, and them with it, or a NUL byte did (the parser drops them then).
bool ParserCut::attributes_end(bool closed, bool ends) {
  const std::string_view name = tag_.name();
  const bool raw = name == "script" || name == "style";
  opens_raw_ = raw && !closed;
  closes_raw_ = raw && ends;
  return true;
}

void ParserCut::begin_content(std::uint64_t at) {
  if (closes_raw_) {
    ++raw_ends_;
    raw_end_at_ = at;
  }
  if (!opens_raw_) {
    state_ = State::text;
    return;
  }
  state_ = State::raw;
  raw_name_ = tag_.name() == "script" ? "script" : "style";
  raw_from_ = at;
  from_slash_ = false;
  slashes_ = 0;
  matched_ = 0;
}

// <!DOCTYPE ...>: the parser looks for its end past quoted values.
std::size_t ParserCut::read_declaration(std::string_view s, std::size_t i) {
  while (i < s.size()) {
    if (quote_ != 0) {
      const std::size_t at = find(s, i, quote_);
      if (at == s.size()) return at;
      quote_ = 0;
      i = at + 1;
      continue;
    }
    const char c = s[i];
    ++i;
    if (c == '"' || c == '\'') {
      quote_ = c;
      quote_at_ = base_ + i - 1;
    } else if (c == '>') {
      state_ = State::text;
      return i;
    }
  }
  return i;
}

// A comment ends at the first "-->" or "--!>" whose dashes follow its
// opening "<!--"; the dashes it ends with so far are counted.
std::size_t ParserCut::read_comment(std::string_view s, std::size_t i) {
  while (i < s.size()) {
    if (dashes_ == 0) {
      i = find(s, i, '-');
      if (i == s.size()) return i;
    }
    const char c = s[i];
    const std::uint64_t at = base_ + i;
    ++i;
    if (c == '-') {
      if (bang_) dashes_ = 0;
      bang_ = false;
      if (dashes_ == 0) dashes_at_ = at;
      if (dashes_ < 2) ++dashes_;
      continue;
    }
    if (c == '>' && dashes_ == 2) {
      if (at - (bang_ ? 3 : 2) >= lt_ + 4) {
        state_ = State::text;
        dashes_ = 0;
        bang_ = false;
        return i;
      }
      // The dashes of "<!--" itself: the parser takes this for the end when
      // it looks for one, not when it reads the comment.
      early_end_ = true;
    }
    if (c == '!' && dashes_ == 2 && !bang_) {
      bang_ = true;
      continue;
    }
    dashes_ = 0;
    bang_ = false;
  }
  return i;
}

// Script and style end at "</" and their name, in any case.
std::size_t ParserCut::read_raw(std::string_view s, std::size_t i) {
  // The parser steps over NUL bytes where its reading begins.
  while (i < s.size() && base_ + i == raw_from_ && s[i] == '\0') {
    ++raw_from_;
    ++i;
  }
  while (i < s.size()) {
    if (matched_ == 0) {
      i = find(s, i, '<');
      if (i == s.size()) return i;
      matched_ = 1;
      ++i;
      continue;
    }
    const auto c = static_cast<unsigned char>(s[i]);
    if (matched_ == 1 ? c != '/' : lower(c) != raw_name_[matched_ - 2]) {
      // Looked at again: it may be a "<".
      matched_ = 0;
      continue;
    }
    if (matched_ == 1) {
      slash_before_ = slash_at_;
      slash_at_ = base_ + i - 1;
      if (slashes_ < 2) ++slashes_;
      if (slash_at_ == raw_from_) from_slash_ = true;
    }
    ++i;
    if (++matched_ == raw_name_.size() + 2) {
      state_ = State::raw_end_tag;
      matched_ = 0;
      return i;
    }
  }
  return i;
}

// The end tag of script or style: it ends the content when its name is
// the element's, not when it only begins with it ("</scripts>").
std::size_t ParserCut::read_raw_end_tag(std::string_view s, std::size_t i) {
  if (matched_ == 0) {
    matched_ = 1;
    longer_name_ = is_name_byte(static_cast<unsigned char>(s[i]));
  }
  const std::size_t at = end_tag_end(s, i);
  if (at == s.size()) return at;
  if (longer_name_) {
    state_ = State::raw;
    raw_from_ = base_ + at + 1;
    from_slash_ = false;
    slashes_ = 0;
  } else {
    state_ = State::text;
    ++raw_ends_;
    raw_end_at_ = base_ + at + 1;
  }
  matched_ = 0;
  return at + 1;
}

// After script or style read to the end of a block from a "</": an end
// tag there is read as one (it may close an element that the script or
// style is in, and with it them: it is taken to); "</" without a name is
// dropped; anything else is content again.
std::size_t ParserCut::read_raw_cut(std::string_view s, std::size_t i) {
  // (The parser steps over NUL bytes before it looks.)
  if (matched_ == 0 && s[i] == '\0') return i + 1;
  const auto c = static_cast<unsigned char>(s[i]);
  if (matched_ == 0 && c == '<') {
    matched_ = 1;
    return i + 1;
  }
  if (matched_ == 1 && c == '/') {
    matched_ = 2;
    return i + 1;
  }
  if (matched_ == 2 && is_name_start(c)) {
    state_ = State::raw_cut_tag;
    return i + 1;
  }
  // It looks for a ">" before it finds out.
  wait_for_gt(s, i);
  const std::uint64_t at = base_ + i;
  state_ = State::raw;
  from_slash_ = false;
  slashes_ = 0;
  if (matched_ == 1) {
    // The "<" is content, the parser's reading begins at it.
    raw_from_ = at - 1;
    return i;
  }
  raw_from_ = at;
  matched_ = 0;
  return i;
}

}  // namespace vornik::modern
