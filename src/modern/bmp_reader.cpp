// SPDX-License-Identifier: MIT
#include "modern/bmp_reader.h"

#include <array>
#include <bit>

namespace vornik::modern {
namespace {

// The compressions read: none, RLE8, RLE4 and colour masks.
constexpr std::uint32_t BI_RGB = 0;
constexpr std::uint32_t BI_RLE8 = 1;
constexpr std::uint32_t BI_RLE4 = 2;
constexpr std::uint32_t BI_BITFIELDS = 3;

// Where the fields lie: the file header is 14 bytes, then the bitmap
// header, whose colour masks (for BI_BITFIELDS) follow its first 40 bytes
// in every header that long.
constexpr std::size_t BITMAP_HEADER = 14;
constexpr std::size_t MASKS = BITMAP_HEADER + 40;
// Headers of at least this many bytes hold an alpha mask too.
constexpr std::uint32_t HEADER_WITH_ALPHA_MASK = 56;

std::uint32_t byte_at(std::string_view bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]);
}
std::uint32_t little_endian16(std::string_view bytes, std::size_t at) {
  return byte_at(bytes, at) | byte_at(bytes, at + 1) << 8;
}
std::uint32_t little_endian32(std::string_view bytes, std::size_t at) {
  return little_endian16(bytes, at) | little_endian16(bytes, at + 2) << 16;
}

struct Colour {
  std::uint8_t red = 0, green = 0, blue = 0;
};

// One channel's mask, and how its value becomes a byte: a value of more
// than eight bits keeps its top eight; a shorter one is moved to the top
// and, from four bits on, its top bits repeated below it (5 bits abcde
// give abcdeabc), as the readers in use do.
class Channel {
 public:
  explicit Channel(std::uint32_t mask) : mask_(mask) {
    if (mask == 0) return;
    shift_ = std::countr_zero(mask);
    bits_ = 32 - std::countl_zero(mask) - shift_;
  }
  bool present() const { return mask_ != 0; }
  std::uint8_t of(std::uint32_t pixel) const {
    if (mask_ == 0) return 0;
    std::uint32_t v = (pixel & mask_) >> shift_;
    if (bits_ >= 8) return static_cast<std::uint8_t>(v >> (bits_ - 8));
    std::uint32_t byte = v << (8 - bits_);
    if (2 * bits_ >= 8) byte |= v >> (2 * bits_ - 8);
    return static_cast<std::uint8_t>(byte);
  }

 private:
  std::uint32_t mask_;
  int shift_ = 0;
  int bits_ = 0;
};

struct Layout {
  PixelSize size;
  bool top_down = false;
  std::uint32_t depth = 0;
  std::uint32_t compression = BI_RGB;
  std::array<std::uint32_t, 4> masks{};  // red, green, blue, alpha
  std::vector<Colour> palette;
  std::size_t pixels = 0;  // where the pixels begin
};

std::optional<Layout> read_layout(std::string_view bytes) {
  std::optional<PixelSize> size = bmp_size(bytes);
  if (!size || !bmp_pixels_inside(bytes)) return std::nullopt;
  Layout layout;
  layout.size = *size;
  layout.pixels = little_endian32(bytes, 10);
  std::uint32_t header = little_endian32(bytes, BITMAP_HEADER);
  std::size_t palette_at = BITMAP_HEADER + header;
  std::size_t entry_bytes = 4;
  std::uint64_t colours = 0;
  if (header == 12) {
    // The oldest header: no compression, a table of 2^depth colours of
    // three bytes.
    layout.depth = little_endian16(bytes, 24);
    entry_bytes = 3;
    if (layout.depth <= 8) colours = std::uint64_t{1} << layout.depth;
  } else {
    if (bytes.size() < 50) return std::nullopt;
    layout.top_down = static_cast<std::int32_t>(little_endian32(bytes, 22)) < 0;
    layout.depth = little_endian16(bytes, 28);
    layout.compression = little_endian32(bytes, 30);
    colours = little_endian32(bytes, 46);
    if (colours == 0 && layout.depth <= 8) colours = std::uint64_t{1} << layout.depth;
  }
  switch (layout.depth) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32: break;
    default: return std::nullopt;
  }
  bool known = layout.compression == BI_RGB ||
               (layout.compression == BI_RLE8 && layout.depth == 8 && !layout.top_down) ||
               (layout.compression == BI_RLE4 && layout.depth == 4 && !layout.top_down) ||
               (layout.compression == BI_BITFIELDS && (layout.depth == 16 || layout.depth == 32));
  if (!known) return std::nullopt;

  if (layout.compression == BI_BITFIELDS) {
    std::size_t count = header >= HEADER_WITH_ALPHA_MASK ? 4 : 3;
    if (bytes.size() < MASKS + 4 * count) return std::nullopt;
    for (std::size_t i = 0; i < count; ++i) layout.masks[i] = little_endian32(bytes, MASKS + 4 * i);
  } else if (layout.depth == 16) {
    layout.masks = {0x7C00, 0x03E0, 0x001F, 0};
  } else if (layout.depth >= 24) {
    layout.masks = {0xFF0000, 0x00FF00, 0x0000FF, 0};
  }
  if (layout.depth <= 8) {
    // An index past the table, or past the entries the file holds, is black.
    if (colours > 256) colours = 256;
    for (std::size_t i = 0; i < colours; ++i) {
      std::size_t at = palette_at + i * entry_bytes;
      if (at + 3 > bytes.size()) break;
      layout.palette.push_back(Colour{static_cast<std::uint8_t>(byte_at(bytes, at + 2)),
                                      static_cast<std::uint8_t>(byte_at(bytes, at + 1)),
                                      static_cast<std::uint8_t>(byte_at(bytes, at))});
    }
  }
  return layout;
}

