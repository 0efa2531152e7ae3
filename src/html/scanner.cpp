#include "html/scanner.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <span>

#include "driver/report.h"
#include "html/block_tags.h"
#include "html/entities.h"
#include "html/inline_tags.h"
#include "html/structure_tags.h"
#include "html/table_tags.h"
#include "rtf/escape.h"
#include "rtf/text_run.h"
#include "rtf/writer.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vornik {
namespace {

// How a row of the dispatch compares its keyword with the tag text.
enum class Match {
  // EQUIVAL: the keyword, then the end of the text, a blank or "=".
  Keyword,
  // The first characters of the text, as many as the keyword has, equal to
  // the keyword with letter case ignored, whatever follows.
  Prefix,
  // The first characters of the text equal to the keyword exactly.
  Exact,
};

// Rows compare the first sixteen bytes of the tag text at once: the
// longest keyword has eleven.
inline constexpr std::size_t ROW_BYTES = 16;
using RowWords = std::array<std::uint64_t, ROW_BYTES / 8>;

struct TagRow {
  std::string_view keyword;
  Match match;
  TagHandler handler;
  // The keyword's bytes, letters in lower case where case is ignored, and
  // zero past its end; `fold` has 0x20 on each letter whose case is
  // ignored, `mask` 0xff on each byte of the keyword. A text whose first
  // bytes b give (b | fold) & mask == word starts with the keyword as the
  // row compares it.
  RowWords word{}, fold{}, mask{};

