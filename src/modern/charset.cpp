// SPDX-License-Identifier: MIT
#include "modern/charset.h"

#include <algorithm>

#include "modern/ascii_text.h"
#include "modern/encoding_labels.h"
#include "rtf/unicode_text.h"

namespace vornik::modern {
namespace {

// Turns the bytes and labels of a page into a Charset. Three scanners pull a label out of raw
// bytes: prescan_meta and late_meta share meta_label, which reads a tag through next_attribute,
// and xml_declaration works alone. A label becomes a Charset only in charset_of, which lowers and
// trims it and looks it up in the web's table. The scanners hold no state between calls: each
// walks a position forward over its view, and a search that fails yields the end of the view, so
// their loops stop there. find_bom and valid_utf8 judge the bytes themselves, with no label.
char lower(char ch) {
  return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
}

std::string lower_trimmed(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  std::string out;
  for (char ch : text) out += lower(ch);
  return out;
}

// The encoding a label of the web's table names, or nothing.
const WebEncoding* web_encoding(std::string_view label) {
  // The binary search needs ENCODING_LABELS sorted by label in byte order, and a key already in
  // lower case, as lower_trimmed gives it.
  auto found = std::lower_bound(
      ENCODING_LABELS.begin(), ENCODING_LABELS.end(), label,
      [](const EncodingLabel& entry, std::string_view key) { return entry.label < key; });
  // lower_bound yields the first entry not less than the key, which may be another label, so
  // equality is checked before the entry is used.
  if (found == ENCODING_LABELS.end() || found->label != label) return nullptr;
  return &WEB_ENCODINGS[found->encoding];
}

// The charset of a label; `forced`: UTF-16 and x-user-defined read as
// they are rather than as a page's label is read.
std::optional<Charset> charset_of(std::string_view text, bool forced) {
  // The lowered string is a temporary that dies with this statement; the result stays valid
  // because it points into WEB_ENCODINGS and not into the label.
  const WebEncoding* web = web_encoding(lower_trimmed(text));
  if (web == nullptr) return std::nullopt;
  switch (web->kind) {
    case EncodingKind::Utf8: return Charset{Encoding::Utf8, {}, {}, false};
    case EncodingKind::Utf16Le:
      return Charset{forced ? Encoding::Utf16Le : Encoding::Utf8, {}, {}, false};
    case EncodingKind::Utf16Be:
      return Charset{forced ? Encoding::Utf16Be : Encoding::Utf8, {}, {}, false};
    case EncodingKind::Windows1252: return Charset{Encoding::Windows1252, {}, {}, false};
    case EncodingKind::SingleByte:
    case EncodingKind::MultiByte:
      // Only these charsets carry a name and a converter; for the others the encoding value is
      // enough, and charset_name spells it.
      return Charset{Encoding::Other, std::string(web->name), std::string(web->converter),
                     web->kind == EncodingKind::SingleByte};
    case EncodingKind::Replacement: return Charset{Encoding::Replacement, {}, {}, false};
    case EncodingKind::UserDefined:
      return Charset{forced ? Encoding::UserDefined : Encoding::Windows1252, {}, {}, false};
  }
  return std::nullopt;
}

// The position of the first byte at or behind `at` that is `ch`, or the end.
std::size_t find_from(std::string_view s, std::size_t at, std::string_view what) {
  std::size_t found = s.find(what, at);
  // Giving the size instead of npos lets callers add the length of what they searched for without
  // wrapping round to a small position.
  return found == std::string_view::npos ? s.size() : found;
}

// Reads one attribute of a tag from `at` (behind the tag name); false at
// the tag's end.
bool next_attribute(std::string_view s, std::size_t& at, std::string& name, std::string& value) {
  while (at < s.size() && (is_blank(s[at]) || s[at] == '/')) ++at;
  // `at` stays on the ">" and is not moved past it, so the caller decides how to leave the tag.
  if (at >= s.size() || s[at] == '>') return false;
  name.clear();
  value.clear();
  while (at < s.size() && !is_blank(s[at]) && s[at] != '=' && s[at] != '>' && s[at] != '/') {
    name += lower(s[at++]);
  }
  while (at < s.size() && is_blank(s[at])) ++at;
  // An attribute without "=" still counts, with an empty value. The blanks behind its name are
  // already skipped, so the next call starts at the next name.
  if (at >= s.size() || s[at] != '=') return true;
  ++at;
  while (at < s.size() && is_blank(s[at])) ++at;
  // Inside quotes, blanks and ">" belong to the value; without quotes, either ends it. The value
  // keeps its letter case, unlike the name.
  if (at < s.size() && (s[at] == '"' || s[at] == '\'')) {
    char quote = s[at++];
    while (at < s.size() && s[at] != quote) value += s[at++];
    if (at < s.size()) ++at;
  } else {
    while (at < s.size() && !is_blank(s[at]) && s[at] != '>') value += s[at++];
  }
  return true;
}

// The label behind "charset=" in a Content-Type value.
std::optional<std::string> charset_in_content(std::string_view content) {
  std::string lowered = lower_trimmed(content);
  std::size_t at = lowered.find("charset");
  if (at == std::string::npos) return std::nullopt;
  // Steps over the seven letters of "charset".
  at += 7;
  while (at < lowered.size() && is_blank(lowered[at])) ++at;
  if (at >= lowered.size() || lowered[at] != '=') return std::nullopt;
  ++at;
  while (at < lowered.size() && is_blank(lowered[at])) ++at;
  std::string label;
  if (at < lowered.size() && (lowered[at] == '"' || lowered[at] == '\'')) ++at;
  // A label ends at a blank, a semicolon or either quote, so `text/html; charset="koi8-r"` gives
  // koi8-r.
  while (at < lowered.size() && !is_blank(lowered[at]) && lowered[at] != ';' &&
         lowered[at] != '"' && lowered[at] != '\'') {
    label += lowered[at++];
  }
  if (label.empty()) return std::nullopt;
  return label;
}

// Reads the attributes of a <meta> from `at` (behind its name) to its end:
// the label it declares, if any.
std::optional<std::string> meta_label(std::string_view s, std::size_t& at) {
  std::optional<std::string> charset;
  std::optional<std::string> content;
  bool content_type = false;
  std::string name;
  std::string value;
  // The attributes may come in any order, so the choice waits until the tag has been read through.
  // Of a repeated charset or content, the first one counts.
  while (next_attribute(s, at, name, value)) {
    if (name == "charset" && !charset) charset = lower_trimmed(value);
    if (name == "content" && !content) content = value;
    if (name == "http-equiv" && lower_trimmed(value) == "content-type") content_type = true;
  }
  // A charset attribute that is not empty wins over content; content counts only beside
  // http-equiv="content-type".
  if (charset && !charset->empty()) return charset;
  if (content_type && content) return charset_in_content(*content);
  return std::nullopt;
}

// The position of `what` (lower case) in `s` from `at`, letter case aside,
// or the end.
std::size_t find_lower(std::string_view s, std::size_t at, std::string_view what) {
  // The bound is tested by adding to `at`, not by subtracting from the size, so a text shorter
  // than `what`, or an `at` one past the end, gives the end and no underflow.
  for (; at + what.size() <= s.size(); ++at) {
    std::size_t k = 0;
    while (k < what.size() && lower(s[at + k]) == what[k]) ++k;
    if (k == what.size()) return at;
  }
  return s.size();
}

// The elements that may come before the body without starting it; of
// them, those whose content is text up to their end tag.
bool head_element(std::string_view name) {
  for (std::string_view known : {"html", "head", "meta", "link", "base", "basefont", "bgsound",
                                 "title", "script", "style", "noscript", "template"}) {
    if (name == known) return true;
  }
  return false;
}
bool raw_text_element(std::string_view name) {
  return name == "title" || name == "script" || name == "style" || name == "noscript";
}

}  // namespace

std::optional<Charset> charset_of_label(std::string_view label) {
  return charset_of(label, false);
}

std::optional<Charset> forced_charset(std::string_view label) {
  return charset_of(label, true);
}

std::optional<Bom> find_bom(std::string_view head) {
  if (head.starts_with("\xEF\xBB\xBF")) return Bom{Encoding::Utf8, 3};
  if (head.starts_with("\xFE\xFF")) return Bom{Encoding::Utf16Be, 2};
  if (head.starts_with("\xFF\xFE")) return Bom{Encoding::Utf16Le, 2};
  return std::nullopt;
}

std::optional<std::string> prescan_meta(std::string_view head) {
  // A label that begins beyond this limit is left to late_meta.
  if (head.size() > PRESCAN_BYTES) head = head.substr(0, PRESCAN_BYTES);
  std::size_t at = 0;
  while (at < head.size()) {
    at = find_from(head, at, "<");
    if (at >= head.size()) break;
    if (head.substr(at).starts_with("<!--")) {
      // For an unclosed comment this lands three past the end, which ends the loop.
      at = find_from(head, at + 4, "-->") + 3;
      continue;
    }
    std::size_t tag = at + 1;
    std::string tag_name;
    while (tag < head.size() && !is_blank(head[tag]) && head[tag] != '>' && head[tag] != '/') {
      tag_name += lower(head[tag++]);
    }
    if (tag_name != "meta") {
      // `tag` is at least one past the "<", so even an empty name moves the scan forward.
      at = tag;
      continue;
    }
    // A label is returned whether or not the web's table knows it; a <meta> without one lets the
    // scan go on behind its attributes.
    if (auto label = meta_label(head, tag)) return label;
    at = tag;
  }
  return std::nullopt;
}

std::optional<std::string> xml_declaration(std::string_view head) {
  if (head.size() > PRESCAN_BYTES) head = head.substr(0, PRESCAN_BYTES);
  if (!head.starts_with("<?xml")) return std::nullopt;
  std::size_t end = head.find('>');
  if (end == std::string_view::npos) return std::nullopt;
  std::string_view declaration = head.substr(0, end);
  // The search starts behind the five characters of "<?xml", and the 8 added below is the length
  // of "encoding".
  std::size_t at = find_lower(declaration, 5, "encoding");
  if (at >= declaration.size()) return std::nullopt;
  at += 8;
  auto control_or_blank = [&](std::size_t k) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and would pass
    // for control characters.
    return k < declaration.size() && static_cast<unsigned char>(declaration[k]) <= 0x20;
  };
  while (control_or_blank(at)) ++at;
  if (at >= declaration.size() || declaration[at] != '=') return std::nullopt;
  ++at;
  while (control_or_blank(at)) ++at;
  if (at >= declaration.size() || (declaration[at] != '"' && declaration[at] != '\'')) {
    return std::nullopt;
  }
  const char quote = declaration[at++];
  std::size_t close = declaration.find(quote, at);
  if (close == std::string_view::npos) return std::nullopt;
  std::string_view label = declaration.substr(at, close - at);
  for (char ch : label) {
    if (static_cast<unsigned char>(ch) <= 0x20) return std::nullopt;
  }
  if (label.empty()) return std::nullopt;
  return lower_trimmed(label);
}

