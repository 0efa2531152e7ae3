// SPDX-License-Identifier: MIT
// The page's bytes turned into UTF-8 for the parser, a block at a time.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "modern/charset.h"

namespace vornik::modern {

// UTF-8 is checked as it goes: a byte that does not begin a well-formed
// sequence (a page that is mostly UTF-8 with a stray windows-1252 byte
// further on) is read as its windows-1252 character, and the first such
// byte is remembered for the trace. UTF-16 comes in either byte order, a
// lone surrogate as U+FFFD. An Other charset is decoded by iconv: one of
// one byte a character through a table made from iconv once, others a
// block at a time. Bytes iconv cannot read become U+FFFD, the decoding
// going on behind them as browsers go on: a lead byte and the byte after
// it are skipped together unless that one is ASCII, another byte alone.
// Nothing is ever lost behind a bad byte.
class Decoder {
 public:
  explicit Decoder(Encoding encoding) : Decoder(Charset{encoding, {}, {}, false}) {}
  explicit Decoder(const Charset& charset);
  ~Decoder();
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  // False when iconv does not know the charset: the page is then read as
  // windows-1252.
  bool ready() const { return ready_; }
  // Appends the UTF-8 of `in` to `out`; a sequence cut by the end of `in`
  // is held (a few bytes) until the next call.
  void feed(std::string_view in, std::string& out);
  // Appends what is still held, each byte read as a malformed one.
  void finish(std::string& out);
  // The offset in the page of the first byte that was not UTF-8.
  std::optional<std::uint64_t> first_invalid() const { return first_invalid_; }
  // How many bytes of the page were read as U+FFFD.
  std::uint64_t replaced() const { return replaced_; }

 private:
  // The UTF-8 of a byte from 0x80 up, and whether it stands for a byte the
  // charset has no character for.
  struct HighByte {
    char bytes[4];
    std::uint8_t length;
    bool replaced;
  };
  using HighTable = std::array<HighByte, 128>;

  void feed_table(std::string_view in, std::string& out);
  void feed_utf8(std::string_view in, bool final, std::string& out);
  void feed_utf16(std::string_view in, bool final, std::string& out);
  void feed_iconv(std::string_view in, bool final, std::string& out);
  void open_converter(const Charset& charset);
  // Writes U+FFFD for `units` lone halves of a UTF-16 surrogate pair.
  void replace_units(std::string& out, std::size_t units);

  Encoding encoding_;
  bool ready_ = true;
  std::string held_;
  // Bytes of the page handed out so far, held ones aside.
  std::uint64_t offset_ = 0;
  std::optional<std::uint64_t> first_invalid_;
  std::uint64_t replaced_ = 0;
  // A high surrogate waiting for its low half (UTF-16), or 0.
  char32_t high_ = 0;
  // The table of a charset of one byte a character.
  const HighTable* table_ = nullptr;
  std::unique_ptr<HighTable> own_table_;
  // The iconv conversion of a charset of several bytes a character (an
  // iconv_t), its lead bytes, and what a lone 0x80 stands for in it.
  void* converter_ = nullptr;
  std::bitset<256> leads_;
  char32_t lone_0x80_ = 0xFFFD;
  // The replacement charset: its one U+FFFD is written.
  bool replaced_page_ = false;
};

}  // namespace vornik::modern