class Canvas {
 public:
  Canvas(PixelSize size, bool alpha) {
    pixels_.size = size;
    pixels_.alpha = alpha;
    channels_ = alpha ? 4 : 3;
    pixels_.bytes.assign(std::size_t{size.width} * size.height * channels_, 0);
  }
  // Row `y` counts from the top.
  std::uint8_t* at(std::uint32_t x, std::uint32_t y) {
    return pixels_.bytes.data() + (std::size_t{y} * pixels_.size.width + x) * channels_;
  }
  void put(std::uint32_t x, std::uint32_t y, Colour c, std::uint8_t alpha = 0xFF) {
    std::uint8_t* p = at(x, y);
    p[0] = c.red;
    p[1] = c.green;
    p[2] = c.blue;
    if (pixels_.alpha) p[3] = alpha;
  }
  DecodedPixels take() { return std::move(pixels_); }

 private:
  DecodedPixels pixels_;
  std::size_t channels_ = 3;
};

Colour palette_colour(const Layout& layout, std::uint32_t index) {
  return index < layout.palette.size() ? layout.palette[index] : Colour{};
}

// Uncompressed rows, each padded to four bytes; only whole rows are read.
DecodedPixels read_rows(std::string_view bytes, const Layout& layout) {
  const std::uint32_t width = layout.size.width, height = layout.size.height;
  Canvas canvas(layout.size, layout.depth == 32);
  const std::uint64_t stride = (std::uint64_t{width} * layout.depth + 31) / 32 * 4;
  const Channel red(layout.masks[0]), green(layout.masks[1]), blue(layout.masks[2]),
      alpha(layout.masks[3]);
  const std::uint32_t pixel_bytes = layout.depth / 8;
  for (std::uint32_t row = 0; row < height; ++row) {
    std::uint64_t start = layout.pixels + row * stride;
    if (start + stride > bytes.size()) break;
    std::uint32_t y = layout.top_down ? row : height - 1 - row;
    const auto* src = reinterpret_cast<const unsigned char*>(bytes.data()) + start;
    if (layout.depth <= 8) {
      const std::uint32_t per_byte = 8 / layout.depth, mask = (1u << layout.depth) - 1;
      for (std::uint32_t x = 0; x < width; ++x) {
        std::uint32_t shift = (per_byte - 1 - x % per_byte) * layout.depth;
        canvas.put(x, y,
                   palette_colour(layout, (std::uint32_t{src[x / per_byte]} >> shift) & mask));
      }
      continue;
    }
    for (std::uint32_t x = 0; x < width; ++x, src += pixel_bytes) {
      std::uint32_t v = src[0] | std::uint32_t{src[1]} << 8;
      if (pixel_bytes >= 3) v |= std::uint32_t{src[2]} << 16;
      if (pixel_bytes == 4) v |= std::uint32_t{src[3]} << 24;
      std::uint8_t a = alpha.present() ? alpha.of(v) : 0xFF;
      canvas.put(x, y, Colour{red.of(v), green.of(v), blue.of(v)}, a);
    }
  }
  return canvas.take();
}

// RLE8 and RLE4: runs of one index (two alternating ones for RLE4), runs
// of indices as they are, ends of rows, moves ahead, and the end. What a
// run leaves untouched is transparent; a run past the row's end is cut
// there, and a run cut short by the end of the file is not drawn.
DecodedPixels read_runs(std::string_view bytes, const Layout& layout) {
  const std::uint32_t width = layout.size.width, height = layout.size.height;
  const bool four = layout.compression == BI_RLE4;
  Canvas canvas(layout.size, true);
  std::uint64_t x = 0, row = 0;
  std::size_t at = layout.pixels;
  auto draw = [&](std::uint32_t index) {
    if (x < width)
      canvas.put(static_cast<std::uint32_t>(x), height - 1 - static_cast<std::uint32_t>(row),
                 palette_colour(layout, index));
    ++x;
  };
  while (row < height && bytes.size() - at >= 2) {
    std::uint32_t count = byte_at(bytes, at), code = byte_at(bytes, at + 1);
    at += 2;
    if (count > 0) {
      for (std::uint32_t i = 0; i < count && x < width; ++i) {
        draw(four ? (i % 2 == 0 ? code >> 4 : code & 0x0F) : code);
      }
    } else if (code == 0) {
      x = 0;
      ++row;
    } else if (code == 1) {
      break;
    } else if (code == 2) {
      if (bytes.size() - at < 2) break;
      x += byte_at(bytes, at);
      row += byte_at(bytes, at + 1);
      at += 2;
    } else {
      std::size_t data = four ? (code + 1) / 2 : code;
      if (bytes.size() - at < data) break;
      for (std::uint32_t i = 0; i < code && x < width; ++i) {
        std::uint32_t b = byte_at(bytes, at + (four ? i / 2 : i));
        draw(four ? (i % 2 == 0 ? b >> 4 : b & 0x0F) : b);
      }
      at += data + data % 2;  // each run of indices fills whole pairs of bytes
      if (at > bytes.size()) break;
    }
  }
  return canvas.take();
}

}  // namespace

std::optional<DecodedPixels> read_bmp(std::string_view bytes) {
  std::optional<Layout> layout = read_layout(bytes);
  if (!layout) return std::nullopt;
  if (layout->compression == BI_RLE8 || layout->compression == BI_RLE4) {
    return read_runs(bytes, *layout);
  }
  return read_rows(bytes, *layout);
}

}  // namespace vornik::modern
