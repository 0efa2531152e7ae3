// SPDX-License-Identifier: MIT
#include "modern/cascade.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "modern/ascii_text.h"
#include "modern/colors.h"
#include "modern/limits.h"

namespace vornik::modern {
namespace {

// The element names whose browser declarations are kept, at most.
constexpr std::size_t MOST_REMEMBERED_NAMES = 256;

// The properties the walker lays text out by (those apply_style reads,
// and display): a rule's other declarations are not kept.
constexpr std::string_view PROPERTIES[] = {
    "margin-top",
    "margin-right",
    "margin-bottom",
    "margin-left",
    "padding-left",
    "padding-right",
    "line-height",
    "color",
    "background-color",
    "font-weight",
    "font-style",
    "font-size",
    "font-family",
    "text-align",
    "text-decoration",
    "white-space",
    "text-decoration-line",
    "display",
    "visibility",
    "vertical-align",
    "text-transform",
    "text-indent",
    "page-break-before",
    "page-break-after",
    "break-before",
    "break-after",
    "width",
    "border",
    "border-style",
    "border-top",
    "border-bottom",
    "border-left",
    "border-right",
    "border-width",
    "border-color",
    "padding-top",
    "padding-bottom",
    "list-style-type",
    "list-style",
    "border-top-style",
    "border-right-style",
    "border-bottom-style",
    "border-left-style",
    "border-top-width",
    "border-right-width",
    "border-bottom-width",
    "border-left-width",
    "border-top-color",
    "border-right-color",
    "border-bottom-color",
    "border-left-color",
};
// std::find gives the end of the table for an unknown name, so PROPERTY_COUNT is the number that
// means "not kept", and the real numbers run from 0 to PROPERTY_COUNT - 1.
constexpr std::size_t PROPERTY_COUNT = std::size(PROPERTIES);
// declarations_at() stores these numbers in a std::uint8_t array when it sorts them. Growing the
// table past 256 names would need a wider type there.
static_assert(PROPERTY_COUNT <= 256, "a property's number fits in a byte");

// The number of a property among those, PROPERTY_COUNT for another.
std::size_t property_number(std::string_view name) {
  return static_cast<std::size_t>(std::find(std::begin(PROPERTIES), std::end(PROPERTIES), name) -
                                  std::begin(PROPERTIES));
}

// A value that takes the property back to the browser's sheet.
bool is_revert(std::string_view value) {
  value = trimmed(value);
  return equals_lowered(value, "revert") || equals_lowered(value, "revert-layer");
}

// The background shorthand sets the background colour: to the colour
// among its words, else to transparent.
void expand_shorthand(Declaration& d) {
  // It renames the declaration in place, one for one, so its position in the list and its
  // !important mark are kept.
  if (d.name != "background") return;
  d.name = "background-color";
  std::string_view value = trimmed(d.value);
  for (std::string_view keyword : {"inherit", "initial", "unset", "revert", "revert-layer"}) {
    // The keyword stays as the value of background-color, so that choose() can still see a revert.
    if (equals_lowered(value, keyword)) return;
  }
  if (auto rgb = background_color(value)) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string hex = "#";
    // Six hex digits from the highest: a colour of 0xff8000 is read at shifts 20, 16, ... 0 and
    // gives "#ff8000".
    for (int shift = 20; shift >= 0; shift -= 4) hex += DIGITS[(*rgb >> shift) & 0xF];
    d.value = hex;
  } else {
    d.value = "transparent";
  }
}

}  // namespace

// The words of a value, outside quotes and parentheses; a comma ends a
// word and is one.
std::vector<std::string_view> value_words(std::string_view value) {
  // The views point into `value`, which must outlive them; expand_font() also relies on this to
  // find where the family starts. "12px/1.5 Arial, serif" gives 12px, /, 1.5, Arial, a comma and
  // serif. Empty words are not pushed, so callers may read a word's first character.
  std::vector<std::string_view> words;
  const auto ends_word = [](char ch) { return is_blank(ch) || ch == ',' || ch == '/'; };
  for (std::size_t start = 0;;) {
    const std::size_t end = find_outside_nesting(value, start, ends_word);
    if (end > start) words.push_back(value.substr(start, end - start));
    if (end == value.size()) break;
    if (value[end] == ',' || value[end] == '/') words.push_back(value.substr(end, 1));
    start = end + 1;
  }
  return words;
}

