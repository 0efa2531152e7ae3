// SPDX-License-Identifier: MIT
#include "modern/picture_convert.h"

#include <gif_lib.h>
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "modern/bmp_reader.h"

namespace vornik::modern {
namespace {

bool within_limit(PixelSize size) {
  return std::uint64_t{size.width} * size.height <= MAX_CONVERTED_PIXELS;
}

// --- GIF, through giflib reading from memory.

struct GifSource {
  std::string_view bytes;
  std::size_t at = 0;
  std::size_t end = 0;  // where reading stops: the bytes' end, or the bound of the image data
};

int read_gif_bytes(GifFileType* gif, GifByteType* into, int count) {
  auto* source = static_cast<GifSource*>(gif->UserData);
  std::size_t left = source->end - source->at;
  std::size_t take = count < 0 ? 0 : static_cast<std::size_t>(count);
  if (take > left) take = left;
  std::memcpy(into, source->bytes.data() + source->at, take);
  source->at += take;
  return static_cast<int>(take);
}

struct GifClose {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};
using GifFile = std::unique_ptr<GifFileType, GifClose>;

// The graphic control extension: its flags byte, whose low bit tells that
// the index in its fourth byte is transparent.
constexpr int GRAPHIC_CONTROL_BYTES = 4;

// The rows of an interlaced image come in four passes.
struct InterlacePass {
  std::uint32_t first, step;
};
constexpr InterlacePass INTERLACE_PASSES[] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};

// The first picture of a GIF as the screen shows it: the size of the
// screen, transparent where the image does not reach (what lies outside the
// screen is cut off), and where its pixels have the transparent index of
// the graphic control extension before it. A pixel whose index lies past
// the colour table is black. Nothing when the file has no image or no
// colour table, or giflib refuses its blocks; image data that ends early
// leaves the pixels it did not reach transparent.
std::optional<DecodedPixels> read_gif(std::string_view bytes) {
  GifSource source{bytes, 0, bytes.size()};
  int error = 0;
  GifFile gif(DGifOpen(&source, read_gif_bytes, &error));
  if (!gif) return std::nullopt;
  int transparent = -1;
  for (;;) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR) return std::nullopt;
    if (record == IMAGE_DESC_RECORD_TYPE) break;
    if (record != EXTENSION_RECORD_TYPE) return std::nullopt;  // the trailer, before any image
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR) return std::nullopt;
    if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= GRAPHIC_CONTROL_BYTES) {
      transparent = (block[1] & 1) != 0 ? block[4] : -1;
    }
    while (block != nullptr) {
      if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR) return std::nullopt;
    }
  }
  if (DGifGetImageDesc(gif.get()) == GIF_ERROR) return std::nullopt;
  const GifImageDesc& image = gif->Image;
  const ColorMapObject* map = image.ColorMap != nullptr ? image.ColorMap : gif->SColorMap;
  if (map == nullptr || gif->SWidth <= 0 || gif->SHeight <= 0 || image.Width <= 0 ||
      image.Height <= 0) {
    return std::nullopt;
  }
  DecodedPixels pixels;
  pixels.size = {static_cast<std::uint32_t>(gif->SWidth), static_cast<std::uint32_t>(gif->SHeight)};
  pixels.alpha = true;
  if (!within_limit(pixels.size) || !within_limit({static_cast<std::uint32_t>(image.Width),
                                                   static_cast<std::uint32_t>(image.Height)})) {
    return std::nullopt;
  }
  pixels.bytes.assign(std::size_t{pixels.size.width} * pixels.size.height * 4, 0);
  // giflib starts the codes afresh at each clear code, at a cost of many
  // pixels; the data read for the image is bounded by its pixels so that a
  // file of clear codes costs no more than a picture of its size.
  std::uint64_t data_bound = std::uint64_t{MAX_GIF_DATA_PER_PIXEL} *
                                 static_cast<std::uint32_t>(image.Width) *
                                 static_cast<std::uint32_t>(image.Height) +
                             GIF_DATA_SLACK;
  if (data_bound < source.end - source.at) source.end = source.at + data_bound;

  const auto width = static_cast<std::uint32_t>(image.Width);
  const auto height = static_cast<std::uint32_t>(image.Height);
  const auto left = static_cast<std::uint32_t>(image.Left);
  const auto top = static_cast<std::uint32_t>(image.Top);
  std::vector<GifPixelType> line(width);
  // Draws the pixels [0, count) of the image's row `y`.
  auto draw = [&](std::uint32_t y, std::uint32_t count) {
    std::uint64_t screen_y = std::uint64_t{top} + y;
    if (screen_y >= pixels.size.height) return;
    for (std::uint32_t x = 0; x < count; ++x) {
      std::uint64_t screen_x = std::uint64_t{left} + x;
      if (screen_x >= pixels.size.width) break;
      if (line[x] == transparent) continue;
      std::uint8_t* p = pixels.bytes.data() + (screen_y * pixels.size.width + screen_x) * 4;
      if (line[x] < map->ColorCount) {
        const GifColorType& c = map->Colors[line[x]];
        p[0] = c.Red;
        p[1] = c.Green;
        p[2] = c.Blue;
      }
      p[3] = 0xFF;
    }
  };
  // Each row is taken a pixel at a time, so that a row the data ends in
  // keeps the pixels it has.
  auto read_row = [&](std::uint32_t y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      if (DGifGetLine(gif.get(), &line[x], 1) == GIF_ERROR) {
        draw(y, x);
        return false;
      }
    }
    draw(y, width);
    return true;
  };
  bool reading = true;
  if (image.Interlace) {
    for (const InterlacePass& pass : INTERLACE_PASSES) {
      for (std::uint32_t y = pass.first; reading && y < height; y += pass.step) {
        reading = read_row(y);
      }
    }
  } else {
    for (std::uint32_t y = 0; reading && y < height; ++y) reading = read_row(y);
  }
  return pixels;
}