  constexpr TagRow(std::string_view k, Match m, TagHandler h) : keyword(k), match(m), handler(h) {
    // (A longer keyword stops the build here.)
    if (k.size() > ROW_BYTES) throw "a keyword longer than the bytes a row compares";
    std::array<unsigned char, ROW_BYTES> w{}, f{}, n{};
    for (std::size_t i = 0; i < k.size() && i < ROW_BYTES; ++i) {
      auto ch = static_cast<unsigned char>(k[i]);
      bool letter = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
      bool folded = letter && m != Match::Exact;
      f[i] = folded ? 0x20 : 0;
      w[i] = static_cast<unsigned char>(folded ? (ch | 0x20) : ch);
      n[i] = 0xff;
    }
    word = std::bit_cast<RowWords>(w);
    fold = std::bit_cast<RowWords>(f);
    mask = std::bit_cast<RowWords>(n);
  }
};

constexpr Match K = Match::Keyword;

// Opening tags, by the first character of the tag text; within a group the
// rows are tried in order and the first that matches translates the tag.
constexpr TagRow OPEN_A[] = {
    {"A HREF", Match::Prefix, tag_a_href},
    {"A NAME", K, tag_a_name},
    {"applet", K, tag_applet},
    {"address", K, tag_address},
};
constexpr TagRow OPEN_B[] = {
    {"B", K, tag_b},         {"BR", K, tag_br},
    {"BR/", K, tag_br},      {"body", K, tag_body},
    {"blockquote", K, tag_blockquote},
};
constexpr TagRow OPEN_C[] = {{"CODE", K, tag_code}, {"CENTER", K, tag_center}};
constexpr TagRow OPEN_D[] = {{"div", K, tag_div}, {"dt", K, tag_dt}, {"dd", K, tag_dd}};
constexpr TagRow OPEN_E[] = {{"em", K, tag_em}};
constexpr TagRow OPEN_F[] = {{"font", K, tag_font}};
constexpr TagRow OPEN_H[] = {{"html", K, tag_html}, {"head", K, tag_head}};
constexpr TagRow OPEN_I[] = {{"I", K, tag_i}, {"IMG", K, tag_img}, {"ins", K, tag_ins}};
constexpr TagRow OPEN_L[] = {{"LI", K, tag_li}, {"link", K, tag_link}};
constexpr TagRow OPEN_M[] = {{"meta", K, tag_meta}};
constexpr TagRow OPEN_O[] = {{"OL", K, tag_ol}, {"o:", Match::Exact, tag_namespace}};
constexpr TagRow OPEN_P[] = {{"P", K, tag_p}, {"PRE", K, tag_pre}, {"PAGE", K, tag_page}};
constexpr TagRow OPEN_S[] = {
    {"strong", K, tag_strong}, {"strike", K, tag_strike}, {"s", K, tag_strike},
    {"samp", K, tag_samp},     {"sup", K, tag_sup},       {"sub", K, tag_sub},
    {"script", K, tag_script}, {"style", K, tag_style},   {"span", Match::Prefix, tag_span},
};
constexpr TagRow OPEN_T[] = {
    {"TITLE", K, tag_title}, {"tr", K, tag_tr},       {"TD", K, tag_td},
    {"TH", K, tag_td},       {"table", K, tag_table}, {"tt", K, tag_tt},
};
constexpr TagRow OPEN_U[] = {{"U", K, tag_u}, {"UL", K, tag_ul}};
constexpr TagRow OPEN_V[] = {{"var", K, tag_var}};
constexpr TagRow OPEN_W[] = {{"w:", Match::Exact, tag_namespace}};
constexpr TagRow OPEN_X[] = {{"xml", K, tag_xml}};

// Closing tags, by the second character of the tag text.
constexpr TagRow CLOSE_A[] = {
    {"/a", K, tag_end_a}, {"/applet", K, tag_end_applet}, {"/address", K, tag_end_address}};
constexpr TagRow CLOSE_B[] = {
    {"/B", K, tag_end_group},
    {"/body", K, tag_end_body},
    {"/BR", K, tag_end_br},
    {"/blockquote", K, tag_end_blockquote},
};
constexpr TagRow CLOSE_C[] = {{"/CODE", K, tag_end_code}, {"/CENTER", K, tag_end_center}};
constexpr TagRow CLOSE_D[] = {
    {"/dt", K, tag_end_dt}, {"/dd", K, tag_end_dt}, {"/dl", K, tag_end_dt}, {"/div", K, tag_end_div}};
constexpr TagRow CLOSE_E[] = {{"/em", K, tag_end_group}};
constexpr TagRow CLOSE_F[] = {{"/font", K, tag_end_font}};
constexpr TagRow CLOSE_H[] = {{"/HTML", K, tag_end_html}, {"/head", K, tag_end_html}};
constexpr TagRow CLOSE_I[] = {{"/I", K, tag_end_group}, {"/ins", K, tag_end_group}};
constexpr TagRow CLOSE_L[] = {{"/LI", K, tag_end_li}};
constexpr TagRow CLOSE_O[] = {{"/OL", K, tag_end_ol}, {"/o:", Match::Exact, tag_end_namespace}};
constexpr TagRow CLOSE_P[] = {{"/P", K, tag_end_p}, {"/PRE", K, tag_end_pre}};
constexpr TagRow CLOSE_S[] = {
    {"/strong", K, tag_end_group}, {"/strike", K, tag_end_group}, {"/s", K, tag_end_group},
    {"/sub", K, tag_end_group},    {"/sup", K, tag_end_group},    {"/samp", K, tag_end_group},
    {"/script", K, tag_end_script}, {"/style", K, tag_end_style}, {"/span", K, tag_end_span},
};
constexpr TagRow CLOSE_T[] = {
    {"/TITLE", K, tag_end_title}, {"/tt", K, tag_end_group}, {"/tr", K, tag_end_tr},
    {"/td", K, tag_end_td},       {"/th", K, tag_end_td},    {"/table", K, tag_end_table},
};
constexpr TagRow CLOSE_U[] = {{"/U", K, tag_end_group}, {"/UL", K, tag_end_ul}};
constexpr TagRow CLOSE_V[] = {{"/var", K, tag_end_group}};
constexpr TagRow CLOSE_W[] = {{"/w:", Match::Exact, tag_end_namespace}};
constexpr TagRow CLOSE_X[] = {{"/xml", K, tag_end_xml}};

struct LetterGroup {
  char letter;
  std::span<const TagRow> rows;
};

// A table of groups by a character, in either case: a table rather than a
// switch, since which group comes next cannot be foreseen.
constexpr std::array<std::span<const TagRow>, 256> by_letter(std::initializer_list<LetterGroup> list) {
  std::array<std::span<const TagRow>, 256> groups{};
  for (const LetterGroup& group : list) {
    groups[static_cast<unsigned char>(group.letter)] = group.rows;
    groups[static_cast<unsigned char>(upper_ascii(group.letter))] = group.rows;
  }
  return groups;
}

// The groups of opening tags by the first character of the tag text.
constexpr std::array<std::span<const TagRow>, 256> OPENING_GROUPS = by_letter({
    {'a', OPEN_A}, {'b', OPEN_B}, {'c', OPEN_C}, {'d', OPEN_D}, {'e', OPEN_E}, {'f', OPEN_F},
    {'h', OPEN_H}, {'i', OPEN_I}, {'l', OPEN_L}, {'m', OPEN_M}, {'o', OPEN_O}, {'p', OPEN_P},
    {'s', OPEN_S}, {'t', OPEN_T}, {'u', OPEN_U}, {'v', OPEN_V}, {'w', OPEN_W}, {'x', OPEN_X},
});

// The groups of closing tags by the second character of the tag text.
constexpr std::array<std::span<const TagRow>, 256> CLOSING_GROUPS = by_letter({
    {'a', CLOSE_A}, {'b', CLOSE_B}, {'c', CLOSE_C}, {'d', CLOSE_D}, {'e', CLOSE_E},
    {'f', CLOSE_F}, {'h', CLOSE_H}, {'i', CLOSE_I}, {'l', CLOSE_L}, {'o', CLOSE_O},
    {'p', CLOSE_P}, {'s', CLOSE_S}, {'t', CLOSE_T}, {'u', CLOSE_U}, {'v', CLOSE_V},
    {'w', CLOSE_W}, {'x', CLOSE_X},
});

std::span<const TagRow> opening_rows(char first) { return OPENING_GROUPS[static_cast<unsigned char>(first)]; }

std::span<const TagRow> closing_rows(char second) { return CLOSING_GROUPS[static_cast<unsigned char>(second)]; }

// `head` holds the first sixteen bytes of the tag text's storage (those
// past its length included: the row's mask leaves them out, and the length
// is compared first).
bool row_matches(const TagRow& row, const CHAINE& LIGNE, const RowWords& head) {
  std::size_t k = row.keyword.size();
  if (k > LIGNE.size()) return false;
  // A keyword row also needs the text to end where the keyword does or go
  // on with a blank or "=": most rows fail there without a comparison.
  if (row.match == Match::Keyword && k < LIGNE.size() && LIGNE[k] != ' ' && LIGNE[k] != '=')
    return false;
  std::uint64_t differ = 0;
  for (std::size_t w = 0; w < head.size(); ++w) differ |= ((head[w] | row.fold[w]) & row.mask[w]) ^ row.word[w];
  return differ == 0;
}

// Runs the first row that matches; false when none does.
bool try_rows(Conversion& c, std::span<const TagRow> rows, const CHAINE& LIGNE) {
  RowWords head;
  std::memcpy(head.data(), LIGNE.data(), ROW_BYTES);
  for (const TagRow& row : rows) {
    if (row_matches(row, LIGNE, head)) {
      row.handler(c, LIGNE);
      return true;
    }
  }
  return false;
}

bool is_heading_digit(char ch) { return ch >= '1' && ch <= '6'; }

// Dispatches a cleaned tag text; returns false when the tag is not handled.
bool dispatch(Conversion& c, const CHAINE& LIGNE) {
  char first = LIGNE.at(0);
  if (first == '!') return true;  // declarations and comments
  if (first == '/') {
    char second = LIGNE.at(1);
    if (lower_ascii(second) == 'h' && is_heading_digit(LIGNE.at(2))) {
      tag_end_heading(c, LIGNE);
      return true;
    }
    return try_rows(c, closing_rows(second), LIGNE);
  }
  if (try_rows(c, opening_rows(first), LIGNE)) return true;
  if (lower_ascii(first) == 'h') {
    // Any other tag beginning with H is classified by its second character.
    if (LIGNE.size() == 1) return true;
    char second = LIGNE.at(1);
    if (is_heading_digit(second)) {
      tag_heading(c, LIGNE, second - '0');
      return true;
    }
    if (lower_ascii(second) == 'r') {
      tag_hr(c, LIGNE);
      return true;
    }
  }
  return false;
}

// The place of the first ">" among the first 255 bytes of `rest`, npos
// when there is none. Tags are short: the bytes are looked at sixteen at a
// time rather than through a library call.
std::size_t find_tag_end(std::string_view rest) {
  const std::size_t limit = rest.size() < CHAINE_LONG_MAX ? rest.size() : CHAINE_LONG_MAX;
  const char* p = rest.data();
  std::size_t q = 0;
#if defined(__SSE2__)
  const __m128i close = _mm_set1_epi8('>');
  for (; q + 16 <= rest.size() && q < limit; q += 16) {
    unsigned hits = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + q)), close)));
    if (limit - q < 16) hits &= (1u << (limit - q)) - 1;
    if (hits != 0) return q + static_cast<std::size_t>(std::countr_zero(hits));
  }