namespace {

// Is `word` a font size: a keyword, a length or a percentage?
bool font_size_word(std::string_view word) {
  for (std::string_view keyword : {"xx-small", "x-small", "small", "medium", "large", "x-large",
                                   "xx-large", "xxx-large", "smaller", "larger"}) {
    if (equals_lowered(word, keyword)) return true;
  }
  // A number that ends in a digit is refused unless it is "0": "12px" and "120%" are sizes, while
  // "700" is left for the caller to take as a weight.
  return !word.empty() && (word[0] == '.' || (word[0] >= '0' && word[0] <= '9')) &&
         parse_length(word).has_value() && (word.back() < '0' || word.back() > '9' || word == "0");
}

// The font shorthand: its style, weight, size and family (the style and
// weight it does not name are normal); nothing when it is malformed, as
// browsers drop it.
bool expand_font(const Declaration& font, std::vector<Declaration>& out) {
  // Nothing is put in `out` before the whole value has been checked, so a false result leaves
  // `out` as it was. "italic 700 12px/1.5 Arial, serif" gives the style italic, the weight 700,
  // the size 12px and the family "Arial, serif".
  std::string_view value = trimmed(font.value);
  auto put = [&](std::string_view name, std::string_view v) {
    out.push_back({std::string(name), std::string(v), font.important});
  };
  for (std::string_view keyword : {"inherit", "initial", "unset", "revert", "revert-layer"}) {
    if (equals_lowered(value, keyword)) {
      for (std::string_view name : {"font-style", "font-weight", "font-size", "font-family"})
        put(name, keyword);
      return true;
    }
  }
  std::vector<std::string_view> words = value_words(value);
  std::string_view style = "normal", weight = "normal", size;
  std::size_t at = 0;
  // Style and weight may come in either order before the size; the first word that is a size ends
  // this part. A word that is none of the known kinds makes the whole shorthand malformed.
  for (; at < words.size(); ++at) {
    std::string_view w = words[at];
    if (font_size_word(w)) {
      size = w;
      break;
    }
    if (equals_lowered(w, "italic") || equals_lowered(w, "oblique")) {
      style = w;
    } else if (equals_lowered(w, "bold") || equals_lowered(w, "bolder") ||
               equals_lowered(w, "lighter") || (w[0] >= '1' && w[0] <= '9')) {
      weight = w;
    } else if (!equals_lowered(w, "normal") && !equals_lowered(w, "small-caps") &&
               !w.ends_with("condensed") && !w.ends_with("expanded")) {
      return false;
    }
  }
  if (size.empty()) return false;
  // `at` now stands behind the size. If a slash is there, the slash and the line height are both
  // stepped over; the line height itself is not kept.
  ++at;
  // The line height behind the size.
  if (at < words.size() && words[at] == "/") at += 2;
  if (at >= words.size()) return false;
  // The family is the rest of the value from this word on, commas and quotes included, so its
  // place is worked out from where the word's view points.
  std::size_t family_start = static_cast<std::size_t>(words[at].data() - value.data());
  put("font-style", style);
  put("font-weight", weight);
  put("font-size", size);
  put("font-family", value.substr(family_start));
  return true;
}

// The shorthands of a list of declarations, expanded where they stand.
// margin and padding: their four sides (one value is every side; two,
// the top and bottom, then the sides; three, the top, the sides, the
// bottom; four, clockwise from the top).
void expand_sides(const Declaration& box, std::vector<Declaration>& out) {
  std::vector<std::string_view> words = value_words(trimmed(box.value));
  // Commas and slashes count as words here. With no word, or more than four, nothing is pushed and
  // the declaration disappears from the list.
  if (words.empty() || words.size() > 4) return;
  // The row is the number of words less one, the column is the side, and the entry is the word to
  // take. "1em 2em 3em" uses the row {0, 1, 2, 1}: top 1em, right 2em, bottom 3em, left 2em.
  static constexpr std::size_t WORD_OF[4][4] = {
      {0, 0, 0, 0}, {0, 1, 0, 1}, {0, 1, 2, 1}, {0, 1, 2, 3}};
  static constexpr std::string_view SIDES[4] = {"-top", "-right", "-bottom", "-left"};
  for (std::size_t side = 0; side < 4; ++side) {
    out.push_back({box.name + std::string(SIDES[side]),
                   std::string(words[WORD_OF[words.size() - 1][side]]), box.important});
  }
}

// Expansion keeps source order, which decides who wins: in "margin: 0; margin-left: 1em" the four
// sides come first and the later margin-left overrides one of them. The list is rebuilt only when
// it holds a shorthand that turns into several declarations.
void expand_shorthands(std::vector<Declaration>& list) {
  bool any = false;
  for (const Declaration& d : list)
    any = any || d.name == "font" || d.name == "margin" || d.name == "padding";
  if (any) {
    std::vector<Declaration> expanded;
    for (Declaration& d : list) {
      if (d.name == "font") {
        // The result can be ignored: a malformed font has pushed nothing, which drops it.
        expand_font(d, expanded);
      } else if (d.name == "margin" || d.name == "padding") {
        expand_sides(d, expanded);
      } else {
        expanded.push_back(std::move(d));
      }
    }
    list = std::move(expanded);
  }
  for (Declaration& d : list) expand_shorthand(d);
}

// The declarations of a style attribute, shorthands expanded.
std::vector<Declaration> attribute_declarations(std::string_view style) {
  std::vector<Declaration> list = parse_style(style);
  expand_shorthands(list);
  return list;
}

// The style attribute's declarations, its !important ones behind the rest.
void split_style(std::string_view style, std::vector<Declaration>& normal,
                 std::vector<Declaration>& important) {
  // Nothing is filtered by property or reduced to one declaration per name here; a later
  // declaration wins by its place in the list.
  for (Declaration& d : attribute_declarations(style))
    (d.important ? important : normal).push_back(std::move(d));
}

// The place of a name (kind 't'), id ('#') or class ('.') in the ancestor
// filter.
std::uint16_t filter_place(char kind, std::string_view text) {
  // A 32-bit FNV-1a hash, with the kind mixed in first so that the type "a" and the class "a" get
  // separate hashes. The high half is folded in before the remainder is taken, and 4096 must stay
  // equal to FILTER_SIZE, the size of the array this indexes.
  std::uint32_t hash = 2166136261u ^ static_cast<unsigned char>(kind);
  hash *= 16777619u;
  for (char ch : text) {
    hash ^= static_cast<unsigned char>(ch);
    hash *= 16777619u;
  }
  return static_cast<std::uint16_t>((hash ^ (hash >> 16)) % 4096);
}

}  // namespace

