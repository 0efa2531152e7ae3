// SPDX-License-Identifier: MIT
// Shared text and number types of the converter.
//
// Every text value of the conversion is a CHAINE: at most 255 single bytes,
// held in place, never on the heap. A copy or concatenation whose result
// would be longer is cut at 255 characters; the cut lives here and nowhere
// else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "base/limits.h"
#include "platform/copy.h"

namespace vornik {

class CHAINE {
 public:
  constexpr CHAINE() = default;
  // Texts longer than 255 characters keep their first 255.
  CHAINE(std::string_view s) { assign(s); }  // NOLINT: implicit on purpose
  CHAINE(const char* s) : CHAINE(std::string_view(s)) {}

  void assign(std::string_view s) {
    len_ = 0;
    append(s);
  }
  void clear() { len_ = 0; }

  // Appends as much of s as still fits.
  // (A text that fits is moved with its own length, which the compiler
  // often knows; only the cut moves a length computed here.)
  CHAINE& append(std::string_view s) {
    if (s.size() <= CHAINE_LONG_MAX - len_) {
      platform::move_bytes(data_ + len_, s.data(), s.size());
      len_ = static_cast<std::uint8_t>(len_ + s.size());
    } else {
      append_cut(s);
    }
    return *this;
  }
  CHAINE& append(char ch) {
    if (len_ < CHAINE_LONG_MAX) data_[len_++] = ch;
    return *this;
  }
  CHAINE& operator+=(std::string_view s) { return append(s); }
  CHAINE& operator+=(const CHAINE& s) { return append(s.view()); }
  CHAINE& operator+=(const char* s) { return append(std::string_view(s)); }
  CHAINE& operator+=(char ch) { return append(ch); }

  void pop_back() {
    if (len_ != 0) --len_;
  }
  // Keeps the first n characters (n larger than the length changes nothing).
  void truncate(std::size_t n) {
    if (n < len_) len_ = static_cast<std::uint8_t>(n);
  }
  // The text becomes the first n characters held in place (at most 255),
  // for characters stored straight through data().
  void set_size(std::size_t n) {
    len_ = static_cast<std::uint8_t>(n < CHAINE_LONG_MAX ? n : CHAINE_LONG_MAX);
  }

  std::size_t size() const { return len_; }
  bool empty() const { return len_ == 0; }
  bool full() const { return len_ == CHAINE_LONG_MAX; }
  const char* data() const { return data_; }
  char* data() { return data_; }
  std::string_view view() const { return {data_, len_}; }
  operator std::string_view() const { return view(); }  // NOLINT

  // Characters are addressed from 0 here; a position beyond the length is
  // absent, and at() gives the character 0 for it, so that tests on it fail.
  char operator[](std::size_t i) const { return data_[i]; }
  char& operator[](std::size_t i) { return data_[i]; }
  char at(std::size_t i) const { return i < len_ ? data_[i] : '\0'; }
  char front() const { return len_ != 0 ? data_[0] : '\0'; }
  char back() const { return len_ != 0 ? data_[len_ - 1] : '\0'; }

  friend bool operator==(const CHAINE& a, const CHAINE& b) { return a.view() == b.view(); }
  friend bool operator==(const CHAINE& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const CHAINE& a, const char* b) { return a.view() == std::string_view(b); }

 private:
  // Appends the first characters of s that fit, filling the text.
  void append_cut(std::string_view s) {
    std::size_t room = CHAINE_LONG_MAX - len_;
    std::memmove(data_ + len_, s.data(), room);
    len_ = static_cast<std::uint8_t>(CHAINE_LONG_MAX);
  }

  std::uint8_t len_ = 0;
  // Only the first len_ bytes hold the text. The rest is not cleared: a
  // reader that loads a whole block of the storage leaves those bytes out.
  char data_[CHAINE_LONG_MAX];
};

// A CHAINE made of the texts given, one after the other, cut at 255.
template <typename... Parts>
CHAINE concat(const Parts&... parts) {
  CHAINE out;
  (out.append(std::string_view(parts)), ...);
  return out;
}

// The decimal text of a 16-bit value: "0", the digits without sign or
// leading zeros, and "-" before the digits of a negative value.
CHAINE INT2STR(std::int16_t value);
// The same for a wider value (counters that may pass the 16-bit range).
CHAINE int_text(long value);

// The value of a decimal text read character by character: value * 10 +
// (code - 48) for every character, whatever it is. The result is defined
// only while it stays within the 16-bit range; `in_range` (when given)
// is cleared when it leaves it, and the value returned is then 0.
std::int16_t STR2INT(std::string_view text, bool* in_range = nullptr);

// Narrows a wider intermediate result to 16 bits, holding it at the nearest
// limit instead of wrapping.
constexpr std::int16_t clamp16(long value) {
  if (value > INT16_MAX) return INT16_MAX;
  if (value < INT16_MIN) return INT16_MIN;
  return static_cast<std::int16_t>(value);
}

}  // namespace vornik
