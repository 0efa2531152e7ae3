// SPDX-License-Identifier: MIT
// GIF and BMP pictures converted into PNG: the pixels each kind of file
// gives, read back from the PNG by libpng, the PNG's own layout, and GIFs
// whose blocks would cost much to walk.
#include "modern/picture_convert.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "modern/bmp_reader.h"
#include "program_support.h"

namespace vornik::modern {
namespace {

std::string fixture(const std::string& name) {
  return test::read_file(std::string(VORNIK_FIXTURES) + "/modern/pictures/" + name);
}

struct Png {
  PixelSize size;
  int colour_type = -1;  // the IHDR's: 2 for RGB, 6 for RGBA
  // Each pixel as "rrggbb" or "rrggbbaa" and a space, row by row, each row
  // ending with a newline.
  std::string pixels;
};

// The PNG read back, its pixels written in the colour type it has.
Png read_png(const std::string& bytes) {
  Png png;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) return png;
  image.format = PNG_FORMAT_RGBA;
  std::vector<unsigned char> rgba(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) == 0) return png;
  png.size = {image.width, image.height};
  png.colour_type = static_cast<unsigned char>(bytes.at(25));
  const bool alpha = png.colour_type == 6;
  for (std::size_t y = 0; y < image.height; ++y) {
    for (std::size_t x = 0; x < image.width; ++x) {
      const unsigned char* p = rgba.data() + (y * image.width + x) * 4;
      char hex[10];
      std::snprintf(hex, sizeof hex, alpha ? "%02x%02x%02x%02x " : "%02x%02x%02x ", p[0], p[1],
                    p[2], p[3]);
      png.pixels += hex;
    }
    png.pixels += "\n";
  }
  return png;
}

// The chunk types of a PNG, in order.
std::vector<std::string> chunk_types(const std::string& png) {
  std::vector<std::string> types;
  for (std::size_t at = 8; at + 8 <= png.size();) {
    std::size_t length = static_cast<std::size_t>(static_cast<unsigned char>(png[at])) << 24 |
                         static_cast<std::size_t>(static_cast<unsigned char>(png[at + 1])) << 16 |
                         static_cast<std::size_t>(static_cast<unsigned char>(png[at + 2])) << 8 |
                         static_cast<unsigned char>(png[at + 3]);
    types.push_back(png.substr(at + 4, 4));
    at += 12 + length;
  }
  return types;
}