// Adding and removing must see the same name, id and classes, or the counts drift and selectors
// are wrongly passed over. Hence open() calls this once the facts are complete, and close() before
// they are moved away.
void Cascade::filter_element(const ElementFacts& facts, bool add) {
  auto count = [&](char kind, std::string_view text) {
    std::uint32_t& slot = filter_[filter_place(kind, text)];
    slot = add ? slot + 1 : slot - 1;
  };
  count('t', facts.name);
  if (!facts.id.empty()) count('#', facts.id);
  for (const std::string& name : facts.classes) count('.', name);
}

Cascade::Cascade() {
  // levels_[0] stands for the document, so that the root has a parent to be counted in and depth 0
  // can mean "no element".
  levels_.reserve(MOST_NESTING + 1);
  levels_.emplace_back();
}

bool Cascade::add(StyleRule&& rule, Origin origin) {
  if (rule.page && origin == Origin::Page) {
    // The page's declarations are few: the paper and its margins.
    for (Declaration& d : rule.declarations) {
      if (page_.size() < MOST_PAGE_DECLARATIONS) page_.push_back(std::move(d));
    }
    return true;
  }
  if (rule.page) return true;
  // The rule is taken whole or not at all: one whose selectors would pass the limit adds none of
  // them. This is the one case that returns false.
  if (origin == Origin::Page && page_selectors_ + rule.selectors.size() > MOST_STYLE_SELECTORS)
    return false;
  if (origin == Origin::Page) {
    // What the walker holds of the element it is styling may be one of
    // them: they go at the next element's turn.
    forget_browser_only_ = true;
    // These entries point into browser_only_, whose maps the next declarations() call clears, so
    // none may be left to be followed after that.
    recent_ = {};
  }
  Block block;
  expand_shorthands(rule.declarations);
  for (Declaration& d : rule.declarations) {
    std::size_t property = property_number(d.name);
    if (property == PROPERTY_COUNT) continue;
    bool important = d.important;
    (important ? block.important : block.normal).push_back({property, std::move(d)});
  }
  // Counted before the place is used, so places start at 1. An attribute's look is given 0 and
  // thus sorts below a page rule that also has no specificity.
  ++rules_;
  // A rule without a kept property leaves no trace in the indexes: its selectors are not counted,
  // and the attributes or siblings they ask about are not tracked.
  if (block.normal.empty() && block.important.empty()) return true;
  if (filter_.empty() && origin == Origin::Page) {
    // The elements already open enter the filter (the browser's sheet has
    // no rule that asks about ancestors).
    filter_.assign(FILTER_SIZE, 0);
    // Without this, closing these elements would subtract counts that had not been added. It
    // starts at 1 because the document has no name.
    for (std::size_t d = 1; d <= open_; ++d) filter_element(levels_[d].facts, true);
  }
  // The index entries keep pointers to blocks and selectors. Both live in deques, where adding at
  // the end leaves the existing elements in place; a vector would break those pointers as it grew.
  blocks_.push_back(std::move(block));
  for (Selector& selector : rule.selectors) {
    if (selector.never) continue;
    selectors_.push_back(std::move(selector));
    if (origin == Origin::Page) ++page_selectors_;
    index(selectors_.back(), blocks_.back(),
          (origin == Origin::Page ? std::uint64_t{1} << 62 : 0) | (hint_ ? 0 : rules_));
  }
  return true;
}

