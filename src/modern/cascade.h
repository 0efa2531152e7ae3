// SPDX-License-Identifier: MIT
// The cascade of the page's style sheets: their rules indexed by the
// rightmost compound of each selector (its id, else a class, else its
// type, else among the rules every element is tried against, as browsers
// index them), the open elements with what matching needs of them, and
// the declarations that apply to the element just opened, in the order
// in which the later ones win.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "modern/css.h"
#include "modern/html_parser.h"
#include "modern/selectors.h"
#include "modern/stylesheet.h"

namespace vornik::modern {

// The words of a value, outside quotes and parentheses; a comma ends a
// word and is one.
std::vector<std::string_view> value_words(std::string_view value);

class Cascade {
 public:
  Cascade();

  // Where a rule comes from: the browser's own sheet, below every rule of
  // the page's sheets whatever their specificity, or the page.
  enum class Origin : bool { Browser, Page };

  // A look an attribute of the page gives (the link colour of <body
  // link>): of the page, but below each of its sheets' rules.
  void add_hint(std::string_view selector, Declaration declaration);

  // Adds a rule of a sheet, after those already added (source order).
  // False when the page has MOST_STYLE_SELECTORS already: it is dropped.
  bool add(StyleRule&& rule, Origin origin = Origin::Page);
  // No rule of the page's sheets has been added.
  bool empty() const { return page_selectors_ == 0; }
  // The declarations of the @page rules added, in their order.
  const std::vector<Declaration>& page_declarations() const { return page_; }

  // Some selector asks what follows an element's start (:last-child,
  // :empty, ...): the page's events then go through a look-ahead.
  bool wants_future() const { return wants_future_; }
  // `f` is called once, when a selector first asks it (now, if one has).
  void when_future(std::function<void()> f) {
    when_future_ = std::move(f);
    if (wants_future_) when_future_();
  }
  // What the selectors that ask it want to know of what follows the
  // start of an element named `name` with `attributes` (nothing for most).
  FutureNeeds future_needs(std::string_view name, const Attributes& attributes) const;
  // What is known of what follows the next element opened.
  void expect(const ElementFacts::Future& future) { coming_ = future; }

  // The walker opens and closes each element that has a frame of its own.
  void open(std::string_view name, const Attributes& attributes);
  void close();
  // An element named `name` is open (the one last opened included).
  bool inside(std::string_view name) const;

  // The declarations that apply to the element last opened, `style` its
  // style attribute: the sheets' rules by specificity then source order,
  // the style attribute, the sheets' !important ones in the same order,
  // the style attribute's !important ones. The last of a name wins.
  // They hold until the next call.
  const std::vector<Declaration>& declarations(std::optional<std::string_view> style);
  // Whether those last given are the browser's kept for the element's
  // name: the same list, in the same place, for every element of that
  // name (until the end of the conversion).
  bool declarations_kept() const { return kept_; }
  // The same for the root element, with its own style attribute: it is
  // open before the sheets of its head are read.
  std::vector<Declaration> root_declarations();

 private:
  // A declaration of a property the walker reads, with the property's
  // number among those.
  struct Kept {
    std::size_t property;
    Declaration declaration;
  };
  struct Block {
    std::vector<Kept> normal;
    std::vector<Kept> important;
  };
  struct Entry {
    const Selector* selector;
    const Block* block;
    // The origin << 62 | specificity << 32 | the rule's place in source
    // order.
    std::uint64_t key;
    // Names, ids and classes some open element must have for the
    // selector to match (of its compounds left of a descendant or child
    // combinator): their places in the ancestor filter.
    std::array<std::uint16_t, 4> ancestors{};
    std::uint8_t ancestor_count = 0;
  };
  struct Level {
    ElementFacts facts;
    // Its elements opened so far.
    std::size_t children = 0;
    // Its last closed elements (when a selector uses + or ~).
    std::deque<ElementFacts> closed;
    // Its elements opened so far by name (when a selector counts them,
    // and `typed`: they were counted from its first one on).
    std::vector<std::pair<std::string, std::size_t>> types;
    bool typed = false;
  };
  // An element matching looks at: the open one at `depth`, or the
  // closed sibling `slot` of the open element at `depth`.
  static constexpr std::size_t OPEN = static_cast<std::size_t>(-1);
  struct Node {
    std::size_t depth;
    std::size_t slot;
  };

  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using Index = std::unordered_map<std::string, std::vector<Entry>, Hash, std::equal_to<>>;

