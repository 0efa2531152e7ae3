// SPDX-License-Identifier: MIT
// The picture files a document has read, kept for its later references to
// them: a page that shows one icon in every row of a table reads and
// converts it once. Each entry is found by the file's real name and used
// only while that name still stands for the same file (its identity); it
// holds what the first reading gave, the picture to write or the reason it
// is refused, so that every reference writes what it would have written
// reading the file anew.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "modern/picture_formats.h"
#include "platform/platform.h"

namespace vornik::modern {

// The picture bytes one document keeps at most: a file that would take the
// cache past them is read again at each reference.
inline constexpr std::uint64_t MAX_CACHED_PICTURE_BYTES = std::uint64_t{16} * 1024 * 1024;

struct CachedPicture {
  platform::FileId id;
  // Empty when the picture is written; else why it is not (the words of
  // its diagnostic, see pictures.h).
  std::string_view refusal;
  PictureKind kind = PictureKind::other;
  PixelSize pixels;
  // What goes into the group: a PNG or JPEG file as it is, a GIF or BMP as
  // the PNG it was converted to.
  std::string bytes;
};

struct PictureCache {
  // The real name each src already followed to a file leads to.
  std::map<std::string, std::string, std::less<>> located;
  // What each file gave, by real name.
  std::map<std::string, CachedPicture, std::less<>> files;
  // The bytes of the entries.
  std::uint64_t held = 0;
};

}  // namespace vornik::modern