void Cascade::add_hint(std::string_view selector, Declaration declaration) {
  auto selectors = parse_selector_list(selector);
  if (!selectors) return;
  StyleRule rule;
  rule.selectors = std::move(*selectors);
  // Before every rule of the page: no specificity, the first place.
  for (Selector& s : rule.selectors) s.specificity = 0;
  rule.declarations.push_back(std::move(declaration));
  // The flag makes add() use place 0 for this rule. With the specificity cleared too, the key is
  // just the page's origin bit: above every rule of the browser's sheet and below the rules of the
  // page's sheets.
  hint_ = true;
  add(std::move(rule), Origin::Page);
  hint_ = false;
}

void Cascade::index(const Selector& selector, const Block& block, std::uint64_t order) {
  // Comparing keys as plain numbers compares origin, then specificity, then source order. A page
  // selector of specificity 1025 in the 7th rule has the key 1 << 62 | 1025 << 32 | 7.
  Entry entry{&selector, &block, std::uint64_t{selector.specificity} << 32 | order, {}, 0};
  static_assert(std::uint64_t{1023 << 20 | 1023 << 10 | 1023} << 32 < std::uint64_t{1} << 62,
                "the origin comes before any specificity");
  if (selector.siblings) siblings_ = true;
  for (std::size_t k = 0; k + 1 < selector.compounds.size(); ++k) {
    Combinator c = selector.combinators[k];
    // combinators[k] joins compound k to the one on its right. A compound before + or ~ is a
    // sibling, perhaps closed already, so it is not required among the open elements: "div h1 + p"
    // requires div but not h1.
    if (c != Combinator::Descendant && c != Combinator::Child) continue;
    const Compound& compound = selector.compounds[k];
    auto need = [&](char kind, std::string_view text) {
      // Requirements beyond the array's room are left out. That makes the filter weaker but not
      // wrong, since match() still tests the whole selector.
      if (entry.ancestor_count < entry.ancestors.size())
        entry.ancestors[entry.ancestor_count++] = filter_place(kind, text);
    };
    for (const std::string& id : compound.ids) need('#', id);
    for (const std::string& name : compound.classes) need('.', name);
    if (!compound.type.empty()) need('t', compound.type);
  }
  for (const Compound& compound : selector.compounds) {
    // Every compound is looked at, not just the last, since an ancestor or a sibling may be the
    // one with the attribute test, the count or the question about what follows.
    note_attributes(compound);
    note_future(compound);
    if (!types_ && counts_types(compound)) count_types();
  }
  // The entry goes into a single index, under one key: ".a.b" is filed under "a" alone, and
  // match() checks the rest. An element with the class "b" alone does not even try it.
  const Compound& last = selector.compounds.back();
  auto put = [&](Index& index, const std::string& key) {
    auto found = index.find(key);
    if (found == index.end()) found = index.emplace(key, std::vector<Entry>()).first;
    found->second.push_back(entry);
  };
  if (!last.ids.empty()) {
    put(by_id_, last.ids.front());
  } else if (!last.classes.empty()) {
    put(by_class_, last.classes.front());
  } else if (!last.type.empty()) {
    put(by_type_, last.type);
  } else if (!last.attributes.empty()) {
    put(by_attribute_, last.attributes.front().name);
  } else {
    universal_.push_back(entry);
  }
}

void Cascade::note_attributes(const Compound& compound) {
  for (const AttributeTest& test : compound.attributes) {
    if (std::find(attribute_names_.begin(), attribute_names_.end(), test.name) !=
        attribute_names_.end())
      continue;
    // Names past the limit are not recorded, so open() does not copy their values into the facts.
    if (attribute_names_.size() >= MOST_SELECTOR_ATTRIBUTES) continue;
    attribute_names_.push_back(test.name);
    // The root element, open before the sheet was read, is known whole.
    if (open_ >= 1) {
      for (const auto& [name, value] : root_attributes_) {
        if (name == test.name) levels_[1].facts.attributes.emplace_back(name, value);
      }
    }
  }
  for (const PseudoClass& pseudo : compound.pseudos) {
    // The compounds listed inside a pseudo-class test the element's attributes as well, so their
    // names are needed too.
    for (const Compound& inner : pseudo.list) note_attributes(inner);
  }
}

