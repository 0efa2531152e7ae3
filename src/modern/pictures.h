// SPDX-License-Identifier: MIT
// Pictures of the modern reading: what an <img> names, embedded in the
// document as an RTF picture, or the reason it is not.
//
// Where a picture may come from (see picture_files.h): a file of the page's
// own folder tree, or of the tree --images-from names, and a data: address.
// A page without a folder (standard input, a page the library is given)
// has no tree of its own: without --images-from, it reads no file.
// Nothing is ever fetched from the network. The kind is told from the
// bytes, never from the name: PNG and JPEG are embedded as they are, read
// and written in blocks so that a large file is never held whole; GIF and
// BMP are converted to PNG (picture_convert.h), held whole while they are,
// within the limits given there. Every kind is held to
// MAX_CONVERTED_PIXELS, read from its header before anything of it is
// written. What a file gave is kept for the document's later references to
// the same file, within MAX_CACHED_PICTURE_BYTES (picture_cache.h): a page
// that names one picture many times reads and converts it once.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/options.h"
#include "modern/context.h"
#include "modern/limits.h"
#include "modern/picture_formats.h"
#include "platform/platform.h"

namespace vornik::modern {

// What the page asks of one picture.
struct PictureRequest {
  // The src attribute as the page gives it (references decoded, UTF-8).
  std::string_view src;
  // The page's folder as the run names it: "" for the current folder, or
  // ending with "/"; nothing for a page without a folder, whose pictures
  // are files only under --images-from (see locate_picture).
  std::optional<std::string_view> page_dir;
  // The size the page asks for, in CSS pixels (width/height attributes or
  // CSS), 0 for none. With one of them only, the other follows the
  // picture's proportions.
  double width_px = 0;
  double height_px = 0;
  // The width of the text in twips: a picture shown wider is scaled down to
  // it, keeping its proportions; 0 or less for no such limit.
  long text_width_twips = 9360;
};

// What became of it. When the picture is not embedded, `diagnostic` says
// why, for the trace, and the caller writes the alt text instead:
//   "image absente : NAME"                        no such file
//   "image distante non lue : NAME"               an address on another machine
//   "image d'un type non pris en charge : NAME"   not PNG, JPEG, GIF or BMP
//                                                 (SVG...), or a scheme not read
//   "image hors du dossier de la page : NAME"     outside the trees allowed
//   "image d'une page sans dossier non lue : NAME"
//                                                 a file named by a page without
//                                                 a folder, and no --images-from
//   "image illisible : NAME"                      cannot be opened or read, or its
//                                                 bytes are not the picture they claim
//   "image d'un fichier spécial non lue : NAME"   a FIFO or a device: only
//                                                 regular files are read
//   "image trop grande pour la convertir : NAME"  a GIF or BMP above the limit
//   "image trop grande pour l'inclure : NAME"     a PNG or JPEG above the same
//                                                 limit, told from its header
//   "images au-delà de N octets laissées de côté : NAME"
//                                                 the document's pictures would
//                                                 pass N bytes with this one
//                                                 (--max-images): told for the
//                                                 first one left out only, the
//                                                 others have no diagnostic
// When embedded, `diagnostic` is empty, except "image lue en partie : NAME"
// when reading failed once the picture had begun to be written: the group
// is then closed on what was read. NAME is the src as given (UTF-8), with
// control characters as "?", cut after 120 bytes, and a data: address cut
// after its comma. With --no-images nothing is embedded and there is no
// diagnostic: the user asked for none.
struct PictureResult {
  bool embedded = false;
  std::string diagnostic;
};

// The pictures of one document take at most options.max_image_bytes of it,
// counted as written (each group whole, opening and line ends included, so
// about twice the picture files' bytes): a picture whose group would pass
// the limit is left out, the pictures before it kept. The size of a file's
// group is known from the file's size before any of it is written.
//
// Writes one picture group through `emit`, in fragments:
//   {\pict\pngblip\picwW\pichH\picwgoalGW\pichgoalGH CR LF
//   hex digits, 128 to a line (CR LF) }
// (\jpegblip for a JPEG): W and H are the picture's pixels as its own header
// gives them, GW and GH the size shown, in twips. Nothing is written when it
// fails before the first byte of the picture was read.
PictureResult write_picture(platform::FileSystem& fs, const Options& options,
                            const PictureRequest& request, PictureBudget& budget,
                            const std::function<void(std::string_view)>& emit);
// The same for a document of this one picture.
PictureResult write_picture(platform::FileSystem& fs, const Options& options,
                            const PictureRequest& request,
                            const std::function<void(std::string_view)>& emit);

// The size shown, in twips.
struct PictureGoal {
  long width = 0;
  long height = 0;
  friend bool operator==(const PictureGoal&, const PictureGoal&) = default;
};
// Twips in a CSS pixel: a pixel is 1/96 inch.
inline constexpr double TWIPS_PER_PIXEL = 15;
// The size shown of a picture of `pixels`: the page's width and height
// (either one alone keeps the proportions), else 96 pixels to the inch;
// scaled down to `text_width` twips when wider, and to MAX_PICTURE_TWIPS
// when larger either way; never below 1 twip. Requested sizes that are not positive
// finite numbers count as none.
PictureGoal picture_goal(PixelSize pixels, double width_px, double height_px, long text_width);

}  // namespace vornik::modern
