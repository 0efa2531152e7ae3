// SPDX-License-Identifier: MIT
// Code page 1252 (windows-1252): the code page of the documents' \'hh
// escapes and of the console's bytes from 128 on. It is ISO 8859-1 but for
// bytes 0x80 to 0x9F, which hold punctuation and a few letters.
#pragma once

#include <array>

namespace vornik::platform {

// The characters of bytes 0x80 to 0x9F; 0 for the five bytes the code page
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D). Each user decides what
// such a byte stands for.
inline constexpr std::array<char32_t, 32> WINDOWS_1252_HIGH = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// The byte of windows-1252 that stands for `cp`, or 0 when it has none.
// Bytes 0x80 to 0x9F are the punctuation and letters that code page puts
// there; control characters have no byte.
// (The common characters are answered here, where the caller is
// compiled; the punctuation is looked up in the table.)
unsigned char windows_1252_punctuation(char32_t cp);
inline unsigned char windows_1252_byte(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<unsigned char>(cp);
  return windows_1252_punctuation(cp);
}

// The character of windows-1252 byte `byte`. The five bytes that code page
// leaves undefined stand for the C1 control of the same number.
inline char32_t windows_1252_char(unsigned char byte) {
  if (byte >= 0x80 && byte < 0xA0) {
    char32_t cp = WINDOWS_1252_HIGH[byte - 0x80u];
    return cp != 0 ? cp : char32_t{byte};
  }
  return byte;
}

}  // namespace vornik::platform
