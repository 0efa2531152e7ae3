// SPDX-License-Identifier: MIT
#include "modern/stylesheet.h"

#include <algorithm>

#include "modern/ascii_text.h"
#include "modern/limits.h"

namespace vornik::modern {
namespace {

// The sheet without its comments; an unclosed comment runs to the end.
// Quoted text keeps what looks like a comment.
std::string without_comments(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  char quote = 0;
  for (std::size_t i = 0; i < text.size();) {
    char ch = text[i];
    if (quote != 0) {
      out += ch;
      ++i;
      if (ch == '\\' && i < text.size()) {
        out += text[i++];
      } else if (ch == quote || ch == '\n') {
        // A line end also closes the string, so a stray quote shields only the rest of its own
        // line from comment removal.
        quote = 0;
      }
      continue;
    }
    if (ch == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      std::size_t end = text.find("*/", i + 2);
      if (end == std::string_view::npos) break;
      i = end + 2;
      out += ' ';
      continue;
    }
    if (ch == '"' || ch == '\'') quote = ch;
    out += ch;
    ++i;
    // An escaped quote outside a string must not open one, so the pair is copied together here as
    // well.
    if (ch == '\\' && i < text.size()) out += text[i++];
  }
  return out;
}

// Where the next of `stops` stands at the top level of `text` from `at`
// (not inside quotes or brackets); the text's size when none does.
std::size_t find_top(std::string_view text, std::size_t at, std::string_view stops) {
  // Round and square brackets share one counter, and a stray closing one at depth 0 is ignored.
  // With the stops ";{}", the semicolon in url(a;b) is passed over because the depth is 1 there.
  int depth = 0;
  char quote = 0;
  for (; at < text.size(); ++at) {
    char ch = text[at];
    if (quote != 0) {
      if (ch == '\\') {
        ++at;
      } else if (ch == quote) {
        quote = 0;
      }
    } else if (ch == '\\') {
      ++at;
    } else if (ch == '"' || ch == '\'') {
      quote = ch;
    } else if (depth == 0 && stops.find(ch) != std::string_view::npos) {
      return at;
    } else if (ch == '(' || ch == '[') {
      ++depth;
    } else if ((ch == ')' || ch == ']') && depth > 0) {
      --depth;
    }
  }
  return text.size();
}

// Where the block opened just before `at` ends (its closing brace), or
// the text's size when the sheet ends first.
std::size_t block_end(std::string_view text, std::size_t at) {
  // The caller has already stepped over the opening brace, so the count starts at 1. In "a{b}c}"
  // read from 0, the first closing brace brings the depth from 2 to 1 and the last one, at index
  // 5, is returned.
  int depth = 1;
  char quote = 0;
  for (; at < text.size(); ++at) {
    char ch = text[at];
    if (quote != 0) {
      if (ch == '\\') {
        ++at;
      } else if (ch == quote || ch == '\n') {
        // An unclosed string ends with its line; otherwise it would hide every later brace and
        // swallow the rules that follow.
        quote = 0;
      }
    } else if (ch == '\\') {
      ++at;
    } else if (ch == '"' || ch == '\'') {
      quote = ch;
    } else if (ch == '{') {
      ++depth;
    } else if (ch == '}' && --depth == 0) {
      return at;
    }
  }
  return text.size();
}

// The address of an @import: a string or url(), and what follows it.
std::optional<std::string> import_url(std::string_view prelude, std::string_view& rest) {
  // `rest` is set only on success and is a view into the caller's text. For "a.css" screen, the
  // closing quote is at index 6, the address is the 5 bytes before it, and `rest` is " screen".
  prelude = trimmed(prelude);
  auto unquoted = [](std::string_view t) {
    t = trimmed(t);
    if (t.size() >= 2 && (t.front() == '"' || t.front() == '\'') && t.back() == t.front())
      t = t.substr(1, t.size() - 2);
    return std::string(t);
  };
  if (!prelude.empty() && (prelude.front() == '"' || prelude.front() == '\'')) {
    std::size_t end = prelude.find(prelude.front(), 1);
    if (end == std::string_view::npos) return std::nullopt;
    rest = prelude.substr(end + 1);
    return std::string(prelude.substr(1, end - 1));
  }
  if (prelude.size() > 4 && equals_lowered(prelude.substr(0, 4), "url(")) {
    std::size_t end = prelude.find(')');
    if (end == std::string_view::npos) return std::nullopt;
    rest = prelude.substr(end + 1);
    return unquoted(prelude.substr(4, end - 4));
  }
  return std::nullopt;
}

// A length of a media feature in CSS pixels (an em is 16 pixels).
std::optional<double> feature_pixels(std::string_view value) {
  auto length = parse_length(value);
  if (!length) return std::nullopt;
  switch (length->unit) {
    // A pixel is 15 twips, so 9000 twips answer as 600 pixels.
    case Length::Unit::Twips: return length->value / 15;
    case Length::Unit::Em: return length->value * 16;
    // A percentage has nothing to be measured against here, so the feature that uses it counts as
    // malformed.
    case Length::Unit::Percent: return std::nullopt;
  }
  return std::nullopt;
}

// The screen's width or height for a feature's name, if it is one of
// those.
std::optional<double> screen_size(std::string_view name) {
  if (name == "width" || name == "device-width") return SCREEN_WIDTH_PX;
  if (name == "height" || name == "device-height") return SCREEN_HEIGHT_PX;
  return std::nullopt;
}

// One feature of a query, without its brackets: "min-width: 600px",
// "width >= 600px", "hover".
std::optional<bool> feature_holds(std::string_view feature) {
  // Three forms are told apart in turn: a colon, a bare name, then a range. False means a readable
  // feature that does not hold; nothing means malformed, which makes query_holds give up the whole
  // query, even under "not".
  std::string text = lowered(trimmed(feature));
  std::size_t colon = text.find(':');
  if (colon != std::string::npos) {
    std::string name(trimmed(std::string_view(text).substr(0, colon)));
    std::string value(trimmed(std::string_view(text).substr(colon + 1)));
    std::string_view bare = name;
    int compare = 0;
    if (bare.starts_with("min-")) {
      compare = 1;
      bare.remove_prefix(4);
    } else if (bare.starts_with("max-")) {
      compare = -1;
      bare.remove_prefix(4);
    }
    // On the 1280-pixel screen "min-width: 600px" gives 1280 >= 600, true, and "max-width: 600px"
    // gives 1280 <= 600, false.
    if (auto size = screen_size(bare)) {
      auto px = feature_pixels(value);
      if (!px) return std::nullopt;
      if (compare > 0) return *size >= *px;
      if (compare < 0) return *size <= *px;
      return *size == *px;
    }
    if (compare != 0) return false;
    struct Answer {
      std::string_view name;
      std::string_view value;
    };
    static constexpr Answer SCREEN[] = {
        {"orientation", "landscape"},
        {"prefers-color-scheme", "light"},
        {"prefers-reduced-motion", "no-preference"},
        {"prefers-contrast", "no-preference"},
        {"forced-colors", "none"},
        {"hover", "hover"},
        {"any-hover", "hover"},
        {"pointer", "fine"},
        {"any-pointer", "fine"},
        {"scan", "progressive"},
        {"update", "fast"},
        {"display-mode", "browser"},
    };
    for (const Answer& answer : SCREEN) {
      if (answer.name == name) return answer.value == value;
    }
    // An unknown feature is false rather than malformed, so "not (foo: bar)" holds.
    return false;
  }
  std::size_t op = text.find_first_of("<>=");
  // A bare name asks whether the screen has the feature at all.
  if (op == std::string::npos) {
    static constexpr std::string_view TRUE_FEATURES[] = {
        "width",     "height",  "device-width", "device-height", "color", "hover",
        "any-hover", "pointer", "any-pointer",  "orientation",   "update"};
    return std::find(std::begin(TRUE_FEATURES), std::end(TRUE_FEATURES), text) !=
           std::end(TRUE_FEATURES);
  }
  // A range: "width >= 600px", "600px < width", "400px < width <= 800px".
  std::vector<std::string> parts;
  std::vector<std::string> ops;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '<' || text[i] == '>' || text[i] == '=') {
      parts.emplace_back(trimmed(std::string_view(text).substr(start, i - start)));
      // An equals sign right after < or > belongs to the same operator. "400px < width <= 800px"
      // thus splits into the parts 400px, width, 800px and the operators < and <=, so ops[i]
      // stands between parts[i] and parts[i + 1].
      std::size_t length = (text[i] != '=' && i + 1 < text.size() && text[i + 1] == '=') ? 2 : 1;
      ops.push_back(text.substr(i, length));
      i += length;
      start = i;
    } else {
      ++i;
    }
  }
  parts.emplace_back(trimmed(std::string_view(text).substr(start)));
  if (parts.size() < 2 || parts.size() > 3) return std::nullopt;
  auto value_of = [](const std::string& part) -> std::optional<double> {
    if (auto size = screen_size(part)) return size;
    return feature_pixels(part);
  };
  // Neighbours are compared in pairs and all must hold: for "400px < width <= 800px", 400 < 1280
  // passes but 1280 <= 800 fails, so the answer is false.
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    auto left = value_of(parts[i]);
    auto right = value_of(parts[i + 1]);
    if (!left || !right) return std::nullopt;
    const std::string& o = ops[i];
    bool holds = o == "<"    ? *left < *right
                 : o == "<=" ? *left <= *right
                 : o == ">"  ? *left > *right
                 : o == ">=" ? *left >= *right
                 : o == "="  ? *left == *right
                             : false;
    if (o != "<" && o != "<=" && o != ">" && o != ">=" && o != "=") return std::nullopt;
    if (!holds) return false;
  }
  return true;
}

