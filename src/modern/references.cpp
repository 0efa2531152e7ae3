// SPDX-License-Identifier: MIT
#include "modern/references.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The bytes that end a stretch copied as it is, one flag a byte: looked up
// where find_first_of would search the stops for each byte.
struct Stops {
  std::array<bool, 256> is{};
  // The same bytes as a list, for the sixteen-byte path.
  std::array<char, 8> bytes{};
  std::size_t count = 0;
  constexpr explicit Stops(std::string_view stops) {
    for (char ch : stops) {
      is[static_cast<unsigned char>(ch)] = true;
      bytes[count++] = ch;
    }
  }
};
constexpr Stops TEXT_STOPS("&<");
constexpr Stops TAG_STOPS("=>");
constexpr Stops DOUBLE_QUOTED_STOPS("\"&");
constexpr Stops SINGLE_QUOTED_STOPS("'&");
constexpr Stops UNQUOTED_STOPS(" \t\n\r\f>&");
constexpr Stops END_STOPS(">");
constexpr Stops RAW_TEXT_STOPS("<");
constexpr Stops ESCAPABLE_STOPS("<&");
constexpr Stops CDATA_STOPS("]<&");

// The first byte from `from` on that is one of `stops`; the size of `in`
// when there is none.
std::size_t find_stop(std::string_view in, std::size_t from, const Stops& stops) {
#if defined(__SSE2__)
  // A stop at once, the common case between tags, costs no more than the
  // byte looked at; longer stretches are looked at sixteen bytes at a time.
  if (from < in.size() && stops.is[static_cast<unsigned char>(in[from])]) return from;
  const char* p = in.data();
  for (; from + 16 <= in.size(); from += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + from));
    __m128i hit = _mm_cmpeq_epi8(chunk, _mm_set1_epi8(stops.bytes[0]));
    for (std::size_t k = 1; k < stops.count; ++k) {
      hit = _mm_or_si128(hit, _mm_cmpeq_epi8(chunk, _mm_set1_epi8(stops.bytes[k])));
    }
    const auto hits = static_cast<unsigned>(_mm_movemask_epi8(hit));
    if (hits != 0) return from + static_cast<std::size_t>(std::countr_zero(hits));
  }
#endif
  while (from < in.size() && !stops.is[static_cast<unsigned char>(in[from])]) ++from;
  return from;
}

}  // namespace

