// SPDX-License-Identifier: MIT
#include "modern/base64.h"

#include <array>
#include <cstdint>

#include "modern/ascii_text.h"

namespace vornik::modern {
namespace {

// The value of each character of the alphabet; NOT_BASE64 for the others.
constexpr std::uint8_t NOT_BASE64 = 0xFF;

constexpr std::array<std::uint8_t, 256> make_values() {
  std::array<std::uint8_t, 256> values{};
  for (auto& v : values) v = NOT_BASE64;
  std::uint8_t next = 0;
  for (char ch = 'A'; ch <= 'Z'; ++ch) values[static_cast<unsigned char>(ch)] = next++;
  for (char ch = 'a'; ch <= 'z'; ++ch) values[static_cast<unsigned char>(ch)] = next++;
  for (char ch = '0'; ch <= '9'; ++ch) values[static_cast<unsigned char>(ch)] = next++;
  values[static_cast<unsigned char>('+')] = next++;
  values[static_cast<unsigned char>('/')] = next;
  return values;
}
constexpr std::array<std::uint8_t, 256> BASE64_VALUE = make_values();

}  // namespace

std::optional<std::string> decode_base64(std::string_view text) {
  // The characters that count, and where the padding starts among them.
  std::size_t count = 0;
  std::size_t padding = 0;
  for (char ch : text) {
    if (is_blank(ch)) continue;
    if (ch == '=') {
      ++padding;
    } else if (padding != 0 || BASE64_VALUE[static_cast<unsigned char>(ch)] == NOT_BASE64) {
      return std::nullopt;
    }
    ++count;
  }
  // Padding is only the one or two characters that complete the last four.
  if (padding != 0 && (padding > 2 || count % 4 != 0)) return std::nullopt;
  count -= padding;
  if (count % 4 == 1) return std::nullopt;

  std::string bytes;
  bytes.reserve(count / 4 * 3 + 2);
  std::uint32_t bits = 0;
  int held = 0;
  for (char ch : text) {
    std::uint8_t value = BASE64_VALUE[static_cast<unsigned char>(ch)];
    if (value == NOT_BASE64) continue;
    bits = (bits << 6) | value;
    held += 6;
    if (held >= 8) {
      held -= 8;
      bytes.push_back(static_cast<char>((bits >> held) & 0xFFu));
    }
  }
  return bytes;
}

}  // namespace vornik::modern
