// SPDX-License-Identifier: MIT
// The one short-copy helper of the program. Most of what it copies is a
// few bytes (a tag's text, a fragment of body text, a piece of a console
// line), and a library call or a string instruction costs more to start
// than such a copy takes.
#pragma once

#include <cstddef>
#include <cstring>

namespace vornik::platform {

// Moves n bytes from `from` to `to`; the regions may overlap. Up to 64
// bytes are moved in fixed-size pieces that overlap each other as needed,
// all loaded before any is stored; longer moves go to the library.
inline void move_bytes(char* to, const char* from, std::size_t n) {
  char a[16], b[16], c[16], d[16];
  if (n <= 16) {
    // Most pieces are short: the smallest sizes are told apart first.
    if (n >= 8) {
      std::memcpy(a, from, 8);
      std::memcpy(b, from + n - 8, 8);
      std::memcpy(to, a, 8);
      std::memcpy(to + n - 8, b, 8);
    } else if (n >= 4) {
      std::memcpy(a, from, 4);
      std::memcpy(b, from + n - 4, 4);
      std::memcpy(to, a, 4);
      std::memcpy(to + n - 4, b, 4);
    } else if (n != 0) {
      char first = from[0], middle = from[n / 2], last = from[n - 1];
      to[0] = first;
      to[n / 2] = middle;
      to[n - 1] = last;
    }
  } else if (n <= 64) {
    std::memcpy(a, from, 16);
    std::memcpy(d, from + n - 16, 16);
    if (n > 32) {
      std::memcpy(b, from + 16, 16);
      std::memcpy(c, from + n - 32, 16);
      std::memcpy(to + 16, b, 16);
      std::memcpy(to + n - 32, c, 16);
    }
    std::memcpy(to, a, 16);
    std::memcpy(to + n - 16, d, 16);
  } else {
    std::memmove(to, from, n);
  }
}

}  // namespace vornik::platform
