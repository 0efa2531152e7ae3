// SPDX-License-Identifier: MIT
// Writes a large HTML page for the benchmark, the same bytes for the same
// mix, size and seed on every machine: the only randomness is a fixed
// 64-bit generator (no library distribution, whose results may differ
// between standard libraries).
//
//   vornik_bench_generate MIX MEGABYTES SEED OUTPUT
//
// MIX is one of
//   text   long paragraphs of plain words, a few headings and emphasis;
//   tags   paragraphs dense with inline tags (bold, italic, fonts, links,
//          spans, breaks), block tags (lists, headings, centred and quoted
//          blocks, rules, preformatted text) and character references;
//   table  tables of 2 to 6 cells a row with widths and alignments, cell
//          text with a little formatting, a paragraph between tables.
// The page is one document: a head with a title, then sections until at
// least MEGABYTES * 1,000,000 bytes are written, then the end of the body.
// Lines end with CR LF and are cut near 72 columns, as an editor saves them.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // A value from 0 to n - 1.
  std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
  // True once in n draws.
  bool one_in(std::size_t n) { return below(n) == 0; }

 private:
  std::uint64_t state_;
};

// Words of running text; a few carry code page 1252 letters.
constexpr std::string_view WORDS[] = {
    "the",
    "of",
    "and",
    "to",
    "in",
    "is",
    "that",
    "for",
    "it",
    "as",
    "with",
    "was",
    "on",
    "be",
    "at",
    "by",
    "this",
    "had",
    "not",
    "are",
    "but",
    "from",
    "or",
    "have",
    "an",
    "they",
    "which",
    "one",
    "you",
    "were",
    "her",
    "all",
    "she",
    "there",
    "would",
    "their",
    "we",
    "him",
    "been",
    "has",
    "when",
    "who",
    "will",
    "more",
    "no",
    "if",
    "out",
    "so",
    "said",
    "what",
    "up",
    "its",
    "about",
    "into",
    "than",
    "them",
    "can",
    "only",
    "other",
    "new",
    "some",
    "could",
    "time",
    "these",
    "two",
    "may",
    "then",
    "do",
    "first",
    "any",
    "my",
    "now",
    "such",
    "like",
    "our",
    "over",
    "man",
    "me",
    "even",
    "most",
    "made",
    "after",
    "also",
    "did",
    "many",
    "before",
    "must",
    "through",
    "back",
    "years",
    "where",
    "much",
    "your",
    "way",
    "well",
    "down",
    "should",
    "because",
    "each",
    "just",
    "those",
    "people",
    "how",
    "too",
    "little",
    "state",
    "good",
    "very",
    "make",
    "world",
    "still",
    "own",
    "see",
    "men",
    "work",
    "long",
    "get",
    "here",
    "between",
    "both",
    "life",
    "being",
    "under",
    "never",
    "day",
    "same",
    "another",
    "know",
    "while",
    "last",
    "might",
    "us",
    "great",
    "old",
    "year",
    "off",
    "come",
    "since",
    "against",
    "go",
    "came",
    "right",
    "used",
    "take",
    "three",
    "document",
    "river",
    "harbour",
    "lantern",
    "meadow",
    "quarry",
    "orchard",
    "ledger",
    "vessel",
    "caf\xe9",
    "r\xe9sum\xe9",
    "na\xefve",
    "fa\xe7"
    "ade",
    "d\xe9j\xe0",
    "\xfc"
    "ber",
    "se\xf1or",
    "co\xf6perate",
    "\xe9t\xe9",
    "ma\xeetre",
    "gar\xe7on",
    "Stra\xdf"
    "e",
    "\x93quoted\x94",
    "conversion",
    "paragraph",
    "character",
    "structure",
    "procedure",
    "municipal",
    "provincial",
    "Monday",
    "August",
    "Rotterdam",
    "Lisbon",
    "Quebec",
    "Zanzibar",
    "Orinoco",
};
constexpr std::size_t WORD_COUNT = sizeof(WORDS) / sizeof(WORDS[0]);

constexpr std::string_view PUNCTUATION[] = {",", ",", ".", ".", ";", ":", "?", "!", " -"};
constexpr std::size_t PUNCTUATION_COUNT = sizeof(PUNCTUATION) / sizeof(PUNCTUATION[0]);

constexpr std::string_view ENTITIES[] = {
    "&eacute;", "&egrave;", "&agrave;", "&amp;",   "&lt;",     "&gt;",    "&quot;",
    "&nbsp;",   "&copy;",   "&ccedil;", "&ocirc;", "&uuml;",   "&#233;",  "&#160;",
    "&#38;",    "&laquo;",  "&raquo;",  "&deg;",   "&Eacute;", "&szlig;", "&frac12;",
};
constexpr std::size_t ENTITY_COUNT = sizeof(ENTITIES) / sizeof(ENTITIES[0]);

