// SPDX-License-Identifier: MIT
#include "modern/picture_files.h"

#include <optional>
#include <vector>

namespace vornik::modern {
namespace {

// Turns an img src into a verdict: a real file name that may be read, the content of a data
// address, or the reason nothing is read. The address is cleaned and sorted by its scheme, and
// only one without a scheme goes on to be split into parts, decoded and resolved as a path. The
// file system is asked last, for the real names of the file and of the permitted folders, and the
// comparison of those real names decides. The character helpers know ASCII only, so results do not
// depend on the locale.
bool is_ascii_letter(char ch) {
  return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
}
bool is_ascii_digit(char ch) {
  return ch >= '0' && ch <= '9';
}
char lower(char ch) {
  return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The schemes whose addresses name another machine.
bool is_network_scheme(std::string_view scheme) {
  for (std::string_view known : {"http", "https", "ftp", "ftps", "sftp", "ws", "wss", "gopher"}) {
    if (equals_ignoring_case(scheme, known)) return true;
  }
  return false;
}

// The scheme of an address ("http" of "http://..."), or empty when it has
// none: letters, digits, "+", "-" and "." after a first letter, before a
// ":" that comes before any "/", "?" or "#".
std::string_view scheme_of(std::string_view address) {
  if (address.empty() || !is_ascii_letter(address[0])) return {};
  for (std::size_t i = 1; i < address.size(); ++i) {
    char ch = address[i];
    if (ch == ':') return address.substr(0, i);
    if (!is_ascii_letter(ch) && !is_ascii_digit(ch) && ch != '+' && ch != '-' && ch != '.') {
      return {};
    }
  }
  return {};
}

int hex_value(char ch) {
  if (is_ascii_digit(ch)) return ch - '0';
  char low = lower(ch);
  if (low >= 'a' && low <= 'f') return low - 'a' + 10;
  return -1;
}

// The address as a browser keeps it: C0 controls and spaces off its ends,
// tabs and line ends dropped wherever they are.
std::string cleaned_address(std::string_view src) {
  // The cast matters where char is signed: bytes from 0x80 up would be negative there and be
  // trimmed as blanks.
  auto is_edge = [](char ch) { return static_cast<unsigned char>(ch) <= 0x20; };
  while (!src.empty() && is_edge(src.front())) src.remove_prefix(1);
  while (!src.empty() && is_edge(src.back())) src.remove_suffix(1);
  std::string out;
  out.reserve(src.size());
  for (char ch : src) {
    if (ch != '\t' && ch != '\n' && ch != '\r') out.push_back(ch);
  }
  return out;
}

}  // namespace

std::string percent_decoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must be there: "%4" at the end of the text is copied as it is.
    if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 &&
        hex_value(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2])));
      // What was decoded is not looked at again, so "%2541" gives "%41", not "A".
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

bool inside_folder(std::string_view folder, std::string_view name) {
  if (folder == ".") {
    return !name.empty() && name.front() != '/' && name != ".." && !name.starts_with("../");
  }
  // An empty folder would otherwise be a prefix of every name.
  if (folder.empty()) return false;
  if (folder.back() == '/') return name.starts_with(folder);
  // The "/" after the prefix keeps "/a/bc" out of the tree of "/a/b".
  return name == folder ||
         (name.starts_with(folder) && name.size() > folder.size() && name[folder.size()] == '/');
}

PicturePlace locate_picture(platform::FileSystem& fs, std::string_view src,
                            std::optional<std::string_view> page_dir,
                            std::string_view images_from) {
  using Kind = PicturePlace::Kind;
  std::string address = cleaned_address(src);
  std::string_view scheme = scheme_of(address);
  bool widened = !images_from.empty();
  // A file of a page without a folder, whatever its name.
  bool no_folder = !page_dir && !widened;
  // Decided before "\" is turned into "/", so the content of a data address keeps its backslashes.
  if (!scheme.empty()) {
    if (equals_ignoring_case(scheme, "data")) return {Kind::data, address.substr(5)};
    if (scheme.size() == 1 || equals_ignoring_case(scheme, "file")) {
      return {no_folder ? Kind::no_folder : Kind::outside, {}};
    }
    return {is_network_scheme(scheme) ? Kind::remote : Kind::other_scheme, {}};
  }
  for (char& ch : address) {
    if (ch == '\\') ch = '/';
  }
  if (address.starts_with("//")) return {Kind::remote, {}};
  if (no_folder) return {Kind::no_folder, {}};
  // Relative names are read from the page's folder; those of a page
  // without one from --images-from's.
  std::string base(page_dir ? *page_dir : images_from);
  if (!page_dir && !base.ends_with('/')) base += '/';
  std::string_view path(address);
  // Cut before decoding, so that a "%3F" or "%23" stays in the file name.
  path = path.substr(0, path.find_first_of("?#"));

  bool absolute = path.starts_with("/");
  if (absolute && !widened) return {Kind::outside, {}};
  // The parts kept, and the ".." that climbed above the page's folder.
  std::vector<std::string> parts;
  std::size_t climbed = 0;
  std::size_t start = 0;
  bool ends_with_slash = path.ends_with('/');
  // With "<=" an empty path, or the end after a last "/", still gives one empty part, which is
  // skipped; start then passes the size and the loop ends.
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) slash = path.size();
    // Split first, decoded after: a "%2F" cannot make a new separator, and "%2e%2e" is still met
    // as ".." below.
    std::string part = percent_decoded(path.substr(start, slash - start));
    start = slash + 1;
    if (part.find('/') != std::string::npos || part.find('\0') != std::string::npos) {
      return {Kind::missing, {}};
    }
    if (part == "..") {
      // For "a/../../b" the first ".." removes "a", the second counts as a climb, and "b" is left:
      // base + "../b". In an absolute path a ".." at the root is dropped.
      if (!parts.empty()) {
        parts.pop_back();
      } else if (!absolute) {
        ++climbed;
      }
    } else if (!part.empty() && part != ".") {
      parts.push_back(std::move(part));
    }
  }
  if (climbed != 0 && !widened) return {Kind::outside, {}};
  // A folder is no picture.
  if (parts.empty() || ends_with_slash) return {Kind::missing, {}};

  std::string name = absolute ? std::string("/") : base;
  for (std::size_t i = 0; i < climbed; ++i) name += "../";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i != 0) name += '/';
    name += parts[i];
  }
  std::optional<std::string> real = fs.real_path(name);
  if (!real) return {Kind::missing, {}};
  bool allowed = false;
  if (page_dir) {
    // The folder's name is resolved too, since a link in it would make the prefix differ from the
    // file's real name.
    std::optional<std::string> page_root = fs.real_path(*page_dir);
    allowed = page_root && inside_folder(*page_root, *real);
  }
  if (!allowed && widened) {
    std::optional<std::string> wide_root = fs.real_path(images_from);
    allowed = wide_root && inside_folder(*wide_root, *real);
  }
  if (!allowed) return {Kind::outside, {}};
  // The name handed back is the resolved one that was compared, not the one put together from the
  // address.
  return {Kind::file, std::move(*real)};
}

}  // namespace vornik::modern
