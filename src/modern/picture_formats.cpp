// SPDX-License-Identifier: MIT
#include "modern/picture_formats.h"

#include <cstdint>

namespace vornik::modern {
namespace {

constexpr std::string_view PNG_SIGNATURE("\x89PNG\r\n\x1a\n", 8);

std::uint32_t byte_at(std::string_view bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]);
}
std::uint32_t big_endian32(std::string_view bytes, std::size_t at) {
  return byte_at(bytes, at) << 24 | byte_at(bytes, at + 1) << 16 | byte_at(bytes, at + 2) << 8 |
         byte_at(bytes, at + 3);
}
std::uint32_t little_endian16(std::string_view bytes, std::size_t at) {
  return byte_at(bytes, at) | byte_at(bytes, at + 1) << 8;
}
std::uint32_t little_endian32(std::string_view bytes, std::size_t at) {
  return little_endian16(bytes, at) | little_endian16(bytes, at + 2) << 16;
}

// The sizes of the bitmap headers in use: the oldest (12 bytes, 16-bit
// sizes), the common one (40), and its later extensions.
bool is_bitmap_header_size(std::uint32_t size) {
  return size == 12 || size == 40 || size == 52 || size == 56 || size == 64 || size == 108 ||
         size == 124;
}

// JPEG markers that stand alone, with no length: TEM and RST0 to RST7.
bool is_standalone_marker(std::uint8_t code) {
  return code == 0x01 || (code >= 0xD0 && code <= 0xD7);
}
// The frame headers SOF0 to SOF15; C4 (DHT), C8 (JPG) and CC (DAC) are
// other segments in the same range.
bool is_frame_marker(std::uint8_t code) {
  return code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
}
constexpr std::uint8_t START_OF_IMAGE = 0xD8;
constexpr std::uint8_t END_OF_IMAGE = 0xD9;
constexpr std::uint8_t START_OF_SCAN = 0xDA;

// The blocks of a GIF before its first image: extensions, then the image.
constexpr std::uint32_t GIF_EXTENSION = 0x21;
constexpr std::uint32_t GIF_IMAGE = 0x2C;
// A colour table follows when the flag byte's high bit is set; its low three
// bits give 2^(n + 1) colours of three bytes.
std::size_t gif_colour_table_bytes(std::uint32_t flags) {
  return (flags & 0x80) != 0 ? 3u * (std::size_t{2} << (flags & 7u)) : 0;
}

}  // namespace

PictureKind sniff_kind(std::string_view head) {
  if (head.starts_with(PNG_SIGNATURE)) return PictureKind::png;
  if (head.starts_with("\xFF\xD8\xFF")) return PictureKind::jpeg;
  if (head.starts_with("GIF87a") || head.starts_with("GIF89a")) return PictureKind::gif;
  if (head.starts_with("BM") && head.size() >= 18 &&
      is_bitmap_header_size(little_endian32(head, 14))) {
    return PictureKind::bmp;
  }
  return PictureKind::other;
}

std::optional<PixelSize> png_size(std::string_view head) {
  // Signature, then the IHDR chunk: length 13, type, width, height.
  if (head.size() < 24 || !head.starts_with(PNG_SIGNATURE) || big_endian32(head, 8) != 13 ||
      head.substr(12, 4) != "IHDR") {
    return std::nullopt;
  }
  std::uint32_t width = big_endian32(head, 16), height = big_endian32(head, 20);
  constexpr std::uint32_t PNG_MAX = 0x7FFFFFFF;
  if (width == 0 || height == 0 || width > PNG_MAX || height > PNG_MAX) return std::nullopt;
  return PixelSize{width, height};
}

std::optional<PixelSize> bmp_size(std::string_view head) {
  if (sniff_kind(head) != PictureKind::bmp) return std::nullopt;
  std::uint32_t width = 0, height = 0;
  if (little_endian32(head, 14) == 12) {
    if (head.size() < 22) return std::nullopt;
    width = little_endian16(head, 18);
    height = little_endian16(head, 20);
  } else {
    if (head.size() < 26) return std::nullopt;
    // Both are signed; a width below zero is no bitmap at all.
    auto signed_width = static_cast<std::int32_t>(little_endian32(head, 18));
    auto signed_height = static_cast<std::int32_t>(little_endian32(head, 22));
    if (signed_width <= 0 || signed_height == INT32_MIN) return std::nullopt;
    width = static_cast<std::uint32_t>(signed_width);
    height = static_cast<std::uint32_t>(signed_height < 0 ? -signed_height : signed_height);
  }
  if (width == 0 || height == 0) return std::nullopt;
  return PixelSize{width, height};
}