struct Inline {
  std::string_view open;
  std::string_view close;
};
constexpr Inline INLINES[] = {
    {"<b>", "</b>"},
    {"<i>", "</i>"},
    {"<em>", "</em>"},
    {"<strong>", "</strong>"},
    {"<u>", "</u>"},
    {"<tt>", "</tt>"},
    {"<sup>", "</sup>"},
    {"<sub>", "</sub>"},
    {"<code>", "</code>"},
    {"<span class=note>", "</span>"},
    {"<font size=+1>", "</font>"},
    {"<font face=\"Arial\" size=2>", "</font>"},
    {"<font face=\"Verdana\">", "</font>"},
    {"<a href=\"http://www.example.org/pages/item.htm\">", "</a>"},
    {"<A HREF=\"notes.htm#part\">", "</A>"},
};
constexpr std::size_t INLINE_COUNT = sizeof(INLINES) / sizeof(INLINES[0]);

class Page {
 public:
  Page(std::FILE* out, std::uint64_t seed) : out_(out), random_(seed) { buffer_.reserve(1 << 20); }

  std::uint64_t written() const { return written_ + buffer_.size(); }

  // Raw markup or text, no line breaking.
  void raw(std::string_view text) {
    buffer_.append(text);
    column_ += text.size();
    if (buffer_.size() >= (1 << 20)) flush();
  }
  void newline() {
    raw("\r\n");
    column_ = 0;
  }
  // A word or tag that may start a new line when the line is long.
  void token(std::string_view text, bool blank_before) {
    if (column_ + text.size() > 72 && column_ != 0) {
      newline();
    } else if (blank_before) {
      raw(" ");
    }
    raw(text);
  }
  std::string_view word() { return WORDS[random_.below(WORD_COUNT)]; }
  Random& random() { return random_; }

  // Words of text, with punctuation now and then.
  void words(std::size_t count, bool blank_before = true) {
    for (std::size_t n = 0; n < count; ++n) {
      token(word(), blank_before || n != 0);
      if (random_.one_in(9)) raw(PUNCTUATION[random_.below(PUNCTUATION_COUNT)]);
    }
  }

  void flush() {
    if (!buffer_.empty() &&
        std::fwrite(buffer_.data(), 1, buffer_.size(), out_) != buffer_.size()) {
      std::perror("write");
      std::exit(1);
    }
    written_ += buffer_.size();
    buffer_.clear();
  }

 private:
  std::FILE* out_;
  Random random_;
  std::string buffer_;
  std::uint64_t written_ = 0;
  std::size_t column_ = 0;
};

void heading(Page& p, int level) {
  p.newline();
  char open[] = "<h0>";
  char close[] = "</h0>";
  open[2] = static_cast<char>('0' + level);
  close[3] = static_cast<char>('0' + level);
  p.raw(open);
  p.words(2 + p.random().below(5), false);
  p.raw(close);
  p.newline();
}

// Mostly plain text: a heading, then long paragraphs with a rare emphasis
// or reference.
void text_section(Page& p) {
  heading(p, 2);
  std::size_t paragraphs = 4 + p.random().below(6);
  for (std::size_t n = 0; n < paragraphs; ++n) {
    p.raw("<p>");
    std::size_t runs = 6 + p.random().below(10);
    for (std::size_t r = 0; r < runs; ++r) {
      p.words(8 + p.random().below(20), r != 0);
      if (p.random().one_in(12)) {
        p.token("<b>", true);
        p.words(1 + p.random().below(3), false);
        p.raw("</b>");
      } else if (p.random().one_in(30)) {
        p.token(ENTITIES[p.random().below(ENTITY_COUNT)], true);
      }
    }
    p.raw("</p>");
    p.newline();
  }
}

// A run of words inside one inline tag, sometimes nested once.
void inline_run(Page& p) {
  const Inline& outer = INLINES[p.random().below(INLINE_COUNT)];
  p.token(outer.open, true);
  p.words(1 + p.random().below(3), false);
  if (p.random().one_in(4)) {
    const Inline& inner = INLINES[p.random().below(8)];
    p.token(inner.open, true);
    p.words(1 + p.random().below(2), false);
    p.raw(inner.close);
  }
  p.raw(outer.close);
}

// Dense markup: every few words a tag or a reference.
void tag_paragraph_body(Page& p, std::size_t pieces) {
  for (std::size_t n = 0; n < pieces; ++n) {
    switch (p.random().below(8)) {
      case 0:
      case 1:
      case 2: inline_run(p); break;
      case 3:
      case 4: p.token(ENTITIES[p.random().below(ENTITY_COUNT)], true); break;
      case 5: p.token(p.random().one_in(2) ? "<br>" : "<BR>", false); break;
      default: break;
    }
    p.words(1 + p.random().below(4));
  }
}

