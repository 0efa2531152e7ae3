// SPDX-License-Identifier: MIT
#include "modern/body_writer.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "modern/limits.h"
#include "modern/tables.h"
#include "rtf/unicode_text.h"

namespace vornik::modern {
namespace {

// The body goes to its file in blocks of about this size.
constexpr std::size_t FLUSH_AT = 64 * 1024;
// What a table cell's buffer can hold before it must grow.
constexpr std::size_t CELL_ROOM = 160;

// The blanks that collapse: space, tab, line feed, form feed, carriage
// return.
constexpr std::array<bool, 256> BLANKS = [] {
  std::array<bool, 256> table{};
  for (char ch : {' ', '\t', '\n', '\f', '\r'}) table[static_cast<unsigned char>(ch)] = true;
  return table;
}();

// The bytes written as they are, the space apart: printable ASCII but
// the backslash and the braces.
constexpr std::array<bool, 256> PLAIN = [] {
  std::array<bool, 256> table{};
  for (unsigned ch = 0x21; ch < 0x7F; ++ch) table[ch] = ch != '\\' && ch != '{' && ch != '}';
  return table;
}();

#if defined(__SSE2__)
// Of the 16 bytes at p, those a run goes on over: printable ASCII (signed
// compare: the bytes from 0x80 on are below the space) less DEL, the
// backslash and the braces, and a space whose next byte (p[16] for the
// last) is no blank.
unsigned run_bytes16(const char* p) {
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
  __m128i plain = _mm_cmpgt_epi8(x, _mm_set1_epi8(' '));
  __m128i marks =
      _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8(0x7F)), _mm_cmpeq_epi8(x, _mm_set1_epi8('\\')));
  marks = _mm_or_si128(marks, _mm_cmpeq_epi8(x, _mm_set1_epi8('{')));
  marks = _mm_or_si128(marks, _mm_cmpeq_epi8(x, _mm_set1_epi8('}')));
  plain = _mm_andnot_si128(marks, plain);
  __m128i blank_next = _mm_or_si128(_mm_cmpeq_epi8(next, _mm_set1_epi8(' ')),
                                    _mm_cmpeq_epi8(next, _mm_set1_epi8('\t')));
  blank_next = _mm_or_si128(blank_next, _mm_cmpeq_epi8(next, _mm_set1_epi8('\n')));
  blank_next = _mm_or_si128(blank_next, _mm_cmpeq_epi8(next, _mm_set1_epi8('\f')));
  blank_next = _mm_or_si128(blank_next, _mm_cmpeq_epi8(next, _mm_set1_epi8('\r')));
  const __m128i single_space = _mm_andnot_si128(blank_next, _mm_cmpeq_epi8(x, _mm_set1_epi8(' ')));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(plain, single_space)));
}
#endif

// Where the run of text that begins at `at` ends: it goes on over plain
// characters and over single spaces between words; a space before another
// blank or at the end of the text ends it.
std::size_t run_end(const char* data, std::size_t at, std::size_t size) {
#if defined(__SSE2__)
  // Sixteen bytes at a time while the byte behind them can be looked at.
  while (at + 16 < size) {
    const unsigned goes_on = run_bytes16(data + at);
    if (goes_on != 0xFFFF) return at + static_cast<std::size_t>(__builtin_ctz(~goes_on));
    at += 16;
  }
  // The last sixteen bytes or fewer, from a copy with blanks behind them:
  // the run stops at the first of those, and a space at the very end is
  // followed by a blank as it must be.
  char tail[32];
  std::memset(tail, ' ', sizeof tail);
  std::memcpy(tail, data + at, size - at);
  const unsigned goes_on = run_bytes16(tail);
  return at + static_cast<std::size_t>(__builtin_ctz(~goes_on));
#else
  auto byte = [data](std::size_t i) { return static_cast<unsigned char>(data[i]); };
  for (;;) {
    while (at < size && PLAIN[byte(at)]) ++at;
    if (at + 1 < size && data[at] == ' ' && !BLANKS[byte(at + 1)]) {
      ++at;
      continue;
    }
    return at;
  }
#endif
}

void put_number(rtf::GroupWriter& out, std::string_view word, long value) {
  out.control(word);
  out.number(value);
}

