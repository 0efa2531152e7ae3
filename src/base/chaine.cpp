// SPDX-License-Identifier: MIT
#include "base/chaine.h"

namespace vornik {

CHAINE int_text(long value) {
  char digits[24];
  std::size_t n = 0;
  bool negative = value < 0;
  // Work on the magnitude as unsigned so that the lowest value has one too.
  unsigned long magnitude =
      negative ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  // The body runs once even for 0, which gives "0"; digits come out lowest first, so they are
  // appended in reverse below.
  do {
    digits[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  CHAINE out;
  if (negative) out.append('-');
  while (n != 0) out.append(digits[--n]);
  return out;
}

CHAINE INT2STR(std::int16_t value) {
  return int_text(value);
}

std::int16_t STR2INT(std::string_view text, bool* in_range) {
  long value = 0;
  for (char ch : text) {
    // A sign is not understood: "-5" gives -3 for the '-' (45 - 48), then -30 + 5 = -25.
    value = value * 10 + (static_cast<unsigned char>(ch) - 48);
    // Tested after each character, so the next multiplication by 10 cannot overflow.
    if (value > INT16_MAX || value < INT16_MIN) {
      if (in_range) *in_range = false;
      return 0;
    }
  }
  if (in_range) *in_range = true;
  return static_cast<std::int16_t>(value);
}

}  // namespace vornik
