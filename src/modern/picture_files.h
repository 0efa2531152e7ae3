// SPDX-License-Identifier: MIT
// Where the picture a page names is, and whether it may be read: the one
// place that turns an img src into a file name, and the guard that keeps
// the reading inside the folder trees pictures may come from.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace vornik::modern {

struct PicturePlace {
  enum class Kind {
    file,          // a file that may be read: `name` is its real name
    data,          // a data: address: `name` is what follows "data:"
    remote,        // an address on another machine (http:, //host, ...): never fetched
    other_scheme,  // an address of another scheme (javascript:, cid:, ...)
    outside,       // a file outside the trees pictures may come from, or file:
    missing,       // no such file, or a name no file can have
    no_folder,     // a file named by a page without a folder, with no
                   // images_from: no file system is looked at
  };
  Kind kind = Kind::missing;
  std::string name;
};

// Where `src` leads, read as a browser reads an address relative to the
// page: blanks at its ends and tabs and line ends in it are dropped, "\" is
// "/", "?" and "#" end the path, each part is %-decoded ("%20" is a
// space; a part that decodes to "/" or NUL is a name no file has), "." and
// ".." parts are resolved (their %-encoded spellings too). A one-letter
// scheme ("C:") is a drive, so an absolute name.
//
// The file may be read only when its real name, links resolved by
// `fs.real_path`, lies inside the tree of `page_dir` (the page's folder as
// the run names it: "" for the current folder, or ending with "/") or,
// when `images_from` is not empty, inside that folder's tree. Without
// `images_from`, an absolute name or a ".." above the page's folder is
// outside whatever it names.
//
// A page without a folder (`page_dir` is nothing) reads no file: each
// name of one (file: and drive names too) is `no_folder`, unless
// `images_from` names a folder, which then stands for the page's folder,
// its tree the only one allowed.
PicturePlace locate_picture(platform::FileSystem& fs, std::string_view src,
                            std::optional<std::string_view> page_dir, std::string_view images_from);

// The folder of the page named `page` as PictureRequest::page_dir takes
// it: its name up to and with the last "/", "" when it has none.
inline std::string_view folder_of(std::string_view page) {
  std::size_t slash = page.rfind('/');
  return slash == std::string_view::npos ? std::string_view() : page.substr(0, slash + 1);
}

// `text` with each %XX (two hex digits) turned into its byte; a "%" not
// followed by two hex digits stays as it is.
std::string percent_decoded(std::string_view text);

// True when the real name `name` is `folder` or lies in its tree; both as
// real_path gives them ("." is the current folder of a file system whose
// names stay relative).
bool inside_folder(std::string_view folder, std::string_view name);

}  // namespace vornik::modern
