// SPDX-License-Identifier: MIT
#include "base/ascii.h"

namespace vornik {

bool EQUIVAL(std::string_view CH1, std::string_view CH2) {
  if (CH2.empty() || CH2.size() > CH1.size()) return false;
  for (std::size_t i = 0; i < CH2.size(); ++i) {
    char a = CH1[i], b = CH2[i];
    // Subtracting 32 turns a lower-case letter into its capital, so 'a' (97) matches 'A' (65),
    // while '[' and '{', also 32 apart, stay different.
    if (a != b && !((a >= 'a' && a <= 'z' && b == a - 32) || (b >= 'a' && b <= 'z' && a == b - 32)))
      return false;
  }
  if (CH1.size() == CH2.size()) return true;
  char next = CH1[CH2.size()];
  return next == ' ' || next == '=';
}

}  // namespace vornik
