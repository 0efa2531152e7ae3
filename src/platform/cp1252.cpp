// SPDX-License-Identifier: MIT
#include "platform/cp1252.h"

#include <cstddef>

namespace vornik::platform {

// Searches the 0x80 to 0x9F table by character; the first test keeps 0 from matching an undefined
// byte's entry.
unsigned char windows_1252_punctuation(char32_t cp) {
  if (cp < 0xA0) return 0;
  for (std::size_t n = 0; n < WINDOWS_1252_HIGH.size(); ++n) {
    if (WINDOWS_1252_HIGH[n] == cp) return static_cast<unsigned char>(0x80 + n);
  }
  return 0;
}

}  // namespace vornik::platform