  void index(const Selector& selector, const Block& block, std::uint64_t order);
  // The selectors of the page's sheets: at most MOST_STYLE_SELECTORS.
  void note_attributes(const Compound& compound);
  const ElementFacts& facts(Node node) const;
  std::optional<Node> previous(Node node) const;
  bool match(const Selector& selector, std::size_t k, Node node);
  void try_entries(const std::vector<Entry>& entries, std::size_t depth);
  std::vector<Declaration> declarations_at(std::size_t depth,
                                           std::optional<std::string_view> style);

  std::vector<Declaration> page_;
  std::deque<Block> blocks_;
  std::deque<Selector> selectors_;
  std::size_t rules_ = 0;
  std::size_t page_selectors_ = 0;
  // The next rule added is an attribute's look.
  bool hint_ = false;
  Index by_id_;
  Index by_class_;
  Index by_type_;
  Index by_attribute_;
  std::vector<Entry> universal_;
  // How many open elements have each name, id and class, by the place
  // its hash gives (a counting Bloom filter, as browsers keep): a
  // selector whose ancestors' names are missing is passed over untried.
  // Kept from the first rule on.
  static constexpr std::size_t FILTER_SIZE = 4096;
  std::vector<std::uint32_t> filter_;
  void filter_element(const ElementFacts& facts, bool add);
  // The attribute names the selectors ask about.
  std::vector<std::string> attribute_names_;
  bool siblings_ = false;
  // Some selector counts elements by name: from then on each level
  // counts its elements by name.
  bool types_ = false;
  void count_types();
  // The compounds that ask what follows an element, by what an element
  // must have for them to match (a name, ids, classes); those beyond
  // MOST_WAITING_COMPOUNDS ask it of every element.
  struct Waiting {
    std::string type;
    std::vector<std::string> ids;
    std::vector<std::string> classes;
    FutureNeeds needs;
  };
  std::vector<Waiting> waiting_;
  FutureNeeds waiting_all_;
  bool wants_future_ = false;
  std::function<void()> when_future_;
  // Some selector counts by name or asks what follows (open() then has
  // more to do).
  bool structural_ = false;
  void open_structural(Level& parent, ElementFacts& facts, std::string_view name);
  void note_future(const Compound& compound);
  ElementFacts::Future coming_;

  // levels_[0] is the document; levels_[1..open_] the open elements.
  std::vector<Level> levels_;
  std::size_t open_ = 0;
  // The root element's attributes, all of them: a sheet read inside the
  // head may ask about them.
  std::vector<std::pair<std::string, std::string>> root_attributes_;

  // The rules matched for the element being styled, and the compounds
  // tested for it.
  std::vector<std::pair<std::uint64_t, const Block*>> matched_;
  std::size_t steps_ = 0;
  // While the page has no sheet, the declarations of the browser's sheet
  // for an element without attributes the sheet asks about follow from
  // its name and whether it is a link: kept for each such name met.
  std::array<std::unordered_map<std::string, std::vector<Declaration>, Hash, std::equal_to<>>, 2>
      browser_only_;
  // A rule of the page came since: the declarations above are no longer
  // the element's.
  bool forget_browser_only_ = false;
  // The last of those found for a name, by where the parser keeps the
  // name (the same place for the same name), so that most elements find
  // theirs without hashing it.
  struct Recent {
    const char* at = nullptr;
    const std::string* name = nullptr;
    const std::vector<Declaration>* declarations = nullptr;
  };
  std::array<std::array<Recent, 256>, 2> recent_{};
  const char* open_name_ = nullptr;
  std::vector<Declaration> result_;
  bool kept_ = false;
};

}  // namespace vornik::modern
