// SPDX-License-Identifier: MIT
// What kind of picture a file holds and how many pixels it has, told from
// its own bytes (never from its name): the signature at its start and the
// header that follows. Every read is checked against the bytes there are,
// since a page can name any file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vornik::modern {

enum class PictureKind { png, jpeg, gif, bmp, other };

struct PixelSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// How many bytes from the start of a file sniff_kind, png_size and
// bmp_size need (fewer when the file is shorter).
inline constexpr std::size_t PICTURE_HEAD_BYTES = 32;

// The kind of the picture whose first bytes are `head`: the PNG signature,
// FF D8 FF for JPEG, "GIF87a" or "GIF89a", or "BM" followed by a bitmap
// header of one of the sizes in use. `other` for anything else (SVG, text,
// a truncated signature).
PictureKind sniff_kind(std::string_view head);

// The size of a PNG from its IHDR chunk, which must come first: nothing
// when it is not there or gives a width or height of 0 or above 2^31 - 1.
std::optional<PixelSize> png_size(std::string_view head);

// The size of a BMP from its bitmap header (a height below zero stands for
// a picture stored top row first); nothing for a header cut short or a
// size of 0.
std::optional<PixelSize> bmp_size(std::string_view head);

// True when the pixels of the BMP held whole in `bytes` begin inside it,
// past its headers, where its file header says, and the colour table it
// says it has (four bytes a colour) lies inside it too. A decoder holds
// everything before the pixels and the whole colour table, so a hostile
// offset or colour count would make it take gigabytes.
bool bmp_pixels_inside(std::string_view bytes);

// Finds the size of a JPEG in its frame header (an SOFn marker segment),
// fed the file's bytes in blocks of any size: the segments before it are
// skipped by their lengths and never kept. A file that reaches its image
// data or its end before a frame header, a segment shorter than its own
// length field, or a frame of width or height 0 is not a JPEG it can size.
class JpegSizeScanner {
 public:
  enum class Status { more, found, invalid };
  // Reads the next bytes of the file; once `found` or `invalid` is given,
  // later calls give it again and read nothing.
  Status feed(std::string_view bytes);
  // The size, once `found` was given.
  PixelSize size() const { return size_; }

 private:
  // What the next byte is.
  enum class Step {
    start_marker,  // the FF of the start-of-image marker
    start_code,    // its D8
    marker,        // a FF that begins a marker (other bytes are skipped)
    code,          // a marker code; further FF bytes are fill
    length_high,   // the segment's length, two bytes, counting themselves
    length_low,
    frame,  // the first 5 bytes of a frame header: precision, height, width
    skip,   // `left` bytes of a segment being passed over
  };
  Step step_ = Step::start_marker;
  Status status_ = Status::more;
  std::uint8_t code_ = 0;
  std::uint32_t length_ = 0;
  std::uint32_t left_ = 0;
  std::uint8_t frame_[5] = {};
  std::size_t frame_got_ = 0;
  PixelSize size_;
};

// The size of a JPEG held whole.
std::optional<PixelSize> jpeg_size(std::string_view bytes);

// The first picture of a GIF: `length` bytes from the start of the file hold
// the header, the colour table, the extensions and the data of the first
// image, so that those bytes and a trailer make a GIF of that one picture
// (an animation's other frames are left out). `size` is the larger of the
// screen and the first image in each direction, what a reader allocates.
struct GifFirstFrame {
  std::size_t length = 0;
  PixelSize size;
};
// Nothing when the blocks run past the end of the bytes, the file ends
// before an image, a block is of no known kind, or a size is 0.
std::optional<GifFirstFrame> gif_first_frame(std::string_view bytes);

}  // namespace vornik::modern
