// SPDX-License-Identifier: MIT
// Runs the picture writer on every input the fuzzer makes, as the bytes of
// a picture file, as the base64 of a data: address, as a src among a few
// files (one of them a FIFO), as the size in a PNG or JPEG header, and as
// the pictures of one document under a limit, and checks what it gives:
// either nothing and a reason, or one picture group of hex digits with the
// file's own bytes when it was not converted, never more pixels than the
// limit nor more bytes than the document may hold.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "modern/limits.h"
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

// The input's first bytes as a number of `width` bytes, big-endian.
std::uint32_t number_from(std::string_view bytes, std::size_t at, std::size_t width) {
  std::uint32_t n = 0;
  for (std::size_t i = 0; i < width; ++i) {
    n = n << 8 | (at + i < bytes.size() ? static_cast<unsigned char>(bytes[at + i]) : 0u);
  }
  return n;
}
std::string big_endian(std::uint32_t n, std::size_t width) {
  std::string out;
  for (std::size_t i = width; i-- > 0;) out.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
  return out;
}

// A picture whose header claims `width` x `height` pixels: embedded only
// within the pixel limit, left out as too large beyond it.
void check_claimed_size(vornik::platform::MemoryFileSystem& fs, const std::string& picture,
                        std::uint64_t width, std::uint64_t height) {
  fs.put("site/claimed", picture);
  vornik::modern::PictureRequest request;
  request.page_dir = "site/";
  request.src = "claimed";
  std::string out;
  vornik::modern::PictureResult result = vornik::modern::write_picture(
      fs, vornik::Options{}, request, [&](std::string_view s) { out += s; });
  bool too_many = width * height > vornik::modern::MAX_EMBEDDED_PIXELS;
  if (result.embedded && too_many) fail("a picture of too many pixels was embedded", out);
  if (too_many && result.diagnostic != "image trop grande pour l'inclure : claimed") {
    fail("a picture of too many pixels not told as too large", result.diagnostic);
  }
  check(result, out, picture);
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

  // As a src of a page without a folder: no file is read.
  out.clear();
  request.page_dir = std::nullopt;
  result = vornik::modern::write_picture(fs, options, request, emit);
  if (result.embedded && vornik::modern::locate_picture(fs, bytes, std::nullopt, "").kind !=
                             vornik::modern::PicturePlace::Kind::data) {
    fail("a page without a folder read a file", out);
  }
  request.page_dir = "site/";

  // A FIFO is refused before anything of it is read.
  fs.make_special("site/fifo.png");
  out.clear();
  request.src = "fifo.png";
  result = vornik::modern::write_picture(fs, options, request, emit);
  if (result.embedded || !out.empty() || !result.diagnostic.starts_with("image d'un fichier sp")) {
    fail("a FIFO was read as a picture", result.diagnostic);
  }

  // The input's first bytes as the size a PNG's IHDR or a JPEG's frame
  // header claims, the rest of it behind.
  std::string rest(bytes.substr(bytes.size() < 8 ? bytes.size() : 8));
  std::uint32_t width = number_from(bytes, 0, 4) & 0x7FFFFFFF;
  std::uint32_t height = number_from(bytes, 4, 4) & 0x7FFFFFFF;
  if (width != 0 && height != 0) {
    check_claimed_size(fs,
                       std::string("\x89PNG\r\n\x1a\n", 8) + big_endian(13, 4) + "IHDR" +
                           big_endian(width, 4) + big_endian(height, 4) + rest,
                       width, height);
  }
  std::uint32_t jpeg_width = width & 0xFFFF, jpeg_height = height & 0xFFFF;
  if (jpeg_width != 0 && jpeg_height != 0) {
    check_claimed_size(fs,
                       "\xFF\xD8\xFF\xC0" + big_endian(17, 2) + "\x08" +
                           big_endian(jpeg_height, 2) + big_endian(jpeg_width, 2) + rest,
                       jpeg_width, jpeg_height);
  }

  // The pictures of one document under a limit the input chooses: never
  // more bytes than it, and the first one left out told once.
  vornik::Options limited;
  limited.max_image_bytes = number_from(bytes, 0, 2) * 8;
  vornik::modern::PictureBudget budget;
  std::string document;
  int told = 0;
  for (const char* src : {"p", "pics/a.png", "p", address.c_str(), "p"}) {
    out.clear();
    request.src = src;
    result = vornik::modern::write_picture(fs, limited, request, budget, emit);
    // Past the limit, only the first picture left out is told.
    bool left_out_untold = !result.embedded && result.diagnostic.empty() && told > 0;
    if (!left_out_untold) check(result, out, bytes);
    if (left_out_untold && !out.empty()) fail("written though left out", out);
    document += out;
    if (result.diagnostic.starts_with("images au-del")) ++told;
  }
  if (document.size() > limited.max_image_bytes) fail("the pictures passed the limit", document);
  if (budget.written != document.size()) fail("the pictures were not counted as written", document);
  if (told > 1) fail("the limit was told more than once", document);
  return 0;
}