// One query of a list; nothing when it is malformed (it then holds for no
// screen, as "not all").
std::optional<bool> query_holds(std::string_view query) {
  std::string text = lowered(trimmed(query));
  std::size_t at = 0;
  // `word` and `peek_bracket` share the cursor `at`. A word also ends at an opening bracket, so
  // "and(hover)" reads as "and" and a feature; an empty word means the end of the text or a
  // bracket.
  auto word = [&]() -> std::string {
    while (at < text.size() && is_blank(text[at])) ++at;
    std::size_t start = at;
    while (at < text.size() && !is_blank(text[at]) && text[at] != '(') ++at;
    return text.substr(start, at - start);
  };
  auto peek_bracket = [&] {
    while (at < text.size() && is_blank(text[at])) ++at;
    return at < text.size() && text[at] == '(';
  };
  bool negate = false;
  bool holds = true;
  bool need_condition = false;
  if (!peek_bracket()) {
    std::string type = word();
    if (type == "not" || type == "only") {
      negate = type == "not";
      if (peek_bracket()) {
        // "not" may stand before a bare feature, but "only" needs a media type after it.
        if (!negate) return std::nullopt;
      } else {
        type = word();
      }
    }
    // An empty query, or "not" with nothing after it, skips this block and is rejected in the loop
    // below, where a bracket is required.
    if (!peek_bracket() && !type.empty() && type != "not") {
      if (type == "and" || type == "or" || type == "only") return std::nullopt;
      holds = type == "all" || type == "screen";
      std::string next = word();
      // The type stands alone, so it decides: "not print" has `holds` false and answers true.
      if (next.empty()) return negate ? !holds : holds;
      if (next != "and") return std::nullopt;
      need_condition = true;
    }
  }
  // Features joined by "and" (or by "or" when no type was given).
  bool any_or = false;
  bool result = holds;
  bool first = true;
  std::string joiner;
  for (;;) {
    bool inner_not = false;
    if (!peek_bracket()) {
      std::string w = word();
      if (w == "not" && peek_bracket()) {
        inner_not = true;
      } else {
        return std::nullopt;
      }
    }
    std::size_t close = text.find(')', at);
    if (close == std::string::npos) return std::nullopt;
    // `at` is on the opening bracket here, so the feature's text starts one byte later.
    auto feature = feature_holds(std::string_view(text).substr(at + 1, close - at - 1));
    if (!feature) return std::nullopt;
    bool value = inner_not ? !*feature : *feature;
    at = close + 1;
    if (first) {
      // The first feature is joined with the media type's answer; later ones are folded in from
      // left to right by the joiner read after the feature before them.
      result = holds && value;
    } else if (joiner == "or") {
      result = result || value;
    } else {
      result = result && value;
    }
    first = false;
    need_condition = false;
    joiner = word();
    if (joiner.empty()) break;
    if (joiner == "or") any_or = true;
    if (joiner != "and" && joiner != "or") return std::nullopt;
  }
  // Under a type that does not hold, an "or" must not rescue the query: in "print and (hover) or
  // (hover)" the second feature would turn the result true.
  if (need_condition || (any_or && !holds)) return std::nullopt;
  // A leading "not" turns the whole query round: "not screen and (max-width: 600px)" is false
  // before this step and true after it.
  return negate ? !result : result;
}

