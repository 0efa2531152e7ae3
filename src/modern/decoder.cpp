// SPDX-License-Identifier: MIT
#include "modern/decoder.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/cp1252.h"
#include "rtf/unicode_text.h"

namespace vornik::modern {
namespace {

// The end of the run of ASCII bytes from `at`, found eight bytes at a time.
std::size_t ascii_run(std::string_view in, std::size_t at) {
  while (at + 8 <= in.size()) {
    std::uint64_t word;
    std::memcpy(&word, in.data() + at, 8);
    if ((word & 0x8080808080808080u) != 0) break;
    at += 8;
  }
  while (at < in.size() && static_cast<unsigned char>(in[at]) < 0x80) ++at;
  return at;
}

constexpr char32_t REPLACEMENT = 0xFFFD;

// The parser drops a form feed and reads a NUL as a space, where browsers
// read a form feed as a blank and show nothing of a NUL: what it is given
// from `from` on is made so.
void as_browsers_read(std::string& out, std::size_t from) {
  if (std::memchr(out.data() + from, '\f', out.size() - from) != nullptr)
    std::replace(out.begin() + static_cast<std::ptrdiff_t>(from), out.end(), '\f', ' ');
  if (std::memchr(out.data() + from, '\0', out.size() - from) != nullptr)
    out.erase(std::remove(out.begin() + static_cast<std::ptrdiff_t>(from), out.end(), '\0'),
              out.end());
}

// The table entry of a character.
template <typename Entry>
Entry entry_of(char32_t cp, bool replaced) {
  std::string text;
  rtf::append_utf8_char(text, cp);
  Entry entry{};
  entry.length = static_cast<std::uint8_t>(text.size());
  entry.replaced = replaced;
  std::memcpy(entry.bytes, text.data(), text.size());
  return entry;
}

// The UTF-8 of windows-1252 bytes 0x80 to 0xFF, and of x-user-defined ones
// (U+F780 to U+F7FF).
template <typename Table>
Table make_table(char32_t (*char_of)(unsigned char)) {
  Table table{};
  for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
    table[byte - 0x80] =
        entry_of<typename Table::value_type>(char_of(static_cast<unsigned char>(byte)), false);
  }
  return table;
}
char32_t windows_1252(unsigned char byte) {
  return platform::windows_1252_char(byte);
}
char32_t user_defined(unsigned char byte) {
  return 0xF780 + (byte - 0x80u);
}

// The most bytes iconv may leave behind as a sequence cut by the end of a
// block: the longest sequence (four bytes of GB18030, an escape sequence
// of ISO-2022-JP), with room to spare.
constexpr std::size_t MOST_HELD = 8;

iconv_t as_iconv(void* converter) {
  return static_cast<iconv_t>(converter);
}
void* from_iconv(iconv_t converter) {
  return converter == reinterpret_cast<iconv_t>(-1) ? nullptr : static_cast<void*>(converter);
}

// What iconv makes of `in` alone, the conversion's pending character
// included; nothing when it refuses it.
std::optional<std::string> convert_alone(iconv_t converter, std::string_view in) {
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  char out[16];
  char* src = const_cast<char*>(in.data());
  std::size_t src_left = in.size();
  char* dst = out;
  std::size_t dst_left = sizeof out;
  if (iconv(converter, &src, &src_left, &dst, &dst_left) == static_cast<std::size_t>(-1))
    return std::nullopt;
  if (iconv(converter, nullptr, nullptr, &dst, &dst_left) == static_cast<std::size_t>(-1))
    return std::nullopt;
  return std::string(out, sizeof out - dst_left);
}

}  // namespace

Decoder::Decoder(const Charset& charset) : encoding_(charset.encoding) {
  static const HighTable WINDOWS_1252_TABLE = make_table<HighTable>(windows_1252);
  static const HighTable USER_DEFINED_TABLE = make_table<HighTable>(user_defined);
  if (encoding_ == Encoding::Windows1252) table_ = &WINDOWS_1252_TABLE;
  if (encoding_ == Encoding::UserDefined) table_ = &USER_DEFINED_TABLE;
  if (encoding_ == Encoding::Other) open_converter(charset);
  if (!ready_) {
    encoding_ = Encoding::Windows1252;
    table_ = &WINDOWS_1252_TABLE;
  }
}

Decoder::~Decoder() {
  if (converter_ != nullptr) iconv_close(as_iconv(converter_));
}

