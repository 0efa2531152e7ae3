#include "html/attributes.h"

#include <bit>
#include <charconv>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "driver/report.h"
#include "html/scanner.h"

namespace vornik {

void CHERCHER(const CHAINE& CH1, std::string_view CH2, CHAINE& CH3) {
  CH3.clear();
  std::string_view text = CH1.view();
  std::size_t n = text.size(), k = CH2.size();
  if (k == 0 || k >= n) return;
  // The keyword's place; a keyword standing only at the very end of the
  // text does not count.
  std::size_t place = std::string_view::npos;
  const char first = lower_ascii(CH2[0]);
  const std::size_t last = n - k;  // places tried: 0 to last - 1
  std::size_t p = 0;
#if defined(__SSE2__)
  // The places where the first character stands (in either case) are
  // found sixteen at a time, within the text's own 255 bytes.
  const char other = first >= 'a' && first <= 'z' ? static_cast<char>(first - 32) : first;
  // (Spread by a multiplication, which keeps the byte out of memory.)
  const __m128i lower = _mm_set1_epi32(static_cast<int>(static_cast<unsigned char>(first) * 0x01010101u));
  const __m128i upper = _mm_set1_epi32(static_cast<int>(static_cast<unsigned char>(other) * 0x01010101u));
  while (p < last && p + 16 <= CHAINE_LONG_MAX) {
    __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(CH1.data() + p));
    unsigned hits = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(x, lower), _mm_cmpeq_epi8(x, upper))));
    if (last - p < 16) hits &= (1u << (last - p)) - 1;
    if (hits == 0) {
      p += 16;
      continue;
    }
    p += static_cast<std::size_t>(std::countr_zero(hits));
    if (EQUIVAL(text.substr(p, k), CH2)) {
      place = p;
      break;
    }
    ++p;
  }
#endif
  for (; place == std::string_view::npos && p < last; ++p) {
    // The first character decides most places without the full comparison.
    if (lower_ascii(text[p]) == first && EQUIVAL(text.substr(p, k), CH2)) {
      place = p;
      break;
    }
  }
  if (place == std::string_view::npos) return;
  // The "=" usually follows at once: looked for without a call.
  std::size_t i = place + k;
  while (i < n && text[i] != '=') ++i;
  if (i >= n - 1) return;
  ++i;
  while (i < n && text[i] == ' ') ++i;
  if (i == n) return;
  if (text[i] == '"') {
    ++i;
    if (i == n) return;
  }
  for (;;) {
    char ch = text[i];
    if (ch != '"' && ch != '\'') CH3.append(ch);
    ++i;
    if (i == n || text[i] == ' ' || text[i] == '"' || text[i] == ',') break;
  }
}

char ALIGNEMENT(Conversion& c, const CHAINE& LIGNE) {
  CHAINE value;
  CHERCHER(LIGNE, " align", value);
  if (value.empty()) return c.ALIGN;
  switch (value[0]) {
    case 'C': case 'c': case 'M': case 'm': return 'c';
    case 'L': case 'l': return 'l';
    case 'R': case 'r': return 'r';
    case 'J': case 'j': return 'j';
    default:
      REPORT(c, concat("Mauvais alignement : ", value));
      return 'j';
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
  CHERCHER(CH, " width", value);
  REPORT(c, concat("chercher width dans ", CH, " : ", value));
  if (value.empty()) return 0;
  std::string_view v = value.view();
  std::size_t split = 0;
  while (split < v.size() && v[split] >= '0' && v[split] <= '9') ++split;
  std::string_view digits = v.substr(0, split);
  std::string_view unit = split == v.size() ? std::string_view("px") : v.substr(split);
  bool in_range = true;
  std::int16_t number = digits.empty() ? 0 : STR2INT(digits, &in_range);
  // A number past 32767 is shown as it was written.
  char number_text[8];
  std::string_view shown = digits;
  if (in_range) {
    char* number_end = std::to_chars(number_text, number_text + sizeof number_text, number).ptr;
    shown = std::string_view(number_text, static_cast<std::size_t>(number_end - number_text));
  }
  if (split == v.size()) {
    REPORT(c, concat("largeur, pas d'unit\xe9, width = ", shown));
  } else {
    REPORT(c, concat("largeur, unit\xe9 = ", unit, "/", shown));
  }
  if (!in_range) return 0;
  for (const Unit& u : UNITS) {
    if (u.name == unit) {
      long width = long{number} * u.twips;
      return width > INT16_MAX ? 0 : static_cast<std::int16_t>(width);
    }
  }
  return 0;
}

}  // namespace vornik
