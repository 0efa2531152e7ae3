#include "modern/cascade.h"

#include <algorithm>

#include "modern/ascii_text.h"
#include "modern/limits.h"

namespace vornik::modern {
namespace {

// The properties the walker lays text out by (those apply_style reads,
// and display): a rule's other declarations are not kept.
bool used_property(std::string_view name) {
  static constexpr std::string_view NAMES[] = {
      "color",       "background-color",     "font-weight", "font-style",
      "font-size",   "font-family",          "text-align",  "text-decoration",
      "white-space", "text-decoration-line", "display",
  };
  return std::find(std::begin(NAMES), std::end(NAMES), name) != std::end(NAMES);
}

// The style attribute's declarations, its !important ones behind the rest.
void split_style(std::string_view style, std::vector<Declaration>& normal,
                 std::vector<Declaration>& important) {
  for (Declaration& d : parse_style(style))
    (d.important ? important : normal).push_back(std::move(d));
}

}  // namespace

Cascade::Cascade() {
  levels_.reserve(MOST_NESTING + 1);
  levels_.emplace_back();
}

bool Cascade::add(StyleRule&& rule) {
  if (selectors_.size() + rule.selectors.size() > MOST_STYLE_SELECTORS) return false;
  Block block;
  for (Declaration& d : rule.declarations) {
    if (!used_property(d.name)) continue;
    (d.important ? block.important : block.normal).push_back(std::move(d));
  }
  ++rules_;
  if (block.normal.empty() && block.important.empty()) return true;
  blocks_.push_back(std::move(block));
  for (Selector& selector : rule.selectors) {
    if (selector.never) continue;
    selectors_.push_back(std::move(selector));
    index(selectors_.back(), blocks_.back(), rules_);
  }
  return true;
}

void Cascade::index(const Selector& selector, const Block& block, std::uint64_t order) {
  Entry entry{&selector, &block, std::uint64_t{selector.specificity} << 32 | order};
  if (selector.siblings) siblings_ = true;
  for (const Compound& compound : selector.compounds) note_attributes(compound);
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
  } else {
    universal_.push_back(entry);
  }
}

void Cascade::note_attributes(const Compound& compound) {
  for (const AttributeTest& test : compound.attributes) {
    if (std::find(attribute_names_.begin(), attribute_names_.end(), test.name) !=
        attribute_names_.end())
      continue;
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
    for (const Compound& inner : pseudo.list) note_attributes(inner);
  }
}

void Cascade::open(std::string_view name, const Attributes& attributes) {
  Level& parent = levels_[open_];
  ++parent.children;
  std::size_t index = parent.children;
  ++open_;
  if (levels_.size() <= open_) levels_.emplace_back();
  Level& level = levels_[open_];
  level.children = 0;
  level.closed.clear();
  ElementFacts& facts = level.facts;
  facts.name.assign(name);
  facts.id.assign(attributes.get("id").value_or(""));
  facts.classes.clear();
  if (auto classes = attributes.get("class")) {
    std::string_view rest = *classes;
    while (!rest.empty()) {
      std::size_t start = 0;
      while (start < rest.size() && is_blank(rest[start])) ++start;
      std::size_t end = start;
      while (end < rest.size() && !is_blank(rest[end])) ++end;
      std::string_view one = rest.substr(start, end - start);
      if (!one.empty() &&
          std::find(facts.classes.begin(), facts.classes.end(), one) == facts.classes.end())
        facts.classes.emplace_back(one);
      rest.remove_prefix(end);
    }
  }
  facts.attributes.clear();
  for (const std::string& n : attribute_names_) {
    if (auto value = attributes.get(n)) facts.attributes.emplace_back(n, *value);
  }
  facts.index = index;
  facts.link = (name == "a" || name == "area") && attributes.get("href").has_value();
  if (open_ == 1) {
    root_attributes_.clear();
    attributes.for_each([&](std::string_view n, std::string_view v) {
      if (root_attributes_.size() < MOST_SELECTOR_ATTRIBUTES) root_attributes_.emplace_back(n, v);
    });
  }
}

void Cascade::close() {
  if (open_ == 0) return;
  if (siblings_) {
    std::deque<ElementFacts>& closed = levels_[open_ - 1].closed;
    closed.push_back(std::move(levels_[open_].facts));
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
  return node.slot == OPEN ? levels_[node.depth].facts : levels_[node.depth - 1].closed[node.slot];
}

std::optional<Cascade::Node> Cascade::previous(Node node) const {
  const std::deque<ElementFacts>& closed = levels_[node.depth - 1].closed;
  std::size_t slot = node.slot == OPEN ? closed.size() : node.slot;
  if (slot == 0 || closed[slot - 1].index + 1 != facts(node).index) return std::nullopt;
  return Node{node.depth, slot - 1};
}

// Right to left: the compound `k` against `node`, then the compounds on
// its left against the elements its combinator leads to.
bool Cascade::match(const Selector& selector, std::size_t k, Node node) {
  if (++steps_ > MOST_MATCH_STEPS) return false;
  if (!matches_compound(selector.compounds[k], facts(node), node.depth == 1)) return false;
  if (k == 0) return true;
  switch (selector.combinators[k - 1]) {
    case Combinator::Child: return node.depth > 1 && match(selector, k - 1, {node.depth - 1, OPEN});
    case Combinator::Descendant:
      for (std::size_t d = node.depth - 1; d >= 1; --d) {
        if (match(selector, k - 1, {d, OPEN})) return true;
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
    if (match(*entry.selector, entry.selector->compounds.size() - 1, {depth, OPEN}))
      matched_.emplace_back(entry.key, entry.block);
  }
}

std::vector<Declaration> Cascade::root_declarations() {
  std::optional<std::string_view> style;
  for (const auto& [name, value] : root_attributes_) {
    if (name == "style") {
      style = value;
      break;
    }
  }
  return declarations_at(std::min<std::size_t>(open_, 1), style);
}

std::vector<Declaration> Cascade::declarations_at(std::size_t depth,
                                                  std::optional<std::string_view> style) {
  std::vector<Declaration> out;
  std::vector<Declaration> important;
  if (selectors_.empty() || depth == 0) {
    if (!style) return out;
    split_style(*style, out, important);
    for (Declaration& d : important) out.push_back(std::move(d));
    return out;
  }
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
  try_entries(universal_, depth);
  std::sort(matched_.begin(), matched_.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [key, block] : matched_)
    out.insert(out.end(), block->normal.begin(), block->normal.end());
  std::vector<Declaration> style_important;
  if (style) split_style(*style, out, style_important);
  for (const auto& [key, block] : matched_)
    out.insert(out.end(), block->important.begin(), block->important.end());
  for (Declaration& d : style_important) out.push_back(std::move(d));
  return out;
}

}  // namespace vornik::modern
