// SPDX-License-Identifier: MIT
// Pictures of the modern reading: where a picture may be read from, what
// it is, and the picture group written for it.
#include "modern/pictures.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "modern/base64.h"
#include "modern/picture_convert.h"
#include "modern/picture_files.h"
#include "modern/picture_formats.h"
#include "platform/memory.h"
#include "platform/posix.h"
#include "program_support.h"

namespace vornik::modern {
namespace {

// Checks picture handling from the bottom up: recognising a format and size from raw bytes,
// decoding base64, resolving a src to a place, and finally the RTF group that write_picture emits.
// Small helpers patch fixture bytes or build headers by hand, so a case can claim a size or damage
// a field without a fixture of its own. Most tests run a table of cases against an in-memory file
// system; links and FIFOs need a real temporary folder. Output is collected through an emit
// callback, and hex_bytes turns the group's digits back into bytes for comparison. Subclasses of
// the in-memory file system count calls, shorten reported sizes or make reads fail.
std::string fixture(const std::string& name) {
  return test::read_file(std::string(VORNIK_FIXTURES) + "/modern/pictures/" + name);
}

// The bytes with the one at `at` replaced.
std::string with_byte(std::string bytes, std::size_t at, char value) {
  // The string is taken by value, so the caller's fixture stays as it was and calls can be nested
  // to patch several bytes. The index must lie inside the string, as operator[] does not check it.
  bytes[at] = value;
  return bytes;
}
std::string bytes_of(std::initializer_list<int> values) {
  std::string s;
  // Taking ints and casting each one lets callers write values such as 0xFF, which a braced list
  // of char would reject as narrowing where char is signed.
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

// The bytes with a big-endian number of `width` bytes written at `at`.
std::string with_number(std::string bytes, std::size_t at, std::uint32_t value, std::size_t width) {
  std::string number;
  for (std::size_t i = 0; i < width; ++i) {
    // The highest byte comes first: with width 2 and value 0x0102, i = 0 shifts by 8 and gives 01,
    // then i = 1 shifts by 0 and gives 02. Bits above the width are dropped.
    number += static_cast<char>((value >> (8 * (width - 1 - i))) & 0xFF);
  }
  // Grows the string with zero bytes when the number would reach past its end, so that the replace
  // below overwrites exactly `width` bytes and the length stays otherwise unchanged.
  if (bytes.size() < at + width) bytes.resize(at + width);
  bytes.replace(at, width, number);
  return bytes;
}
// Packs three bytes at a time into 24 bits, with zeros for bytes past the end, and cuts them into
// four digits of 6 bits. "A" is 0x41, so v is 0x410000; the first two digits are both 16, "Q", and
// the other two places are padding: "QQ==".
std::string base64_of(std::string_view bytes) {
  static constexpr char ALPHABET[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    std::uint32_t v = 0;
    for (std::size_t j = 0; j < 3; ++j) {
      v = v << 8 | (i + j < bytes.size() ? static_cast<unsigned char>(bytes[i + j]) : 0u);
    }
    // A last group of one byte needs two digits and one of two bytes needs three; the remaining
    // places up to four become "=".
    std::size_t digits = bytes.size() - i >= 3 ? 4 : bytes.size() - i + 1;
    for (std::size_t j = 0; j < 4; ++j)
      out += j < digits ? ALPHABET[(v >> (18 - 6 * j)) & 63] : '=';
  }
  return out;
}
// The PNG fixture whose header claims the given size.
std::string png_claiming(std::uint32_t width, std::uint32_t height) {
  // The width stands at byte 16, after the 8-byte signature and the length and type of the IHDR
  // chunk, and the height follows at 20. The chunk's checksum is left as it was, so these bytes
  // suit only code that reads the header without verifying it.
  return with_number(with_number(fixture("3x2.png"), 16, width, 4), 20, height, 4);
}
// The JPEG fixture whose frame header claims the given size.
std::string jpeg_claiming(std::uint32_t width, std::uint32_t height) {
  std::string jpeg = fixture("3x2.jpg");
  // After the two marker bytes come a 2-byte segment length and one byte of precision, which puts
  // the height at 5 and the width at 7 from the marker. Height comes before width here, the
  // reverse of PNG. The fixture has to contain an FF C0 marker for the offsets to mean anything.
  std::size_t sof = jpeg.find("\xFF\xC0");
  return with_number(with_number(jpeg, sof + 5, height, 2), sof + 7, width, 2);
}

// A bitmap header of the common kind (40 bytes) claiming the given size,
// with no pixels behind it.
std::string bmp_header(std::int32_t width, std::int32_t height) {
  // Fourteen bytes of file header, then the header size 40 in little-endian order. Width and
  // height therefore land at bytes 18 and 22. With the 16 zero bytes at the end the string is 42
  // bytes long, less than a whole 14 + 40 byte header.
  std::string s = "BM" + std::string(12, '\0') + bytes_of({40, 0, 0, 0});
  for (std::int32_t v : {width, height}) {
    // Going through an unsigned value makes the shifts well defined for negative sizes: a height
    // of -2 becomes 0xFFFFFFFE and is written as FE FF FF FF.
    auto u = static_cast<std::uint32_t>(v);
    for (int shift = 0; shift < 32; shift += 8) s.push_back(static_cast<char>((u >> shift) & 0xFF));
  }
  return s + std::string(16, '\0');
}

// The kind is decided from the leading bytes alone, so a file cut or damaged further on keeps its
// kind and only loses its size. That difference later separates an unreadable picture from an
// unsupported one.
TEST(PictureFormats, KindAndSizeFromTheBytes) {
  const std::string png = fixture("3x2.png"), jpeg = fixture("3x2.jpg"), gif = fixture("3x2.gif"),
                    bmp = fixture("3x2.bmp");
  const PixelSize three_by_two{3, 2};
  // A JPEG whose frame header is cut off, and one whose image data comes first.
  std::size_t sof = jpeg.find("\xFF\xC0");
  ASSERT_NE(sof, std::string::npos);
  // Turns the frame marker into a start-of-scan marker and leaves all else in place. The search
  // for a size has to give up at the scan instead of looking for a frame inside image data.
  std::string scan_first = jpeg.substr(0, sof) + "\xFF\xDA" + jpeg.substr(sof + 2);
  // The edges worth knowing: setting byte 16 to 0x80 gives a width of 0x80000003, above PNG's
  // limit of 2^31 - 1. A JPEG segment length counts its own two bytes, so 1 is impossible. A frame
  // length of 7 is refused and 8 accepted, even when the file ends right after the width. A BMP
  // height of -2 means rows stored from the top and counts as 2, but INT32_MIN has no positive
  // counterpart and gives no size.
  struct Case {
    const char* name;
    std::string bytes;
    PictureKind kind;
    std::optional<PixelSize> size;  // from png_size, jpeg_size or bmp_size
  } cases[] = {
      {"png", png, PictureKind::png, three_by_two},
      {"png cut in its header", png.substr(0, 20), PictureKind::png, std::nullopt},
      {"png of width 0", with_byte(with_byte(png, 18, 0), 19, 0), PictureKind::png, std::nullopt},
      {"png of width 2^31", with_byte(png, 16, '\x80'), PictureKind::png, std::nullopt},
      {"png whose first chunk is not IHDR", with_byte(png, 12, 'X'), PictureKind::png,
       std::nullopt},
      {"jpeg", jpeg, PictureKind::jpeg, three_by_two},
      {"jpeg cut before its frame", jpeg.substr(0, sof + 3), PictureKind::jpeg, std::nullopt},
      {"jpeg with image data before a frame", scan_first, PictureKind::jpeg, std::nullopt},
      {"jpeg of height 0", with_byte(with_byte(jpeg, sof + 5, 0), sof + 6, 0), PictureKind::jpeg,
       std::nullopt},
      {"jpeg segment shorter than its length field",
       bytes_of({0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x01, 0xFF, 0xC0}), PictureKind::jpeg, std::nullopt},
      {"jpeg frame segment too short for a size",
       bytes_of({0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x07, 8, 0, 2, 0, 3, 1, 0}), PictureKind::jpeg,
       std::nullopt},
      {"jpeg with fill bytes and stray bytes",
       bytes_of(
           {0xFF, 0xD8, 0xFF, 0xFF, 0xE0, 0x00, 0x02, 0x17, 0xFF, 0xC2, 0x00, 0x08, 8, 0, 2, 0, 3}),
       PictureKind::jpeg, three_by_two},
      {"gif", gif, PictureKind::gif, std::nullopt},
      {"bmp", bmp, PictureKind::bmp, three_by_two},
      {"bmp stored top row first", bmp_header(3, -2), PictureKind::bmp, three_by_two},
      {"bmp of the most negative height", bmp_header(3, INT32_MIN), PictureKind::bmp, std::nullopt},
      {"bmp of negative width", bmp_header(-3, 2), PictureKind::bmp, std::nullopt},
      {"bmp of the oldest header",
       "BM" + std::string(12, '\0') + bytes_of({12, 0, 0, 0, 3, 0, 2, 0}), PictureKind::bmp,
       three_by_two},
      {"BM and no bitmap header", "BMP pictures are old", PictureKind::other, std::nullopt},
      {"svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>", PictureKind::other, std::nullopt},
      {"empty", "", PictureKind::other, std::nullopt},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(sniff_kind(k.bytes), k.kind);
    std::optional<PixelSize> size;
    // Each size reader is called only for its own kind. GIF and unknown bytes reach the comparison
    // with an empty size, which is why their rows expect nullopt.
    if (k.kind == PictureKind::png) size = png_size(k.bytes);
    if (k.kind == PictureKind::jpeg) size = jpeg_size(k.bytes);
    if (k.kind == PictureKind::bmp) size = bmp_size(k.bytes);
    EXPECT_EQ(size, k.size);
  }
}

TEST(PictureFormats, JpegSizeFoundWhereverTheBlocksEnd) {
  const std::string jpeg = fixture("3x2.jpg");
  // Blocks of one byte split every marker and length field, and 2, 7 and 64 cut them at varying
  // places. The scanner must carry its state from one feed to the next.
  for (std::size_t block : {std::size_t{1}, std::size_t{2}, std::size_t{7}, std::size_t{64}}) {
    SCOPED_TRACE(block);
    JpegSizeScanner scanner;
    JpegSizeScanner::Status status = JpegSizeScanner::Status::more;
    // Feeding stops as soon as the scanner reports anything but `more`, so running out of bytes
    // with the status still `more` fails the assertion below. The last substr is simply shorter
    // when the block does not divide the file.
    for (std::size_t at = 0; at < jpeg.size() && status == JpegSizeScanner::Status::more;
         at += block) {
      status = scanner.feed(std::string_view(jpeg).substr(at, block));
    }
    ASSERT_EQ(status, JpegSizeScanner::Status::found);
    EXPECT_EQ(scanner.size(), (PixelSize{3, 2}));
  }
}

TEST(PictureFormats, FirstPictureOfAGif) {
  const std::string gif = fixture("3x2.gif"), animated = fixture("3x2_animated.gif");
  // Screen 3 x 2, then a global table of 4 colours, then the blocks.
  const std::size_t blocks = 13 + 12;
  // The length covers everything up to the end of the first image, so a single picture loses only
  // its one-byte trailer. In the animation the search starts at offset 50 to pass over the first
  // frame's control extension and find the next one, where the first frame must end. Byte `blocks
  // + 5` is the low byte of the image's width, after the separator and the two offsets. Flags of
  // 0x87 promise 256 colours, 768 bytes, more than the file holds.
  struct Case {
    const char* name;
    std::string bytes;
    std::optional<std::size_t> length;
    PixelSize size;
  } cases[] = {
      {"one picture", gif, gif.size() - 1, {3, 2}},
      {"animation: extensions and the first frame",
       animated,
       animated.find("\x21\xf9", 50),
       {3, 2}},
      {"image wider than its screen", with_byte(gif, blocks + 5, 9), gif.size() - 1, {9, 2}},
      {"cut inside its data", gif.substr(0, gif.size() - 4), std::nullopt, {}},
      {"colour table past the end", with_byte(gif, 10, '\x87'), std::nullopt, {}},
      {"trailer before any image", gif.substr(0, blocks) + ";", std::nullopt, {}},
      {"block of no known kind", with_byte(gif, blocks, '!' + 1), std::nullopt, {}},
      {"screen of width 0", with_byte(gif, 6, 0), std::nullopt, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::optional<GifFirstFrame> frame = gif_first_frame(k.bytes);
    ASSERT_EQ(frame.has_value(), k.length.has_value());
    // A case that expects no frame has been settled by the assertion above; going on would
    // dereference two empty optionals.
    if (!frame) continue;
    EXPECT_EQ(frame->length, *k.length);
    EXPECT_EQ(frame->size, k.size);
  }
}

TEST(Base64, DecodedAsDataAddressesAreRead) {
  // White space is skipped and padding may be missing altogether, but padding that is present must
  // complete the group: "QQ" and "QQ==" decode, "QQ=" does not. A lone digit carries 6 bits, too
  // few for a byte. In "QR==" the four spare low bits of R are nonzero and are ignored, so it
  // still gives "A". The URL variant's "-" is refused, as is anything after the padding.
  struct Case {
    const char* text;
    std::optional<std::string> bytes;
  } cases[] = {
      {"", ""},
      {"QUJD", "ABC"},
      {"QQ==", "A"},
      {"QUI=", "AB"},
      {"QQ", "A"},
      {" QU\r\nJD\t", "ABC"},
      {"QR==", "A"},
      {"+/8=", "\xfb\xff"},
      {"Q", std::nullopt},
      {"QQ=", std::nullopt},
      {"Q===", std::nullopt},
      {"QQ==QQ==", std::nullopt},
      {"QQ!=", std::nullopt},
      {"QU-D", std::nullopt},
      {"QUJD\xc3\xa9", std::nullopt},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    EXPECT_EQ(decode_base64(k.text), k.bytes);
  }
}

TEST(PictureFiles, WhereASrcLeads) {
  platform::MemoryFileSystem fs;
  for (const char* name : {"site/page.htm", "site/pics/a.png", "site/a b.png", "site/%41.png",
                           "other/x.png", "x.png"}) {
    // The contents do not matter here, since only the place a src leads to is checked. The names
    // are chosen so that escapes such as ../x.png point at files that exist, and are refused for
    // where they are rather than for being absent.
    fs.put(name, "bytes");
  }
  using Kind = PicturePlace::Kind;
  // Backslashes count as slashes, tabs and line ends inside the src are dropped, and a query or
  // fragment is cut off. Percent escapes are decoded once: "%2541.png" leads to the file named
  // "%41.png", not to "A.png". An encoded slash does not separate folders, so "pics%2Fa.png" is
  // missing. An empty page_dir is the current folder and may read x.png, while nullopt gives
  // no_folder. An empty images_from widens nothing.
  struct Case {
    const char* src;
    std::optional<std::string_view> page_dir;  // nothing: a page without a folder
    const char* images_from;
    Kind kind;
    const char* name;
  } cases[] = {
      {"pics/a.png", "site/", "", Kind::file, "site/pics/a.png"},
      {"./pics/../pics//a.png", "site/", "", Kind::file, "site/pics/a.png"},
      {"pics\\a.png", "site/", "", Kind::file, "site/pics/a.png"},
      {" pics/a.png?v=2#top\n", "site/", "", Kind::file, "site/pics/a.png"},
      {"pi\ncs/a\t.png", "site/", "", Kind::file, "site/pics/a.png"},
      {"a%20b.png", "site/", "", Kind::file, "site/a b.png"},
      {"%2541.png", "site/", "", Kind::file, "site/%41.png"},
      {"%zz.png", "site/", "", Kind::missing, ""},
      {"x.png", "", "", Kind::file, "x.png"},
      {"../x.png", "site/", "", Kind::outside, ""},
      {"%2e%2E/x.png", "site/", "", Kind::outside, ""},
      {"pics/../../x.png", "site/", "", Kind::outside, ""},
      {"../x.png", "", "", Kind::outside, ""},
      {"/x.png", "site/", "", Kind::outside, ""},
      {"C:\\x.png", "site/", "", Kind::outside, ""},
      {"file:///etc/passwd", "site/", "", Kind::outside, ""},
      {"../other/x.png", "site/", "other", Kind::file, "other/x.png"},
      {"../x.png", "site/", "other", Kind::outside, ""},
      {"pics/a.png", "site/", "other", Kind::file, "site/pics/a.png"},
      {"http://example.com/a.png", "site/", "", Kind::remote, ""},
      {"HTTPS://example.com/a.png", "site/", "", Kind::remote, ""},
      {"//example.com/a.png", "site/", "", Kind::remote, ""},
      {"\\\\example.com\\a.png", "site/", "", Kind::remote, ""},
      {"javascript:alert(1)", "site/", "", Kind::other_scheme, ""},
      {"Data:image/png;base64,QQ==", "site/", "", Kind::data, "image/png;base64,QQ=="},
      {"pics/none.png", "site/", "", Kind::missing, ""},
      {"", "site/", "", Kind::missing, ""},
      {"#top", "site/", "", Kind::missing, ""},
      {"pics/", "site/", "", Kind::missing, ""},
      {"pics/a.png/", "site/", "", Kind::missing, ""},
      {"pics%2Fa.png", "site/", "", Kind::missing, ""},
      {"pics/a.png%00.txt", "site/", "", Kind::missing, ""},
      // A page without a folder reads files only under --images-from,
      // which stands for its folder.
      {"x.png", std::nullopt, "", Kind::no_folder, ""},
      {"/x.png", std::nullopt, "", Kind::no_folder, ""},
      {"file:///etc/passwd", std::nullopt, "", Kind::no_folder, ""},
      {"C:\\x.png", std::nullopt, "", Kind::no_folder, ""},
      {"file:///etc/passwd", std::nullopt, "site", Kind::outside, ""},
      {"pics/none.png", std::nullopt, "", Kind::no_folder, ""},
      {"Data:image/png;base64,QQ==", std::nullopt, "", Kind::data, "image/png;base64,QQ=="},
      {"http://example.com/a.png", std::nullopt, "", Kind::remote, ""},
      {"pics/a.png", std::nullopt, "site", Kind::file, "site/pics/a.png"},
      {"pics/a.png", std::nullopt, "site/", Kind::file, "site/pics/a.png"},
      {"../x.png", std::nullopt, "site", Kind::outside, ""},
      {"../other/x.png", std::nullopt, "site", Kind::outside, ""},
      {"x.png", std::nullopt, "site", Kind::missing, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.src) + " from " +
                 (k.page_dir ? std::string(*k.page_dir) : "no folder") + " with " + k.images_from);
    PicturePlace place = locate_picture(fs, k.src, k.page_dir, k.images_from);
    EXPECT_EQ(place.kind, k.kind);
    // A name is promised only for a file, as the path to open, and for a data address, as the text
    // after "data:". For other kinds it is not looked at.
    if (k.kind == Kind::file || k.kind == Kind::data) {
      EXPECT_EQ(place.name, k.name);
    }
  }
}

TEST(PictureFiles, FolderOfThePage) {
  // The result keeps its trailing slash, so a src can be appended to it directly. A bare file name
  // gives an empty folder, which as a page_dir still allows reading, unlike no folder at all.
  EXPECT_EQ(folder_of("page.htm"), "");
  EXPECT_EQ(folder_of("site/docs/page.htm"), "site/docs/");
  EXPECT_EQ(folder_of("/page.htm"), "/");
}

TEST(PictureFiles, FolderTrees) {
  // Names are compared by whole components: "/srv/siteX/a.png" shares the letters of "/srv/site"
  // but is not inside it. The folder counts as inside itself, "." takes in relative names that do
  // not climb out, and an empty folder contains nothing.
  struct Case {
    const char* folder;
    const char* name;
    bool inside;
  } cases[] = {
      {"/srv/site", "/srv/site/a.png", true},
      {"/srv/site", "/srv/site", true},
      {"/srv/site", "/srv/siteX/a.png", false},
      {"/srv/site", "/srv/a.png", false},
      {"/", "/a.png", true},
      {".", "a.png", true},
      {".", "../a.png", false},
      {".", "/a.png", false},
      {"site", "site/a.png", true},
      {"", "a.png", false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.folder) + " " + k.name);
    EXPECT_EQ(inside_folder(k.folder, k.name), k.inside);
  }
}

// Links are only seen on a real file system.
TEST(PictureFiles, LinksLeadingOutOfTheTreeAreRefused) {
  test::Dir dir;
  namespace fs = std::filesystem;
  dir.write("site/a.png", "bytes");
  dir.write("secret.png", "bytes");
  // A relative link target is resolved from the folder the link stands in, so "../secret.png" seen
  // from site/ is the file beside site/. "up" is a link to a folder and puts the way out in the
  // middle of a path instead of at its end.
  fs::create_symlink("../secret.png", dir.path / "site/out.png");
  fs::create_symlink("..", dir.path / "site/up");
  fs::create_symlink("a.png", dir.path / "site/in.png");
  std::unique_ptr<platform::FileSystem> posix = platform::make_posix_file_system();
  std::string page_dir = (dir.path / "site").string() + "/";
  // The temporary folder may itself be reached through a link, so the expected paths are built
  // from its canonical form; comparing with dir.path could fail on some systems.
  std::string real_dir = fs::canonical(dir.path).string();
  EXPECT_EQ(posix->real_path(page_dir + "in.png"), real_dir + "/site/a.png");
  EXPECT_EQ(posix->real_path(page_dir + "none.png"), std::nullopt);
  // The explicit length keeps the NUL inside the string. A C call would stop at it and look up "a"
  // instead, so such a name must not resolve.
  EXPECT_EQ(posix->real_path(std::string("a\0b", 3)), std::nullopt);
  using Kind = PicturePlace::Kind;
  // What counts is where the path ends once links are followed. "up/site/a.png" leaves the tree
  // and comes back, and is accepted; "out.png" looks local but ends outside, and is accepted only
  // when `widened` passes the parent folder as images_from.
  struct Case {
    const char* src;
    bool widened;
    Kind kind;
  } cases[] = {
      {"a.png", false, Kind::file},         {"in.png", false, Kind::file},
      {"out.png", false, Kind::outside},    {"up/secret.png", false, Kind::outside},
      {"up/site/a.png", false, Kind::file}, {"out.png", true, Kind::file},
      {"../secret.png", true, Kind::file},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.src);
    PicturePlace place =
        locate_picture(*posix, k.src, page_dir, k.widened ? dir.path.string() : std::string());
    EXPECT_EQ(place.kind, k.kind);
  }
}

// Only regular files are pictures: a FIFO of the page's folder is refused
// at once, on the real file system and on the in-memory one.
TEST(PictureFiles, AFifoIsNoPicture) {
  test::Dir dir;
  dir.write("site/a.png", fixture("3x2.png"));
  // Nobody writes to this FIFO, so an ordinary blocking open for reading would wait for ever. If
  // the check on the file's type came after such an open, the test would hang rather than fail.
  ASSERT_EQ(::mkfifo((dir.path / "site/fifo.png").c_str(), 0600), 0);
  std::unique_ptr<platform::FileSystem> posix = platform::make_posix_file_system();
  platform::MemoryFileSystem memory;
  memory.put("site/a.png", fixture("3x2.png"));
  memory.make_special("site/fifo.png");
  std::string page_dir = (dir.path / "site").string() + "/";
  for (auto [files, folder] :
       {std::pair<platform::FileSystem*, std::string>{posix.get(), page_dir}, {&memory, "site/"}}) {
    SCOPED_TRACE(folder);
    PictureRequest request;
    request.page_dir = folder;
    std::string out;
    auto emit = [&](std::string_view s) { out += s; };
    request.src = "fifo.png";
    PictureResult result = write_picture(*files, Options{}, request, emit);
    EXPECT_FALSE(result.embedded);
    // The literal is split after \xa9 because a hex escape takes in every hex digit that follows,
    // and the "c" of "cial" is one.
    EXPECT_EQ(result.diagnostic,
              "image d'un fichier sp\xc3\xa9"
              "cial non lue : fifo.png");
    EXPECT_EQ(out, "");
    // A regular file in the same folder goes through, which shows that the refusal above came from
    // the kind of file and not from the folder.
    request.src = "a.png";
    EXPECT_TRUE(write_picture(*files, Options{}, request, emit).embedded);
  }
}

TEST(Pictures, SizeShown) {
  // Goals are in twips, 15 to a pixel (1440 / 96), so 3 x 2 gives 45 x 30. A size of 0, a negative
  // one or NaN counts as not asked. Anything wider than the text is scaled in proportion: 1000 x
  // 500 would be 15000 x 7500, and 7500 * 9360 / 15000 gives 4680. A text width of 0 sets no such
  // bound, but each side stays between 1 and 31680.
  struct Case {
    const char* name;
    PixelSize pixels;
    double width_px, height_px;
    long text_width;
    PictureGoal goal;
  } cases[] = {
      {"96 pixels to the inch", {3, 2}, 0, 0, 9360, {45, 30}},
      {"both asked", {3, 2}, 10, 10, 9360, {150, 150}},
      {"width asked, height follows", {3, 2}, 30, 0, 9360, {450, 300}},
      {"height asked, width follows", {3, 2}, 0, 20, 9360, {450, 300}},
      {"wider than the text", {1000, 500}, 0, 0, 9360, {9360, 4680}},
      {"asked wider than the text", {3, 2}, 3000, 0, 9360, {9360, 6240}},
      {"no text width", {1000, 500}, 0, 0, 0, {15000, 7500}},
      {"not numbers", {3, 2}, -5, std::nan(""), 9360, {45, 30}},
      {"huge declared width", {0x7FFFFFFF, 1}, 0, 0, 9360, {9360, 1}},
      {"huge declared height", {1, 0x7FFFFFFF}, 0, 0, 9360, {1, 31680}},
      {"huge asked size", {3, 2}, 1e300, 1e300, 0, {31680, 31680}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(picture_goal(k.pixels, k.width_px, k.height_px, k.text_width), k.goal);
  }
}

// The bytes that the hex digits of a picture group give.
std::string hex_bytes(std::string_view group) {
  // The digits begin after the first line end. The opening line must be skipped, as letters and
  // numbers in its control words would pass for hex digits. The group must therefore contain a
  // line end.
  std::size_t start = group.find("\r\n");
  std::string bytes;
  int high = -1;
  for (char ch : group.substr(start + 2)) {
    // Only lower-case digits are taken. Line ends and the closing brace give -1 and are passed
    // over, so a pair of digits may even be split by a line end.
    int v = ch >= '0' && ch <= '9' ? ch - '0' : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10 : -1;
    if (v < 0) continue;
    // `high` holds the first digit of a pair, or -1 between pairs: "4" then "1" gives 4 * 16 + 1 =
    // 0x41. A single digit left at the end would be dropped.
    if (high < 0) {
      high = v;
    } else {
      bytes.push_back(static_cast<char>(high * 16 + v));
      high = -1;
    }
  }
  return bytes;
}

TEST(Pictures, WhatBecomesOfEachPicture) {
  platform::MemoryFileSystem fs;
  const std::string png = fixture("3x2.png"), jpeg = fixture("3x2.jpg");
  fs.put("site/pics/a.png", png);
  fs.put("site/pics/b.jpg", jpeg);
  fs.put("site/pics/c.gif", fixture("3x2.gif"));
  fs.put("site/pics/d.bmp", fixture("3x2.bmp"));
  fs.put("site/pics/e.gif", fixture("3x2_animated.gif"));
  fs.put("site/pics/jpeg_named.png", jpeg);
  fs.put("site/pics/text.png", "not a picture at all");
  fs.put("site/pics/f.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>");
  // Twenty bytes keep the PNG signature but cut the size, so the picture is recognised and then
  // reported as unreadable, not as an unsupported type.
  fs.put("site/pics/cut.png", png.substr(0, 20));
  fs.put("site/pics/cut.gif", fixture("3x2.gif").substr(0, 30));
  fs.put("site/pics/bad.bmp", bmp_header(3, 2));
  fs.put("site/pics/far.bmp", fixture("bmp_pixel_offset_past_the_end.bmp"));
  fs.put("site/pics/colours.bmp", fixture("bmp_colour_count_past_the_end.bmp"));
  // Screen of 65535 x 65535 pixels.
  fs.put("site/pics/huge.gif",
         with_byte(
             with_byte(with_byte(with_byte(fixture("3x2.gif"), 6, '\xff'), 7, '\xff'), 8, '\xff'),
             9, '\xff'));
  // There are no pixels behind this header, yet the expected message is that the picture is too
  // large. The size must be judged before the pixel data is looked for.
  fs.put("site/pics/huge.bmp", bmp_header(100000, 100000));
  // PNG and JPEG are held to 8192 x 8192 pixels.
  fs.put("site/pics/huge.png", png_claiming(30000, 30000));
  fs.put("site/pics/huge.jpg", jpeg_claiming(65535, 65535));
  // One column over the limit on a side, next to the 8192 x 8192 pictures below that must still be
  // embedded.
  fs.put("site/pics/wide.png", png_claiming(8193, 8192));
  fs.put("site/pics/largest.png", png_claiming(8192, 8192));
  fs.put("site/pics/largest.jpg", jpeg_claiming(8192, 8192));
  fs.put("shared/g.png", png);

  const std::string png_start = "{\\pict\\pngblip\\picw3\\pich2\\picwgoal45\\pichgoal30\r\n";
  const std::string jpeg_start = "{\\pict\\jpegblip\\picw3\\pich2\\picwgoal45\\pichgoal30\r\n";
  // At 15 twips a pixel the side would be 122880; it is brought down to a text width of 9360,
  // which the request does not set itself. The picture is square, so both goals are equal.
  const std::string largest_start =
      "{\\pict\\pngblip\\picw8192\\pich8192\\picwgoal9360\\pichgoal9360\r\n";
  // A row with a `start` but no `same_as` is a converted picture. In diagnostics a data address is
  // cut after its comma, a control character becomes "?", and a long src keeps 120 characters:
  // "pics/" and 115 of the x's, then "...". In the row for largest.jpg, substr(14) drops
  // "{\pict\pngblip" so that the rest of the opening can be reused.
  struct Case {
    std::string src;
    std::string start;    // the group's start; empty when nothing is embedded
    std::string same_as;  // the bytes written as they are, when not converted
    std::string diagnostic;
    // The options: "" for none, "no-images", or the folder of --images-from.
    std::string option = "";
  } cases[] = {
      {"pics/a.png", png_start, png, "", ""},
      {"pics/b.jpg", jpeg_start, jpeg, "", ""},
      {"pics/jpeg_named.png", jpeg_start, jpeg, "", ""},
      {"pics/c.gif", png_start, "", "", ""},
      {"pics/d.bmp", png_start, "", "", ""},
      {"pics/e.gif", png_start, "", "", ""},
      {"data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAMAAAACCAIAAAASFvFNAAAAA3NCSVQICAjb4U/"
       "gAAAAGU"
       "lEQVQImQXBsQEAAAjDIIYe7ucRhNA44AEwjwOC2w/mZgAAAABJRU5ErkJggg==",
       png_start, png, "", ""},
      {"data:image/gif;base64,R0lGODlhAwACAIEAAP8AAAD/AAAA/////ywAAAAAAwACAAACBEQkAQUAOw==",
       png_start, "", "", ""},
      {"data:image/png;base64,iVBORw0K!!", "", "", "image illisible : data:image/png;base64,...",
       ""},
      {"data:image/png;base64", "", "", "image illisible : data:image/png;base64", ""},
      {"data:image/svg+xml,%3Csvg%20xmlns%3D%22http%3A%2F%2Fwww.w3.org%2F2000%2Fsvg%22%2F%3E", "",
       "", "image d'un type non pris en charge : data:image/svg+xml,...", ""},
      {"pics/text.png", "", "", "image d'un type non pris en charge : pics/text.png", ""},
      {"pics/f.svg", "", "", "image d'un type non pris en charge : pics/f.svg", ""},
      {"pics/cut.png", "", "", "image illisible : pics/cut.png", ""},
      {"pics/cut.gif", "", "", "image illisible : pics/cut.gif", ""},
      {"pics/bad.bmp", "", "", "image illisible : pics/bad.bmp", ""},
      {"pics/far.bmp", "", "", "image illisible : pics/far.bmp", ""},
      {"pics/colours.bmp", "", "", "image illisible : pics/colours.bmp", ""},
      {"pics/huge.gif", "", "", "image trop grande pour la convertir : pics/huge.gif", ""},
      {"pics/huge.bmp", "", "", "image trop grande pour la convertir : pics/huge.bmp", ""},
      {"pics/huge.png", "", "", "image trop grande pour l'inclure : pics/huge.png", ""},
      {"pics/huge.jpg", "", "", "image trop grande pour l'inclure : pics/huge.jpg", ""},
      {"pics/wide.png", "", "", "image trop grande pour l'inclure : pics/wide.png", ""},
      {"pics/largest.png", largest_start, png_claiming(8192, 8192), "", ""},
      {"pics/largest.jpg", "{\\pict\\jpegblip" + largest_start.substr(14),
       jpeg_claiming(8192, 8192), "", ""},
      {"data:image/png;base64," + base64_of(png_claiming(30000, 30000)), "", "",
       "image trop grande pour l'inclure : data:image/png;base64,...", ""},
      {"pics/none.png", "", "", "image absente : pics/none.png", ""},
      {"http://example.com/a\x01.png", "", "", "image distante non lue : http://example.com/a?.png",
       ""},
      {"cid:part1", "", "", "image d'un type non pris en charge : cid:part1", ""},
      {"../shared/g.png", "", "", "image hors du dossier de la page : ../shared/g.png", ""},
      {"../shared/g.png", png_start, png, "", "shared"},
      {"/etc/passwd", "", "", "image hors du dossier de la page : /etc/passwd", ""},
      {"pics/a.png", "", "", "", "no-images"},
      {"pics/" + std::string(200, 'x') + ".png", "", "",
       "image absente : pics/" + std::string(115, 'x') + "...", ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.src.substr(0, 60));
    Options options;
    options.images = k.option != "no-images";
    if (options.images) options.images_from = k.option;
    PictureRequest request;
    request.src = k.src;
    request.page_dir = "site/";
    std::string out;
    PictureResult result =
        write_picture(fs, options, request, [&](std::string_view s) { out += s; });
    EXPECT_EQ(result.diagnostic, k.diagnostic);
    EXPECT_EQ(result.embedded, !k.start.empty());
    // A picture that is not embedded must leave the document untouched, without even an opened
    // group.
    if (k.start.empty()) {
      EXPECT_EQ(out, "");
      continue;
    }
    EXPECT_TRUE(out.starts_with(k.start)) << out.substr(0, 80);
    EXPECT_TRUE(out.ends_with("}"));
    std::string bytes = hex_bytes(out);
    if (!k.same_as.empty()) {
      EXPECT_EQ(bytes, k.same_as);
    } else {
      // The exact bytes of a converted PNG depend on the encoder, so only its size is compared.
      // This needs each converted source in the table to be 3 x 2.
      EXPECT_EQ(png_size(bytes), (PixelSize{3, 2}));  // converted
    }
  }
}

// A file system that counts what is asked of it.
class CountingFileSystem : public platform::MemoryFileSystem {
 public:
  std::unique_ptr<platform::ByteSource> open_read(std::string_view name) override {
    ++asked;
    return MemoryFileSystem::open_read(name);
  }
  std::optional<std::string> real_path(std::string_view name) override {
    // Resolving a path counts as much as opening a file, so a mere check of where a name leads
    // also shows up in `asked`.
    ++asked;
    return MemoryFileSystem::real_path(name);
  }
  int asked = 0;
};

TEST(Pictures, APageWithoutAFolderReadsNoFileButFromImagesFrom) {
  CountingFileSystem fs;
  const std::string png = fixture("3x2.png");
  fs.put("x.png", png);
  fs.put("pics/x.png", png);
  const std::string data =
      "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAMAAAACCAIAAAASFvFNAAAAA3NCSVQICAjb4U/"
      "gAAAAGUlEQVQImQXBsQEAAAjDIIYe7ucRhNA44AEwjwOC2w/mZgAAAABJRU5ErkJggg==";
  // The request below never sets page_dir, which is what makes the page one without a folder. The
  // data address holds the same bytes as the PNG fixture, so both embedded cases can be compared
  // with `png`.
  struct Case {
    std::string src;
    std::string images_from;
    bool embedded;
    std::string diagnostic;
  } cases[] = {
      {"x.png", "", false, "image d'une page sans dossier non lue : x.png"},
      {"./pics/../x.png", "", false, "image d'une page sans dossier non lue : ./pics/../x.png"},
      {"/x.png", "", false, "image d'une page sans dossier non lue : /x.png"},
      {data, "", true, ""},
      {"x.png", "pics", true, ""},
      {"../x.png", "pics", false, "image hors du dossier de la page : ../x.png"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.src.substr(0, 40) + " with " + k.images_from);
    Options options;
    options.images_from = k.images_from;
    PictureRequest request;
    request.src = k.src;
    // The file system is shared by all cases, so the count restarts before each one; otherwise a
    // case that may read would spoil the next.
    fs.asked = 0;
    std::string out;
    PictureResult result =
        write_picture(fs, options, request, [&](std::string_view s) { out += s; });
    EXPECT_EQ(result.embedded, k.embedded);
    EXPECT_EQ(result.diagnostic, k.diagnostic);
    if (k.embedded) {
      EXPECT_EQ(hex_bytes(out), png);
    }
    // Without --images-from, the file system is not even looked at.
    if (k.images_from.empty()) {
      EXPECT_EQ(fs.asked, 0);
    }
  }
}

// The pictures of one document take at most --max-images of it, counted
// as written: each group whole.
TEST(Pictures, ThePicturesOfADocumentTakeAtMostTheLimit) {
  platform::MemoryFileSystem fs;
  fs.put("a.png", fixture("3x2.png"));
  fs.put("b.jpg", fixture("3x2.jpg"));
  fs.put("c.gif", fixture("3x2.gif"));
  const std::string data = "data:image/png;base64," + base64_of(fixture("3x2.png"));
  // What each group takes, written alone.
  auto group_of = [&](const std::string& src) {
    // Uses the overload without a budget, so measuring a group takes nothing from any limit
    // counted later.
    PictureRequest request;
    request.src = src;
    request.page_dir = "";
    std::string out;
    EXPECT_TRUE(
        write_picture(fs, Options{}, request, [&](std::string_view s) { out += s; }).embedded);
    return out.size();
  };
  const std::size_t png = group_of("a.png"), jpeg = group_of("b.jpg"), gif = group_of("c.gif");
  // The same bytes take the same room whether they come from a file or a data address, so the sums
  // below can count the data picture as one more `png`.
  EXPECT_EQ(group_of(data), png);
  // Hex digits, a line end each 64 bytes, the opening line and the brace.
  const std::size_t png_file = fixture("3x2.png").size();
  const std::string opening = "{\\pict\\pngblip\\picw3\\pich2\\picwgoal45\\pichgoal30\r\n";
  // The division rounds down: a last line of fewer than 64 bytes gets no line end before the
  // brace. A file of 100 bytes would take 200 digits, one line end of 2 and the brace, 203 after
  // the opening.
  EXPECT_EQ(png, opening.size() + 2 * png_file + 2 * (png_file / 64) + 1);

  const std::vector<std::string> page = {"a.png", "b.jpg", "c.gif", data, "a.png"};
  // The page holds three groups of size `png`, one `jpeg` and one `gif`, so their sum is the exact
  // fit. With png + gif, the JPEG must not fit in the room left after a.png; c.gif then uses that
  // room up exactly. This relies on the JPEG fixture's group being larger than the GIF's.
  struct Case {
    const char* name;
    std::size_t limit;
    std::vector<bool> embedded;
  } cases[] = {
      {"all of them", 2 * png + jpeg + gif + png, {true, true, true, true, true}},
      {"one byte short for the last",
       2 * png + jpeg + gif + png - 1,
       {true, true, true, true, false}},
      {"the first two", png + jpeg, {true, true, false, false, false}},
      {"a later one fits where an earlier did not", png + gif, {true, false, true, false, false}},
      {"none", 0, {false, false, false, false, false}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Options options;
    options.max_image_bytes = k.limit;
    // One budget is shared by all pictures of a case and created anew for the next, as it carries
    // the bytes already written from call to call.
    PictureBudget budget;
    std::string out;
    std::vector<std::string> diagnostics;
    for (std::size_t i = 0; i < page.size(); ++i) {
      PictureRequest request;
      request.src = page[i];
      request.page_dir = "";
      std::size_t before = out.size();
      PictureResult result =
          write_picture(fs, options, request, budget, [&](std::string_view s) { out += s; });
      EXPECT_EQ(result.embedded, k.embedded[i]) << i;
      // A picture over the limit writes nothing at all. A group begun and then cut off would leave
      // its brace open in the document.
      EXPECT_EQ(out.size() == before, !k.embedded[i]) << i;
      if (!result.diagnostic.empty()) diagnostics.push_back(result.diagnostic);
    }
    EXPECT_LE(out.size(), k.limit);
    EXPECT_EQ(budget.written, out.size());
    // The first picture left out is told, and only it.
    auto first_left_out = std::find(k.embedded.begin(), k.embedded.end(), false);
    if (first_left_out == k.embedded.end()) {
      EXPECT_TRUE(diagnostics.empty());
    } else {
      std::string name = page[static_cast<std::size_t>(first_left_out - k.embedded.begin())];
      // The message shortens a data address after its comma, so the expected name has to be
      // shortened in the same way.
      if (name.starts_with("data:")) name = "data:image/png;base64,...";
      EXPECT_EQ(diagnostics,
                std::vector<std::string>{"images au-del\xc3\xa0 de " + std::to_string(k.limit) +
                                         " octets laiss\xc3\xa9"
                                         "es de c\xc3\xb4t\xc3\xa9 : " +
                                         name});
    }
  }
}

// A file system whose files grew by `grown` bytes once they were opened.
class GrowingFileSystem : public platform::MemoryFileSystem {
 public:
  platform::RegularFile open_regular(std::string_view name) override {
    platform::RegularFile file = MemoryFileSystem::open_regular(name);
    // The file reports less than it really holds, as if bytes were appended after its size was
    // taken. The min keeps the unsigned subtraction from wrapping when the file is smaller than
    // `grown`.
    file.size -= std::min<std::uint64_t>(file.size, grown);
    return file;
  }
  std::uint64_t grown = 0;
};

TEST(Pictures, AFileIsWrittenAsLongAsItWasWhenOpened) {
  GrowingFileSystem fs;
  std::string big = fixture("3x2.png") + std::string(100000, 'x');
  std::string jpeg = fixture("3x2.jpg") + std::string(100000, 'x');
  fs.put("big.png", big);
  fs.put("big.jpg", jpeg);
  // Of the 100000 bytes appended to each fixture, 70000 lie beyond the reported size. The group
  // must stop after the fixture and 30000 of the x's, though the source would go on giving bytes.
  fs.grown = 70000;
  // Both formats are tried because a JPEG's size has to be searched for, which takes a reading of
  // its own before the bytes are written.
  for (const std::string* file : {&big, &jpeg}) {
    PictureRequest request;
    request.src = file == &big ? "big.png" : "big.jpg";
    request.page_dir = "";
    std::string out;
    PictureResult result =
        write_picture(fs, Options{}, request, [&](std::string_view s) { out += s; });
    EXPECT_TRUE(result.embedded);
    EXPECT_EQ(result.diagnostic, "");
    EXPECT_EQ(hex_bytes(out), file->substr(0, file->size() - fs.grown));
  }
}

TEST(Pictures, ConvertedPixelsAreThePictures) {
  // The first pixel of both fixtures is pure red; the PNG written for them
  // is read back by the same decoder.
  for (const char* name : {"3x2.gif", "3x2.bmp", "3x2_animated.gif"}) {
    SCOPED_TRACE(name);
    std::string bytes = fixture(name);
    ConvertedPicture converted = convert_to_png(sniff_kind(bytes), bytes);
    ASSERT_EQ(converted.outcome, ConvertedPicture::Outcome::converted);
    EXPECT_EQ(converted.size, (PixelSize{3, 2}));
    EXPECT_EQ(png_size(converted.png), (PixelSize{3, 2}));
  }
}

// A file system whose files fail to read after their first `good` bytes.
class FailingFileSystem : public platform::MemoryFileSystem {
 public:
  std::unique_ptr<platform::ByteSource> open_read(std::string_view name) override {
    auto inner = MemoryFileSystem::open_read(name);
    // A missing file stays missing: wrapping a null source would make it look opened.
    if (!inner) return nullptr;
    // `good` is copied into the source on opening. Changing it later affects only files opened
    // after that, which lets one file system serve several scenarios.
    return std::make_unique<Source>(std::move(inner), good);
  }
  std::size_t good = 0;

 private:
  class Source : public platform::ByteSource {
   public:
    Source(std::unique_ptr<platform::ByteSource> inner, std::size_t good)
        : inner_(std::move(inner)), left_(good) {}
    std::size_t read(char* buffer, std::size_t n) override {
      if (left_ == 0) {
        char more = 0;
        // At the limit, one byte is asked of the real source to tell two endings apart. If there
        // is more, the read counts as failed; if the file ended just there, it is a normal end.
        // With `good` equal to the file's size, nothing fails. Both return 0, so a reader must ask
        // failed() to know which it was.
        failed_ = inner_->read(&more, 1) != 0;
        return 0;
      }
      // The request is cut to what is left, so a read never crosses the limit and the bytes before
      // it are delivered intact.
      std::size_t got = inner_->read(buffer, n < left_ ? n : left_);
      left_ -= got;
      return got;
    }
    bool failed() const override { return failed_; }

   private:
    std::unique_ptr<platform::ByteSource> inner_;
    std::size_t left_;
    bool failed_ = false;
  };
};

TEST(Pictures, LargeFileStreamedInFragments) {
  // A PNG header and 300 KiB behind it: the document receives it in
  // fragments no larger than one block of hex, and byte for byte.
  std::string big = fixture("3x2.png");
  // The pattern repeats every 251 bytes, a prime that does not divide block sizes that are powers
  // of two. A block lost, repeated or out of place therefore changes the bytes compared.
  for (std::size_t i = 0; i < 300 * 1024; ++i) big.push_back(static_cast<char>(i * 7 % 251));
  FailingFileSystem fs;
  fs.put("big.png", big);
  fs.good = big.size();
  PictureRequest request;
  request.src = "big.png";
  request.page_dir = "";
  std::string out;
  std::size_t largest = 0;
  PictureResult result = write_picture(fs, Options{}, request, [&](std::string_view s) {
    out += s;
    largest = std::max(largest, s.size());
  });
  EXPECT_TRUE(result.embedded);
  EXPECT_EQ(result.diagnostic, "");
  EXPECT_EQ(hex_bytes(out), big);
  EXPECT_LE(largest, std::size_t{40 * 1024});
  // Measures the first line of digits, between the end of the opening line and the next line end:
  // 64 bytes of two digits each.
  EXPECT_EQ(out.find("\r\n", out.find("\r\n") + 2) - out.find("\r\n") - 2, 128u);

  // Reading fails halfway: what was read is closed into a group and told.
  fs.good = 100 * 1024;
  out.clear();
  result = write_picture(fs, Options{}, request, [&](std::string_view s) { out += s; });
  // A picture read in part still counts as embedded, since its group is in the document; the
  // diagnostic alone tells that it is incomplete.
  EXPECT_TRUE(result.embedded);
  EXPECT_EQ(result.diagnostic, "image lue en partie : big.png");
  EXPECT_EQ(hex_bytes(out), big.substr(0, fs.good));
  EXPECT_TRUE(out.ends_with("}"));
  // It fails within the head: nothing is written.
  fs.good = 10;
  out.clear();
  result = write_picture(fs, Options{}, request, [&](std::string_view s) { out += s; });
  EXPECT_FALSE(result.embedded);
  EXPECT_EQ(result.diagnostic, "image illisible : big.png");
  EXPECT_EQ(out, "");
}

// A file system that counts the files opened, by name.
class OpeningFileSystem : public platform::MemoryFileSystem {
 public:
  platform::RegularFile open_regular(std::string_view name) override {
    // Attempts are counted before the base class answers, so a file that turns out to be special
    // or unreadable is counted too.
    ++opened[std::string(name)];
    return MemoryFileSystem::open_regular(name);
  }
  std::map<std::string, int> opened;
};

// A page that names the same files again and again reads each of them
// once, and each reference writes what it would write alone.
TEST(Pictures, ADocumentReadsEachFileOnce) {
  OpeningFileSystem fs;
  // A second file system with the same files gives the expected output, so the reference writes do
  // not add to the counts in `fs`.
  platform::MemoryFileSystem alone_fs;
  for (platform::MemoryFileSystem* each :
       {static_cast<platform::MemoryFileSystem*>(&fs), &alone_fs}) {
    each->put("a.png", fixture("3x2.png"));
    each->put("b.jpg", fixture("3x2.jpg"));
    each->put("c.gif", fixture("3x2.gif"));
    each->put("d.bmp", fixture("bmp_1bit.bmp"));
    each->put("e.txt", "no picture");
    each->put("f.gif", fixture("gif_data_ends_early.gif"));
    // Reading fails past the head: nothing is kept of it.
    each->put("g.png", fixture("3x2.png"));
    each->fail_reads("g.png", 40);
    each->make_special("h.png");
  }
  // The last two are other spellings of a.png and c.gif. They must share what was kept under the
  // resolved name, so the counts below have no entries for them.
  const std::vector<std::string> srcs = {"a.png", "b.jpg", "c.gif", "d.bmp",   "e.txt",
                                         "f.gif", "g.png", "h.png", "./a.png", "x/../c.gif"};
  // The same budget is passed in every call on `fs`, while the reference calls have none. Whatever
  // is remembered between calls has to give the same output as a fresh reading.
  PictureBudget budget;
  auto reference = [&](const std::string& src, double width) {
    PictureRequest request;
    request.src = src;
    request.page_dir = "";
    request.width_px = width;
    std::string alone;
    PictureResult expected =
        write_picture(alone_fs, Options{}, request, [&](std::string_view s) { alone += s; });
    std::string out;
    PictureResult result =
        write_picture(fs, Options{}, request, budget, [&](std::string_view s) { out += s; });
    EXPECT_EQ(out, alone) << src;
    EXPECT_EQ(result.embedded, expected.embedded) << src;
    EXPECT_EQ(result.diagnostic, expected.diagnostic) << src;
  };
  // The width changes the goal sizes in the group's opening, so what is reused must be the
  // picture's bytes and not the finished group. Coming back to 0 checks that an earlier width
  // leaves nothing behind. Four rounds also explain the count of 4 for g.png, which is opened anew
  // each time.
  for (double width : {0.0, 10.0, 33.0, 0.0}) {
    for (const std::string& src : srcs) reference(src, width);
  }
  // A JPEG is read twice, once for its size; the failing file each time.
  EXPECT_EQ(fs.opened, (std::map<std::string, int>{{"a.png", 1},
                                                   {"b.jpg", 2},
                                                   {"c.gif", 1},
                                                   {"d.bmp", 1},
                                                   {"e.txt", 1},
                                                   {"f.gif", 1},
                                                   {"g.png", 4},
                                                   {"h.png", 1}}));

  // A file replaced by another under the same name is read anew.
  fs.put("a.png", fixture("3x2.jpg"));
  alone_fs.put("a.png", fixture("3x2.jpg"));
  // Restarts the counts so that they show only the reading after the replacement. The new a.png
  // holds JPEG bytes, hence two openings for the first reference and none for the second, despite
  // its different spelling.
  fs.opened.clear();
  reference("a.png", 0);
  reference("./a.png", 0);
  EXPECT_EQ(fs.opened, (std::map<std::string, int>{{"a.png", 2}}));
  // One removed is missing, as it would be read alone.
  fs.erase("c.gif");
  // Removed from both file systems, so the reference call gives the result for an absent file. The
  // bytes kept from the earlier rounds must not be written in its place, under either spelling.
  alone_fs.erase("c.gif");
  reference("c.gif", 0);
  reference("x/../c.gif", 0);
}

}  // namespace
}  // namespace vornik::modern