#endif
  for (; q < limit; ++q) {
    if (p[q] == '>') return q;
  }
  return std::string_view::npos;
}

// A tag whose ">" is among the next sixteen bytes of the read buffer, with
// nothing in front of it for NETTOYER to change (no line end, no blank
// behind a blank; a blank stands in front of them when `after_blank` is
// set): the place of its ">", its bytes stored at `to` (sixteen of them,
// those past the ">" to be left out by the length). Otherwise npos, and
// nothing is stored.
std::size_t short_clean_tag(std::string_view rest, char* to, bool after_blank) {
#if defined(__SSE2__)
  if (rest.size() < 16) return std::string_view::npos;
  __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rest.data()));
  unsigned close = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8('>'))));
  if (close == 0) return std::string_view::npos;
  unsigned ends = static_cast<unsigned>(_mm_movemask_epi8(
      _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(x, _mm_set1_epi8('\n')))));
  unsigned blanks = ends | static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8(' '))));
  unsigned unclean = ends | (blanks & ((blanks << 1) | (after_blank ? 1u : 0u)));
  // The bytes in front of the first ">".
  unsigned before = (close & (0u - close)) - 1;
  if ((unclean & before) != 0) return std::string_view::npos;
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to), x);
  return static_cast<std::size_t>(std::countr_zero(close));
