// Runs the picture writer on every input the fuzzer makes, as the bytes of
// a picture file, as the base64 of a data: address, and as a src among a
// few files, and checks what it gives: either nothing and a reason, or one
// picture group of hex digits with the file's own bytes when it was not
// converted.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "modern/picture_files.h"
#include "modern/picture_formats.h"
#include "modern/pictures.h"
#include "platform/memory.h"

namespace {

[[noreturn]] void fail(const char* what, std::string_view out) {
  std::fprintf(stderr, "pictures_fuzzer: %s: %.*s\n", what,
               static_cast<int>(out.size() > 200 ? 200 : out.size()), out.data());
  std::abort();
}

std::string base64_of(std::string_view bytes) {
  static constexpr char ALPHABET[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    std::uint32_t v = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16 |
                      static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8 |
                      static_cast<unsigned char>(bytes[i + 2]);
    for (int shift = 18; shift >= 0; shift -= 6) out.push_back(ALPHABET[(v >> shift) & 63]);
  }
  if (i < bytes.size()) {
    std::uint32_t v = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
    if (i + 1 < bytes.size())
      v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
    out.push_back(ALPHABET[(v >> 18) & 63]);
    out.push_back(ALPHABET[(v >> 12) & 63]);
    if (i + 1 < bytes.size()) out.push_back(ALPHABET[(v >> 6) & 63]);
  }
  return out;
}

// The picture's bytes from a group's hex digits, after checking that the
// group is one opening line of control words and then hex digits and line
// ends up to the closing brace.
std::string checked_group(std::string_view out) {
  if (!out.starts_with("{\\pict\\pngblip\\picw") && !out.starts_with("{\\pict\\jpegblip\\picw")) {
    fail("no picture group", out);
  }
  if (!out.ends_with("}")) fail("the group is not closed", out);
  std::size_t line_end = out.find("\r\n");
  if (line_end == std::string_view::npos) fail("no line after the control words", out);
  std::string bytes;
  int high = -1;
  for (char ch : out.substr(line_end, out.size() - line_end - 1)) {
    if (ch == '\r' || ch == '\n') continue;
    int v = ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10 : -1;
    if (v < 0) fail("a byte that is no hex digit in the data", out);
    if (high < 0) {
      high = v;
    } else {
      bytes.push_back(static_cast<char>(high * 16 + v));
      high = -1;
    }
  }
  if (high >= 0) fail("an odd number of hex digits", out);
  return bytes;
}

void check(const vornik::modern::PictureResult& result, std::string_view out,
           std::string_view bytes) {
  using vornik::modern::PictureKind;
  if (!result.embedded) {
    if (!out.empty()) fail("written though not embedded", out);
    if (result.diagnostic.empty()) fail("no reason given", out);
    return;
  }
  std::string written = checked_group(out);
  PictureKind kind = vornik::modern::sniff_kind(bytes);
  if ((kind == PictureKind::png || kind == PictureKind::jpeg) && written != bytes) {
    fail("the picture's bytes changed", out);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  vornik::platform::MemoryFileSystem fs;
  fs.put("site/p", std::string(bytes));
  fs.put("site/pics/a.png", std::string(bytes));
  fs.put("outside.png", std::string(bytes));
  vornik::Options options;
  vornik::modern::PictureRequest request;
  request.page_dir = "site/";
  std::string out;
  auto emit = [&](std::string_view s) { out += s; };

  request.src = "p";
  check(vornik::modern::write_picture(fs, options, request, emit), out, bytes);

  out.clear();
  std::string address = "data:image/png;base64," + base64_of(bytes);
  request.src = address;
  check(vornik::modern::write_picture(fs, options, request, emit), out, bytes);

  // As a src: only site/p and site/pics/a.png may be read.
  out.clear();
  request.src = bytes;
  vornik::modern::PictureResult result = vornik::modern::write_picture(fs, options, request, emit);
  if (result.embedded) {
    vornik::modern::PicturePlace place = vornik::modern::locate_picture(fs, bytes, "site/", "");
    if (place.kind == vornik::modern::PicturePlace::Kind::file && place.name != "site/p" &&
        place.name != "site/pics/a.png") {
      fail("a file outside the page's folder was read", place.name);
    }
    checked_group(out);
  }
  return 0;
}
