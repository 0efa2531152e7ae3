// SPDX-License-Identifier: MIT
// The selectors of the page's style sheets: read from a rule's text, with
// their specificity, and matched one compound at a time against what the
// walker knows of an element. Combinators are followed by the cascade,
// which holds the open elements and their earlier siblings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vornik::modern {

// [name], [name=value], [name~=value], [name|=value], [name^=value],
// [name$=value], [name*=value], each with an optional " i".
struct AttributeTest {
  enum class Op : std::uint8_t { Present, Equals, Word, Dash, Prefix, Suffix, Contains };
  std::string name;   // lower case
  std::string value;  // lower case when the case is ignored
  Op op = Op::Present;
  bool ignore_case = false;
};

struct Compound;

struct PseudoClass {
  enum class Kind : std::uint8_t {
    FirstChild,
    NthChild,       // :nth-child(an+b)
    NthOfType,      // :nth-of-type(an+b), :first-of-type
    NthLastChild,   // :nth-last-child(an+b), :last-child
    NthLastOfType,  // :nth-last-of-type(an+b), :last-of-type
    OnlyChild,
    OnlyOfType,
    Empty,
    Link,  // :link, :any-link: an a or area with href
    Root,
    Not,  // :not(list): none of `list` matches
    Is,   // :is(list), :where(list): one of `list` matches
    // What a page shown without anyone at it never is (:hover, :visited,
    // ...).
    Never,
  };
  Kind kind = Kind::Never;
  long a = 0;
  long b = 0;
  std::vector<Compound> list;
};

// Simple selectors that one element must all match.
struct Compound {
  std::string type;  // lower case; empty for any element
  std::vector<std::string> ids;
  std::vector<std::string> classes;
  std::vector<AttributeTest> attributes;
  std::vector<PseudoClass> pseudos;
};

enum class Combinator : std::uint8_t { Descendant, Child, Next, Subsequent };

struct Selector {
  // Left to right; combinators[i] stands between compounds[i] and [i + 1].
  std::vector<Compound> compounds;
  std::vector<Combinator> combinators;
  // Ids << 20 | classes, attributes and pseudo-classes << 10 | types,
  // each count at most 1023.
  std::uint32_t specificity = 0;
  // It has a pseudo-element, or a pseudo-class that never matches outside
  // :not(): valid, but it styles no element.
  bool never = false;
  // It uses + or ~ (the cascade then remembers earlier siblings).
  bool siblings = false;
};

// What a compound asks of the elements that follow an element's start:
// how many later siblings tell whether it matches (`later`, of any name;
// `same`, of its name; SIZE_MAX: all of them, known at its parent's end),
// and whether it is empty (known at its first child or its end).
struct FutureNeeds {
  std::size_t later = 0;
  std::size_t same = 0;
  bool empty = false;
  bool any() const { return later != 0 || same != 0 || empty; }
  void merge(const FutureNeeds& other);
};
FutureNeeds future_needs(const Compound& compound);
// The compound counts its element among the siblings of its name.
bool counts_types(const Compound& compound);

// The selectors of a rule's selector list, or nothing when one of them is
// malformed or unknown (the whole rule is then dropped, as browsers drop
// it). At most MOST_SELECTORS_PER_RULE are kept, each of at most
// MOST_COMPOUNDS compounds (a longer one is malformed).
std::optional<std::vector<Selector>> parse_selector_list(std::string_view text);

// What matching knows of one element.
struct ElementFacts {
  std::string name;  // lower case
  std::string id;
  std::vector<std::string> classes;
  // The attributes the style sheets ask about, names in lower case.
  std::vector<std::pair<std::string, std::string>> attributes;
  // Its place among its parent's elements, from 1; among those of its
  // name, from 1 (0 when they are not counted).
  std::size_t index = 0;
  std::size_t type_index = 0;
  bool link = false;
  // What was known of what follows its start when it was matched: its
  // later siblings so far (all of them once `complete`), those of its
  // name, and whether it holds anything. What is not known does not match.
  struct Future {
    std::size_t later = 0;
    std::size_t later_same = 0;
    bool complete = false;
    enum class Content : std::uint8_t { Unknown, Empty, Filled } content = Content::Unknown;
  };
  Future future;

  const std::string* attribute(std::string_view n) const {
    for (const auto& [key, value] : attributes) {
      if (key == n) return &value;
    }
    return nullptr;
  }
};

// Does the element match every simple selector of `compound`? `root`: it
// is the page's root element.
bool matches_compound(const Compound& compound, const ElementFacts& element, bool root);

// An identifier as CSS writes it, escapes resolved: the name of a
// property, a class, an id. Reads from `at`, which ends behind it; empty
// when there is none there.
std::string read_identifier(std::string_view text, std::size_t& at);

}  // namespace vornik::modern