#else
  (void)rest;
  (void)to;
  (void)after_blank;
  return std::string_view::npos;
#endif
}

// Reads a tag whose "<" is in CAR1, up to its ">", and translates it.
// Nothing is left pending: the ">" is consumed.
[[gnu::noinline]] void tag(Conversion& c) {
  char CAR2;
  // Blanks and line ends before the tag name are skipped; a tab is not.
  do {
    CAR2 = NEXTCAR(c);
  } while (CAR2 == ' ' || CAR2 == '\r' || CAR2 == '\n');
  CHAINE LIGNE;
  // The first character is always taken, even a ">".
  LIGNE.append(CAR2 == '\r' || CAR2 == '\n' ? ' ' : CAR2);
  // A tag whose ">" is in the read buffer, within the characters that
  // LIGNE can still take or right behind them, is taken in one piece.
  std::string_view rest = c.FIC1.buffered();
  std::size_t end = short_clean_tag(rest, LIGNE.data() + 1, LIGNE[0] == ' ');
  if (end != std::string_view::npos) {
    // A short tag with nothing to clean, stored as it stands.
    LIGNE.set_size(end + 1);
    c.FIC1.skip(end + 1);
  } else if (end = find_tag_end(rest); end != std::string_view::npos) {
    // Line ends become blanks, and runs of blanks one blank, as NETTOYER
    // leaves them.
    // (At most 254 characters follow the first, so all of them fit; each
    // is stored in place, and kept by moving on unless it is a blank behind
    // a blank.)
    char* cleaned = LIGNE.data();
    std::size_t kept = 1;
    bool after_blank = LIGNE[0] == ' ';
    for (char ch : rest.substr(0, end)) {
      bool blank = ch == ' ' || ch == '\r' || ch == '\n';
      cleaned[kept] = blank ? ' ' : ch;
      kept += !(blank && after_blank) ? 1u : 0u;
      after_blank = blank;
    }
    LIGNE.set_size(kept);
    c.FIC1.skip(end + 1);
  } else {
    CAR2 = NEXTCAR(c);
    while (CAR2 != '>' && !LIGNE.full()) {
      LIGNE.append(CAR2 == '\r' || CAR2 == '\n' ? ' ' : CAR2);
      CAR2 = NEXTCAR(c);
    }
    if (CAR2 != '>') {
      REPORT(c, "<255> ligne trop longue : ");
      REPORT(c, LIGNE);
      // The rest of the tag is dropped, up to its ">" or the end of input.
      while (CAR2 != '>' && !c.FIC1.at_end()) CAR2 = NEXTCAR(c);
    }
    NETTOYER(LIGNE);
  }
  if (!dispatch(c, LIGNE)) REPORT(c, concat("marqueur non trait\xe9 : <", LIGNE, ">"));
}

