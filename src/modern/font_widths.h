// SPDX-License-Identifier: MIT
// The advance widths of the characters of the three standard faces of a
// modern document (Times New Roman, Courier New and Arial, whose metrics
// Debian's Liberation fonts share), regular and bold: what a table's
// columns are measured with. The tables are generated, in font_widths.cpp,
// by scripts/make_font_widths.py.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vornik::modern {

enum class Face { serif, mono, sans };

// The faces times regular and bold, in the order serif, mono, sans, each
// regular then bold.
inline constexpr std::size_t FACE_STYLES = 6;
// Printable Latin-1: U+0020 to U+007E, then U+00A0 to U+00FF.
inline constexpr std::size_t LATIN1_COUNT = 191;
inline constexpr std::size_t EXTRA_COUNT = 41;
// What a character the tables do not hold counts as, in thousandths of an
// em: as wide as the widest letters, so that no word is broken for it.
inline constexpr int UNKNOWN_WIDTH = 600;

struct ExtraWidths {
  char32_t code;
  std::uint16_t widths[FACE_STYLES];
};

extern const std::uint16_t LATIN1_WIDTHS[FACE_STYLES][LATIN1_COUNT];
// Punctuation and signs past Latin-1, by code point.
extern const ExtraWidths EXTRA_WIDTHS[EXTRA_COUNT];

// The advance width of `code` in thousandths of an em.
inline int advance_width(Face face, bool bold, char32_t code) {
  const std::size_t style = static_cast<std::size_t>(face) * 2 + (bold ? 1 : 0);
  int width = 0;
  if (code >= 0x20 && code < 0x7F) {
    width = LATIN1_WIDTHS[style][code - 0x20];
  } else if (code >= 0xA0 && code <= 0xFF) {
    width = LATIN1_WIDTHS[style][code - 0xA0 + 0x5F];
  } else {
    std::size_t low = 0, high = EXTRA_COUNT;
    while (low < high) {
      std::size_t mid = (low + high) / 2;
      if (EXTRA_WIDTHS[mid].code < code) {
        low = mid + 1;
      } else {
        high = mid;
      }
    }
    if (low < EXTRA_COUNT && EXTRA_WIDTHS[low].code == code)
      width = EXTRA_WIDTHS[low].widths[style];
  }
  return width > 0 ? width : UNKNOWN_WIDTH;
}

}  // namespace vornik::modern