std::optional<std::string> late_meta(std::string_view page) {
  if (page.size() > SNIFF_BYTES) page = page.substr(0, SNIFF_BYTES);
  std::size_t at = 0;
  while (at < page.size()) {
    const std::size_t open = find_from(page, at, "<");
    // Text before the tag: anything but blanks starts the body.
    for (std::size_t k = at; k < open; ++k) {
      if (!is_blank(page[k])) return std::nullopt;
    }
    if (open >= page.size()) break;
    std::string_view rest = page.substr(open);
    if (rest.starts_with("<!--")) {
      at = find_from(page, open + 4, "-->") + 3;
      continue;
    }
    if (rest.starts_with("<!") || rest.starts_with("<?") || rest.starts_with("</")) {
      // Doctypes, processing instructions and end tags are skipped whole; none of them starts the
      // body.
      at = find_from(page, open + 1, ">") + 1;
      continue;
    }
    std::size_t tag = open + 1;
    std::string name;
    while (tag < page.size() && !is_blank(page[tag]) && page[tag] != '>' && page[tag] != '/') {
      name += lower(page[tag++]);
    }
    if (name.empty()) return std::nullopt;  // a "<" of the text
    if (!head_element(name)) return std::nullopt;
    if (name == "meta") {
      // Unlike in prescan_meta, a label outside the web's table does not stop the search: a later
      // <meta> may still give a known one.
      if (auto label = meta_label(page, tag); label && charset_of_label(*label)) return label;
      at = find_from(page, tag, ">") + 1;
      continue;
    }
    at = find_from(page, tag, ">") + 1;
    // The content is skipped so that its text is not taken for the body. `at` is left on the "</",
    // which the end tag branch of the next round then skips. For "<title>x</title>", the x is
    // never tested as page text.
    if (raw_text_element(name)) at = find_lower(page, at, "</" + name);
  }
  return std::nullopt;
}