TEST(PictureConvert, PixelsOfEachKindOfFile) {
  struct Case {
    const char* name;
    PixelSize size;
    const char* pixels;  // empty when the file is unreadable
  } cases[] = {
      {"bmp_1bit.bmp",
       {11, 3},
       "ff0000 00ff00 ff0000 00ff00 ff0000 00ff00 ff0000 00ff00 ff0000 00ff00 ff0000 \n"
       "00ff00 ff0000 00ff00 ff0000 00ff00 ff0000 00ff00 ff0000 00ff00 ff0000 00ff00 \n"
       "ff0000 00ff00 ff0000 00ff00 ff0000 00ff00 ff0000 00ff00 ff0000 00ff00 ff0000 \n"},
      // Indices 4 to 7 with a palette of four colours: black.
      {"bmp_4bit_index_past_palette.bmp",
       {7, 3},
       "ff0000 00ff00 0000ff ffffff 000000 000000 000000 \n"
       "00ff00 0000ff ffffff 000000 000000 000000 000000 \n"
       "0000ff ffffff 000000 000000 000000 000000 ff0000 \n"},
      {"bmp_8bit_top_row_first.bmp",
       {5, 3},
       "ff0000 ffffff 0000ff 00ff00 ff0000 \n"
       "00ff00 ff0000 ffffff 0000ff 00ff00 \n"
       "0000ff 00ff00 ff0000 ffffff 0000ff \n"},
      // The same picture behind the 12-byte header, with a table of three
      // bytes a colour.
      {"bmp_oldest_header_8bit.bmp",
       {5, 3},
       "ff0000 ffffff 0000ff 00ff00 ff0000 \n"
       "00ff00 ff0000 ffffff 0000ff 00ff00 \n"
       "0000ff 00ff00 ff0000 ffffff 0000ff \n"},
      // 5-5-5 bits: each value's top bits repeated below it.
      {"bmp_16bit.bmp",
       {5, 3},
       "000000 290018 520039 7b005a a5007b \n"
       "004218 294239 52425a 7b427b a54294 \n"
       "008c39 298c5a 528c7b 7b8c94 a58cb5 \n"},
      {"bmp_16bit_565_masks.bmp",
       {5, 3},
       "000000 290018 520039 7b005a a5007b \n"
       "004518 294539 52455a 7b457b a54594 \n"
       "008e39 298e5a 528e7b 7b8e94 a58eb5 \n"},
      // 32 bits give alpha, opaque unless a mask says where it is.
      {"bmp_32bit.bmp",
       {5, 3},
       "000000ff 28001eff 50003cff 78005aff a00078ff \n"
       "00461eff 28463cff 50465aff 784678ff a04696ff \n"
       "008c3cff 288c5aff 508c78ff 788c96ff a08cb4ff \n"},
      {"bmp_32bit_alpha_mask.bmp",
       {5, 3},
       "00000000 28001e3c 50003c78 78005ab4 a00078f0 \n"
       "00461e00 28463c3c 50465a78 784678b4 a04696f0 \n"
       "008c3c00 288c5a3c 508c7878 788c96b4 a08cb4f0 \n"},
      // Masks of 3, 3 and 2 bits: moved to the top, not repeated.
      {"bmp_32bit_332_masks.bmp",
       {5, 3},
       "000000ff 200000ff 400000ff 600040ff a00040ff \n"
       "004000ff 204000ff 404040ff 604040ff a04080ff \n"
       "008000ff 208040ff 408040ff 608080ff a08080ff \n"},
      // Runs, a move ahead past two rows' pixels, an end of row, the end.
      {"bmp_rle8_moves.bmp",
       {5, 3},
       "0000ffff 0000ffff 0000ffff 0000ffff 0000ffff \n"
       "00000000 00000000 00000000 00000000 ffffffff \n"
       "00ff00ff 00ff00ff 00000000 00000000 00000000 \n"},
      {"bmp_rle4.bmp",
       {5, 3},
       "ffffffff ffffffff ffffffff ffffffff ffffffff \n"
       "ffffffff ff0000ff 00ff00ff 0000ffff ffffffff \n"
       "00ff00ff 0000ffff 00ff00ff 0000ffff 00ff00ff \n"},
      // The top row lacks its padding: only the bottom row is there.
      {"bmp_cut_in_a_row.bmp", {3, 2}, "000000 000000 000000 \n808080 000000 ffffff \n"},
      {"bmp_2bit.bmp", {}, ""},
      {"3x2.gif", {3, 2}, "ff0000ff 00ff00ff 0000ffff \n0000ffff 00ff00ff ff0000ff \n"},
      {"3x2_animated.gif", {3, 2}, "ff0000ff 00ff00ff 0000ffff \n0000ffff 00ff00ff ff0000ff \n"},
      // A 3 x 2 image at (2, 3) of a 6 x 5 screen, in colours of its own.
      {"gif_offset_local_map_transparent.gif",
       {6, 5},
       "00000000 00000000 00000000 00000000 00000000 00000000 \n"
       "00000000 00000000 00000000 00000000 00000000 00000000 \n"
       "00000000 00000000 00000000 00000000 00000000 00000000 \n"
       "00000000 00000000 010203ff 040506ff 070809ff 00000000 \n"
       "00000000 00000000 070809ff 040506ff 010203ff 00000000 \n"},
      // Of two control extensions the later one counts: index 0 is clear.
      {"gif_last_control_extension.gif",
       {3, 2},
       "00000000 00ff00ff 0000ffff \n0000ffff 00ff00ff 00000000 \n"},
      {"gif_data_ends_early.gif",
       {3, 2},
       "ff0000ff 00ff00ff 0000ffff \n0000ffff 00000000 00000000 \n"},
      {"gif_index_past_map.gif",
       {3, 2},
       "ff0000ff 00ff00ff 000000ff \n000000ff 00ff00ff ff0000ff \n"},
      // The screen is 2 x 1: the rest of the image is cut off.
      {"gif_image_past_its_screen.gif", {2, 1}, "ff0000ff 00ff00ff \n"},
      {"gif_no_colour_map.gif", {}, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::string bytes = fixture(k.name);
    ConvertedPicture converted = convert_to_png(sniff_kind(bytes), bytes);
    if (*k.pixels == '\0') {
      EXPECT_EQ(converted.outcome, ConvertedPicture::Outcome::unreadable);
      continue;
    }
    ASSERT_EQ(converted.outcome, ConvertedPicture::Outcome::converted);
    EXPECT_EQ(converted.size, k.size);
    Png png = read_png(converted.png);
    EXPECT_EQ(png.size, k.size);
    EXPECT_EQ(png.pixels, k.pixels);
  }
}

TEST(PictureConvert, InterlacedRowsPutInPlace) {
  // Four columns, eleven rows; row y, column x holds colour (x + y) % 4.
  std::string bytes = fixture("gif_interlaced.gif");
  ConvertedPicture converted = convert_to_png(PictureKind::gif, bytes);
  ASSERT_EQ(converted.outcome, ConvertedPicture::Outcome::converted);
  const char* colours[] = {"ff0000ff ", "00ff00ff ", "0000ffff ", "ffffffff "};
  std::string expected;
  for (int y = 0; y < 11; ++y) {
    for (int x = 0; x < 4; ++x) expected += colours[(x + y) % 4];
    expected += "\n";
  }
  EXPECT_EQ(read_png(converted.png).pixels, expected);
}

TEST(PictureConvert, PngLayout) {
  // 8 bits a channel, RGBA for every GIF, RGB for BMPs without alpha; a
  // significant-bits chunk and nothing else but the pixels.
  struct Case {
    const char* name;
    int colour_type;
  } cases[] = {{"3x2.gif", 6}, {"3x2.bmp", 2}, {"bmp_32bit.bmp", 6}, {"bmp_rle8_moves.bmp", 6}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::string bytes = fixture(k.name);
    ConvertedPicture converted = convert_to_png(sniff_kind(bytes), bytes);
    ASSERT_EQ(converted.outcome, ConvertedPicture::Outcome::converted);
    EXPECT_EQ(read_png(converted.png).colour_type, k.colour_type);
    EXPECT_EQ(converted.png[24], 8);  // bit depth
    EXPECT_EQ(chunk_types(converted.png),
              (std::vector<std::string>{"IHDR", "sBIT", "IDAT", "IEND"}));
  }
}

// A GIF of a screen and a global table of four colours (red, green, blue,
// white), `blocks` after them, then the trailer.
std::string gif_with(std::uint16_t width, std::uint16_t height, const std::string& blocks) {
  std::string s = "GIF89a";
  for (std::uint16_t v : {width, height}) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
  }
  s += std::string("\x81\0\0", 3);
  s += std::string("\xff\0\0\0\xff\0\0\0\xff\xff\xff\xff", 12);
  return s + blocks + ";";
}