// Reads one sheet. at_rule and style_rule each return the offset just behind what they consumed,
// always beyond where they began, which keeps the loop in `rules` moving. An @import goes back
// through read_sheet, which makes a new reader one level deeper. The address is held as a view and
// the two callbacks as references, so all must outlive the reader.
class SheetReader {
 public:
  SheetReader(std::string_view address, int depth, const SheetLoader& load,
              const std::function<void(StyleRule&&)>& add)
      : address_(address), depth_(depth), load_(load), add_(add) {}

  // `nesting` counts the @media blocks around `text`. `top` is true only for the sheet itself:
  // HTML comment markers and @import are recognised nowhere else.
  void rules(std::string_view text, int nesting, bool top) {
    std::size_t at = 0;
    while (at < text.size()) {
      while (at < text.size() && is_blank(text[at])) ++at;
      if (at >= text.size()) break;
      if (top && text.compare(at, 4, "<!--") == 0) {
        at += 4;
        continue;
      }
      if (top && text.compare(at, 3, "-->") == 0) {
        at += 3;
        continue;
      }
      if (text[at] == '@') {
        at = at_rule(text, at, nesting, top);
      } else {
        at = style_rule(text, at);
      }
    }
  }

 private:
  std::size_t at_rule(std::string_view text, std::size_t at, int nesting, bool top) {
    std::size_t name_at = at + 1;
    std::string name = lowered(read_identifier(text, name_at));
    // The character found decides the kind of rule: an opening brace starts a block, anything else
    // or the end of the text makes it a statement.
    std::size_t stop = find_top(text, name_at, ";{}");
    std::string_view prelude = text.substr(name_at, stop - name_at);
    if (stop >= text.size() || text[stop] != '{') {
      // A statement: "@import ...;", "@charset ...;", "@namespace ...;".
      if (name == "import" && top && !rules_seen_) import(prelude);
      // @charset, @layer statements and other imports may come before an @import; any other
      // statement makes later imports ignored.
      if (name != "import" && name != "charset" && name != "layer") rules_seen_ = true;
      return stop < text.size() && text[stop] == '}' ? stop + 1 : stop + 1;
    }
    std::size_t end = block_end(text, stop + 1);
    std::string_view body = text.substr(stop + 1, end - stop - 1);
    // A block of any kind ends the time for imports, even one that is skipped below.
    rules_seen_ = true;
    // @font-face, @keyframes, @supports, @layer blocks, @container, the
    // @page rules of some pages only (:first, :left...) and unknown rules
    // are skipped.
    if (name == "media" && nesting < MOST_BLOCK_NESTING && media_matches(prelude)) {
      // The body is read in place, so its rules reach `add_` between those before and after the
      // block, as the cascade needs. The nesting limit bounds this recursion.
      rules(body, nesting + 1, false);
    } else if (name == "page" && trimmed(prelude).empty()) {
      StyleRule rule;
      rule.page = true;
      rule.declarations = parse_style(body);
      if (!rule.declarations.empty()) add_(std::move(rule));
    }
    // When the block is unclosed this is one past the text's size, which the loop in `rules` takes
    // as the end.
    return end + 1;
  }

