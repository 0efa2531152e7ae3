#include "platform/cp1252.h"

#include <cstddef>

namespace vornik::platform {

unsigned char windows_1252_byte(char32_t cp) {
  if (cp < 0x80) return static_cast<unsigned char>(cp);
  if (cp >= 0xA0 && cp <= 0xFF) return static_cast<unsigned char>(cp);
  if (cp < 0xA0) return 0;
  for (std::size_t n = 0; n < WINDOWS_1252_HIGH.size(); ++n) {
    if (WINDOWS_1252_HIGH[n] == cp) return static_cast<unsigned char>(0x80 + n);
  }
  return 0;
}

char32_t windows_1252_char(unsigned char byte) {
  if (byte >= 0x80 && byte < 0xA0) {
    char32_t cp = WINDOWS_1252_HIGH[byte - 0x80u];
    return cp != 0 ? cp : char32_t{byte};
  }
  return byte;
}

}  // namespace vornik::platform