void Cascade::note_future(const Compound& compound) {
  FutureNeeds needs = modern::future_needs(compound);
  if (!needs.any()) return;
  if (!wants_future_) {
    // Set before the callback runs, and when_future() checks the same flag, so a callback
    // registered early or late gets its call.
    wants_future_ = true;
    structural_ = true;
    // The root, open already, is alone.
    if (open_ >= 1) levels_[1].facts.future.complete = true;
    if (when_future_) when_future_();
  }
  // Compounds with the same type, ids and classes share one record with their needs merged, which
  // keeps the list short for future_needs().
  for (Waiting& w : waiting_) {
    if (w.type == compound.type && w.ids == compound.ids && w.classes == compound.classes) {
      w.needs.merge(needs);
      return;
    }
  }
  if (compound.type.empty() && compound.ids.empty() && compound.classes.empty()) {
    waiting_all_.merge(needs);
  } else if (waiting_.size() < MOST_WAITING_COMPOUNDS) {
    waiting_.push_back({compound.type, compound.ids, compound.classes, needs});
  } else {
    // With the list full, the needs are asked of every element instead: more look-ahead than
    // necessary, but no selector goes without its answer.
    waiting_all_.merge(needs);
  }
}

namespace {

// Does a class attribute hold the class `name`?
bool has_class(std::string_view list, std::string_view name) {
  // Whole words are compared, with their case: "note" is found in "foot note" but not in
  // "footnote".
  std::size_t start = 0;
  while (start < list.size()) {
    while (start < list.size() && is_blank(list[start])) ++start;
    std::size_t end = start;
    while (end < list.size() && !is_blank(list[end])) ++end;
    if (list.substr(start, end - start) == name) return true;
    start = end;
  }
  return false;
}

}  // namespace

// It works from the parser's attributes and not from facts, so it can be asked before the element
// is opened. The answer may be too broad, as attribute tests and pseudo-classes are not checked
// here, and the needs of all the records that fit are merged.
FutureNeeds Cascade::future_needs(std::string_view name, const Attributes& attributes) const {
  FutureNeeds needs = waiting_all_;
  if (waiting_.empty()) return needs;
  const std::optional<std::string_view> id = attributes.get("id");
  const std::optional<std::string_view> classes = attributes.get("class");
  for (const Waiting& w : waiting_) {
    if (!w.type.empty() && w.type != name) continue;
    bool possible = true;
    for (const std::string& one : w.ids) possible = possible && id && *id == one;
    for (const std::string& one : w.classes)
      possible = possible && classes && has_class(*classes, one);
    if (possible) needs.merge(w.needs);
  }
  return needs;
}

void Cascade::count_types() {
  types_ = true;
  structural_ = true;
  // The open elements count by name from here on; those whose elements
  // so far are known: none yet, or only the open one.
  for (std::size_t d = 0; d <= open_; ++d) {
    Level& level = levels_[d];
    level.types.clear();
    // A level that already had elements did not record their names, so it can't number later ones
    // by type. If its one element is still open, the name is known after all: with html holding
    // just an open head, html starts with one "head" counted.
    level.typed = level.children == 0;
    if (d < open_ && level.children == 1 && levels_[d + 1].facts.index == 1) {
      level.types.emplace_back(levels_[d + 1].facts.name, 1);
      level.typed = true;
      levels_[d + 1].facts.type_index = 1;
    }
  }
}

void Cascade::open_structural(Level& parent, ElementFacts& facts, std::string_view name) {
  // Zero means that the place among elements of the same name is not known: nothing counts types,
  // the parent was not counted from its first element, or it has too many different names.
  facts.type_index = 0;
  if (types_ && parent.typed) {
    auto found = std::find_if(parent.types.begin(), parent.types.end(),
                              [&](const auto& type) { return type.first == name; });
    if (found != parent.types.end()) {
      // The stored count is raised and becomes the element's number: after two li elements the
      // next one gets 3.
      facts.type_index = ++found->second;
    } else if (parent.types.size() < MOST_COUNTED_TYPES) {
      parent.types.emplace_back(name, 1);
      facts.type_index = 1;
    }
  }
  Level& level = levels_[open_];
  if (types_) {
    // Level slots are used again for later elements at the same depth, so what the previous one
    // counted must go.
    level.types.clear();
    level.typed = true;
  }
  // What expect() announced belongs to this one element, so expect() must come before open(), and
  // the value is cleared once used.
  facts.future = coming_;
  coming_ = {};
  // The root is alone.
  if (open_ == 1) facts.future.complete = true;
}