void Decoder::open_converter(const Charset& charset) {
  iconv_t converter = iconv_open("UTF-8", charset.converter.c_str());
  if (from_iconv(converter) == nullptr) {
    ready_ = false;
    return;
  }
  if (charset.single_byte) {
    // A byte iconv has no character for is U+FFFD, but one of 0x80 to
    // 0x9F is its control character, as browsers' tables have it (byte
    // 0x98 of windows-1251).
    own_table_ = std::make_unique<HighTable>();
    for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
      const char ch = static_cast<char>(byte);
      std::optional<std::string> text = convert_alone(converter, std::string_view(&ch, 1));
      std::size_t at = 0;
      if (text && !text->empty()) rtf::next_utf8(*text, at);
      HighByte& entry = (*own_table_)[byte - 0x80];
      if (text && !text->empty() && at == text->size()) {
        entry = HighByte{};
        std::memcpy(entry.bytes, text->data(), text->size());
        entry.length = static_cast<std::uint8_t>(text->size());
      } else {
        entry =
            byte <= 0x9F ? entry_of<HighByte>(byte, false) : entry_of<HighByte>(REPLACEMENT, true);
      }
    }
    iconv_close(converter);
    table_ = own_table_.get();
    return;
  }
  converter_ = from_iconv(converter);
  // The lead bytes of the charset's sequences of two bytes.
  const std::string& name = charset.name;
  for (unsigned byte = 0x81; byte <= 0xFE; ++byte) {
    bool lead = name != "iso-2022-jp";
    if (name == "shift_jis") lead = byte <= 0x9F || (byte >= 0xE0 && byte <= 0xFC);
    if (name == "euc-jp") lead = byte == 0x8E || byte == 0x8F || byte >= 0xA1;
    leads_[byte] = lead;
  }
  if (name == "gbk" || name == "gb18030") lone_0x80_ = 0x20AC;
  if (name == "shift_jis") lone_0x80_ = 0x80;
}

void Decoder::feed(std::string_view in, std::string& out) {
  const std::size_t from = out.size();
  std::string joined;
  if (!held_.empty()) {
    joined = std::move(held_);
    held_.clear();
    joined.append(in);
    in = joined;
  }
  switch (encoding_) {
    case Encoding::Utf8: feed_utf8(in, false, out); break;
    case Encoding::Utf16Le:
    case Encoding::Utf16Be: feed_utf16(in, false, out); break;
    case Encoding::Windows1252:
    case Encoding::UserDefined: feed_table(in, out); break;
    case Encoding::Other:
      if (table_ != nullptr) {
        feed_table(in, out);
      } else {
        feed_iconv(in, false, out);
      }
      break;
    case Encoding::Replacement:
      if (!in.empty() && !replaced_page_) {
        rtf::append_utf8_char(out, REPLACEMENT);
        replaced_page_ = true;
      }
      replaced_ += in.size();
      offset_ += in.size();
      break;
  }
  as_browsers_read(out, from);
}

void Decoder::feed_table(std::string_view in, std::string& out) {
  const HighTable& table = *table_;
  std::size_t at = 0;
  while (at < in.size()) {
    std::size_t run = ascii_run(in, at);
    out.append(in.substr(at, run - at));
    if (run == in.size()) break;
    const HighByte& cp = table[static_cast<unsigned char>(in[run]) - 0x80u];
    out.append(cp.bytes, cp.length);
    replaced_ += cp.replaced ? 1 : 0;
    at = run + 1;
  }
  offset_ += in.size();
}