// What a character of the page is to TRAITER.
enum class Kind : std::uint8_t {
  // Written as it is.
  Text,
  // Written as it is, but the read loop stops in front of it (byte 26).
  EndOfText,
  Backslash,
  Brace,
  // A blank or a tab.
  Blank,
  // A carriage return or a line feed.
  LineEnd,
  Reference,
  Tag,
};

constexpr std::array<Kind, 256> make_kinds() {
  std::array<Kind, 256> kinds{};
  kinds.fill(Kind::Text);
  auto set = [&kinds](char ch, Kind kind) { kinds[static_cast<unsigned char>(ch)] = kind; };
  set(platform::END_OF_TEXT, Kind::EndOfText);
  set('\\', Kind::Backslash);
  set('{', Kind::Brace);
  set('}', Kind::Brace);
  set(' ', Kind::Blank);
  set('\t', Kind::Blank);
  set('\r', Kind::LineEnd);
  set('\n', Kind::LineEnd);
  set('&', Kind::Reference);
  set('<', Kind::Tag);
  return kinds;
}

constexpr std::array<Kind, 256> KINDS = make_kinds();

Kind kind_of(char ch) { return KINDS[static_cast<unsigned char>(ch)]; }

bool is_mark(char ch) {
  Kind kind = kind_of(ch);
  return kind == Kind::Backslash || kind == Kind::Brace || kind == Kind::Reference ||
         kind == Kind::Tag;
}

// Translates CAR1 when it is a backslash, a brace, "&" or "<", as TRAITER
// does, and tells whether it was one of them.
bool mark(Conversion& c, char& CAR1) {
  switch (kind_of(CAR1)) {
    case Kind::Backslash:
    case Kind::Brace:
      PUT(c, escaped_form(CAR1));
      return true;
    case Kind::Reference:
      entity_reference(c, CAR1);
      return true;
    case Kind::Tag:
      tag(c);
      return true;
    default:
      return false;
  }
}

bool is_run_blank(char ch) {
  Kind kind = kind_of(ch);
  return kind == Kind::Blank || kind == Kind::LineEnd;
}

#if defined(__SSE2__)
// Of the 16 bytes at p, as bit masks: those that are not text to TRAITER
// or are a blank (bytes 0 to 32 are all taken in: the control characters
// among them are text and only cost a closer look), and the blanks.
void classify16(const char* p, unsigned& other, unsigned& blanks) {
  __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(x, _mm_set1_epi8(32)), x);
  __m128i marks = _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('&')),
                               _mm_cmpeq_epi8(x, _mm_set1_epi8('<')));
  marks = _mm_or_si128(marks, _mm_cmpeq_epi8(x, _mm_set1_epi8('\\')));
  marks = _mm_or_si128(marks, _mm_cmpeq_epi8(x, _mm_set1_epi8('{')));
  marks = _mm_or_si128(marks, _mm_cmpeq_epi8(x, _mm_set1_epi8('}')));
  blanks = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8(' '))));
  other = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(low, marks)));
}
#endif