// The control words that change formatting `from` into `to`.
void write_char_changes(rtf::GroupWriter& out, const CharFormat& from, const CharFormat& to) {
  if (from.bold != to.bold) out.control(to.bold ? "\\b" : "\\b0");
  if (from.italic != to.italic) out.control(to.italic ? "\\i" : "\\i0");
  if (from.underline != to.underline) out.control(to.underline ? "\\ul" : "\\ulnone");
  if (from.strike != to.strike) out.control(to.strike ? "\\strike" : "\\strike0");
  if (from.caps != to.caps) out.control(to.caps ? "\\caps" : "\\caps0");
  if (from.position != to.position) {
    out.control(to.position == CharFormat::Position::Super ? "\\super"
                : to.position == CharFormat::Position::Sub ? "\\sub"
                                                           : "\\nosupersub");
  }
  if (from.font != to.font) put_number(out, "\\f", to.font);
  if (from.size != to.size) put_number(out, "\\fs", to.size);
  if (from.color != to.color) put_number(out, "\\cf", to.color);
  if (from.highlight != to.highlight) put_number(out, "\\highlight", to.highlight);
}

}  // namespace

int heading_size(int level, int body) {
  const int size = HEADING_SIZES[std::clamp(level, 1, 6) - 1];
  return body == 24 ? size : std::max(2, (size * body + 12) / 24);
}

CharFormat paragraph_chars(const ParaFormat& para, int body) {
  CharFormat chars;
  chars.size = body;
  if (para.heading >= 1 && para.heading <= 6) {
    chars.bold = true;
    chars.size = heading_size(para.heading, body);
  }
  return chars;
}

std::string bookmark_name(std::string_view name) {
  std::string out;
  std::size_t pos = 0;
  while (pos < name.size()) {
    std::size_t start = pos;
    char32_t cp = rtf::next_utf8(name, pos);
    std::string piece;
    if (cp <= 0x20 || cp == 0x7F || cp == '"' || cp == '\\' || cp == '{' || cp == '}' ||
        (cp >= 0x80 && cp < 0xA0)) {
      piece = "_";
    } else if (pos - start == 1 && cp >= 0x80) {
      rtf::append_utf8_char(piece, cp);
    } else {
      piece.assign(name.substr(start, pos - start));
    }
    if (out.size() + piece.size() > LONGEST_BOOKMARK) break;
    out += piece;
  }
  return out;
}

BodyWriter::BodyWriter(std::function<void(std::string_view)> sink, int body_size)
    : sink_(std::move(sink)), body_size_(body_size), out_(&body_, 1) {}

void BodyWriter::release() {
  if (held_ > 0) --held_;
  maybe_flush();
}

void BodyWriter::rewrite(Mark since, bool whole_body,
                         const std::function<void(std::string&, std::size_t)>& f) {
  std::string& buffer = out_.buffer();
  const bool same = &buffer == since.buffer && buffer.size() >= since.at;
  f(buffer, same ? since.at : 0);
  if (&buffer != &body_ && (whole_body || !same)) f(body_, 0);
  if (item_) f(item_marker_, 0);
}

void BodyWriter::maybe_flush() {
  if (cell_ == nullptr && held_ == 0 && body_.size() >= FLUSH_AT) {
    sink_(body_);
    body_.clear();
  }
}

void BodyWriter::close_run() {
  if (!run_open_) return;
  out_.close_to(run_depth_);
  run_open_ = false;
}

void BodyWriter::close_field() {
  close_run();
  if (!field_open_) return;
  out_.close_to(field_depth_);
  field_open_ = false;
  field_link_ = 0;
}

void BodyWriter::close_paragraph() {
  if (!paragraph_open_) return;
  close_field();
  out_.control("\\par\r\n");
  paragraph_open_ = false;
}

void BodyWriter::write_bookmarks() {
  for (const std::string& name : bookmarks_) {
    out_.open("\\*\\bkmkstart ");
    out_.text(name);
    out_.close();
    out_.open("\\*\\bkmkend ");
    out_.text(name);
    out_.close();
  }
  bookmarks_.clear();
}

