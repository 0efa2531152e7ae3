// SPDX-License-Identifier: MIT
// The pixels of a BMP, read by our own reader: palettes of 1, 4 and 8 bits
// (also run-length encoded, RLE8 and RLE4), 16, 24 and 32 bits a pixel with
// the standard layouts or the masks of BI_BITFIELDS, stored bottom row
// first or top row first, behind any of the bitmap headers in use.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "modern/picture_formats.h"

namespace vornik::modern {

// Decoded pixels, top row first: red, green, blue and, when `alpha`,
// an alpha byte that is not premultiplied.
struct DecodedPixels {
  PixelSize size;
  bool alpha = false;
  std::vector<std::uint8_t> bytes;  // size.width * size.height * (3 or 4)
};

// The pixels of the BMP held whole in `bytes`, which bmp_size and
// bmp_pixels_inside accepted and whose size is within the limit of
// conversion. Rows missing at the end of a file cut short are left black
// (transparent where there is alpha), as are pixels a compressed picture
// skips or whose colour index lies past its palette. Nothing for a depth,
// a compression or a mask this reader does not know.
std::optional<DecodedPixels> read_bmp(std::string_view bytes);

}  // namespace vornik::modern
