// SPDX-License-Identifier: MIT
// What each byte of a page is to the scanner. The default conversion reads
// every page with these fixed classes; a mode that reads characters
// otherwise (the modern reading) has its own parser and does not use them.
#pragma once

#include <array>
#include <cstdint>

#include "platform/byte_io.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vornik {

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

inline constexpr std::array<Kind, 256> KINDS = make_kinds();

inline Kind kind_of(char ch) {
  return KINDS[static_cast<unsigned char>(ch)];
}

inline bool is_mark(char ch) {
  Kind kind = kind_of(ch);
  return kind == Kind::Backslash || kind == Kind::Brace || kind == Kind::Reference ||
         kind == Kind::Tag;
}

// Translates CAR1 when it is a backslash, a brace, "&" or "<", as TRAITER

inline bool is_run_blank(char ch) {
  Kind kind = kind_of(ch);
  return kind == Kind::Blank || kind == Kind::LineEnd;
}

#if defined(__SSE2__)
// Of the 16 bytes at p, as bit masks: those that are not text to TRAITER
// or are a blank (bytes 0 to 32 are all taken in: the control characters
// among them are text and only cost a closer look), and the blanks.
inline void classify16(const char* p, unsigned& other, unsigned& blanks) {
  __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(x, _mm_set1_epi8(32)), x);
  __m128i marks =
      _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('&')), _mm_cmpeq_epi8(x, _mm_set1_epi8('<')));
  marks = _mm_or_si128(marks, _mm_cmpeq_epi8(x, _mm_set1_epi8('\\')));
  marks = _mm_or_si128(marks, _mm_cmpeq_epi8(x, _mm_set1_epi8('{')));
  marks = _mm_or_si128(marks, _mm_cmpeq_epi8(x, _mm_set1_epi8('}')));
  blanks = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8(' '))));
  other = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(low, marks)));
}
#endif

}  // namespace vornik