void Cascade::open(std::string_view name, const Attributes& attributes) {
  Level& parent = levels_[open_];
  ++parent.children;
  // Copied now because emplace_back() below may move the levels, after which `parent` must not be
  // used; that is why the level is looked up again for open_structural().
  std::size_t index = parent.children;
  ++open_;
  if (levels_.size() <= open_) levels_.emplace_back();
  Level& level = levels_[open_];
  level.children = 0;
  if (!level.closed.empty()) level.closed.clear();
  ElementFacts& facts = level.facts;
  facts.name.assign(name);
  // Kept as an identity and not as text: declarations() hashes and compares the pointer without
  // reading through it.
  open_name_ = name.data();
  facts.index = index;
  // Done before the early return for elements without attributes, since they count among their
  // siblings too.
  if (structural_) open_structural(levels_[open_ - 1], facts, name);
  // The slot still holds the facts of an earlier element, or what was left when close() moved them
  // out, so each field is set afresh.
  facts.id.clear();
  facts.classes.clear();
  facts.attributes.clear();
  facts.link = false;
  if (open_ == 1) {
    root_attributes_.clear();
    attributes.for_each([&](std::string_view n, std::string_view v) {
      if (root_attributes_.size() < MOST_SELECTOR_ATTRIBUTES) root_attributes_.emplace_back(n, v);
    });
  }
  // Most elements have no attribute at all.
  if (attributes.empty()) {
    // This path must add to the filter as well, because close() subtracts for every element.
    if (!filter_.empty()) filter_element(facts, true);
    return;
  }
  if (auto id = attributes.get("id")) facts.id.assign(*id);
  if (auto classes = attributes.get("class")) {
    std::string_view rest = *classes;
    while (!rest.empty()) {
      std::size_t start = 0;
      while (start < rest.size() && is_blank(rest[start])) ++start;
      std::size_t end = start;
      while (end < rest.size() && !is_blank(rest[end])) ++end;
      std::string_view one = rest.substr(start, end - start);
      // A class written twice is kept once, so that declarations_at() goes through that class's
      // rules a single time.
      if (!one.empty() &&
          std::find(facts.classes.begin(), facts.classes.end(), one) == facts.classes.end())
        facts.classes.emplace_back(one);
      rest.remove_prefix(end);
    }
  }
  // Only attributes that some selector asks about are copied. An element whose attributes interest
  // no selector therefore looks like one without attributes, which lets declarations() reuse the
  // list kept for its name.
  for (const std::string& n : attribute_names_) {
    if (auto value = attributes.get(n)) facts.attributes.emplace_back(n, *value);
  }
  facts.link = (name == "a" || name == "area") && attributes.get("href").has_value();
  if (!filter_.empty()) filter_element(facts, true);
}

void Cascade::close() {
  // A close without an open element is ignored, which keeps open_ from wrapping below zero.
  if (open_ == 0) return;
  if (!filter_.empty()) filter_element(levels_[open_].facts, false);
  if (siblings_) {
    std::deque<ElementFacts>& closed = levels_[open_ - 1].closed;
    closed.push_back(std::move(levels_[open_].facts));
    // Just the latest siblings are remembered, so ~ does not look further back than that many.
    // Removing the oldest shifts the slots, so a Node does not stay valid across a close().
    if (closed.size() > MOST_REMEMBERED_SIBLINGS) closed.pop_front();
  }
  --open_;
}

bool Cascade::inside(std::string_view name) const {
  for (std::size_t d = 1; d <= open_; ++d) {
    if (levels_[d].facts.name == name) return true;
  }
  return false;
}

const ElementFacts& Cascade::facts(Node node) const {
  // Closed siblings are stored with their parent, one level above their own depth.
  return node.slot == OPEN ? levels_[node.depth].facts : levels_[node.depth - 1].closed[node.slot];
}

std::optional<Cascade::Node> Cascade::previous(Node node) const {
  const std::deque<ElementFacts>& closed = levels_[node.depth - 1].closed;
  std::size_t slot = node.slot == OPEN ? closed.size() : node.slot;
  // The neighbour must have the index just below: for an open element with index 5, the last
  // closed one counts if it is number 4. No remembered sibling, or a gap, gives nothing.
  if (slot == 0 || closed[slot - 1].index + 1 != facts(node).index) return std::nullopt;
  // The depth stays the same, so a child or descendant step taken from the closed sibling still
  // leads to the open parent they share.
  return Node{node.depth, slot - 1};
}