bool bmp_pixels_inside(std::string_view bytes) {
  if (sniff_kind(bytes) != PictureKind::bmp) return false;
  // The file header (14 bytes) and the bitmap header come first.
  std::uint64_t offset = little_endian32(bytes, 10);
  std::uint64_t headers = 14 + std::uint64_t{little_endian32(bytes, 14)};
  if (offset < headers || offset >= bytes.size()) return false;
  // The count of colours used follows the size fields in all but the
  // oldest header, whose table holds 2^bits colours of three bytes.
  if (headers == 14 + 12 || bytes.size() < 50) return headers <= bytes.size();
  return headers + 4 * std::uint64_t{little_endian32(bytes, 46)} <= bytes.size();
}

JpegSizeScanner::Status JpegSizeScanner::feed(std::string_view bytes) {
  std::size_t at = 0;
  while (status_ == Status::more && at < bytes.size()) {
    if (step_ == Step::skip) {
      std::size_t take = bytes.size() - at < left_ ? bytes.size() - at : left_;
      at += take;
      left_ -= static_cast<std::uint32_t>(take);
      if (left_ == 0) step_ = Step::marker;
      continue;
    }
    auto byte = static_cast<std::uint8_t>(bytes[at++]);
    switch (step_) {
      case Step::start_marker:
        if (byte != 0xFF) status_ = Status::invalid;
        step_ = Step::start_code;
        break;
      case Step::start_code:
        if (byte != START_OF_IMAGE) status_ = Status::invalid;
        step_ = Step::marker;
        break;
      case Step::marker:
        // Bytes between segments are stray; readers skip them to the next FF.
        if (byte == 0xFF) step_ = Step::code;
        break;
      case Step::code:
        if (byte == 0xFF) break;  // fill before the code
        if (byte == 0x00 || byte == START_OF_IMAGE || is_standalone_marker(byte)) {
          step_ = Step::marker;
        } else if (byte == END_OF_IMAGE || byte == START_OF_SCAN) {
          status_ = Status::invalid;  // image data or the end, and no frame seen
        } else {
          code_ = byte;
          step_ = Step::length_high;
        }
        break;
      case Step::length_high:
        length_ = std::uint32_t{byte} << 8;
        step_ = Step::length_low;
        break;
      case Step::length_low:
        length_ |= byte;
        if (length_ < 2 || (is_frame_marker(code_) && length_ < 8)) {
          status_ = Status::invalid;
        } else if (is_frame_marker(code_)) {
          frame_got_ = 0;
          step_ = Step::frame;
        } else {
          left_ = length_ - 2;
          step_ = left_ == 0 ? Step::marker : Step::skip;
        }
        break;
      case Step::frame:
        frame_[frame_got_++] = byte;
        if (frame_got_ == sizeof frame_) {
          size_.height = std::uint32_t{frame_[1]} << 8 | frame_[2];
          size_.width = std::uint32_t{frame_[3]} << 8 | frame_[4];
          // A height of 0 is given later in the file (a DNL segment), which
          // few readers understand.
          status_ = size_.width != 0 && size_.height != 0 ? Status::found : Status::invalid;
        }
        break;
      case Step::skip: break;
    }
  }
  return status_;
}

std::optional<PixelSize> jpeg_size(std::string_view bytes) {
  JpegSizeScanner scanner;
  if (scanner.feed(bytes) != JpegSizeScanner::Status::found) return std::nullopt;
  return scanner.size();
}

std::optional<GifFirstFrame> gif_first_frame(std::string_view bytes) {
  if (sniff_kind(bytes) != PictureKind::gif || bytes.size() < 13) return std::nullopt;
  std::uint32_t screen_width = little_endian16(bytes, 6), screen_height = little_endian16(bytes, 8);
  std::size_t at = 13 + gif_colour_table_bytes(byte_at(bytes, 10));
  // Passes over a chain of data sub-blocks, each a length byte and that
  // many bytes, ended by a length of 0.
  auto skip_sub_blocks = [&]() {
    while (at < bytes.size()) {
      std::size_t n = byte_at(bytes, at);
      at += 1 + n;
      if (n == 0) return at <= bytes.size();
    }
    return false;
  };
  while (at < bytes.size()) {
    std::uint32_t block = byte_at(bytes, at);
    if (block == GIF_EXTENSION) {
      at += 2;  // introducer and label
      if (!skip_sub_blocks()) return std::nullopt;
    } else if (block == GIF_IMAGE) {
      // Introducer, left, top, width, height, flags; then a local colour
      // table, the code size byte and the data.
      if (bytes.size() - at < 10) return std::nullopt;
      std::uint32_t width = little_endian16(bytes, at + 5), height = little_endian16(bytes, at + 7);
      at += 10 + gif_colour_table_bytes(byte_at(bytes, at + 9)) + 1;
      if (!skip_sub_blocks()) return std::nullopt;
      if (width == 0 || height == 0 || screen_width == 0 || screen_height == 0) return std::nullopt;
      return GifFirstFrame{at, PixelSize{width > screen_width ? width : screen_width,
                                         height > screen_height ? height : screen_height}};
    } else {
      return std::nullopt;  // the trailer, or no block of a known kind
    }
  }
  return std::nullopt;
}

}  // namespace vornik::modern