// --- PNG, through libpng: 8 bits a channel, RGB or RGBA, with its sBIT
// chunk, and libpng's own choices of filters and compression.

struct PngSink {
  std::string* png;
};

void append_png(png_structp png, png_bytep bytes, png_size_t count) {
  auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
  try {
    sink->png->append(reinterpret_cast<const char*>(bytes), count);
  } catch (const std::bad_alloc&) {
    png_error(png, "out of memory");
  }
}
void flush_png(png_structp) {}

// Only plain values live in this frame, which an error leaves by a long jump.
bool write_rows(png_structp png, png_infop info, const DecodedPixels& pixels, PngSink* sink) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, sink, append_png, flush_png);
  png_set_IHDR(png, info, pixels.size.width, pixels.size.height, 8,
               pixels.alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  png_color_8 significant{8, 8, 8, 8, pixels.alpha ? png_byte{8} : png_byte{0}};
  png_set_sBIT(png, info, &significant);
  png_write_info(png, info);
  const std::size_t stride = std::size_t{pixels.size.width} * (pixels.alpha ? 4 : 3);
  for (std::uint32_t y = 0; y < pixels.size.height; ++y) {
    png_write_row(png, pixels.bytes.data() + y * stride);
  }
  png_write_end(png, info);
  return true;
}

std::optional<std::string> encode_png(const DecodedPixels& pixels) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return std::nullopt;
  png_infop info = png_create_info_struct(png);
  std::string out;
  PngSink sink{&out};
  bool written = info != nullptr && write_rows(png, info, pixels, &sink);
  png_destroy_write_struct(&png, &info);
  if (!written) return std::nullopt;
  return out;
}

}  // namespace

ConvertedPicture convert_to_png(PictureKind kind, std::string_view bytes) {
  using Outcome = ConvertedPicture::Outcome;
  ConvertedPicture result;
  std::optional<DecodedPixels> pixels;
  if (kind == PictureKind::gif) {
    // The blocks are walked first, so that a picture too large for the
    // limit is refused before giflib is given anything.
    auto frame = gif_first_frame(bytes);
    if (!frame) return result;
    if (!within_limit(frame->size)) return {Outcome::too_large, {}, frame->size};
    pixels = read_gif(bytes.substr(0, frame->length));
  } else if (kind == PictureKind::bmp) {
    auto size = bmp_size(bytes);
    if (!size) return result;
    if (!within_limit(*size)) return {Outcome::too_large, {}, *size};
    if (!bmp_pixels_inside(bytes)) return result;
    pixels = read_bmp(bytes);
  }
  if (!pixels) return result;
  std::optional<std::string> png = encode_png(*pixels);
  if (!png) return result;
  return {Outcome::converted, std::move(*png), pixels->size};
}

}  // namespace vornik::modern