void tag_section(Page& p) {
  heading(p, 1 + static_cast<int>(p.random().below(4)));
  std::size_t blocks = 5 + p.random().below(6);
  for (std::size_t b = 0; b < blocks; ++b) {
    switch (p.random().below(10)) {
      case 0: {
        bool ordered = p.random().one_in(2);
        p.raw(ordered ? "<ol>" : "<ul>");
        p.newline();
        std::size_t items = 2 + p.random().below(5);
        for (std::size_t i = 0; i < items; ++i) {
          p.raw("<li>");
          tag_paragraph_body(p, 2 + p.random().below(3));
          p.raw("</li>");
          p.newline();
        }
        p.raw(ordered ? "</ol>" : "</ul>");
        p.newline();
        break;
      }
      case 1:
        p.raw("<blockquote>");
        tag_paragraph_body(p, 4 + p.random().below(6));
        p.raw("</blockquote>");
        p.newline();
        break;
      case 2:
        p.raw("<center>");
        tag_paragraph_body(p, 2 + p.random().below(4));
        p.raw("</center>");
        p.newline();
        break;
      case 3:
        p.raw("<div align=right>");
        tag_paragraph_body(p, 2 + p.random().below(4));
        p.raw("</div>");
        p.newline();
        break;
      case 4:
        p.raw("<pre>");
        p.newline();
        for (std::size_t line = 0, lines = 2 + p.random().below(5); line < lines; ++line) {
          p.raw("    ");
          p.words(3 + p.random().below(6), false);
          if (p.random().one_in(3)) p.raw(" {x} \\ &lt;&gt;");
          p.newline();
        }
        p.raw("</pre>");
        p.newline();
        break;
      case 5:
        p.raw("<hr>");
        p.newline();
        break;
      default:
        p.raw(p.random().one_in(4) ? "<p align=center>" : "<p>");
        tag_paragraph_body(p, 6 + p.random().below(10));
        p.raw("</p>");
        p.newline();
        break;
    }
  }
}

constexpr std::string_view WIDTHS[] = {
    "", "", " width=120", " width=\"25%\"", " width=80", " width=\"3cm\""};
constexpr std::string_view ALIGNS[] = {"", "", "", " align=center", " align=right", " align=left"};

void table_section(Page& p) {
  p.raw("<p>");
  p.words(10 + p.random().below(30), false);
  p.raw("</p>");
  p.newline();
  p.raw(p.random().one_in(2) ? "<table width=\"100%\" border=1>" : "<TABLE border=0>");
  p.newline();
  std::size_t columns = 2 + p.random().below(5);
  std::size_t rows = 3 + p.random().below(20);
  for (std::size_t r = 0; r < rows; ++r) {
    p.raw("<tr>");
    p.newline();
    for (std::size_t col = 0; col < columns; ++col) {
      std::string cell(r == 0 ? "<th" : "<td");
      cell += WIDTHS[p.random().below(sizeof(WIDTHS) / sizeof(WIDTHS[0]))];
      cell += ALIGNS[p.random().below(sizeof(ALIGNS) / sizeof(ALIGNS[0]))];
      cell += '>';
      p.raw(cell);
      p.words(1 + p.random().below(6), false);
      if (p.random().one_in(5)) {
        p.token("<b>", true);
        p.words(1, false);
        p.raw("</b>");
      }
      if (p.random().one_in(6)) p.token(ENTITIES[p.random().below(ENTITY_COUNT)], true);
      p.raw(r == 0 ? "</th>" : "</td>");
      p.newline();
    }
    p.raw("</tr>");
    p.newline();
  }
  p.raw("</table>");
  p.newline();
}

int usage() {
  std::fputs("usage: vornik_bench_generate text|tags|table MEGABYTES SEED OUTPUT\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) return usage();
  std::string_view mix = argv[1];
  void (*section)(Page&) = nullptr;
  if (mix == "text") section = text_section;
  if (mix == "tags") section = tag_section;
  if (mix == "table") section = table_section;
  char* end = nullptr;
  unsigned long long megabytes = std::strtoull(argv[2], &end, 10);
  if (section == nullptr || *end != '\0' || megabytes == 0) return usage();
  std::uint64_t seed = std::strtoull(argv[3], &end, 10);
  if (*end != '\0') return usage();
  std::FILE* out = std::fopen(argv[4], "wb");
  if (out == nullptr) {
    std::perror(argv[4]);
    return 1;
  }
  Page p(out, seed);
  p.raw("<html>");
  p.newline();
  p.raw("<head>");
  p.newline();
  p.raw("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">");
  p.newline();
  p.raw("<title>Benchmark page</title>");
  p.newline();
  p.raw("</head>");
  p.newline();
  p.raw("<body>");
  p.newline();
  std::uint64_t target = megabytes * 1000000ULL;
  while (p.written() < target) section(p);
  p.raw("</body>");
  p.newline();
  p.raw("</html>");
  p.newline();
  p.flush();
  if (std::fclose(out) != 0) {
    std::perror(argv[4]);
    return 1;
  }
  return 0;
}