// CAR1 is a text character. It is written, and with it as much of the text
// that follows in the read buffer as can be taken without reading further:
// text characters and single blanks as they are, and between two text
// characters the one blank that a longer run of blanks and line ends
// becomes. All of it reaches the writer exactly as the same characters
// handed to TRAITER one by one would: the read loop's end test would be
// false in front of each of them (nothing is taken from a byte 26 on), and
// outside preformatted text a blank is taken only when the character
// behind its run is in the buffer as well. When such a run ends at another
// kind of character, that one is left read ahead in CAR1, as the blank
// handling leaves it.
[[gnu::noinline]] void text(Conversion& c, char& CAR1) {
  CHANGE(c, false);
  const std::string_view rest = c.FIC1.buffered();
  const std::size_t n = rest.size();
  const bool preform = c.PREFORM;
  TextRun gathered(c);
  // A blank behind a blank is dropped outside preformatted text, as PUT
  // drops it.
  if (CAR1 != ' ' || preform || c.DECR != ' ') gathered.add(CAR1);
  std::size_t i = 0;  // first byte not taken yet
  for (;;) {
#if defined(__SSE2__)
    // Thirty-two bytes at a time while the byte behind them is in the
    // buffer: they are copied, and kept up to the first that needs a closer
    // look (outside preformatted text, a blank is looked at when what
    // follows it is not plain text).
    while (i + TextRun::STEP < n) {
      char* to = gathered.end();
      std::memcpy(to, rest.data() + i, TextRun::STEP);
      unsigned other_low = 0, blanks_low = 0, other_high = 0, blanks_high = 0;
      classify16(rest.data() + i, other_low, blanks_low);
      classify16(rest.data() + i + 16, other_high, blanks_high);
      std::uint32_t other = other_low | (other_high << 16);
      std::uint32_t blanks = blanks_low | (blanks_high << 16);
      std::uint32_t stops = other & ~blanks;
      if (!preform) {
        std::uint32_t last = kind_of(rest[i + TextRun::STEP]) != Kind::Text ? 1u : 0u;
        stops |= blanks & ((other >> 1) | (last << 31));
      }
      if (stops == 0) {
        gathered.grow(TextRun::STEP);
        i += TextRun::STEP;
        continue;
      }
      std::size_t taken = static_cast<std::size_t>(std::countr_zero(stops));
      gathered.grow(taken);
      i += taken;
      if (is_mark(rest[i])) {
        // The text ends at a mark, the commonest end: it goes as it goes
        // behind the loop below.
        gathered.flush();
        CAR1 = rest[i];
        c.FIC1.skip(i + 1);
        mark(c, CAR1);
        return;
      }
      break;
    }
#endif
    if (i == n) break;
    char ch = rest[i];
    Kind kind = kind_of(ch);
    if (kind == Kind::Text ||
        (ch == ' ' && (preform || (i + 1 < n && kind_of(rest[i + 1]) == Kind::Text)))) {
      gathered.add(ch);
      ++i;
      continue;
    }
    if (preform || !is_run_blank(ch)) break;
    std::size_t j = i + 1;
    while (j < n && is_run_blank(rest[j])) ++j;
    // The blanks may go on past the buffer, or end at the end of the input.
    if (j == n || kind_of(rest[j]) == Kind::EndOfText) break;
    if (kind_of(rest[j]) != Kind::Text) {
      // What ends the blanks is translated at once (see after_blanks).
      gathered.flush(true);
      CAR1 = rest[j];
      c.FIC1.skip(j + 1);
      if (!mark(c, CAR1)) c.DEJA_LU = true;
      return;
    }
    gathered.add(' ');
    i = j;
  }
  gathered.flush();
  // A mark right behind the text is translated at once as well: the read
  // loop would read it next, its end test being false in front of it.
  if (i < n && is_mark(rest[i])) {
    CAR1 = rest[i];
    c.FIC1.skip(i + 1);
    mark(c, CAR1);
    return;
  }
  c.FIC1.skip(i);
}

// Outside preformatted text a run of blanks ends on a character that is
// read ahead. Text or a mark there is translated at once: the read loop
// would hand it straight back to TRAITER whatever its end test says, since
// that test looks only past the character. Anything else is left pending
// (a byte 26 among them, which the loop translates only when more follows).
void after_blanks(Conversion& c, char& CAR1) {
  if (kind_of(CAR1) == Kind::Text) {
    text(c, CAR1);
  } else if (!mark(c, CAR1)) {
    c.DEJA_LU = true;
  }
}

}  // namespace