void BodyWriter::open_paragraph(const Style& style) {
  close_paragraph();
  out_.control("\\pard\\plain");
  if (cell_ != nullptr) out_.control(cell_keywords_);
  const ParaFormat& p = style.para;
  if (p.heading >= 1 && p.heading <= 6) {
    put_number(out_, "\\s", p.heading);
    put_number(out_, "\\outlinelevel", p.heading - 1);
    out_.control("\\keepn");
  }
  switch (p.align) {
    case 'c': out_.control("\\qc"); break;
    case 'r': out_.control("\\qr"); break;
    case 'j': out_.control("\\qj"); break;
    default: out_.control("\\ql"); break;
  }
  if (p.left != 0) put_number(out_, "\\li", p.left);
  if (p.right != 0) put_number(out_, "\\ri", p.right);
  if (p.first != 0) put_number(out_, "\\fi", p.first);
  if (p.space_before != 0) put_number(out_, "\\sb", p.space_before);
  if (p.space_after != 0) put_number(out_, "\\sa", p.space_after);
  if (p.line != 0) {
    put_number(out_, "\\sl", p.line_multiple ? p.line : -p.line);
    out_.control(p.line_multiple ? "\\slmult1" : "\\slmult0");
  }
  if (page_break_) out_.control("\\pagebb");
  page_break_ = false;
  if (p.shading != 0) {
    // Both colours of the pattern, so that readers that mix them by the
    // shading and readers that take the background alike show the colour.
    put_number(out_, "\\cbpat", p.shading);
    put_number(out_, "\\cfpat", p.shading);
    out_.control("\\shading10000");
  }
  static constexpr std::string_view SIDES[4] = {"\\brdrt", "\\brdrr", "\\brdrb", "\\brdrl"};
  const bool bordered = std::any_of(p.borders.begin(), p.borders.end(),
                                    [](const ParaFormat::Border& b) { return b.line != 0; });
  for (std::size_t side = 0; bordered && side < 4; ++side) {
    const ParaFormat::Border& b = p.borders[side];
    if (b.line == 0) continue;
    out_.control(SIDES[side]);
    out_.control(b.line == 'o'   ? "\\brdrdot"
                 : b.line == 'a' ? "\\brdrdash"
                 : b.line == 'd' ? "\\brdrdb"
                                 : "\\brdrs");
    // A double border's width is each line's (the gap between is as wide).
    // (RTF draws a line 75 twips wide at most.)
    put_number(out_, "\\brdrw",
               std::min(75, b.line == 'd' ? std::max(1, b.width / 3) : int{b.width}));
    if (b.color != 0) put_number(out_, "\\brdrcf", b.color);
    if (b.space != 0) put_number(out_, "\\brsp", b.space);
  }
  if (item_) out_.control(item_controls_);
  base_ = paragraph_chars(p, body_size_);
  // \plain is the reader's own 12 points.
  write_char_changes(out_, CharFormat{}, base_);
  out_.control(" ");
  if (item_) {
    out_.control(item_marker_);
    item_ = false;
  }
  write_bookmarks();
  para_ = p;
  wrote_paragraph_ = true;
  after_block_ = false;
  newlines_ = 0;
  paragraph_open_ = true;
  boundary_ = false;
  line_start_ = true;
  space_ = false;
  // A bordered paragraph is followed as a rule is (no table row directly
  // behind it).
  after_rule_ = bordered;
}

void BodyWriter::ensure_paragraph(const Style& style) {
  if (!paragraph_open_ || boundary_) open_paragraph(style);
}

void BodyWriter::ensure_field(int link) {
  int wanted = link != 0 && link == live_link_ ? link : 0;
  if (field_open_ ? field_link_ == wanted : wanted == 0) return;
  close_field();
  if (wanted == 0) return;
  field_depth_ = out_.depth();
  out_.open("\\field");
  out_.open("\\*\\fldinst HYPERLINK ");
  std::string argument;
  if (live_target_.starts_with('#')) {
    out_.control("\\\\l \"");
    rtf::append_field_argument(argument, bookmark_name(std::string_view(live_target_).substr(1)));
  } else {
    out_.control("\"");
    rtf::append_field_argument(argument, live_target_);
  }
  // The argument is escaped text: it holds no unescaped brace or quote.
  out_.control(argument);
  out_.control("\"");
  out_.close();
  out_.open("\\fldrslt ");
  field_open_ = true;
  field_link_ = wanted;
}

void BodyWriter::ensure_run(const CharFormat& chars) {
  if (run_open_ && run_ == chars) return;
  close_run();
  if (chars == base_) return;
  run_depth_ = out_.depth();
  out_.open();
  write_char_changes(out_, base_, chars);
  out_.control(" ");
  run_open_ = true;
  run_ = chars;
}