// Right to left: the compound `k` against `node`, then the compounds on
// its left against the elements its combinator leads to.
bool Cascade::match(const Selector& selector, std::size_t k, Node node) {
  // The count runs over all selectors tried for one element, not per selector, which bounds the
  // work when many combinators backtrack. Once it is passed, the remaining selectors count as not
  // matching.
  if (++steps_ > MOST_MATCH_STEPS) return false;
  if (!matches_compound(selector.compounds[k], facts(node), node.depth == 1)) return false;
  if (k == 0) return true;
  switch (selector.combinators[k - 1]) {
    // The root has no parent element: depth 0 is the document, which no compound may match.
    case Combinator::Child: return node.depth > 1 && match(selector, k - 1, {node.depth - 1, OPEN});
    case Combinator::Descendant:
      // Stopping at the nearest ancestor that fits would miss matches. For "article > div p" with
      // p in a div in a div in an article, the inner div fits but its parent is not the article,
      // so the search must go on to the outer div.
      for (std::size_t d = node.depth - 1; d >= 1; --d) {
        if (match(selector, k - 1, {d, OPEN})) return true;
        // False may mean that the steps ran out rather than that nothing fits, and then the other
        // ancestors are not worth trying.
        if (steps_ > MOST_MATCH_STEPS) return false;
      }
      return false;
    case Combinator::Next: {
      auto before = previous(node);
      return before && match(selector, k - 1, *before);
    }
    case Combinator::Subsequent:
      for (auto before = previous(node); before; before = previous(*before)) {
        if (match(selector, k - 1, *before)) return true;
        if (steps_ > MOST_MATCH_STEPS) return false;
      }
      return false;
  }
  return false;
}

void Cascade::try_entries(const std::vector<Entry>& entries, std::size_t depth) {
  for (const Entry& entry : entries) {
    if (steps_ > MOST_MATCH_STEPS) return;
    bool possible = true;
    // A zero count proves that no open element has the name, id or class. Two names sharing a
    // place can only let a selector through to match(), not rule it out wrongly. While the filter
    // is empty nothing is ruled out.
    for (std::uint8_t i = 0; i < entry.ancestor_count && possible && !filter_.empty(); ++i)
      possible = filter_[entry.ancestors[i]] != 0;
    if (!possible) continue;
    if (match(*entry.selector, entry.selector->compounds.size() - 1, {depth, OPEN}))
      matched_.emplace_back(entry.key, entry.block);
  }
}

const std::vector<Declaration>& Cascade::declarations(std::optional<std::string_view> style) {
  // Clearing waits for this call instead of happening in add(), because the caller may still hold
  // a reference into these maps from the previous call.
  if (forget_browser_only_) {
    for (auto& known : browser_only_) known.clear();
    forget_browser_only_ = false;
  }
  const ElementFacts& element = levels_[open_].facts;
  // The shared list is used only while nothing but the name and being a link can matter: no style
  // attribute, no selector of the page and no attribute the sheet asks about.
  if (!style && page_selectors_ == 0 && open_ > 0 && element.attributes.empty()) {
    const std::size_t link = element.link ? 1 : 0;
    // (The places of names are spread by a multiplication: the parser
    // keeps them close together.)
    Recent& recent = recent_[link][(reinterpret_cast<std::uintptr_t>(open_name_) *
                                        std::uintptr_t{0x9E3779B97F4A7C15ULL} >>
                                    56) %
                                   recent_[link].size()];
    // Two names can fall on the same entry, and the pointer alone does not prove the text, so both
    // must agree before the list is used.
    if (recent.at == open_name_ && recent.name != nullptr && *recent.name == element.name) {
      kept_ = true;
      return *recent.declarations;
    }
    auto& known = browser_only_[link];
    auto found = known.find(std::string_view(element.name));
    if (found == known.end() && known.size() < MOST_REMEMBERED_NAMES)
      found = known.emplace(element.name, declarations_at(open_, style)).first;
    if (found != known.end()) {
      // Pointers to the elements of an unordered_map stay good when it grows, so they hold until
      // the maps are cleared.
      recent = {open_name_, &found->first, &found->second};
      kept_ = true;
      return found->second;
    }
  }
  kept_ = false;
  // result_ is overwritten at each call that gets here, which is why a returned list holds only
  // until the next one.
  result_ = declarations_at(open_, style);
  return result_;
}

std::vector<Declaration> Cascade::root_declarations() {
  std::optional<std::string_view> style;
  for (const auto& [name, value] : root_attributes_) {
    if (name == "style") {
      style = value;
      break;
    }
  }
  // Before the root is opened this is depth 0, where no rule is matched and only a style attribute
  // would count.
  return declarations_at(std::min<std::size_t>(open_, 1), style);
}

