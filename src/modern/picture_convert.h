// GIF and BMP pictures turned into PNG, which every RTF reader shows; the
// decoding is gdk-pixbuf's (its GIF and BMP readers only, chosen by name,
// never by guessing from the bytes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "modern/limits.h"
#include "modern/picture_formats.h"

namespace vornik::modern {

struct ConvertedPicture {
  enum class Outcome {
    converted,   // `png` holds the picture, `size` its pixels
    too_large,   // above MAX_CONVERTED_PIXELS
    unreadable,  // not a picture of its kind the decoder can read
  };
  Outcome outcome = Outcome::unreadable;
  std::string png;
  PixelSize size;
};

// Converts a GIF (its first picture only: an animation's other frames are
// dropped before decoding) or a BMP held whole in `bytes` into PNG.
ConvertedPicture convert_to_png(PictureKind kind, std::string_view bytes);

}  // namespace vornik::modern