void BodyWriter::write_pending_space(int) {
  if (newlines_ > 0) {
    for (; newlines_ > 0; --newlines_) out_.control("\\line ");
    line_start_ = true;
  }
  if (!space_) return;
  space_ = false;
  // The blank is written in the formatting of the text it was part of.
  ensure_field(space_link_);
  ensure_run(space_chars_);
  out_.control(" ");
}

void BodyWriter::note_space(const Style& style) {
  if (paragraph_open_ && !boundary_ && !line_start_ && !space_) {
    space_ = true;
    space_chars_ = style.chars;
    space_link_ = style.link;
  }
}

void BodyWriter::write_text(std::string_view utf8, const Style& style) {
  ensure_paragraph(style);
  write_pending_space(style.link);
  ensure_field(style.link);
  ensure_run(style.chars);
  out_.text(utf8);
  line_start_ = false;
}

void BodyWriter::text(std::string_view utf8, const Style& style) {
  if (style.pre) {
    std::size_t start = 0;
    for (std::size_t at = 0; at <= utf8.size(); ++at) {
      char ch = at < utf8.size() ? utf8[at] : '\n';
      if (ch != '\n' && ch != '\r' && ch != '\t') continue;
      if (at > start) {
        write_text(utf8.substr(start, at - start), style);
        after_cr_ = false;
      }
      start = at + 1;
      if (at == utf8.size()) break;
      // CR LF is one line end, even across two texts; a lone CR is one.
      if (ch == '\n' && after_cr_ && newlines_ > 0) {
        after_cr_ = false;
        continue;
      }
      after_cr_ = ch == '\r';
      if (ch == '\n' || ch == '\r') {
        // Written before the next text of the block: a line end that ends
        // the block shows nothing.
        ensure_paragraph(style);
        ++newlines_;
      }
      if (ch == '\t') tab(style);
    }
  } else {
    // Blanks collapse as the text is escaped, in one pass: runs of plain
    // characters and single spaces are copied at once; a blank before the
    // text waits for it, one behind it for the next text.
    const char* data = utf8.data();
    const std::size_t size = utf8.size();
    auto byte = [data](std::size_t at) { return static_cast<unsigned char>(data[at]); };
    std::size_t at = 0;
    while (at < size && BLANKS[byte(at)]) ++at;
    if (at > 0) note_space(style);
    if (at < size) {
      ensure_paragraph(style);
      write_pending_space(style.link);
      ensure_field(style.link);
      ensure_run(style.chars);
      std::string& out = out_.buffer();
      bool blank_after = false;
      while (at < size) {
        std::size_t run = run_end(data, at, size);
        out.append(data + at, run - at);
        at = run;
        if (at == size) break;
        if (BLANKS[byte(at)]) {
          while (at < size && BLANKS[byte(at)]) ++at;
          if (at == size) {
            blank_after = true;
          } else {
            out += ' ';
          }
          continue;
        }
        rtf::append_char(out, rtf::next_utf8(utf8, at));
      }
      line_start_ = false;
      if (blank_after) note_space(style);
    }
  }
  maybe_flush();
}

void BodyWriter::embed(std::string_view rtf, const Style& style) {
  ensure_paragraph(style);
  write_pending_space(style.link);
  ensure_field(style.link);
  ensure_run(style.chars);
  out_.control(rtf);
  line_start_ = false;
  maybe_flush();
}

void BodyWriter::line_break(const Style& style) {
  ensure_paragraph(style);
  space_ = false;
  for (; newlines_ > 0; --newlines_) out_.control("\\line ");
  out_.control("\\line ");
  line_start_ = true;
  maybe_flush();
}

void BodyWriter::tab(const Style& style) {
  ensure_paragraph(style);
  write_pending_space(style.link);
  ensure_field(style.link);
  ensure_run(style.chars);
  out_.control("\\tab ");
  line_start_ = false;
  maybe_flush();
}

void BodyWriter::block_boundary() {
  boundary_ = true;
  space_ = false;
  newlines_ = 0;
}