  std::size_t style_rule(std::string_view text, std::size_t at) {
    rules_seen_ = true;
    std::size_t brace = find_top(text, at, "{");
    // With no brace ahead the remaining text cannot form a rule, so reading stops.
    if (brace >= text.size()) return text.size();
    std::size_t end = block_end(text, brace + 1);
    std::string_view prelude = trimmed(text.substr(at, brace - at));
    std::string_view body = text.substr(brace + 1, end - brace - 1);
    // A selector list that cannot be parsed drops only its own block; reading goes on behind the
    // closing brace.
    if (auto selectors = parse_selector_list(prelude)) {
      StyleRule rule;
      rule.selectors = std::move(*selectors);
      rule.declarations = parse_style(body);
      if (!rule.declarations.empty()) add_(std::move(rule));
    }
    return end + 1;
  }

  void import(std::string_view prelude) {
    std::string_view media;
    auto url = import_url(prelude, media);
    // Both the depth and the media are checked before loading: sheets that import each other stop
    // at the limit, and a print sheet is never fetched. `media` is set only when there is an
    // address, so `url` must be tested first.
    if (!url || depth_ >= MOST_IMPORT_DEPTH || !media_matches(media)) return;
    auto sheet = load_(joined_address(address_, *url));
    if (!sheet) return;
    // The imported sheet is read to its end before this one goes on, so its rules come earlier in
    // the cascade. Its own address is passed on, so that its imports resolve beside it.
    read_sheet(sheet->text, sheet->address, depth_ + 1, load_, add_);
  }

