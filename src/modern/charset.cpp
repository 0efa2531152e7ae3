#include "modern/charset.h"

#include <array>

#include "modern/ascii_text.h"
#include "rtf/unicode_text.h"

namespace vornik::modern {
namespace {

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

struct Label {
  std::string_view label;
  Encoding encoding;
};

// The labels read as one of our own decoders. A page that says UTF-16 in
// a <meta> is read as UTF-8, as browsers do: a page whose bytes were
// UTF-16 would have had a byte-order mark.
constexpr std::array<Label, 16> LABELS = {{
    {"utf-8", Encoding::Utf8},
    {"utf8", Encoding::Utf8},
    {"unicode-1-1-utf-8", Encoding::Utf8},
    {"utf-16", Encoding::Utf8},
    {"utf-16le", Encoding::Utf8},
    {"utf-16be", Encoding::Utf8},
    {"windows-1252", Encoding::Windows1252},
    {"cp1252", Encoding::Windows1252},
    {"x-cp1252", Encoding::Windows1252},
    {"iso-8859-1", Encoding::Windows1252},
    {"iso8859-1", Encoding::Windows1252},
    {"iso_8859-1", Encoding::Windows1252},
    {"latin1", Encoding::Windows1252},
    {"l1", Encoding::Windows1252},
    {"us-ascii", Encoding::Windows1252},
    {"ascii", Encoding::Windows1252},
}};

// The position of the first byte at or behind `at` that is `ch`, or the end.
std::size_t find_from(std::string_view s, std::size_t at, std::string_view what) {
  std::size_t found = s.find(what, at);
  return found == std::string_view::npos ? s.size() : found;
}

// Reads one attribute of a tag from `at` (behind the tag name); false at
// the tag's end.
bool next_attribute(std::string_view s, std::size_t& at, std::string& name, std::string& value) {
  while (at < s.size() && (is_blank(s[at]) || s[at] == '/')) ++at;
  if (at >= s.size() || s[at] == '>') return false;
  name.clear();
  value.clear();
  while (at < s.size() && !is_blank(s[at]) && s[at] != '=' && s[at] != '>' && s[at] != '/') {
    name += lower(s[at++]);
  }
  while (at < s.size() && is_blank(s[at])) ++at;
  if (at >= s.size() || s[at] != '=') return true;
  ++at;
  while (at < s.size() && is_blank(s[at])) ++at;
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
  at += 7;
  while (at < lowered.size() && is_blank(lowered[at])) ++at;
  if (at >= lowered.size() || lowered[at] != '=') return std::nullopt;
  ++at;
  while (at < lowered.size() && is_blank(lowered[at])) ++at;
  std::string label;
  if (at < lowered.size() && (lowered[at] == '"' || lowered[at] == '\'')) ++at;
  while (at < lowered.size() && !is_blank(lowered[at]) && lowered[at] != ';' &&
         lowered[at] != '"' && lowered[at] != '\'') {
    label += lowered[at++];
  }
  if (label.empty()) return std::nullopt;
  return label;
}

}  // namespace

std::optional<Charset> charset_of_label(std::string_view text) {
  std::string label = lower_trimmed(text);
  if (label.empty()) return std::nullopt;
  for (const Label& known : LABELS) {
    if (known.label == label) return Charset{known.encoding, {}};
  }
  // A name that could not be a charset's is not handed on.
  for (char ch : label) {
    bool fits = (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '-' || ch == '_' ||
                ch == '.' || ch == ':';
    if (!fits) return std::nullopt;
  }
  if (label.size() > 40) return std::nullopt;
  return Charset{Encoding::Other, label};
}

std::optional<Bom> find_bom(std::string_view head) {
  if (head.starts_with("\xEF\xBB\xBF")) return Bom{Encoding::Utf8, 3};
  if (head.starts_with("\xFE\xFF")) return Bom{Encoding::Utf16Be, 2};
  if (head.starts_with("\xFF\xFE")) return Bom{Encoding::Utf16Le, 2};
  return std::nullopt;
}

std::optional<std::string> prescan_meta(std::string_view head) {
  if (head.size() > PRESCAN_BYTES) head = head.substr(0, PRESCAN_BYTES);
  std::size_t at = 0;
  std::string name;
  std::string value;
  while (at < head.size()) {
    at = find_from(head, at, "<");
    if (at >= head.size()) break;
    if (head.substr(at).starts_with("<!--")) {
      at = find_from(head, at + 4, "-->") + 3;
      continue;
    }
    std::size_t tag = at + 1;
    std::string tag_name;
    while (tag < head.size() && !is_blank(head[tag]) && head[tag] != '>' && head[tag] != '/') {
      tag_name += lower(head[tag++]);
    }
    if (tag_name != "meta") {
      at = tag;
      continue;
    }
    std::optional<std::string> charset;
    std::optional<std::string> content;
    bool content_type = false;
    while (next_attribute(head, tag, name, value)) {
      if (name == "charset" && !charset) charset = lower_trimmed(value);
      if (name == "content" && !content) content = value;
      if (name == "http-equiv" && lower_trimmed(value) == "content-type") content_type = true;
    }
    if (charset && !charset->empty()) return charset;
    if (content_type && content) {
      if (auto label = charset_in_content(*content)) return label;
    }
    at = tag;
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
    if (static_cast<unsigned char>(bytes[at]) < 0x80) {
      ++at;
      continue;
    }
    const std::size_t start = at;
    rtf::next_utf8(bytes, at);
    if (at - start > 1) continue;
    // Malformed, or cut by the end of the bytes.
    const std::string_view rest = bytes.substr(start);
    if (rest.size() >= LONGEST_SEQUENCE) return false;
    for (char fill : {LOWEST_CONTINUATION, HIGHEST_CONTINUATION}) {
      std::string whole(rest);
      whole.append(LONGEST_SEQUENCE - rest.size(), fill);
      std::size_t pos = 0;
      rtf::next_utf8(whole, pos);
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
  }
  return charset.name;
}

}  // namespace vornik::modern
