// SPDX-License-Identifier: MIT
// GIF and BMP pictures turned into PNG, which every RTF reader shows: a GIF
// is decoded by giflib (its first picture only), a BMP by our own reader
// (modern/bmp_reader.h), and the PNG is written by libpng. The kind is the
// one the bytes gave, never guessed from a name.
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
// never read) or a BMP held whole in `bytes` into PNG.
ConvertedPicture convert_to_png(PictureKind kind, std::string_view bytes);

}  // namespace vornik::modern