// An image descriptor for the whole screen, and the image's codes of 3 bits
// (colour indices of 2 bits) in data sub-blocks of `sub_block` bytes.
std::string gif_image(std::uint16_t width, std::uint16_t height, const std::vector<int>& codes,
                      std::size_t sub_block) {
  std::string s = ",";
  s += std::string(4, '\0');
  for (std::uint16_t v : {width, height}) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
  }
  s += std::string("\0\x02", 2);
  std::string data;
  std::uint32_t bits = 0;
  int count = 0;
  for (int code : codes) {
    bits |= static_cast<std::uint32_t>(code) << count;
    count += 3;
    for (; count >= 8; count -= 8, bits >>= 8) data.push_back(static_cast<char>(bits & 0xFF));
  }
  if (count > 0) data.push_back(static_cast<char>(bits & 0xFF));
  for (std::size_t at = 0; at < data.size(); at += sub_block) {
    std::string part = data.substr(at, sub_block);
    s.push_back(static_cast<char>(part.size()));
    s += part;
  }
  return s + std::string(1, '\0');
}

// The codes of 2-bit colours: each index after a clear code (4), so that
// the code width stays 3 bits, and the end code (5).
std::vector<int> literal_codes(std::size_t pixels, int index) {
  std::vector<int> codes;
  for (std::size_t i = 0; i < pixels; ++i) {
    codes.push_back(4);
    codes.push_back(index);
  }
  codes.push_back(5);
  return codes;
}

