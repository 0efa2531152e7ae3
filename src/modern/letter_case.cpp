// SPDX-License-Identifier: MIT
#include "modern/letter_case.h"

#include "rtf/unicode_text.h"

namespace vornik::modern {
namespace {

// Runs where capitals and lower-case letters alternate, capital first
// (first capital, last lower-case letter).
struct Alternating {
  char32_t first;
  char32_t last;
};
constexpr Alternating ALTERNATING[] = {
    {0x0100, 0x012F}, {0x0132, 0x0137}, {0x014A, 0x0177}, {0x0182, 0x0185}, {0x01A0, 0x01A5},
    {0x01DE, 0x01EF}, {0x01F8, 0x021F}, {0x0222, 0x0233}, {0x03D8, 0x03EF}, {0x0460, 0x0481},
    {0x048A, 0x04BF}, {0x04D0, 0x052F}, {0x1E00, 0x1E95}, {0x1EA0, 0x1EFF},
};
// Runs where a lower-case letter follows its capital, but capital second
// (the capital at an odd code point).
constexpr Alternating ODD_ALTERNATING[] = {
    {0x0139, 0x0148},
    {0x0179, 0x017E},
    {0x01CD, 0x01DC},
    {0x04C1, 0x04CE},
};
// Single pairs (capital, lower case) outside those runs.
struct Pair {
  char32_t capital;
  char32_t lower;
};
constexpr Pair PAIRS[] = {
    {0x0178, 0x00FF}, {0x0386, 0x03AC}, {0x0388, 0x03AD}, {0x0389, 0x03AE}, {0x038A, 0x03AF},
    {0x038C, 0x03CC}, {0x038E, 0x03CD}, {0x038F, 0x03CE}, {0x04C0, 0x04CF}, {0x0187, 0x0188},
    {0x018B, 0x018C}, {0x0191, 0x0192}, {0x0198, 0x0199}, {0x01A7, 0x01A8}, {0x01AC, 0x01AD},
    {0x01AF, 0x01B0}, {0x01B3, 0x01B4}, {0x01B5, 0x01B6}, {0x01B8, 0x01B9}, {0x01BC, 0x01BD},
    {0x01C4, 0x01C6}, {0x01C7, 0x01C9}, {0x01CA, 0x01CC}, {0x01F1, 0x01F3}, {0x01F4, 0x01F5},
};

}  // namespace

char32_t lower_letter(char32_t cp) {
  if (cp < 0x80) return cp >= 'A' && cp <= 'Z' ? cp + 0x20 : cp;
  if (cp >= 0x00C0 && cp <= 0x00DE && cp != 0x00D7) return cp + 0x20;
  // Greek and Cyrillic blocks of capitals.
  if ((cp >= 0x0391 && cp <= 0x03A1) || (cp >= 0x03A3 && cp <= 0x03AB)) return cp + 0x20;
  if (cp >= 0x0410 && cp <= 0x042F) return cp + 0x20;
  if (cp >= 0x0400 && cp <= 0x040F) return cp + 0x50;
  for (const Alternating& run : ALTERNATING) {
    if (cp >= run.first && cp <= run.last) return cp % 2 == run.first % 2 ? cp + 1 : cp;
  }
  for (const Alternating& run : ODD_ALTERNATING) {
    if (cp >= run.first && cp <= run.last) return cp % 2 == run.first % 2 ? cp + 1 : cp;
  }
  for (const Pair& pair : PAIRS) {
    if (cp == pair.capital) return pair.lower;
  }
  return cp;
}

char32_t capital_letter(char32_t cp) {
  if (cp < 0x80) return cp >= 'a' && cp <= 'z' ? cp - 0x20 : cp;
  if (cp >= 0x00E0 && cp <= 0x00FE && cp != 0x00F7) return cp - 0x20;
  if (cp == 0x00B5) return 0x039C;  // micro sign: Greek mu
  if (cp == 0x0131) return 'I';     // dotless i
  if (cp == 0x017F) return 'S';     // long s
  if (cp == 0x03C2) return 0x03A3;  // final sigma
  if ((cp >= 0x03B1 && cp <= 0x03C1) || (cp >= 0x03C3 && cp <= 0x03CB)) return cp - 0x20;
  if (cp >= 0x0430 && cp <= 0x044F) return cp - 0x20;
  if (cp >= 0x0450 && cp <= 0x045F) return cp - 0x50;
  for (const Alternating& run : ALTERNATING) {
    if (cp >= run.first && cp <= run.last) return cp % 2 != run.first % 2 ? cp - 1 : cp;
  }
  for (const Alternating& run : ODD_ALTERNATING) {
    if (cp >= run.first && cp <= run.last) return cp % 2 != run.first % 2 ? cp - 1 : cp;
  }
  for (const Pair& pair : PAIRS) {
    if (cp == pair.lower) return pair.capital;
  }
  return cp;
}

bool word_character(char32_t cp) {
  if (cp < 0x80) {
    return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z') || (cp >= '0' && cp <= '9');
  }
  // Latin-1's signs and punctuation, general punctuation, and the marks
  // of the CJK ideographs end a word; letters and everything else beyond
  // continue it.
  if (cp < 0x00C0) return cp == 0x00AA || cp == 0x00B5 || cp == 0x00BA;
  if (cp == 0x00D7 || cp == 0x00F7) return false;
  if (cp >= 0x2000 && cp <= 0x2BFF) return false;
  if (cp >= 0x3000 && cp <= 0x303F) return false;
  return true;
}

std::string recased(std::string_view utf8, char how, bool& in_word) {
  std::string out;
  out.reserve(utf8.size() + 8);
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const std::size_t at = pos;
    const char32_t cp = rtf::next_utf8(utf8, pos);
    // An apostrophe between two letters is inside the word.
    bool word = word_character(cp);
    if (!word && in_word && (cp == '\'' || cp == 0x2019)) {
      std::size_t next = pos;
      word = next < utf8.size() && word_character(rtf::next_utf8(utf8, next));
    }
    char32_t to = cp;
    if (how == 'l') {
      to = lower_letter(cp);
      if (cp == 0x0130) {
        // Capital I with a dot: i and the combining dot above.
        out.push_back('i');
        to = 0x0307;
      }
    } else if (how == 'c' && word && !in_word) {
      // The four letters of two that have a title case of their own.
      switch (cp) {
        case 0x01C4:
        case 0x01C6: to = 0x01C5; break;
        case 0x01C7:
        case 0x01C9: to = 0x01C8; break;
        case 0x01CA:
        case 0x01CC: to = 0x01CB; break;
        case 0x01F1:
        case 0x01F3: to = 0x01F2; break;
        default: to = capital_letter(cp); break;
      }
    }
    if (to == cp) {
      out.append(utf8.substr(at, pos - at));
    } else {
      rtf::append_utf8_char(out, to);
    }
    in_word = word;
  }
  return out;
}

}  // namespace vornik::modern
