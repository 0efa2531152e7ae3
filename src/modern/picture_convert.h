// GIF and BMP pictures turned into PNG, which every RTF reader shows; the
// decoding is gdk-pixbuf's (its GIF and BMP readers only, chosen by name,
// never by guessing from the bytes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "modern/picture_formats.h"

namespace vornik::modern {

// The largest picture converted, in pixels (4096 x 4096): its decoded form
// takes four bytes a pixel, so one conversion holds at most 64 MiB of
// pixels besides the file and the PNG. A hostile file declares any size;
// the size is read from the file's header before the decoder sees it.
inline constexpr std::uint64_t MAX_CONVERTED_PIXELS = std::uint64_t{4096} * 4096;
// The largest file converted: it is held whole while it is decoded.
inline constexpr std::size_t MAX_CONVERTED_FILE_BYTES = std::size_t{64} * 1024 * 1024;

struct ConvertedPicture {
  enum class Outcome {
    converted,  // `png` holds the picture, `size` its pixels
    too_large,  // above MAX_CONVERTED_PIXELS
    unreadable, // not a picture of its kind the decoder can read
  };
  Outcome outcome = Outcome::unreadable;
  std::string png;
  PixelSize size;
};

// Converts a GIF (its first picture only: an animation's other frames are
// dropped before decoding) or a BMP held whole in `bytes` into PNG.
ConvertedPicture convert_to_png(PictureKind kind, std::string_view bytes);

}  // namespace vornik::modern
