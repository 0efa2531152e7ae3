// SPDX-License-Identifier: MIT
#include "classic/attributes.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/ascii.h"
#include "classic/report.h"

namespace vornik {

namespace {

// True when the k bytes at a and b are the same, ASCII letters taken
// without regard to case.
bool same_letters(const char* a, const char* b, std::size_t k) {
  for (std::size_t i = 0; i < k; ++i) {
    if (upper_ascii(a[i]) != upper_ascii(b[i])) return false;
  }
  return true;
}

constexpr std::size_t NONE = std::string_view::npos;

// Where the value of the attribute CH2 begins in the tag text CH1 (behind
// its "=", the blanks and an opening double quote), or NONE when it has
// none; built into each caller here so that the keyword's characters are
// known where it is searched for. With KNOWN (a keyword written in the
// caller) a place is compared in one word, whose masks are then worked
// out as the program is compiled.
template <bool KNOWN>
[[gnu::always_inline]] inline std::size_t value_start(const CHAINE& CH1, std::string_view CH2) {
  std::string_view text = CH1.view();
  std::size_t n = text.size(), k = CH2.size();
  if (k == 0 || k >= n) return NONE;
  // The keyword's first place, in either case; a keyword standing only at
  // the very end of the text does not count.
  std::size_t place = std::string_view::npos;
  const std::size_t last = n - k;  // places tried: 0 to last - 1
  std::size_t p = 0;
#if defined(__SSE2__)
  // The places where the keyword's first two characters stand (in either
  // case) are found sixteen at a time, within the text's own 255 bytes;
  // only those are compared further.
  if (k >= 2) {
    auto spread = [](char ch) {
      // (By a multiplication, which keeps the byte out of memory.)
      return _mm_set1_epi32(static_cast<int>(static_cast<unsigned char>(ch) * 0x01010101u));
    };
    const __m128i first_lower = spread(lower_ascii(CH2[0])),
                  first_upper = spread(upper_ascii(CH2[0]));
    const __m128i second_lower = spread(lower_ascii(CH2[1])),
                  second_upper = spread(upper_ascii(CH2[1]));
    // A keyword of up to eight characters is compared with a place in one
    // word: the case bit is set in the text's bytes where the keyword has a
    // letter (which leaves exactly its two cases equal to it), and the
    // bytes behind the keyword are left out.
    char fold_bytes[8] = {}, want_bytes[8] = {}, keep_bytes[8] = {};
    for (std::size_t j = 0; KNOWN && j < k && j < 8; ++j) {
      char lower = lower_ascii(CH2[j]);
      bool letter = lower >= 'a' && lower <= 'z';
      fold_bytes[j] = letter ? 0x20 : 0;
      want_bytes[j] = lower;
      keep_bytes[j] = static_cast<char>(0xFF);
    }
    std::uint64_t fold = 0, want = 0, keep = 0;
    std::memcpy(&fold, fold_bytes, 8);
    std::memcpy(&want, want_bytes, 8);
    std::memcpy(&keep, keep_bytes, 8);
    auto keyword_at = [&](std::size_t at) {
      if (!KNOWN || k > 8 || at + 8 > CHAINE_LONG_MAX) {
        return same_letters(text.data() + at + 2, CH2.data() + 2, k - 2);
      }
      std::uint64_t word = 0;
      std::memcpy(&word, CH1.data() + at, 8);
      return ((word | fold) & keep) == want;
    };
    while (p < last && p + 17 <= CHAINE_LONG_MAX) {
      __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(CH1.data() + p));
      __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(CH1.data() + p + 1));
      __m128i pairs = _mm_and_si128(
          _mm_or_si128(_mm_cmpeq_epi8(x, first_lower), _mm_cmpeq_epi8(x, first_upper)),
          _mm_or_si128(_mm_cmpeq_epi8(y, second_lower), _mm_cmpeq_epi8(y, second_upper)));
      unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(pairs));
      if (last - p < 16) hits &= (1u << (last - p)) - 1;
      while (hits != 0) {
        std::size_t at = p + static_cast<std::size_t>(std::countr_zero(hits));
        if (keyword_at(at)) {
          place = at;
          break;
        }
        hits &= hits - 1;
      }
      if (place != std::string_view::npos) break;
      p += 16;
    }
  }
#endif
  for (; place == std::string_view::npos && p < last; ++p) {
    if (same_letters(text.data() + p, CH2.data(), k)) place = p;
  }
  if (place == std::string_view::npos) return NONE;
  // The "=" usually follows at once: looked for without a call.
  std::size_t i = place + k;
  while (i < n && text[i] != '=') ++i;
  if (i >= n - 1) return NONE;
  ++i;
  while (i < n && text[i] == ' ') ++i;
  if (i == n) return NONE;
  if (text[i] == '"') {
    ++i;
    if (i == n) return NONE;
  }
  return i;
}

