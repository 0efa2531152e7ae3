// SPDX-License-Identifier: MIT
// libvornik: HTML pages converted into RTF documents from inside a program.
//
// What stays: within one major version (VORNIK_VERSION_MAJOR), a program
// that builds against one release of this header builds against every
// later one and means the same. Names, statuses and options are only ever
// added, and fields only appended to the structs. The structs and classes
// are laid out in the calling program, so their binary form holds only
// within one SOVERSION of the shared library: any change of a layout (a
// field appended to ConvertOptions too) bumps it, and a program built on
// the library is then built again. The C interface (vornik_c.h) keeps its
// binary form as well, across releases.
//
//   #include <vornik/vornik.h>
//
//   vornik::ConvertResult r = vornik::convert("<h1>Hello</h1><p>World");
//   if (r.status == vornik::ConvertStatus::done) save(r.document);
//
// A conversion is the program's own: the document is byte for byte the one
// `vornik page.htm` writes, and the diagnostics are the lines its trace
// file holds about the page. A conversion keeps all its state to itself
// and changes nothing of the process (no signal, no locale, no current
// directory).
//
// Threads: every function here may be called from many threads at once,
// each call converting with state of its own; nothing is shared between
// calls but what they are given. A PageSource, a DocumentSink and a
// ConvertResult are used by one call at a time, the caller's to share or
// not. Link with -lvornik (pkg-config vornik) or, from
// CMake, find_package(vornik) and the target vornik::vornik.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "vornik/export.h"
#include "vornik/version.h"

namespace vornik {

// The most bytes the pictures of one document take in it unless told
// otherwise: 64 MiB.
inline constexpr std::size_t DEFAULT_MAX_IMAGE_BYTES = std::size_t{64} * 1024 * 1024;
// The size of the default text unless told otherwise, and the sizes a
// document's default text may be given, in points.
inline constexpr double DEFAULT_FONT_POINTS = 12;
inline constexpr double LEAST_FONT_POINTS = 1;
inline constexpr double MOST_FONT_POINTS = 200;

// What a conversion is asked to do: the program's conversion options.
struct ConvertOptions {
  // --modern: the page is read as today's browsers read it, by a real HTML
  // parser, instead of the default conversion.
  bool modern = false;
  // --charset=NAME: the page's character set, forced (modern reading
  // only); empty when it is found from the page itself.
  std::string charset;
  // --no-images clears it: pictures are never embedded (modern reading).
  bool images = true;
  // --images-from=DIR: the folder tree pictures may be read from. A page
  // given to the library comes from no file, so it has no folder of its
  // own (the current directory is not one): with images_from empty, no
  // picture is read from disk, only data: addresses are embedded; with a
  // folder, the page's picture names are read from it, as if the page lay
  // there, and never from outside its tree.
  std::string images_from;
  // --max-images=SIZE: the most bytes the pictures of one document take in
  // it (modern reading), counted as they are written there: each picture
  // group whole, whose hex digits take two bytes for each byte of the
  // picture's file. A picture that would take the document past it is
  // left out for its alt text, and the diagnostics say so once; 0 embeds
  // none.
  std::size_t max_image_bytes = DEFAULT_MAX_IMAGE_BYTES;
  // --paper=a4|letter: the paper of the document's pages (modern reading),
  // when the page's style sheets give no size in an @page rule. The
  // library never looks at the locale: the program's default is the paper
  // of its locale (LC_PAPER), the library's Letter.
  enum class Paper { letter, a4 };
  Paper paper = Paper::letter;
  // --font=NAME: the face of the document's default text (modern
  // reading); empty for Times New Roman.
  std::string font;
  // --font-size=PT: the size of the document's default text in points
  // (modern reading), to the half point.
  double font_size = DEFAULT_FONT_POINTS;
};

enum class ConvertStatus {
  // The document is whole.
  done = 0,
  // The page could not be read (the source failed).
  read_failed = 1,
  // The document could not be written (the sink refused bytes).
  write_failed = 2,
  // The body outgrew memory and no temporary file could hold it.
  scratch_failed = 3,
};

struct ConvertResult {
  // The RTF document (only from a conversion held in memory).
  std::string document;
  // One line per diagnostic, each ended by CR LF, in code page 1252.
  std::string diagnostics;
  ConvertStatus status = ConvertStatus::done;
  // What went wrong, in a few words; empty when the status is done.
  std::string error;
};

// Where a page's bytes come from.
class VORNIK_API PageSource {
 public:
  virtual ~PageSource() = default;
  // Fills up to `size` bytes of `buffer` and returns how many it gave: 0
  // at the end of the page, or once failed() is true.
  virtual std::size_t read(char* buffer, std::size_t size) = 0;
  // True when a read failed: the conversion then ends with read_failed.
  virtual bool failed() const { return false; }
};

// Where a document's bytes go. Nothing is written before the whole page
// has been read: the document's beginning depends on all of the page.
class VORNIK_API DocumentSink {
 public:
  virtual ~DocumentSink() = default;
  // Takes all `size` bytes, or returns false to end the conversion with
  // write_failed.
  virtual bool write(const char* data, std::size_t size) = 0;
};

// Converts a page held in memory; the document comes back in the result.
VORNIK_API ConvertResult convert(std::string_view page, const ConvertOptions& options = {});

// Converts the page `source` gives into `sink`, in bounded memory whatever
// the page's size: the body waits in memory up to a few megabytes, then in
// a temporary file of its own in $TMPDIR (or /tmp), which has no name while
// it is used and is gone when the call returns. The result's document is
// empty.
VORNIK_API ConvertResult convert(PageSource& source, DocumentSink& sink,
                                 const ConvertOptions& options = {});

// The version of the library the program runs on, as "1.4.0";
// VORNIK_VERSION_STRING is the one of the header it was built with.
VORNIK_API const char* version();

}  // namespace vornik