TEST(PictureConvert, GifBlocksReadOnceEach) {
  // 20,000 comments before the image.
  std::string comment = std::string("\x21\xfe\x0a", 3) + "a comment." + std::string(1, '\0');
  std::string comments;
  for (int i = 0; i < 20000; ++i) comments += comment;
  std::string many_comments = gif_with(1, 1, comments + gif_image(1, 1, literal_codes(1, 2), 255));
  // 1000 x 1000 pixels in sub-blocks of one byte.
  std::string one_byte_blocks =
      gif_with(1000, 1000, gif_image(1000, 1000, literal_codes(1000000, 1), 1));
  for (const std::string* bytes : {&many_comments, &one_byte_blocks}) {
    ConvertedPicture converted = convert_to_png(PictureKind::gif, *bytes);
    ASSERT_EQ(converted.outcome, ConvertedPicture::Outcome::converted);
    Png png = read_png(converted.png);
    EXPECT_EQ(png.pixels.substr(0, 9), bytes == &many_comments ? "0000ffff " : "00ff00ff ");
    EXPECT_EQ(png.pixels.substr(png.pixels.size() - 10),
              bytes == &many_comments ? "0000ffff \n" : "00ff00ff \n");
  }
}

TEST(PictureConvert, GifClearCodesBoundedByThePixels) {
  // A pixel behind clear codes: read when they fit within the bound on the
  // image's data, left transparent when they go past it.
  for (std::size_t clears : {std::size_t{100}, std::size_t{100000}}) {
    SCOPED_TRACE(clears);
    std::vector<int> codes(clears, 4);
    codes.push_back(1);
    codes.push_back(5);
    ConvertedPicture converted =
        convert_to_png(PictureKind::gif, gif_with(1, 1, gif_image(1, 1, codes, 255)));
    ASSERT_EQ(converted.outcome, ConvertedPicture::Outcome::converted);
    EXPECT_EQ(read_png(converted.png).pixels, clears == 100 ? "00ff00ff \n" : "00000000 \n");
  }
}

TEST(PictureConvert, SizesAboveTheLimitAreNotDecoded) {
  // 4097 x 4096 pixels, as a BMP header and as a GIF screen.
  std::string bmp = fixture("3x2.bmp");
  bmp[18] = 0x01;
  bmp[19] = 0x10;
  bmp[22] = 0x00;
  bmp[23] = 0x10;
  ConvertedPicture converted = convert_to_png(PictureKind::bmp, bmp);
  EXPECT_EQ(converted.outcome, ConvertedPicture::Outcome::too_large);
  EXPECT_EQ(converted.size, (PixelSize{4097, 4096}));
  std::string gif = gif_with(4097, 4096, gif_image(1, 1, literal_codes(1, 0), 255));
  converted = convert_to_png(PictureKind::gif, gif);
  EXPECT_EQ(converted.outcome, ConvertedPicture::Outcome::too_large);
  EXPECT_EQ(converted.size, (PixelSize{4097, 4096}));
}

}  // namespace
}  // namespace vornik::modern
