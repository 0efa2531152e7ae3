// SPDX-License-Identifier: MIT
// The links of the modern reading: a link target as the document holds it,
// and whether it becomes a field a reader can click. Only addresses of the
// web and of mail may: a document made from an untrusted page must not run
// a script, open a local file or a file share (a share link hands the
// reader's login hash to whoever serves it), or start a program of the
// reader's by its scheme.
#pragma once

#include <string>
#include <string_view>

namespace vornik::modern {

// A link target as a reader of the document would follow it, and as it is
// written: blanks at its ends taken out, and anywhere in it every
// character a reader drops or does not show: control characters (tabs and
// line ends among them), the byte order mark, soft hyphens, zero-width
// spaces and joiners, direction marks and the other characters Unicode
// says a reader may ignore.
std::string clean_target(std::string_view href);

// What becomes of a cleaned, non-empty target.
struct LinkVerdict {
  bool clickable = false;
  // For a target that is not clickable, the scheme it is refused for, as
  // the trace names it: lower case, with its colon ("javascript:").
  std::string refused;
};

// Clickable are http:, https:, mailto: and ftp: addresses (the scheme in
// any letter case), "#name" links to a bookmark of the document, and
// relative targets: no colon, or a colon only after a '/', '?' or '#'.
// Every other target is not, "file:" included, and so is one that starts
// with two slashes (or backslashes): a reader resolves it against the
// document's own scheme, which for a document on disk is file:, and would
// open a file share.
LinkVerdict judge_target(std::string_view target);

}  // namespace vornik::modern
