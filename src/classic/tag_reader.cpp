// SPDX-License-Identifier: MIT
#include "classic/tag_reader.h"

#include <bit>
#include <cstring>

#include "classic/dispatch.h"
#include "classic/report.h"
#include "classic/scanner.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vornik {
namespace {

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
    unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + q)), close)));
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
  unsigned ends = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
      _mm_cmpeq_epi8(x, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(x, _mm_set1_epi8('\n')))));
  unsigned blanks =
      ends | static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8(' '))));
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
}  // namespace

void read_tag(Conversion& c) {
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

}  // namespace vornik