// The value that begins at i in the text, into CH3: its first character
// whatever it is but a quote, then those up to a blank, a double quote or
// a comma, single quotes left out.
inline void copy_value(std::string_view text, std::size_t i, CHAINE& CH3) {
  const std::size_t n = text.size();
  // Stored straight into CH3: there are fewer of them than of the text.
  char* value = CH3.data();
  std::size_t length = 0;
  char ch = text[i];
  if (ch != '"' && ch != '\'') value[length++] = ch;
  for (++i; i < n; ++i) {
    ch = text[i];
    if (ch == ' ' || ch == '"' || ch == ',') break;
    if (ch != '\'') value[length++] = ch;
  }
  CH3.set_size(length);
}

template <bool KNOWN>
[[gnu::always_inline]] inline void find_value(const CHAINE& CH1, std::string_view CH2,
                                              CHAINE& CH3) {
  CH3.clear();
  std::size_t i = value_start<KNOWN>(CH1, CH2);
  if (i != NONE) copy_value(CH1.view(), i, CH3);
}

// The place of the first character copy_value keeps from i, or NONE when
// the value is empty.
std::size_t first_kept(std::string_view text, std::size_t i) {
  char ch = text[i];
  if (ch != '"' && ch != '\'') return i;
  for (++i; i < text.size(); ++i) {
    ch = text[i];
    if (ch == ' ' || ch == '"' || ch == ',') return NONE;
    if (ch != '\'') return i;
  }
  return NONE;
}

}  // namespace

void CHERCHER(const CHAINE& CH1, std::string_view CH2, CHAINE& CH3) {
  find_value<false>(CH1, CH2, CH3);
}

char ALIGNEMENT(Conversion& c, const CHAINE& LIGNE) {
  // The value's first character decides: the whole value is read only for
  // the message about a wrong one.
  std::size_t start = value_start<true>(LIGNE, " align");
  std::size_t first = start == NONE ? NONE : first_kept(LIGNE.view(), start);
  if (first == NONE) return c.ALIGN;
  switch (LIGNE[first]) {
    case 'C':
    case 'c':
    case 'M':
    case 'm': return 'c';
    case 'L':
    case 'l': return 'l';
    case 'R':
    case 'r': return 'r';
    case 'J':
    case 'j': return 'j';
    default: {
      CHAINE value;
      copy_value(LIGNE.view(), start, value);
      REPORT(c, concat("Mauvais alignement : ", value));
      return 'j';
    }
  }
}

namespace {

struct Unit {
  std::string_view name;
  int twips;
};

// Twips per unit; units are compared exactly, lower case only.
constexpr Unit UNITS[] = {
    {"px", 10}, {"pi", 10}, {"%", 90}, {"cm", 500}, {"mm", 50}, {"in", 1250}, {"em", 10},
};

}  // namespace

std::int16_t LARGEUR(Conversion& c, const CHAINE& CH) {
  CHAINE value;
  find_value<true>(CH, " width", value);
  // The trace lines are put together in place, their pieces whole: a few
  // words and two texts of at most 255 characters each fit, and the line
  // is cut at 255 as it is reported.
  char line[2 * CHAINE_LONG_MAX + 64];
  std::size_t size = 0;
  auto put = [&](std::string_view piece) {
    platform::move_bytes(line + size, piece.data(), piece.size());
    size += piece.size();
  };
  put("chercher width dans ");
  put(CH);
  put(" : ");
  put(value);
  REPORT(c, std::string_view(line, size));
  if (value.empty()) return 0;
  std::string_view v = value.view();
  // The leading digits and their number, read together: the number only
  // grows, so once past 32767 it stays out of range (STR2INT's reading).
  std::size_t split = 0;
  long read = 0;
  for (; split < v.size() && v[split] >= '0' && v[split] <= '9'; ++split) {
    if (read <= MAX_WIDTH) read = read * 10 + (v[split] - '0');
  }
  std::string_view digits = v.substr(0, split);
  std::string_view unit = split == v.size() ? std::string_view("px") : v.substr(split);
  bool in_range = read <= MAX_WIDTH;
  std::int16_t number = in_range ? static_cast<std::int16_t>(read) : 0;
  // A number past 32767 is shown as it was written.
  char number_text[8];
  std::string_view shown = digits;
  if (in_range) {
    char* number_end = std::to_chars(number_text, number_text + sizeof number_text, number).ptr;
    shown = std::string_view(number_text, static_cast<std::size_t>(number_end - number_text));
  }
  size = 0;
  if (split == v.size()) {
    put("largeur, pas d'unit\xe9, width = ");
  } else {
    put("largeur, unit\xe9 = ");
    put(unit);
    put("/");
  }
  put(shown);
  REPORT(c, std::string_view(line, size));
  if (!in_range) return 0;
  for (const Unit& u : UNITS) {
    if (u.name == unit) {
      long width = long{number} * u.twips;
      return width > MAX_WIDTH ? 0 : static_cast<std::int16_t>(width);
    }
  }
  return 0;
}

}  // namespace vornik