namespace {

// Outside preformatted text, a blank or line end with text right behind it
// in the read buffer is the one blank that text() takes between two text
// characters: it goes to the writer with the text that follows, as the
// same bytes the blank and then that text would give.
bool blank_before_text(Conversion& c, char& CAR1) {
  if (c.PREFORM) return false;
  std::string_view rest = c.FIC1.buffered();
  if (rest.empty() || kind_of(rest.front()) != Kind::Text) return false;
  CAR1 = ' ';
  text(c, CAR1);
  return true;
}

void translate(Conversion& c, char& CAR1) {
  if (c.BLIND && CAR1 != '<') return;
  Kind kind = kind_of(CAR1);
  // The commonest kinds first, tested one after the other: these tests are
  // foreseen better than a jump through a table.
  if (kind == Kind::Text) {
    text(c, CAR1);
    return;
  }
  if (kind == Kind::Tag) {
    tag(c);
    return;
  }
  switch (kind) {
    case Kind::Backslash:
    case Kind::Brace:
    case Kind::Reference:
    case Kind::Tag:
      mark(c, CAR1);
      return;
    case Kind::Blank:
      if (blank_before_text(c, CAR1)) return;
      PUT(c, " ");
      if (!c.PREFORM) {
        do {
          CAR1 = NEXTCAR(c);
        } while (is_run_blank(CAR1));
        after_blanks(c, CAR1);
      }
      return;
    case Kind::LineEnd:
      if (blank_before_text(c, CAR1)) return;
      if (c.PREFORM) {
        do {
          CAR1 = NEXTCAR(c);
        } while (CAR1 == '\r' || CAR1 == '\n');
        c.DEJA_LU = true;
        FIN_PAR(c);
      } else {
        do {
          CAR1 = NEXTCAR(c);
        } while (CAR1 == '\r' || CAR1 == '\n' || CAR1 == ' ');
        PUT(c, " ");
        after_blanks(c, CAR1);
      }
      return;
    case Kind::Text:
    case Kind::EndOfText:
      text(c, CAR1);
      return;
  }
}

}  // namespace

void TRAITER(Conversion& c, char& CAR1) {
  // What follows in the read buffer is translated here, a character after
  // another, as long as the read loop's end test would be false in front of
  // it and no character is left pending. But when the byte behind CAR1 is
  // not in the buffer or is 26, only what begins with CAR1 is translated
  // and the loop decides what comes next: at the end of the input it hands
  // over a last character read ahead, and nothing behind that may follow.
  std::string_view rest = c.FIC1.buffered();
  bool more = !rest.empty() && rest.front() != platform::END_OF_TEXT;
  translate(c, CAR1);
  if (!more) return;
  while (!c.DEJA_LU) {
    rest = c.FIC1.buffered();
    if (rest.empty() || rest.front() == platform::END_OF_TEXT) return;
    CAR1 = rest.front();
    c.FIC1.skip(1);
    translate(c, CAR1);
  }
}

void NETTOYER(CHAINE& CH) {
  // In place: the text only ever gets shorter.
  std::size_t kept = 0;
  bool after_blank = false;
  for (std::size_t i = 0; i < CH.size(); ++i) {
    char ch = CH[i];
    if (ch == ' ') {
      if (after_blank) continue;
      after_blank = true;
    } else {
      after_blank = false;
    }
    CH[kept++] = ch;
  }
  CH.truncate(kept);
}

char CAR_HEXA(Conversion& c, std::int16_t H) {
  if (H >= 0 && H <= 9) return static_cast<char>('0' + H);
  if (H >= 10 && H <= 15) return static_cast<char>('a' + H - 10);
  REPORT(c, concat("erreur sur la valeur en entr\xe9" "e dans car_hexa : ", INT2STR(H)));
  return '0';
}

CHAINE HEXAD(Conversion& c, char CARA) {
  auto code = static_cast<std::int16_t>(static_cast<unsigned char>(CARA));
  CHAINE out;
  out.append(CAR_HEXA(c, static_cast<std::int16_t>(code / 16)));
  out.append(CAR_HEXA(c, static_cast<std::int16_t>(code % 16)));
  return out;
}

}  // namespace vornik
