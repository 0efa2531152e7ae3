// SPDX-License-Identifier: MIT
// What the modern reading works with: the page it reads, the body it
// writes, the trace, the file system its pictures come from, the options,
// the page's folder and what its pictures have taken of the document.
// Nothing of another reading's state.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/channels.h"
#include "modern/picture_cache.h"

namespace vornik::modern {

// What the pictures of one document have taken of it, against
// --max-images (see pictures.h), and the files they were read from.
struct PictureBudget {
  // The bytes of the picture groups written so far.
  std::uint64_t written = 0;
  // Whether a picture left out for the limit has been told in the trace.
  bool told = false;
  // The picture files read so far.
  PictureCache files;
};

struct Context {
  // The page (FIC1), the body (FIC2), the trace (REPORT), the file system
  // and the options.
  Channels& io;
  // The page's folder as written, up to and including its last separator:
  // empty for a page of the current folder. Nothing for a page that comes
  // from no file (standard input, a page the library is given): its
  // pictures are read from no folder but the one --images-from names.
  std::optional<std::string_view> folder;
  // The document's pictures so far: the one thing that the reading of one
  // picture changes for the next.
  mutable PictureBudget pictures;

  void report(std::string_view line) const { REPORT(io, line); }
  const Options& options() const { return *io.options; }
};

}  // namespace vornik::modern
