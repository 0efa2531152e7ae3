// The page's bytes turned into UTF-8 for the parser, a block at a time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "modern/charset.h"

namespace vornik::modern {

// UTF-8 is checked as it goes: a byte that does not begin a well-formed
// sequence (a page that is mostly UTF-8 with a stray windows-1252 byte
// further on) is read as its windows-1252 character, and the first such
// byte is remembered for the trace. UTF-16 comes in either byte order, a
// lone surrogate as U+FFFD. An Other charset is handed on as it is, for
// the parser to convert.
class Decoder {
 public:
  explicit Decoder(Encoding encoding) : encoding_(encoding) {}

  // Appends the UTF-8 of `in` to `out`; a sequence cut by the end of `in`
  // is held (at most three bytes) until the next call.
  void feed(std::string_view in, std::string& out);
  // Appends what is still held, each byte read as a malformed one.
  void finish(std::string& out);
  // The offset in the page of the first byte that was not UTF-8.
  std::optional<std::uint64_t> first_invalid() const { return first_invalid_; }

 private:
  void feed_utf8(std::string_view in, bool final, std::string& out);
  void feed_utf16(std::string_view in, bool final, std::string& out);

  Encoding encoding_;
  std::string held_;
  // Bytes of the page handed out so far, held ones aside.
  std::uint64_t offset_ = 0;
  std::optional<std::uint64_t> first_invalid_;
  // A high surrogate waiting for its low half (UTF-16), or 0.
  char32_t high_ = 0;
};

}  // namespace vornik::modern