void BodyWriter::rule() {
  close_paragraph();
  out_.control("\\pard\\plain");
  if (cell_ != nullptr) out_.control(cell_keywords_);
  out_.control("\\brdrb\\brdrs\\brdrw10\\brsp20\\fs8 ");
  write_bookmarks();
  out_.control("\\par\r\n");
  boundary_ = true;
  space_ = false;
  after_rule_ = true;
  after_block_ = false;
  maybe_flush();
}

void BodyWriter::page_break() {
  page_break_ = wrote_paragraph_ && cell_ == nullptr;
}

void BodyWriter::bookmark(std::string_view name) {
  std::string safe = bookmark_name(name);
  if (safe.empty()) return;
  bookmarks_.push_back(std::move(safe));
  if ((paragraph_open_ && !boundary_) || bookmarks_.size() > MOST_WAITING_BOOKMARKS) {
    // Not inside the result of a link that has ended.
    if (field_open_ && field_link_ != live_link_) close_field();
    write_bookmarks();
    maybe_flush();
  }
}

void BodyWriter::set_link(int id, std::string_view target) {
  live_link_ = id;
  live_target_.assign(target);
}

void BodyWriter::item(std::string_view controls, std::string_view marker) {
  if (item_) {
    // The item before had no text: its marker stands alone.
    Style plain;
    plain.para = para_;
    open_paragraph(plain);
    maybe_flush();
  }
  boundary_ = true;
  item_ = true;
  item_controls_.assign(controls);
  item_marker_.assign(marker);
}

void BodyWriter::end_list() {
  if (!item_) return;
  Style plain;
  plain.para = para_;
  open_paragraph(plain);
  boundary_ = true;
  maybe_flush();
}

bool BodyWriter::begin_cell(std::string* buffer, int depth) {
  if (cell_ != nullptr) return false;
  close_paragraph();
  maybe_flush();
  cell_ = buffer;
  // Room for a cell's usual content at once, rather than in three or
  // four steps as it grows.
  if (buffer->capacity() < CELL_ROOM) buffer->reserve(CELL_ROOM);
  out_.retarget(buffer);
  cell_depth_ = out_.depth();
  if (depth != keywords_depth_) {
    cell_keywords_ = depth > 0 ? cell_keywords(depth) : std::string();
    keywords_depth_ = depth;
  }
  body_after_rule_ = after_rule_;
  body_after_block_ = after_block_;
  // A paragraph left open by an earlier part of the cell is ended by the
  // next one; none is open after a nested table or a paragraph end.
  paragraph_open_ =
      !buffer->empty() && !buffer->ends_with(NESTED_TABLE_MARK) && !buffer->ends_with("\\par\r\n");
  boundary_ = true;
  space_ = false;
  after_rule_ = false;
  item_ = false;
  return true;
}

void BodyWriter::end_cell() {
  if (cell_ == nullptr) return;
  close_field();
  if (after_rule_ || (!paragraph_open_ && !bookmarks_.empty())) {
    out_.control("\\pard\\plain");
    out_.control(cell_keywords_);
    if (!after_rule_ && body_size_ != 24) put_number(out_, "\\fs", body_size_);
    out_.control(after_rule_ ? "\\fs4 " : " ");
  }
  write_bookmarks();
  out_.close_to(cell_depth_);
  cell_ = nullptr;
  out_.retarget(&body_);
  after_rule_ = body_after_rule_;
  after_block_ = body_after_block_;
  paragraph_open_ = false;
  boundary_ = true;
  space_ = false;
  item_ = false;
}

void BodyWriter::block(std::string_view rtf) {
  close_paragraph();
  if (after_rule_) {
    out_.control("\\pard\\plain\\fs4\\par\r\n");
    after_rule_ = false;
  }
  out_.control(rtf);
  boundary_ = true;
  after_block_ = true;
  maybe_flush();
}

void BodyWriter::finish() {
  if (cell_ != nullptr) end_cell();
  if (item_) {
    Style plain;
    plain.para = para_;
    open_paragraph(plain);
  }
  if (!bookmarks_.empty()) {
    Style plain;
    open_paragraph(plain);
  }
  if (!wrote_paragraph_ || after_block_) {
    // A reader refuses a document without a single paragraph, and the
    // last row of a table needs a paragraph behind it.
    Style plain;
    open_paragraph(plain);
  }
  close_paragraph();
  out_.close_to(0);
  out_.control("\r\n");
  sink_(body_);
  body_.clear();
}

}  // namespace vornik::modern
