// SPDX-License-Identifier: MIT
// A start tag read as the page's parser reads it, a byte at a time behind
// its "<": the element's name, then its attributes. The parser cut (where
// a block given to the parser may end) and the markup trim (what of a tag
// the parser is given) both follow tags with it, and share the kinds of
// byte the parser tells apart in markup.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace vornik::modern {
namespace markup_bytes {

// The kinds of byte in markup: ASCII letters; the bytes of a name (as the
// parser reads element and attribute names: letters, digits, ":", "-",
// "_" and "."); those a name may begin with (letters, ":", "_", ".");
// blanks.
enum : std::uint8_t { LETTER = 1, NAME = 2, NAME_START = 4, BLANK = 8 };

inline constexpr std::array<std::uint8_t, 256> KINDS = [] {
  std::array<std::uint8_t, 256> table{};
  for (int c = 0; c < 256; ++c) {
    std::uint8_t kind = 0;
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (letter) kind |= LETTER | NAME | NAME_START;
    if ((c >= '0' && c <= '9') || c == '-') kind |= NAME;
    if (c == ':' || c == '_' || c == '.') kind |= NAME | NAME_START;
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') kind |= BLANK;
    table[static_cast<std::size_t>(c)] = kind;
  }
  return table;
}();

constexpr bool is_letter(unsigned char c) {
  return (KINDS[c] & LETTER) != 0;
}
constexpr bool is_name_byte(unsigned char c) {
  return (KINDS[c] & NAME) != 0;
}
constexpr bool is_name_start(unsigned char c) {
  return (KINDS[c] & NAME_START) != 0;
}
constexpr bool is_blank(unsigned char c) {
  return (KINDS[c] & BLANK) != 0;
}
constexpr bool is_quote(unsigned char c) {
  return c == '"' || c == '\'';
}
constexpr char lower(unsigned char c) {
  return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 0x20 : c);
}

// The index of the first `c` of `s` from `i`, or the size of `s`.
inline std::size_t find(std::string_view s, std::size_t i, char c) {
  const void* at = std::memchr(s.data() + i, c, s.size() - i);
  return at == nullptr ? s.size()
                       : static_cast<std::size_t>(static_cast<const char*>(at) - s.data());
}

}  // namespace markup_bytes

class StartTagReader {
 public:
  // Where the reading stands: the element's name, the blanks between
  // attributes, an attribute's name, the blanks after it, after its "=",
  // a quoted or an unquoted value, bytes that are no attribute (dropped up
  // to a blank), a "/" that may end the tag.
  enum class State : std::uint8_t {
    name,
    gap,
    attribute,
    after_name,
    after_equals,
    quoted,
    unquoted,
    bogus,
    slash,
  };
  // How a byte ends the tag: it does not; a ">" outside a quoted value;
  // the ">" of a "/>" between attributes; a NUL byte, anywhere (the parser
  // stops at it).
  enum class End : std::uint8_t { none, gt, slash_gt, nul };

  // A tag begins: its name's first byte comes next.
  void begin() {
    state_ = State::name;
    name_size_ = 0;
    value_bytes_ = 0;
  }

  End read(unsigned char c) {
    using namespace markup_bytes;
    if (c == '\0') return End::nul;
    for (;;) {
      switch (state_) {
        case State::name:
          if (is_name_byte(c)) {
            if (name_size_ < sizeof name_) name_[name_size_++] = lower(c);
            return End::none;
          }
          state_ = State::gap;
          continue;
        case State::gap:
          if (is_blank(c)) return End::none;
          if (c == '>') return End::gt;
          state_ = c == '/' ? State::slash : is_name_start(c) ? State::attribute : State::bogus;
          return End::none;
        case State::attribute:
          if (is_name_byte(c)) return End::none;
          state_ = State::after_name;
          continue;
        case State::after_name:
          if (is_blank(c)) return End::none;
          if (c == '=') {
            state_ = State::after_equals;
            return End::none;
          }
          state_ = State::gap;
          continue;
        case State::after_equals:
          if (is_blank(c)) return End::none;
          if (c == '>') return End::gt;
          state_ = is_quote(c) ? State::quoted : State::unquoted;
          quote_ = static_cast<char>(c);
          value_bytes_ = state_ == State::quoted ? 0 : 1;
          return End::none;
        case State::quoted:
          if (c == static_cast<unsigned char>(quote_)) {
            state_ = State::gap;
          } else {
            ++value_bytes_;
          }
          return End::none;
        case State::unquoted:
        case State::bogus:
          if (is_blank(c)) {
            state_ = State::gap;
            return End::none;
          }
          if (c == '/' && state_ == State::bogus) {
            state_ = State::slash;
            return End::none;
          }
          if (c == '>') return End::gt;
          if (state_ == State::unquoted) ++value_bytes_;
          return End::none;
        case State::slash:
          if (c == '>') return End::slash_gt;
          state_ = State::bogus;
          continue;
      }
      return End::none;
    }
  }

  State state() const { return state_; }
  // The reading goes on between attributes (the caller has seen the
  // quoted value end).
  void to_gap() { state_ = State::gap; }
  // The quotation mark (or first byte) of the value being read.
  char quote() const { return quote_; }
  // The bytes of that value so far, its quotation marks left out; the
  // caller adds those it passes over itself.
  std::size_t value_bytes() const { return value_bytes_; }
  void add_value_bytes(std::size_t n) { value_bytes_ += n; }
  // The element's name in lower case, as far as it tells script and style
  // apart (a longer one is cut to 7 bytes).
  std::string_view name() const { return {name_, name_size_}; }

 private:
  State state_ = State::name;
  char quote_ = 0;
  std::uint8_t name_size_ = 0;
  char name_[7] = {};
  std::size_t value_bytes_ = 0;
};

}  // namespace vornik::modern