void Decoder::feed_iconv(std::string_view in, bool final, std::string& out) {
  iconv_t converter = as_iconv(converter_);
  std::size_t at = 0;
  while (at < in.size()) {
    // The UTF-8 is seldom more than twice as long; when it is, iconv stops
    // where the room ends and is asked again.
    const std::size_t start = out.size();
    const std::size_t room = (in.size() - at) * 2 + 16;
    out.resize(start + room);
    char* src = const_cast<char*>(in.data() + at);
    std::size_t src_left = in.size() - at;
    char* dst = out.data() + start;
    std::size_t dst_left = room;
    const bool failed =
        iconv(converter, &src, &src_left, &dst, &dst_left) == static_cast<std::size_t>(-1);
    const int error = failed ? errno : 0;
    out.resize(start + room - dst_left);
    at = in.size() - src_left;
    if (!failed || error == E2BIG) continue;
    if (error == EINVAL && !final && in.size() - at <= MOST_HELD) {
      // A sequence cut by the block's end.
      held_.assign(in.substr(at));
      break;
    }
    // A byte sequence the charset has no character for, or one cut by the
    // end of the page.
    const auto byte = static_cast<unsigned char>(in[at]);
    if (byte == 0x80 && lone_0x80_ != REPLACEMENT) {
      rtf::append_utf8_char(out, lone_0x80_);
      ++at;
      continue;
    }
    std::size_t skipped = 1;
    if (leads_[byte] && at + 1 < in.size() && static_cast<unsigned char>(in[at + 1]) >= 0x80)
      skipped = 2;
    rtf::append_utf8_char(out, REPLACEMENT);
    replaced_ += skipped;
    at += skipped;
  }
  if (final) {
    // What the conversion still holds back.
    char tail[16];
    char* dst = tail;
    std::size_t dst_left = sizeof tail;
    iconv(converter, nullptr, nullptr, &dst, &dst_left);
    out.append(tail, sizeof tail - dst_left);
  }
  offset_ += at;
}

void Decoder::finish(std::string& out) {
  const std::size_t from = out.size();
  std::string rest = std::move(held_);
  held_.clear();
  if (encoding_ == Encoding::Utf8) feed_utf8(rest, true, out);
  if (encoding_ == Encoding::Utf16Le || encoding_ == Encoding::Utf16Be) feed_utf16(rest, true, out);
  if (converter_ != nullptr) feed_iconv(rest, true, out);
  if (high_ != 0) {
    rtf::append_utf8_char(out, REPLACEMENT);
    replaced_ += 2;
  }
  high_ = 0;
  as_browsers_read(out, from);
}

void Decoder::feed_utf8(std::string_view in, bool final, std::string& out) {
  std::size_t at = 0;
  while (at < in.size()) {
    // Runs of ASCII are copied at once.
    std::size_t run = ascii_run(in, at);
    out.append(in.substr(at, run - at));
    at = run;
    if (at >= in.size()) break;
    unsigned char lead = static_cast<unsigned char>(in[at]);
    std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                         : lead >= 0xE0 && lead <= 0xEF ? 3
                         : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                        : 0;
    if (length != 0 && at + length > in.size() && !final) {
      // Possibly a sequence cut by the block's end: held if what is there
      // so far is well formed.
      bool so_far = true;
      for (std::size_t k = at + 1; k < in.size(); ++k) {
        so_far = so_far && (static_cast<unsigned char>(in[k]) & 0xC0) == 0x80;
      }
      if (so_far) {
        held_.assign(in.substr(at));
        break;
      }
    }
    std::size_t pos = at;
    char32_t cp = rtf::next_utf8(in, pos);
    if (pos == at + 1) {
      // Malformed: the byte stands for its windows-1252 character.
      if (!first_invalid_) first_invalid_ = offset_ + at;
      rtf::append_utf8_char(out, cp);
    } else {
      out.append(in.substr(at, pos - at));
    }
    at = pos;
  }
  offset_ += at;
}

void Decoder::replace_units(std::string& out, std::size_t units) {
  rtf::append_utf8_char(out, REPLACEMENT);
  replaced_ += 2 * units;
}

void Decoder::feed_utf16(std::string_view in, bool final, std::string& out) {
  std::size_t at = 0;
  bool little = encoding_ == Encoding::Utf16Le;
  for (; at + 1 < in.size(); at += 2) {
    unsigned first = static_cast<unsigned char>(in[at]);
    unsigned second = static_cast<unsigned char>(in[at + 1]);
    char32_t unit = little ? (second << 8 | first) : (first << 8 | second);
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (high_ != 0) replace_units(out, 1);
      high_ = unit;
      continue;
    }
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
      if (high_ != 0) {
        rtf::append_utf8_char(out, 0x10000 + ((high_ - 0xD800) << 10) + (unit - 0xDC00));
      } else {
        replace_units(out, 1);
      }
      high_ = 0;
      continue;
    }
    if (high_ != 0) replace_units(out, 1);
    high_ = 0;
    rtf::append_utf8_char(out, unit);
  }
  if (at < in.size()) {
    if (final) {
      rtf::append_utf8_char(out, REPLACEMENT);
      ++replaced_;
      at = in.size();
    } else {
      held_.assign(in.substr(at));
    }
  }
  offset_ += at;
}

}  // namespace vornik::modern