std::vector<Declaration> Cascade::declarations_at(std::size_t depth,
                                                  std::optional<std::string_view> style) {
  std::vector<Declaration> out;
  std::vector<Declaration> important;
  // With no rules to weigh, the style attribute is given as written, its !important declarations
  // last so that they win.
  if (selectors_.empty() || depth == 0) {
    if (!style) return out;
    split_style(*style, out, important);
    for (Declaration& d : important) out.push_back(std::move(d));
    return out;
  }
  // The matches and the step count are members used afresh for each element, so one call must be
  // finished before another starts.
  matched_.clear();
  steps_ = 0;
  const ElementFacts& element = levels_[depth].facts;
  if (!element.id.empty()) {
    if (auto found = by_id_.find(std::string_view(element.id)); found != by_id_.end())
      try_entries(found->second, depth);
  }
  for (const std::string& name : element.classes) {
    if (auto found = by_class_.find(std::string_view(name)); found != by_class_.end())
      try_entries(found->second, depth);
  }
  if (auto found = by_type_.find(std::string_view(element.name)); found != by_type_.end())
    try_entries(found->second, depth);
  for (const auto& [name, value] : element.attributes) {
    if (auto found = by_attribute_.find(std::string_view(name)); found != by_attribute_.end())
      try_entries(found->second, depth);
  }
  try_entries(universal_, depth);
  // The keys put the browser's rules first, then the page's from weakest to strongest, so that a
  // later match can simply overwrite an earlier one.
  std::sort(matched_.begin(), matched_.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  // Of each property, the declaration that wins: the last one in the
  // order of the cascade. A page's revert takes the browser's.
  std::array<const Declaration*, PROPERTY_COUNT> chosen{};
  std::array<const Declaration*, PROPERTY_COUNT> browser{};
  // When each was chosen: the declarations go out in that order, so that
  // of a shorthand and a property it sets the later wins there too.
  std::array<std::uint32_t, PROPERTY_COUNT> when{};
  std::uint32_t now = 0;
  bool page_rules = false;
  auto choose = [&](std::size_t property, const Declaration& d) {
    // Where the browser's sheet says nothing, a revert leaves a null pointer here and the property
    // is left out of the result.
    chosen[property] = is_revert(d.value) ? browser[property] : &d;
    // If border-top is chosen first and border after it, they get 1 and 2 and go out in that
    // order, so border has the last word. Choosing a property again moves it to the end.
    when[property] = ++now;
  };
  for (const auto& [key, block] : matched_) {
    if (key >> 62 == 0) {
      for (const Kept& kept : block->normal) {
        chosen[kept.property] = &kept.declaration;
        when[kept.property] = ++now;
      }
      continue;
    }
    // The browser's rules come first in the sorted list, so at the first rule of the page `chosen`
    // holds exactly their normal declarations. This copy is what a revert goes back to.
    if (!page_rules) browser = chosen;
    page_rules = true;
    for (const Kept& kept : block->normal) choose(kept.property, kept.declaration);
  }
  // Without rules of the page the copy is taken here, before the style attribute, so that a revert
  // in that attribute has something to go back to.
  if (!page_rules) browser = chosen;
  std::vector<Declaration> attribute;
  if (style) attribute = attribute_declarations(*style);
  auto take_attribute = [&](bool marked) {
    for (const Declaration& d : attribute) {
      std::size_t property = property_number(d.name);
      if (d.important == marked && property != PROPERTY_COUNT) choose(property, d);
    }
  };
  // The order of these steps is the cascade: the sheets' normal declarations, the attribute's
  // normal ones, the sheets' !important ones, then the attribute's. Each step overwrites the one
  // before.
  take_attribute(false);
  for (const auto& [key, block] : matched_) {
    for (const Kept& kept : block->important) choose(kept.property, kept.declaration);
  }
  take_attribute(true);
  std::array<std::uint8_t, PROPERTY_COUNT> order;
  std::size_t count = 0;
  for (std::size_t property = 0; property < PROPERTY_COUNT; ++property) {
    if (chosen[property] != nullptr) order[count++] = static_cast<std::uint8_t>(property);
  }
  // A handful, most often in order already.
  for (std::size_t k = 1; k < count; ++k) {
    // An insertion sort by the time of choosing. The times are all different because `now` rises
    // at each choice, so the order is fully determined.
    for (std::size_t j = k; j > 0 && when[order[j - 1]] > when[order[j]]; --j)
      std::swap(order[j - 1], order[j]);
  }
  for (std::size_t k = 0; k < count; ++k) out.push_back(*chosen[order[k]]);
  return out;
}

}  // namespace vornik::modern
