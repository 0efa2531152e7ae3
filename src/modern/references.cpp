#include "modern/references.h"

#include <algorithm>
#include <cstring>

#include "modern/limits.h"
#include "platform/cp1252.h"
#include "rtf/unicode_text.h"

namespace vornik::modern {
namespace {

bool is_alnum(char ch) {
  return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
}

int digit_value(char ch, bool hex) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (hex && ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (hex && ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<NamedReference> find_reference(std::string_view name) {
  auto at =
      std::lower_bound(NAMED_REFERENCES.begin(), NAMED_REFERENCES.end(), name,
                       [](const NamedReference& r, std::string_view n) { return r.name < n; });
  if (at == NAMED_REFERENCES.end() || at->name != name) return std::nullopt;
  return *at;
}

std::optional<NamedReference> longest_legacy_prefix(std::string_view text) {
  // The names a page may end without a semicolon have at most six letters.
  for (std::size_t length = std::min<std::size_t>(text.size(), 6); length >= 2; --length) {
    if (auto found = find_reference(text.substr(0, length))) return found;
  }
  return std::nullopt;
}

char32_t numeric_reference_char(unsigned long value) {
  if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0xFFFD;
  if (value >= 0x80 && value < 0xA0)
    return platform::windows_1252_char(static_cast<unsigned char>(value));
  return static_cast<char32_t>(value);
}

void ReferenceTranslator::emit(char32_t cp, std::string& out) const {
  // Other control characters show nothing in a document.
  if (cp < 0x20 && cp != '\t' && cp != '\n' && cp != '\r' && cp != '\f') return;
  if (cp == '<' || cp == '>' || cp == '&' || cp == '"' || cp == '\'') {
    out += "&#";
    out += std::to_string(static_cast<unsigned>(cp));
    out += ';';
  } else if (utf8_) {
    rtf::append_utf8_char(out, cp);
  } else {
    constexpr char HEX[] = "0123456789ABCDEF";
    char digits[8];
    int n = 0;
    for (char32_t v = cp; v != 0 || n == 0; v >>= 4) digits[n++] = HEX[v & 0xF];
    out += "&#x";
    while (n > 0) out += digits[--n];
    out += ';';
  }
}

std::size_t ReferenceTranslator::translate(std::string_view s, bool final, std::string& out) {
  // s[0] is '&'.
  if (s.size() < 2) {
    if (!final) return 0;
    out += '&';
    return 1;
  }
  if (s[1] == '#') {
    std::size_t at = 2;
    bool hex = at < s.size() && (s[at] == 'x' || s[at] == 'X');
    if (hex) ++at;
    std::size_t first_digit = at;
    unsigned long value = 0;
    while (at < s.size() && at - first_digit < MOST_REFERENCE_DIGITS &&
           digit_value(s[at], hex) >= 0) {
      value = value * (hex ? 16 : 10) + static_cast<unsigned long>(digit_value(s[at], hex));
      if (value > 0x10FFFF) value = 0x110000;
      ++at;
    }
    if (at == s.size() && !final) return 0;
    if (at == first_digit) {
      out += '&';
      return 1;
    }
    if (at < s.size() && s[at] == ';') ++at;
    emit(numeric_reference_char(value), out);
    return at;
  }
  std::size_t at = 1;
  while (at < s.size() && at <= LONGEST_REFERENCE_NAME && is_alnum(s[at])) ++at;
  if (at == s.size() && !final) return 0;
  std::string_view name = s.substr(1, at - 1);
  if (name.empty() || name.size() > LONGEST_REFERENCE_NAME) {
    out += '&';
    return 1;
  }
  bool semicolon = at < s.size() && s[at] == ';';
  if (semicolon) {
    scratch_.assign(name);
    scratch_ += ';';
    if (auto found = find_reference(scratch_)) {
      emit(found->first, out);
      if (found->second != 0) emit(found->second, out);
      return at + 1;
    }
  }
  if (auto legacy = longest_legacy_prefix(name)) {
    std::size_t end = 1 + legacy->name.size();
    char after = end < s.size() ? s[end] : '\0';
    if (!is_alnum(after) && after != '=') {
      emit(legacy->first, out);
      return end;
    }
  }
  if (semicolon && unknown_) unknown_(name);
  out += '&';
  return 1;
}

void ReferenceTranslator::feed(std::string_view in, std::string& out) {
  if (!held_.empty()) {
    // A reference was cut by the end of the last block: it goes through
    // again with this block behind it (a copy, but a rare one).
    std::string joined = std::move(held_);
    held_.clear();
    joined.append(in);
    scan(joined, out);
    return;
  }
  scan(in, out);
}

void ReferenceTranslator::scan(std::string_view in, std::string& out) {
  while (!in.empty()) {
    const void* found = std::memchr(in.data(), '&', in.size());
    if (found == nullptr) {
      out.append(in);
      return;
    }
    std::size_t amp = static_cast<std::size_t>(static_cast<const char*>(found) - in.data());
    out.append(in.substr(0, amp));
    in = in.substr(amp);
    std::size_t used = translate(in, false, out);
    if (used == 0) {
      held_.assign(in);
      return;
    }
    in = in.substr(used);
  }
}

void ReferenceTranslator::finish(std::string& out) {
  std::string_view rest = held_;
  while (!rest.empty()) {
    if (rest[0] != '&') {
      std::size_t amp = rest.find('&');
      if (amp == std::string_view::npos) amp = rest.size();
      out.append(rest.substr(0, amp));
      rest = rest.substr(amp);
      continue;
    }
    rest = rest.substr(translate(rest, true, out));
  }
  held_.clear();
}

}  // namespace vornik::modern
