// SPDX-License-Identifier: MIT
// The elements of a page as the modern reading lays them out: what each
// element is to the layout, by its name.
#pragma once

#include <cstdint>
#include <string_view>

namespace vornik::modern {

// What an element is to the layout.
enum class Kind : std::uint8_t {
  Other,      // unknown or without layout of its own: its content shows
  Block,      // a block of paragraphs (p, div, section...)
  Paragraph,  // a block with space below (p)
  Heading,    // h1 to h6
  Quotation,  // blockquote: indented on both sides
  Address,    // italic block
  Preformatted,
  Center,
  Rule,       // hr
  LineBreak,  // br
  List,       // ul, ol, menu, dir
  ListItem,
  Definitions,  // dl
  Term,         // dt
  Definition,   // dd: indented
  Table,
  RowGroup,  // thead, tbody, tfoot
  Row,
  Cell,
  HeaderCell,
  Caption,
  Details,  // its summary shows; the rest only when it is open
  Summary,
  Dialog,  // shows only when open
  Option,  // each on a line of its own
  Bold,
  Italic,
  Underline,
  Strike,
  Superscript,
  Subscript,
  Monospace,
  Small,
  Big,
  Mark,
  Quote,  // q
  Font,
  Anchor,
  Image,
  Title,
  Meta,
  Hidden,  // script, style, template, head...: nothing shows
};

// The kind of an element by its name (lower case).
Kind kind_of(std::string_view name);

// The elements laid out as blocks of their own (their display may put
// them in their parent's line); their background is their paragraphs'.
bool is_block(Kind kind);

// Is `kind` an element of the text's flow, whose background may mark its
// text (the background of a block is its box's, not its text's)?
bool is_inline(Kind kind);

}  // namespace vornik::modern