bool valid_utf8(std::string_view bytes) {
  // The longest sequence, and continuation bytes that complete a cut one:
  // a cut sequence counts when one of them makes it whole.
  constexpr std::size_t LONGEST_SEQUENCE = 4;
  constexpr char LOWEST_CONTINUATION = '\x80';
  constexpr char HIGHEST_CONTINUATION = '\xBF';
  std::size_t at = 0;
  while (at < bytes.size()) {
    // ASCII is stepped over here, so that below an advance of a single byte can only mean a
    // sequence that was not read whole.
    if (static_cast<unsigned char>(bytes[at]) < 0x80) {
      ++at;
      continue;
    }
    const std::size_t start = at;
    rtf::next_utf8(bytes, at);
    if (at - start > 1) continue;
    // Malformed, or cut by the end of the bytes.
    const std::string_view rest = bytes.substr(start);
    // With four or more bytes left, no sequence can have been cut by the end, so this one is
    // malformed.
    if (rest.size() >= LONGEST_SEQUENCE) return false;
    // Two fills are tried because the second byte's range depends on the first: after 0xE0 it
    // starts at 0xA0, so only 0xBF fits, and after 0xED it stops at 0x9F, so only 0x80 fits.
    for (char fill : {LOWEST_CONTINUATION, HIGHEST_CONTINUATION}) {
      std::string whole(rest);
      whole.append(LONGEST_SEQUENCE - rest.size(), fill);
      std::size_t pos = 0;
      rtf::next_utf8(whole, pos);
      // The sequence must reach into the added bytes. A tail of E2 82 becomes E2 82 80 80, and
      // three bytes are read where two were left: cut, not wrong. A tail of C3 28 advances by one
      // only, so the bytes are not UTF-8.
      if (pos > rest.size()) return true;
    }
    return false;
  }
  return true;
}

std::string charset_name(const Charset& charset) {
  switch (charset.encoding) {
    case Encoding::Utf8: return "utf-8";
    case Encoding::Utf16Le: return "utf-16le";
    case Encoding::Utf16Be: return "utf-16be";
    case Encoding::Windows1252: return "windows-1252";
    case Encoding::Other: return charset.name;
    case Encoding::Replacement: return "replacement";
    case Encoding::UserDefined: return "x-user-defined";
  }
  return charset.name;
}

}  // namespace vornik::modern
