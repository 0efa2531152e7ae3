// SPDX-License-Identifier: MIT
#include "modern/elements.h"

#include <array>
#include <cstddef>

namespace vornik::modern {
namespace {

// Turns an element's name into the kind of layout it gets, and sorts those kinds into blocks and
// text flow. A constant table pairs names with kinds, and an index worked out from it at compile
// time tells where each first letter's rows begin. kind_of picks the rows of the name's first
// letter through that index and compares names only there; a name it does not find is Kind::Other.
// is_block and is_inline work on the kind alone, so a caller resolves the name first. Nothing here
// changes at run time.
struct ElementRow {
  std::string_view name;
  Kind kind;
};

// Every element with a layout of its own, sorted by name. An element that
// is not here keeps its content and gives it no formatting.
constexpr std::array<ElementRow, 91> ELEMENTS = {{
    {"a", Kind::Anchor},
    {"abbr", Kind::Other},
    {"address", Kind::Address},
    {"article", Kind::Block},
    {"aside", Kind::Block},
    {"audio", Kind::Hidden},  // its content is for a browser that cannot play it
    {"b", Kind::Bold},
    {"big", Kind::Big},
    {"blockquote", Kind::Quotation},
    {"body", Kind::Block},
    {"br", Kind::LineBreak},
    {"canvas", Kind::Hidden},  // and one that cannot draw it
    {"caption", Kind::Caption},
    {"center", Kind::Center},
    {"cite", Kind::Italic},
    {"code", Kind::Monospace},
    {"datalist", Kind::Hidden},
    {"dd", Kind::Definition},
    {"del", Kind::Strike},
    {"details", Kind::Details},
    {"dfn", Kind::Italic},
    {"dialog", Kind::Dialog},
    {"dir", Kind::List},
    {"div", Kind::Block},
    {"dl", Kind::Definitions},
    {"dt", Kind::Term},
    {"em", Kind::Italic},
    {"fieldset", Kind::Block},
    {"figcaption", Kind::Block},
    {"figure", Kind::Quotation},
    {"font", Kind::Font},
    {"footer", Kind::Block},
    {"form", Kind::Block},
    {"h1", Kind::Heading},
    {"h2", Kind::Heading},
    {"h3", Kind::Heading},
    {"h4", Kind::Heading},
    {"h5", Kind::Heading},
    {"h6", Kind::Heading},
    {"head", Kind::Hidden},
    {"header", Kind::Block},
    {"hgroup", Kind::Block},
    {"hr", Kind::Rule},
    {"i", Kind::Italic},
    {"iframe", Kind::Hidden},
    {"img", Kind::Image},
    {"ins", Kind::Underline},
    {"kbd", Kind::Monospace},
    {"legend", Kind::Block},
    {"li", Kind::ListItem},
    {"listing", Kind::Preformatted},
    {"main", Kind::Block},
    {"mark", Kind::Mark},
    {"menu", Kind::List},
    {"meta", Kind::Meta},
    {"nav", Kind::Block},
    {"noembed", Kind::Hidden},
    {"noframes", Kind::Hidden},
    {"noscript", Kind::Hidden},
    {"ol", Kind::List},
    {"option", Kind::Option},
    {"p", Kind::Paragraph},
    {"plaintext", Kind::Preformatted},
    {"pre", Kind::Preformatted},
    {"q", Kind::Quote},
    {"s", Kind::Strike},
    {"samp", Kind::Monospace},
    {"script", Kind::Hidden},
    {"section", Kind::Block},
    {"small", Kind::Small},
    {"strike", Kind::Strike},
    {"strong", Kind::Bold},
    {"style", Kind::Hidden},
    {"sub", Kind::Subscript},
    {"summary", Kind::Summary},
    {"sup", Kind::Superscript},
    {"table", Kind::Table},
    {"tbody", Kind::RowGroup},
    {"td", Kind::Cell},
    {"template", Kind::Hidden},
    {"tfoot", Kind::RowGroup},
    {"th", Kind::HeaderCell},
    {"thead", Kind::RowGroup},
    {"title", Kind::Title},
    {"tr", Kind::Row},
    {"tt", Kind::Monospace},
    {"u", Kind::Underline},
    {"ul", Kind::List},
    {"var", Kind::Italic},
    {"video", Kind::Hidden},  // as audio
    {"xmp", Kind::Preformatted},
}};

// Where the names of each first letter, 'a' to 'z', begin in ELEMENTS,
// and where the last ends.
constexpr std::array<std::size_t, 27> LETTER_START = [] {
  // One pass over the rows: `at` moves on only while a row's first letter is the current one. The
  // six names in "a" give start[1] = 6, the five in "b" give start[2] = 11. A letter without
  // names, such as "j", gets the same start as the next one, an empty range.
  std::array<std::size_t, 27> start{};
  std::size_t at = 0;
  for (std::size_t letter = 0; letter < 26; ++letter) {
    start[letter] = at;
    while (at < ELEMENTS.size() && static_cast<std::size_t>(ELEMENTS[at].name[0] - 'a') == letter)
      ++at;
  }
  // The extra entry closes the range of "z", so that letter + 1 is a valid index for every letter.
  start[26] = at;
  return start;
}();
// A row whose first letter is out of order, or not 'a' to 'z', stops the pass above for good, and
// the total falls short. The order within one letter is not checked, nor does the lookup depend on
// it.
static_assert(LETTER_START[26] == ELEMENTS.size(), "ELEMENTS is sorted and holds lower-case names");

}  // namespace

Kind kind_of(std::string_view name) {
  // Every element's start goes through here: only the few names of its
  // first letter are compared.
  if (name.empty()) return Kind::Other;
  // Unsigned on purpose: a byte below 'a' wraps round to a huge number, so the one comparison
  // below turns away both sides. An upper-case name therefore ends as Other.
  const unsigned letter = static_cast<unsigned char>(name[0]) - unsigned{'a'};
  if (letter >= 26) return Kind::Other;
  // For "br" the letter is 1, so rows 6 to 10 are compared and the last one matches.
  for (std::size_t i = LETTER_START[letter]; i < LETTER_START[letter + 1]; ++i) {
    if (ELEMENTS[i].name == name) return ELEMENTS[i].kind;
  }
  return Kind::Other;
}

// Table parts, captions, rules, line breaks and options are not blocks here. A kind added to the
// enum is false until it is listed.
bool is_block(Kind kind) {
  switch (kind) {
    case Kind::Block:
    case Kind::Paragraph:
    case Kind::Heading:
    case Kind::Quotation:
    case Kind::Address:
    case Kind::Preformatted:
    case Kind::Center:
    case Kind::List:
    case Kind::ListItem:
    case Kind::Definitions:
    case Kind::Term:
    case Kind::Definition:
    case Kind::Details:
    case Kind::Summary:
    case Kind::Dialog: return true;
    default: return false;
  }
}

// Not the opposite of is_block: Table, Image and Hidden, for instance, are neither. Other is
// listed, so an element with an unknown name counts as part of the text's flow.
bool is_inline(Kind kind) {
  switch (kind) {
    case Kind::Other:
    case Kind::Bold:
    case Kind::Italic:
    case Kind::Underline:
    case Kind::Strike:
    case Kind::Superscript:
    case Kind::Subscript:
    case Kind::Monospace:
    case Kind::Small:
    case Kind::Big:
    case Kind::Mark:
    case Kind::Quote:
    case Kind::Font:
    case Kind::Anchor: return true;
    default: return false;
  }
}

}  // namespace vornik::modern
