#include "modern/decoder.h"

#include <array>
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

struct Utf8Char {
  char bytes[4];
  std::size_t length;
};

// The UTF-8 of windows-1252 bytes 0x80 to 0xFF.
const std::array<Utf8Char, 128> WINDOWS_1252_UTF8 = [] {
  std::array<Utf8Char, 128> table{};
  for (unsigned byte = 0x80; byte <= 0xFF; ++byte) {
    std::string text;
    rtf::append_utf8_char(text, platform::windows_1252_char(static_cast<unsigned char>(byte)));
    Utf8Char& entry = table[byte - 0x80];
    entry.length = text.size();
    std::memcpy(entry.bytes, text.data(), text.size());
  }
  return table;
}();

}  // namespace

void Decoder::feed(std::string_view in, std::string& out) {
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
    case Encoding::Windows1252: {
      std::size_t at = 0;
      while (at < in.size()) {
        std::size_t run = ascii_run(in, at);
        out.append(in.substr(at, run - at));
        if (run == in.size()) break;
        const Utf8Char& cp = WINDOWS_1252_UTF8[static_cast<unsigned char>(in[run]) - 0x80u];
        out.append(cp.bytes, cp.length);
        at = run + 1;
      }
      offset_ += in.size();
      break;
    }
    case Encoding::Other:
      out.append(in);
      offset_ += in.size();
      break;
  }
}

void Decoder::finish(std::string& out) {
  std::string rest = std::move(held_);
  held_.clear();
  if (encoding_ == Encoding::Utf8) feed_utf8(rest, true, out);
  if (encoding_ == Encoding::Utf16Le || encoding_ == Encoding::Utf16Be) feed_utf16(rest, true, out);
  if (high_ != 0) rtf::append_utf8_char(out, 0xFFFD);
  high_ = 0;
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

void Decoder::feed_utf16(std::string_view in, bool final, std::string& out) {
  std::size_t at = 0;
  bool little = encoding_ == Encoding::Utf16Le;
  for (; at + 1 < in.size(); at += 2) {
    unsigned first = static_cast<unsigned char>(in[at]);
    unsigned second = static_cast<unsigned char>(in[at + 1]);
    char32_t unit = little ? (second << 8 | first) : (first << 8 | second);
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (high_ != 0) rtf::append_utf8_char(out, 0xFFFD);
      high_ = unit;
      continue;
    }
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
      if (high_ != 0) {
        rtf::append_utf8_char(out, 0x10000 + ((high_ - 0xD800) << 10) + (unit - 0xDC00));
      } else {
        rtf::append_utf8_char(out, 0xFFFD);
      }
      high_ = 0;
      continue;
    }
    if (high_ != 0) rtf::append_utf8_char(out, 0xFFFD);
    high_ = 0;
    rtf::append_utf8_char(out, unit);
  }
  if (at < in.size()) {
    if (final) {
      rtf::append_utf8_char(out, 0xFFFD);
      at = in.size();
    } else {
      held_.assign(in.substr(at));
    }
  }
  offset_ += at;
}

}  // namespace vornik::modern