std::optional<NamedReference> find_reference(std::string_view name) {
  auto at =
      std::lower_bound(NAMED_REFERENCES.begin(), NAMED_REFERENCES.end(), name,
                       [](const ReferenceRow& r, std::string_view n) { return r.name() < n; });
  if (at == NAMED_REFERENCES.end() || at->name() != name) return std::nullopt;
  return at->reference();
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
  const bool attribute =
      state_ == State::DoubleQuoted || state_ == State::SingleQuoted || state_ == State::Unquoted;
  if (s[1] == '#') {
    std::size_t at = 2;
    bool hex = at < s.size() && (s[at] == 'x' || s[at] == 'X');
    if (hex) ++at;
    std::size_t first_digit = at;
    // Every digit counts, however many: leading zeros add nothing, and a
    // number beyond Unicode stays one.
    unsigned long value = 0;
    while (at < s.size() && digit_value(s[at], hex) >= 0) {
      value = value * (hex ? 16 : 10) + static_cast<unsigned long>(digit_value(s[at], hex));
      if (value > 0x10FFFF) value = 0x110000;
      ++at;
    }
    if (at == s.size() && !final) {
      if (at > first_digit) {
        pending_.assign(s.substr(0, first_digit));
        if (hex) {
          constexpr char HEX[] = "0123456789ABCDEF";
          std::string digits;
          for (unsigned long v = value; v != 0 || digits.empty(); v >>= 4) digits += HEX[v & 0xF];
          pending_.append(digits.rbegin(), digits.rend());
        } else {
          pending_ += std::to_string(value);
        }
      }
      return 0;
    }
    if (at == first_digit) {
      // "&#" and "&#x" without a digit are text, which the parser would
      // drop.
      out += "&#38;";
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
    if (!attribute || (!is_alnum(after) && after != '=')) {
      emit(legacy->first, out);
      return end;
    }
    // In an attribute value ("?a=1&copy=2") the name stays text.
    out += "&#38;";
    return 1;
  }
  if (semicolon && unknown_) unknown_(name);
  out += '&';
  return 1;
}

namespace {

bool is_blank(char ch) {
  return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\f';
}

bool is_letter(char ch) {
  return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
}

char lower(char ch) {
  return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
}

// The elements whose text holds no tags, up to their end tag; of these,
// title and textarea read references.
bool raw_text_element(std::string_view name) {
  for (std::string_view raw :
       {"script", "style", "xmp", "iframe", "noembed", "noframes", "noscript", "plaintext"}) {
    if (name == raw) return true;
  }
  return false;
}

// `s` begins with `name` (lower case) in any case.
bool starts_with_name(std::string_view s, std::string_view name) {
  if (s.size() < name.size()) return false;
  for (std::size_t k = 0; k < name.size(); ++k) {
    if (lower(s[k]) != name[k]) return false;
  }
  return true;
}

// An end tag whose name begins with `first` may be that of the body or of
// the whole page.
bool may_end_document(char first) {
  const char ch = lower(first);
  return ch == 'b' || ch == 'h';
}

// `s`, behind "</", is the end tag of the body or of the whole page.
bool ends_document(std::string_view s) {
  if (!starts_with_name(s, "body") && !starts_with_name(s, "html")) return false;
  if (s.size() == 4) return true;
  const char after = s[4];
  return is_blank(after) || after == '/' || after == '>';
}

// The longest element name the translator keeps of a tag: longer ones
// are none of the above.
constexpr std::size_t LONGEST_KEPT_TAG = 16;

}  // namespace

void ReferenceTranslator::end_tag(bool self_closing) {
  const std::string_view name = tag_;
  shown_raw_ = false;
  // No name below three letters is one of those looked for here (most
  // tags are b, i, a, p, td...).
  if (name.size() < 3) {
    state_ = State::Text;
    return;
  }
  if ((name == "svg" || name == "math") && !self_closing) {
    if (!end_tag_) {
      ++foreign_;
    } else if (foreign_ > 0) {
      --foreign_;
    }
  }
  shown_raw_ = false;
  if (!end_tag_ && raw_text_element(tag_)) {
    state_ = State::RawText;
    shown_raw_ = name == "xmp" || name == "plaintext";
  } else if (!end_tag_ && (tag_ == "title" || tag_ == "textarea")) {
    state_ = State::ReplaceableText;
  } else {
    state_ = State::Text;
  }
}

std::size_t ReferenceTranslator::markup(std::string_view s, bool final, std::string& out) {
  if (s.size() > 1 && s[1] == '!') {
    // Enough to tell "<!-->", "<!--->", "<![CDATA[" and "<!doctype".
    if (s.size() < 9 && !final) return HOLD;
    if (s.substr(0, 4) == "<!--") {
      // "<!-->" and "<!--->" end where they begin; the parser would look
      // for a "-->" further on.
      if (s.substr(4, 1) == ">" || s.substr(4, 2) == "->") {
        out += "<!---->";
        return s[4] == '>' ? 5 : 6;
      }
      state_ = State::Comment;
      dashes_ = 0;
      out += "<!--";
      return 4;
    }
    if (starts_with_name(s.substr(2), "doctype")) {
      state_ = State::Declaration;
    } else if (foreign_ > 0 && s.substr(0, 9) == "<![CDATA[") {
      // In svg and math a CDATA section is text.
      state_ = State::CData;
      return 9;
    } else {
      state_ = State::Bogus;
    }
    return 0;
  }
  if (s.size() > 1 && s[1] == '?') {
    state_ = State::Bogus;
    return 0;
  }
  if (s.size() > 1 && s[1] == '/') {
    // Enough to tell "</body" and "</html" with what follows them.
    if (s.size() < 7 && !final) return HOLD;
    if (s.size() > 2 && is_letter(s[2])) {
      if (ends_document(s.substr(2))) {
        // The page goes on in its body behind these, as browsers read it:
        // they are left out, and the parser closes both at the end.
        state_ = State::Bogus;
        return 0;
      }
      state_ = State::TagName;
      end_tag_ = true;
      tag_.clear();
      out += "</";
      return 2;
    }
    // "</>" is nothing at all.
    if (s.substr(2, 1) == ">") return 3;
    // "</ p>", "</3>": a comment up to the next ">".
    state_ = State::Bogus;
    return 0;
  }
  // Not a tag: text.
  out += '<';
  return 1;
}

void ReferenceTranslator::feed(std::string_view in, std::string& out) {
  if (!held_.empty()) {
    // A reference or a tag's start was cut by the end of the last block:
    // it goes through again with this block behind it (a copy, but a rare
    // one).
    std::string joined = std::move(held_);
    held_.clear();
    joined.append(in);
    scan(joined, false, out);
    return;
  }
  scan(in, false, out);
}

void ReferenceTranslator::scan(std::string_view in, bool final, std::string& out) {
  constexpr auto npos = std::string_view::npos;
  std::size_t i = 0;
  auto hold = [&] {
    if (pending_.empty()) {
      held_.assign(in.substr(i));
    } else {
      held_ = std::move(pending_);
      pending_.clear();
    }
  };
  // Copies up to the first of `stops` from i; false at the end of `in`.
  auto copy_to = [&](const Stops& stops) {
    std::size_t at = find_stop(in, i, stops);
    out.append(in.substr(i, at - i));
    i = at;
    return i < in.size();
  };
  // The reference at i; false when it is held for the next block.
  auto reference = [&] {
    std::size_t used = translate(in.substr(i), final, out);
    if (used == 0) {
      hold();
      return false;
    }
    i += used;
    return true;
  };
  while (i < in.size()) {
    const char ch = in[i];
    switch (state_) {
      case State::Text:
        if (!copy_to(TEXT_STOPS)) return;
        if (in[i] == '&') {
          if (!reference()) return;
          break;
        }
        if (i + 2 >= in.size() && !final) {
          hold();
          return;
        }
        if (i + 1 < in.size() && is_letter(in[i + 1])) {
          state_ = State::TagName;
          end_tag_ = false;
          tag_.clear();
          out += '<';
          ++i;
        } else if (i + 2 < in.size() && in[i + 1] == '/' && is_letter(in[i + 2]) &&
                   !may_end_document(in[i + 2])) {
          state_ = State::TagName;
          end_tag_ = true;
          tag_.clear();
          out.append("</", 2);
          i += 2;
        } else {
          const std::size_t used = markup(in.substr(i), final, out);
          if (used == HOLD) {
            hold();
            return;
          }
          i += used;
        }
        break;
      case State::TagName: {
        // The name, up to a blank, "/" or ">", at once.
        std::size_t end = i;
        while (end < in.size() && !is_blank(in[end]) && in[end] != '/' && in[end] != '>') ++end;
        const std::size_t kept = tag_.size();
        if (kept < LONGEST_KEPT_TAG) {
          tag_.append(in.substr(i, std::min(end - i, LONGEST_KEPT_TAG - kept)));
          for (std::size_t k = kept; k < tag_.size(); ++k) tag_[k] = lower(tag_[k]);
        }
        out.append(in.substr(i, end - i));
        i = end;
        if (i == in.size()) return;
        const char after = in[i];
        if (after == '>') {
          end_tag();
        } else {
          state_ = State::InTag;
          slash_ = after == '/';
        }
        out += after;
        ++i;
        break;
      }
      case State::InTag: {
        const std::size_t from = i;
        const bool more = copy_to(TAG_STOPS);
        if (i > from) slash_ = in[i - 1] == '/';
        if (!more) return;
        if (in[i] == '=') {
          state_ = State::BeforeValue;
        } else {
          end_tag(slash_);
        }
        out += in[i++];
        break;
      }
      case State::BeforeValue:
        if (ch == '"') {
          state_ = State::DoubleQuoted;
        } else if (ch == '\'') {
          state_ = State::SingleQuoted;
        } else if (ch == '>') {
          end_tag();
        } else if (!is_blank(ch)) {
          state_ = State::Unquoted;
          break;
        }
        out += ch;
        ++i;
        break;
      case State::DoubleQuoted:
      case State::SingleQuoted:
        if (!copy_to(state_ == State::DoubleQuoted ? DOUBLE_QUOTED_STOPS : SINGLE_QUOTED_STOPS))
          return;
        if (in[i] == '&') {
          if (!reference()) return;
          break;
        }
        state_ = State::InTag;
        slash_ = false;
        out += in[i++];
        break;
      case State::Unquoted:
        if (!copy_to(UNQUOTED_STOPS)) return;
        if (in[i] == '&') {
          if (!reference()) return;
          break;
        }
        if (in[i] == '>') {
          end_tag();
        } else {
          state_ = State::InTag;
          slash_ = false;
        }
        out += in[i++];
        break;
      case State::Comment:
        if (ch == '-') {
          ++dashes_;
        } else if (ch == '>' && dashes_ >= 2) {
          state_ = State::Text;
        } else {
          dashes_ = 0;
        }
        out += ch;
        ++i;
        break;
      case State::Declaration:
        if (!copy_to(END_STOPS)) return;
        state_ = State::Text;
        out += in[i++];
        break;
      case State::Bogus: {
        // Up to the next ">", nothing of it goes to the parser.
        const std::size_t at = in.find('>', i);
        if (at == npos) return;
        i = at + 1;
        state_ = State::Text;
        break;
      }
      case State::CData:
        if (!copy_to(CDATA_STOPS)) return;
        if (in[i] != ']') {
          out += in[i] == '<' ? "&#60;" : "&#38;";
          ++i;
          break;
        }
        if (in.size() - i < 3 && !final) {
          hold();
          return;
        }
        if (in.substr(i, 3) == "]]>") {
          i += 3;
          state_ = State::Text;
        } else {
          out += in[i++];
        }
        break;
      case State::RawText:
      case State::ReplaceableText: {
        if (!copy_to(state_ == State::RawText && !shown_raw_ ? RAW_TEXT_STOPS : ESCAPABLE_STOPS))
          return;
        if (in[i] == '&' && state_ == State::RawText) {
          // xmp and plaintext show their text as it is written.
          out += "&#38;";
          ++i;
          break;
        }
        if (in[i] == '&') {
          if (!reference()) return;
          break;
        }
        if (tag_ == "plaintext") {
          // Nothing ends it: the rest of the page is its text.
          out += "&#60;";
          ++i;
          break;
        }
        // Its end tag: "</", its name in any case, a blank, "/" or ">".
        const std::size_t length = 2 + tag_.size();
        if (in.size() - i <= length && !final) {
          hold();
          return;
        }
        bool ends = in.size() - i > length && in[i + 1] == '/' &&
                    (is_blank(in[i + length]) || in[i + length] == '/' || in[i + length] == '>');
        for (std::size_t k = 0; ends && k < tag_.size(); ++k) {
          ends = lower(in[i + 2 + k]) == tag_[k];
        }
        if (ends) {
          out.append(in.substr(i, length));
          i += length;
          end_tag_ = true;
          state_ = State::InTag;
        } else {
          out += shown_raw_ ? std::string_view("&#60;") : std::string_view("<");
          ++i;
        }
        break;
      }
    }
  }
}

void ReferenceTranslator::finish(std::string& out) {
  std::string rest = std::move(held_);
  held_.clear();
  scan(rest, true, out);
}

}  // namespace vornik::modern