  std::string_view address_;
  int depth_;
  const SheetLoader& load_;
  const std::function<void(StyleRule&&)>& add_;
  bool rules_seen_ = false;
};

}  // namespace

// One query that holds is enough, and a malformed one does not spoil the others: "print, screen
// and (min-width: 600px)" fails on the first and holds on the second.
bool media_matches(std::string_view list) {
  // Only a wholly empty list holds; an empty query between two commas holds for nothing.
  if (trimmed(list).empty()) return true;
  std::size_t start = 0;
  for (;;) {
    std::size_t comma = find_top(list, start, ",");
    if (auto holds = query_holds(list.substr(start, comma - start)); holds && *holds) return true;
    if (comma >= list.size()) return false;
    start = comma + 1;
  }
}

std::string joined_address(std::string_view base, std::string_view url) {
  url = trimmed(url);
  bool has_scheme = false;
  for (std::size_t i = 0; i < url.size(); ++i) {
    char ch = url[i];
    if (ch == ':') {
      // A colon marks a scheme only after a letter followed by letters, digits, "+", "-" or ".";
      // in "img/a:b.css" the slash ends the search first.
      has_scheme = i > 0;
      break;
    }
    bool letter = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
    if (!letter && (i == 0 || !((ch >= '0' && ch <= '9') || ch == '+' || ch == '-' || ch == '.')))
      break;
  }
  if (has_scheme || url.starts_with('/') || url.starts_with('\\')) return std::string(url);
  // The query and fragment go first, since a slash in them is no folder: "b.css" from
  // "css/a.css?v=/1" gives "css/b.css".
  std::string_view path = base.substr(0, base.find_first_of("?#"));
  std::size_t slash = path.find_last_of("/\\");
  // The folder keeps its slash, and is empty when the base has none. Dots are not resolved:
  // "../x.css" from "css/main.css" gives "css/../x.css".
  std::string out(slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1));
  out += url;
  return out;
}

void read_sheet(std::string_view text, std::string_view address, int depth, const SheetLoader& load,
                const std::function<void(StyleRule&&)>& add) {
  // Comments go first so that the searches for braces and stops never meet one inside a comment.
  // The reader works on views into `clean`, which must therefore live until `rules` returns.
  std::string clean = without_comments(text);
  SheetReader reader(address, depth, load, add);
  reader.rules(clean, 0, true);
}

}  // namespace vornik::modern
