// SPDX-License-Identifier: MIT
#include "modern/selectors.h"

#include <algorithm>
#include <cstdlib>

#include "modern/ascii_text.h"
#include "modern/limits.h"

namespace vornik::modern {
namespace {

// Reads the text of CSS selector lists into compounds and combinators, and tests one compound
// against the facts known of an element. parse_selector_list() splits the text at its outer commas
// and gives each part to a Reader, which moves one index forward through it and sums the
// specificity on the way; one part that cannot be read fails the whole list. Matching uses the
// parsed compounds alone: future_needs() and counts_types() tell what a compound asks about
// siblings and content, and matches_compound() checks it against an ElementFacts. Combinators are
// recorded but not followed here, as matching takes one element at a time.
bool is_name_start(char ch) {
  return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || ch == '_' ||
         static_cast<unsigned char>(ch) >= 0x80;
}
bool is_digit(char ch) {
  return ch >= '0' && ch <= '9';
}
bool is_name_char(char ch) {
  return is_name_start(ch) || is_digit(ch) || ch == '-';
}
// The value 0 to 15 of a hexadecimal digit in either case, or -1, which read_escape() uses to tell
// a numeric escape from an escaped character.
int hex_digit(char ch) {
  if (is_digit(ch)) return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}
// A backslash that starts an escape: not one before a line end.
bool starts_escape(std::string_view text, std::size_t at) {
  // A backslash that is the last byte counts as an escape too; read_escape() turns it into U+FFFD.
  // The bounds test must come before the look at the next byte.
  return at < text.size() && text[at] == '\\' &&
         (at + 1 >= text.size() ||
          (text[at + 1] != '\n' && text[at + 1] != '\r' && text[at + 1] != '\f'));
}

void append_utf8(std::string& out, unsigned long code) {
  // Zero, surrogates and values beyond U+10FFFF have no valid UTF-8 form, so they become U+FFFD
  // before the length is chosen.
  if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    // Three bytes carry 4, 6 and 6 bits: U+20AC gives 0xE2, 0x82, 0xAC.
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The escape at `at` (a backslash), resolved into `out`.
void read_escape(std::string_view text, std::size_t& at, std::string& out) {
  ++at;
  if (at >= text.size()) {
    append_utf8(out, 0xFFFD);
    return;
  }
  // An escaped character that is no hex digit stands for itself, so "\." gives ".". Only one byte
  // is taken: the remaining bytes of a UTF-8 sequence are 0x80 or above and are copied by the
  // caller's loop as ordinary characters.
  if (hex_digit(text[at]) < 0) {
    out += text[at++];
    return;
  }
  unsigned long code = 0;
  // At most six digits are read, so the value stays within 0xFFFFFF and cannot overflow even a
  // 32-bit long. A seventh digit is left as ordinary text.
  for (int n = 0; n < 6 && at < text.size() && hex_digit(text[at]) >= 0; ++n, ++at)
    code = code * 16 + static_cast<unsigned long>(hex_digit(text[at]));
  // One blank after the digits ends the escape and belongs to it: "\31 2" reads as "12", not as
  // "1" and a descendant "2".
  if (at < text.size() && is_blank(text[at])) {
    // "\r\n" is one blank.
    if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
    ++at;
  }
  append_utf8(out, code);
}

void skip_blanks(std::string_view text, std::size_t& at) {
  while (at < text.size() && is_blank(text[at])) ++at;
}

// Where the bracket opened just before `at` closes (the index of the
// closing one), quotes and nested brackets skipped; npos when it does not.
std::size_t closing(std::string_view text, std::size_t at, char open, char close) {
  // The depth starts at 1 because the opening bracket lies before `at`. Only the given pair of
  // brackets is counted; others pass as plain characters.
  int depth = 1;
  char quote = 0;
  for (; at < text.size(); ++at) {
    char ch = text[at];
    if (quote != 0) {
      if (ch == '\\') {
        // Steps over the escaped byte, so that an escaped quote or bracket has no effect. At the
        // end of the text this moves past the size, which ends the loop and gives npos.
        ++at;
      } else if (ch == quote) {
        quote = 0;
      }
    } else if (ch == '\\') {
      ++at;
    } else if (ch == '"' || ch == '\'') {
      quote = ch;
    } else if (ch == open) {
      ++depth;
    } else if (ch == close && --depth == 0) {
      return at;
    }
  }
  return std::string_view::npos;
}

// The parts of a comma-separated list, commas inside brackets and quotes
// kept.
std::vector<std::string_view> split_list(std::string_view text) {
  // The parts are views into `text`, blanks included, and stay valid only as long as it does.
  // There is at least one part: an empty text gives one empty part, and "a," gives "a" and an
  // empty one, which the Reader then refuses.
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  int depth = 0;
  char quote = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char ch = text[i];
    if (quote != 0) {
      if (ch == '\\') {
        ++i;
      } else if (ch == quote) {
        quote = 0;
      }
    } else if (ch == '\\') {
      ++i;
    } else if (ch == '"' || ch == '\'') {
      quote = ch;
    } else if (ch == '(' || ch == '[') {
      // Both kinds of bracket share one depth, so the comma in ":is(a, b)" does not split the
      // outer list; pseudo() splits it later, when it calls this on the argument alone.
      ++depth;
    } else if ((ch == ')' || ch == ']') && depth > 0) {
      --depth;
    } else if (ch == ',' && depth == 0) {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  parts.push_back(text.substr(start));
  return parts;
}

// A quoted string at `at` (its opening quote), escapes resolved; an
// unclosed one runs to the end of the text.
std::optional<std::string> read_string(std::string_view text, std::size_t& at) {
  char quote = text[at++];
  std::string out;
  while (at < text.size()) {
    char ch = text[at];
    if (ch == quote) {
      ++at;
      return out;
    }
    // A bare line end inside the quotes makes the string malformed, unlike the end of the text,
    // which closes it.
    if (ch == '\n' || ch == '\r' || ch == '\f') return std::nullopt;
    if (ch == '\\') {
      // A backslash before a line end continues the string on the next line and adds nothing to
      // its value.
      if (at + 1 < text.size() && (text[at + 1] == '\n' || text[at + 1] == '\f')) {
        at += 2;
      } else {
        read_escape(text, at, out);
      }
      continue;
    }
    out += ch;
    ++at;
  }
  return out;
}

// The three counts share one integer, ten bits each, with ids highest, so comparing two sums as
// plain numbers compares ids first, then classes, then types. "#a.b.c p" is (1 << 20) + (2 << 10)
// + 1.
constexpr std::uint32_t ID_WEIGHT = 1u << 20;
constexpr std::uint32_t CLASS_WEIGHT = 1u << 10;
constexpr std::uint32_t TYPE_WEIGHT = 1u;

// The sum of two specificities, each count kept at most 1023.
std::uint32_t add_specificity(std::uint32_t a, std::uint32_t b) {
  std::uint32_t out = 0;
  for (std::uint32_t weight : {ID_WEIGHT, CLASS_WEIGHT, TYPE_WEIGHT}) {
    std::uint32_t sum = (a / weight) % 1024 + (b / weight) % 1024;
    // Capping each count at 1023 keeps it from carrying into the next: without it, 1024 classes
    // would weigh as much as one id.
    out += std::min<std::uint32_t>(sum, 1023) * weight;
  }
  return out;
}

// an+b of :nth-child(), with odd and even.
std::optional<std::pair<long, long>> parse_nth(std::string_view text) {
  std::string t;
  for (char ch : lowered(text)) {
    if (!is_blank(ch)) t += ch;
  }
  if (t == "odd") return std::pair{2L, 1L};
  if (t == "even") return std::pair{2L, 0L};
  auto number = [](std::string_view digits, long& out) {
    // Nine digits at most, so the number fits a 32-bit long and can be negated. Signs are taken
    // off by the callers, so a second one, as in "+-3", fails the digit test.
    if (digits.empty() || digits.size() > 9) return false;
    if (!std::all_of(digits.begin(), digits.end(), is_digit)) return false;
    out = std::strtol(std::string(digits).c_str(), nullptr, 10);
    return true;
  };
  std::size_t n = t.find('n');
  long a = 0;
  long b = 0;
  if (n == std::string::npos) {
    std::string_view digits = t;
    bool negative = false;
    if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
      negative = digits[0] == '-';
      digits.remove_prefix(1);
    }
    if (!number(digits, b)) return std::nullopt;
    return std::pair{0L, negative ? -b : b};
  }
  std::string_view head = std::string_view(t).substr(0, n);
  std::string_view tail = std::string_view(t).substr(n + 1);
  // A missing number before "n" means 1, with its sign: "n" and "+n" give 1, "-n" gives -1.
  if (head.empty() || head == "+") {
    a = 1;
  } else if (head == "-") {
    a = -1;
  } else {
    bool negative = head[0] == '-';
    if (head[0] == '+' || head[0] == '-') head.remove_prefix(1);
    if (!number(head, a)) return std::nullopt;
    if (negative) a = -a;
  }
  if (!tail.empty()) {
    // What follows the "n" must begin with a sign, so "2n1" is refused.
    if (tail[0] != '+' && tail[0] != '-') return std::nullopt;
    bool negative = tail[0] == '-';
    if (!number(tail.substr(1), b)) return std::nullopt;
    if (negative) b = -b;
  }
  return std::pair{a, b};
}

// Tells whether some n of zero or more gives a*n+b = index, with the index counted from 1. For
// "-n+3", index 2 gives diff -1 and -1 / -1 = 1, a match; index 4 gives 1 / -1 = -1, none.
bool nth_matches(long a, long b, std::size_t index) {
  // The cap keeps the subtraction below in range: with b no lower than -999999999, the difference
  // is at most 1999999999, which fits a 32-bit long.
  long i = static_cast<long>(std::min<std::size_t>(index, 1000000000));
  // Must come before the remainder, which would divide by zero.
  if (a == 0) return i == b;
  long diff = i - b;
  return diff % a == 0 && diff / a >= 0;
}

// Pseudo-classes that never match in a page shown without anyone at it,
// or that the walker cannot decide (:has() and the languages).
constexpr std::string_view NEVER_CLASSES[] = {
    "hover",
    "active",
    "focus",
    "focus-within",
    "focus-visible",
    "visited",
    "target",
    "target-within",
    "checked",
    "indeterminate",
    "default",
    "invalid",
    "valid",
    "in-range",
    "out-of-range",
    "required",
    "optional",
    "placeholder-shown",
    "autofill",
    "-webkit-autofill",
    "user-invalid",
    "user-valid",
    "fullscreen",
    "modal",
    "picture-in-picture",
    "playing",
    "paused",
    "disabled",
    "enabled",
    "read-only",
    "read-write",
    "defined",
    "blank",
    "popover-open",
    "current",
    "past",
    "future",
    "host",
    "open",
    "closed",
};
constexpr std::string_view NEVER_FUNCTIONS[] = {
    "has", "lang", "dir", "host", "host-context", "state",
};
// Pseudo-elements: valid, but they style no element of their own.
constexpr std::string_view PSEUDO_ELEMENTS[] = {
    "before",        "after",          "first-line",  "first-letter",         "marker",
    "placeholder",   "selection",      "backdrop",    "file-selector-button", "cue",
    "grammar-error", "spelling-error", "target-text",
};
constexpr std::string_view PSEUDO_ELEMENT_FUNCTIONS[] = {"part", "slotted", "highlight", "cue"};

bool listed(std::string_view name, const std::string_view* begin, const std::string_view* end) {
  return std::find(begin, end, name) != end;
}

// A reader of one selector, or of one piece of it: attribute() and pseudo() make further Readers
// for the text inside brackets. It keeps a view, so the text must outlive it, while what it
// returns owns its strings. Failure is an empty result, after which the reader's place has no
// meaning.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  // Reads the whole text as compounds joined by combinators, and fails if anything is left over.
  // On success there is one combinator fewer than compounds: combinators[i] stands between
  // compounds[i] and compounds[i + 1].
  std::optional<Selector> complex() {
    Selector out;
    skip_blanks(text_, at_);
    for (;;) {
      std::uint32_t specificity = 0;
      auto compound = this->compound(0, specificity);
      if (!compound) return std::nullopt;
      out.compounds.push_back(std::move(*compound));
      out.specificity = add_specificity(out.specificity, specificity);
      if (out.compounds.size() > MOST_COMPOUNDS) return std::nullopt;
      std::size_t before = at_;
      skip_blanks(text_, at_);
      // The end is accepted only after a compound. A selector that ends in a combinator, such as
      // "a >", goes round once more and fails on the empty compound.
      if (at_ >= text_.size()) break;
      // Nothing but blanks may follow the compound that holds a pseudo-element: "p::before a" is
      // refused.
      if (pseudo_element_) return std::nullopt;
      char ch = text_[at_];
      Combinator combinator = Combinator::Descendant;
      if (ch == '>' || ch == '+' || ch == '~') {
        combinator = ch == '>'   ? Combinator::Child
                     : ch == '+' ? Combinator::Next
                                 : Combinator::Subsequent;
        if (combinator != Combinator::Child) out.siblings = true;
        ++at_;
        skip_blanks(text_, at_);
      } else if (before == at_) {
        return std::nullopt;
      }
      out.combinators.push_back(combinator);
    }
    // A selector that can never match an element is still returned with its specificity, so that
    // it does not make the rest of its list malformed.
    out.never = never_ || pseudo_element_;
    return out;
  }

 private:
  // A compound at the reader's place; `depth`: inside how many :not(),
  // :is() and :where().
  std::optional<Compound> compound(int depth, std::uint32_t& specificity) {
    Compound out;
    bool any = false;
    if (at_ < text_.size() && text_[at_] == '*') {
      ++at_;
      any = true;
    } else if (starts_identifier()) {
      // Type names are kept in lower case, while ids and classes keep their case. "*" leaves the
      // type empty, which matches_compound() takes as any element, and adds no specificity.
      out.type = lowered(read_identifier(text_, at_));
      specificity = add_specificity(specificity, TYPE_WEIGHT);
      any = true;
    }
    // Namespaces are not read.
    if (at_ < text_.size() && text_[at_] == '|') return std::nullopt;
    while (at_ < text_.size()) {
      char ch = text_[at_];
      if (ch == '#' || ch == '.') {
        ++at_;
        if (!starts_identifier()) return std::nullopt;
        std::string name = read_identifier(text_, at_);
        (ch == '#' ? out.ids : out.classes).push_back(std::move(name));
        specificity = add_specificity(specificity, ch == '#' ? ID_WEIGHT : CLASS_WEIGHT);
      } else if (ch == '[') {
        auto test = attribute();
        if (!test) return std::nullopt;
        out.attributes.push_back(std::move(*test));
        specificity = add_specificity(specificity, CLASS_WEIGHT);
      } else if (ch == ':') {
        if (!pseudo(out, depth, specificity)) return std::nullopt;
      } else {
        break;
      }
      any = true;
    }
    if (!any) return std::nullopt;
    return out;
  }

  // Tells whether read_identifier() may be called here; that function itself takes digits and
  // hyphens in first place too. A hyphen needs a name start, a second hyphen or an escape after
  // it: "-a" and "--x" begin names, "-1" and a lone "-" do not.
  bool starts_identifier() const {
    if (at_ >= text_.size()) return false;
    char ch = text_[at_];
    if (is_name_start(ch) || starts_escape(text_, at_)) return true;
    if (ch != '-' || at_ + 1 >= text_.size()) return false;
    char next = text_[at_ + 1];
    return is_name_start(next) || next == '-' || starts_escape(text_, at_ + 1);
  }

  // Finds the closing bracket first and reads the body with a Reader of its own, so that the body
  // cannot run past the bracket. This reader goes on behind it.
  std::optional<AttributeTest> attribute() {
    std::size_t end = closing(text_, at_ + 1, '[', ']');
    if (end == std::string_view::npos) return std::nullopt;
    Reader inside(text_.substr(at_ + 1, end - at_ - 1));
    at_ = end + 1;
    return inside.attribute_body();
  }

  std::optional<AttributeTest> attribute_body() {
    AttributeTest out;
    skip_blanks(text_, at_);
    if (!starts_identifier()) return std::nullopt;
    out.name = lowered(read_identifier(text_, at_));
    skip_blanks(text_, at_);
    if (at_ >= text_.size()) return out;
    char ch = text_[at_];
    using Op = AttributeTest::Op;
    if (ch == '=') {
      out.op = Op::Equals;
      ++at_;
    } else if (at_ + 1 < text_.size() && text_[at_ + 1] == '=') {
      switch (ch) {
        case '~': out.op = Op::Word; break;
        case '|': out.op = Op::Dash; break;
        case '^': out.op = Op::Prefix; break;
        case '$': out.op = Op::Suffix; break;
        case '*': out.op = Op::Contains; break;
        default: return std::nullopt;
      }
      at_ += 2;
    } else {
      return std::nullopt;
    }
    skip_blanks(text_, at_);
    if (at_ >= text_.size()) return std::nullopt;
    if (text_[at_] == '"' || text_[at_] == '\'') {
      auto value = read_string(text_, at_);
      if (!value) return std::nullopt;
      out.value = std::move(*value);
    } else if (starts_identifier()) {
      out.value = read_identifier(text_, at_);
    } else {
      return std::nullopt;
    }
    skip_blanks(text_, at_);
    if (at_ < text_.size()) {
      char flag = text_[at_];
      if (flag == 'i' || flag == 'I') {
        out.ignore_case = true;
        // The wanted value is lowered once here; attribute_matches() then lowers only the
        // element's value.
        out.value = lowered(out.value);
      } else if (flag != 's' && flag != 'S') {
        return std::nullopt;
      }
      // The flag is a single letter with nothing but blanks after it. An "s" is accepted and
      // leaves the comparison exact.
      ++at_;
      skip_blanks(text_, at_);
      if (at_ < text_.size()) return std::nullopt;
    }
    return out;
  }

  // A pseudo-class or pseudo-element at the reader's place (its colon).
  bool pseudo(Compound& out, int depth, std::uint32_t& specificity) {
    ++at_;
    bool element = at_ < text_.size() && text_[at_] == ':';
    if (element) ++at_;
    if (!starts_identifier()) return false;
    std::string name = lowered(read_identifier(text_, at_));
    std::optional<std::string_view> argument;
    if (at_ < text_.size() && text_[at_] == '(') {
      std::size_t end = closing(text_, at_ + 1, '(', ')');
      if (end == std::string_view::npos) return false;
      argument = text_.substr(at_ + 1, end - at_ - 1);
      at_ = end + 1;
    }
    using Kind = PseudoClass::Kind;
    auto never = [&] {
      out.pseudos.push_back({Kind::Never, 0, 0, {}});
      // Only at the outer level does this settle the whole selector. Inside :not() it must not:
      // ":not(:hover)" matches, because its inner compound never does.
      if (depth == 0) never_ = true;
      return true;
    };
    // The four names accepted with a single colon are pseudo-elements as well; any other needs
    // "::".
    if (element || (!argument && (name == "before" || name == "after" || name == "first-line" ||
                                  name == "first-letter"))) {
      // Pseudo-elements are refused inside :not(), :is() and :where(). For :not() that makes the
      // selector malformed, for the others it drops the one part.
      if (depth > 0) return false;
      bool known = argument ? listed(name, std::begin(PSEUDO_ELEMENT_FUNCTIONS),
                                     std::end(PSEUDO_ELEMENT_FUNCTIONS))
                            : listed(name, std::begin(PSEUDO_ELEMENTS), std::end(PSEUDO_ELEMENTS));
      if (!known && !name.starts_with("-webkit-")) return false;
      pseudo_element_ = true;
      specificity = add_specificity(specificity, TYPE_WEIGHT);
      return true;
    }
    if (!argument) {
      specificity = add_specificity(specificity, CLASS_WEIGHT);
      if (name == "first-child") {
        out.pseudos.push_back({Kind::FirstChild, 0, 0, {}});
      } else if (name == "first-of-type") {
        // The first of its type is the position 0n+1, so the general an+b test serves; last-child
        // and last-of-type do the same, counted from the end.
        out.pseudos.push_back({Kind::NthOfType, 0, 1, {}});
      } else if (name == "last-child") {
        out.pseudos.push_back({Kind::NthLastChild, 0, 1, {}});
      } else if (name == "last-of-type") {
        out.pseudos.push_back({Kind::NthLastOfType, 0, 1, {}});
      } else if (name == "only-child") {
        out.pseudos.push_back({Kind::OnlyChild, 0, 0, {}});
      } else if (name == "only-of-type") {
        out.pseudos.push_back({Kind::OnlyOfType, 0, 0, {}});
      } else if (name == "empty") {
        out.pseudos.push_back({Kind::Empty, 0, 0, {}});
      } else if (name == "link" || name == "any-link") {
        out.pseudos.push_back({Kind::Link, 0, 0, {}});
      } else if (name == "root" || name == "scope") {
        out.pseudos.push_back({Kind::Root, 0, 0, {}});
      } else if (listed(name, std::begin(NEVER_CLASSES), std::end(NEVER_CLASSES))) {
        return never();
      } else {
        return false;
      }
      return true;
    }
    // Never serves here as the mark for "none of the four names", not as a pseudo-class to be
    // added.
    const Kind nth_kind = name == "nth-child"          ? Kind::NthChild
                          : name == "nth-of-type"      ? Kind::NthOfType
                          : name == "nth-last-child"   ? Kind::NthLastChild
                          : name == "nth-last-of-type" ? Kind::NthLastOfType
                                                       : Kind::Never;
    if (nth_kind != Kind::Never) {
      auto nth = parse_nth(*argument);
      if (!nth) return false;
      out.pseudos.push_back({nth_kind, nth->first, nth->second, {}});
      specificity = add_specificity(specificity, CLASS_WEIGHT);
      return true;
    }
    bool is_not = name == "not";
    bool is_is = name == "is" || name == "matches" || name == "-webkit-any";
    bool is_where = name == "where";
    if (is_not || is_is || is_where) {
      // Bounds the recursion from compound() through pseudo() and back, and with it that of the
      // functions that walk the nested lists later.
      if (depth >= MOST_SELECTOR_NESTING) return false;
      PseudoClass pseudo{is_not ? Kind::Not : Kind::Is, 0, 0, {}};
      std::uint32_t most = 0;
      for (std::string_view part : split_list(*argument)) {
        Reader inner(trimmed(part));
        std::uint32_t part_specificity = 0;
        auto compound = inner.compound(depth + 1, part_specificity);
        // Each part must be one compound that uses up its text. In ":is(a b, p)" the reader stops
        // after "a", so that part is left out and "p" stays.
        bool whole = compound && inner.at_ == inner.text_.size();
        // A selector :not() cannot read makes the rule malformed; :is() and
        // :where() leave it out.
        if (!whole) {
          if (is_not) return false;
          continue;
        }
        pseudo.list.push_back(std::move(*compound));
        most = std::max(most, part_specificity);
      }
      // The list weighs as much as its heaviest part, whichever part matches: ":is(#a, p)" counts
      // as an id even on a "p". :where() adds nothing. If every part was left out, the list is
      // empty and matches nothing.
      if (!is_where) specificity = add_specificity(specificity, most);
      out.pseudos.push_back(std::move(pseudo));
      return true;
    }
    if (listed(name, std::begin(NEVER_FUNCTIONS), std::end(NEVER_FUNCTIONS))) {
      specificity = add_specificity(specificity, CLASS_WEIGHT);
      return never();
    }
    return false;
  }

  std::string_view text_;
  std::size_t at_ = 0;
  bool never_ = false;
  bool pseudo_element_ = false;
};

// Tells whether the element has the attribute and its value passes the test. A missing attribute
// fails every operator, which differs from an attribute with an empty value.
bool attribute_matches(const AttributeTest& test, const ElementFacts& element) {
  const std::string* found = element.attribute(test.name);
  if (found == nullptr) return false;
  using Op = AttributeTest::Op;
  if (test.op == Op::Present) return true;
  std::string lower;
  std::string_view value = *found;
  if (test.ignore_case) {
    lower = lowered(value);
    value = lower;
  }
  std::string_view want = test.value;
  switch (test.op) {
    case Op::Present: return true;
    case Op::Equals: return value == want;
    case Op::Word: {
      // The value is split at blanks, so an empty word or one that holds a blank could not equal
      // any piece of it.
      if (want.empty() || std::any_of(want.begin(), want.end(), is_blank)) return false;
      std::size_t start = 0;
      while (start < value.size()) {
        while (start < value.size() && is_blank(value[start])) ++start;
        std::size_t end = start;
        while (end < value.size() && !is_blank(value[end])) ++end;
        if (value.substr(start, end - start) == want) return true;
        start = end;
      }
      return false;
    }
    // The value itself or the value followed by a hyphen: "en" matches "en" and "en-US" but not
    // "english".
    case Op::Dash:
      return value == want ||
             (value.starts_with(want) && value.size() > want.size() && value[want.size()] == '-');
    // An empty wanted value matches nothing for these three operators; the string functions alone
    // would find it in every value.
    case Op::Prefix: return !want.empty() && value.starts_with(want);
    case Op::Suffix: return !want.empty() && value.ends_with(want);
    case Op::Contains: return !want.empty() && value.find(want) != std::string_view::npos;
  }
  return false;
}

}  // namespace

// Takes name characters and escapes from `at` on and leaves `at` at the first other one. With no
// name there, the result is empty and `at` does not move.
std::string read_identifier(std::string_view text, std::size_t& at) {
  std::string out;
  while (at < text.size()) {
    if (starts_escape(text, at)) {
      read_escape(text, at, out);
    } else if (is_name_char(text[at])) {
      out += text[at++];
    } else {
      break;
    }
  }
  return out;
}

std::optional<std::vector<Selector>> parse_selector_list(std::string_view text) {
  std::vector<Selector> out;
  for (std::string_view part : split_list(text)) {
    Reader reader(trimmed(part));
    auto selector = reader.complex();
    if (!selector) return std::nullopt;
    // Selectors beyond the limit are dropped but still parsed, so a malformed one among them fails
    // the list like any other.
    if (out.size() < MOST_SELECTORS_PER_RULE) out.push_back(std::move(*selector));
  }
  return out;
}

// Keeps the larger demand of each kind, so that the result suffices for both sides.
void FutureNeeds::merge(const FutureNeeds& other) {
  later = std::max(later, other.later);
  same = std::max(same, other.same);
  empty = empty || other.empty;
}

namespace {

// How many later siblings tell whether an+b counts an element from the
// end: all of them when a > 0; else it is at most the b-th from the end,
// which b later siblings rule out.
std::size_t later_needed(long a, long b) {
  if (a > 0) return SIZE_MAX;
  return b <= 0 ? 0 : static_cast<std::size_t>(b);
}

}  // namespace

// Tells how much of what follows an element must be known before matches_compound() can decide
// this compound: later siblings, later siblings of the same type, and whether there is content.
// Nested lists count in full, since any of their parts may be tested.
FutureNeeds future_needs(const Compound& compound) {
  FutureNeeds needs;
  using Kind = PseudoClass::Kind;
  for (const PseudoClass& pseudo : compound.pseudos) {
    switch (pseudo.kind) {
      case Kind::NthLastChild:
        needs.later = std::max(needs.later, later_needed(pseudo.a, pseudo.b));
        break;
      case Kind::NthLastOfType:
        needs.same = std::max(needs.same, later_needed(pseudo.a, pseudo.b));
        break;
      // One later sibling is enough to rule out an only child.
      case Kind::OnlyChild: needs.later = std::max<std::size_t>(needs.later, 1); break;
      case Kind::OnlyOfType: needs.same = std::max<std::size_t>(needs.same, 1); break;
      case Kind::Empty: needs.empty = true; break;
      case Kind::Not:
      case Kind::Is:
        for (const Compound& inner : pseudo.list) needs.merge(future_needs(inner));
        break;
      default: break;
    }
  }
  return needs;
}

// Tells whether matching reads the element's type_index, looking into nested lists too. The kinds
// counted from the end are left out because they use later_same instead.
bool counts_types(const Compound& compound) {
  using Kind = PseudoClass::Kind;
  for (const PseudoClass& pseudo : compound.pseudos) {
    if (pseudo.kind == Kind::NthOfType || pseudo.kind == Kind::OnlyOfType) return true;
    if (pseudo.kind == Kind::Not || pseudo.kind == Kind::Is) {
      for (const Compound& inner : pseudo.list) {
        if (counts_types(inner)) return true;
      }
    }
  }
  return false;
}

// Every part of the compound must hold, and the first that does not ends the test. `root` says
// whether the element is to match :root and :scope, and is handed on unchanged to nested
// compounds.
bool matches_compound(const Compound& compound, const ElementFacts& element, bool root) {
  if (!compound.type.empty() && compound.type != element.name) return false;
  for (const std::string& id : compound.ids) {
    // An element has one id here, so "#a#b" with two different names matches nothing.
    if (id != element.id) return false;
  }
  for (const std::string& name : compound.classes) {
    if (std::find(element.classes.begin(), element.classes.end(), name) == element.classes.end())
      return false;
  }
  for (const AttributeTest& test : compound.attributes) {
    if (!attribute_matches(test, element)) return false;
  }
  using Kind = PseudoClass::Kind;
  const ElementFacts::Future& future = element.future;
  for (const PseudoClass& pseudo : compound.pseudos) {
    switch (pseudo.kind) {
      case Kind::FirstChild:
        if (element.index != 1) return false;
        break;
      case Kind::NthChild:
        if (!nth_matches(pseudo.a, pseudo.b, element.index)) return false;
        break;
      case Kind::NthOfType:
        // A type_index of 0 must not reach the formula: "even" is (2, 0), and 0 would pass as its
        // first position.
        if (element.type_index == 0 || !nth_matches(pseudo.a, pseudo.b, element.type_index))
          return false;
        break;
      case Kind::NthLastChild:
        // The place from the end is one more than the number of later siblings: the last child has
        // none and is at 1. The count is used only once `complete` is set.
        if (!future.complete || !nth_matches(pseudo.a, pseudo.b, future.later + 1)) return false;
        break;
      case Kind::NthLastOfType:
        if (!future.complete || !nth_matches(pseudo.a, pseudo.b, future.later_same + 1))
          return false;
        break;
      case Kind::OnlyChild:
        if (element.index != 1 || !future.complete || future.later != 0) return false;
        break;
      case Kind::OnlyOfType:
        if (element.type_index != 1 || !future.complete || future.later_same != 0) return false;
        break;
      case Kind::Empty:
        if (future.content != ElementFacts::Future::Content::Empty) return false;
        break;
      case Kind::Link:
        if (!element.link) return false;
        break;
      case Kind::Root:
        if (!root) return false;
        break;
      case Kind::Not:
        // One matching compound in the list is enough to refuse the element, so ":not(a, b)" needs
        // both to fail.
        for (const Compound& inner : pseudo.list) {
          if (matches_compound(inner, element, root)) return false;
        }
        break;
      case Kind::Is: {
        bool any = false;
        for (const Compound& inner : pseudo.list) {
          if (matches_compound(inner, element, root)) {
            any = true;
            break;
          }
        }
        if (!any) return false;
        break;
      }
      case Kind::Never: return false;
    }
  }
  return true;
}

}  // namespace vornik::modern
