// SPDX-License-Identifier: MIT
// Lists of the modern reading: ul and ol as real RTF lists, numbered or
// bulleted by the reader, each item also carrying its marker as text for
// readers without list support.
//
// How the walker uses it: open_list (or open_list_element) at <ul>/<ol>,
// close_list at its end. Each <li> begins its first paragraph with
// "\pard" (in a table cell: cell_paragraph_start), the paragraph's other
// properties (alignment...; not its indents, which item_start sets), then
// item_start(value) and the item's text. Further paragraphs of the same
// item begin the same way with continuation_start() in place of
// item_start. write_tables goes into the prologue after the colour table
// and the style sheet; it holds every list the document used, so the
// ListTable lives as long as the conversion.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "modern/attributes.h"
#include "modern/css.h"
#include "modern/limits.h"

namespace vornik::modern {

// How a list marks its items.
enum class ListStyle : std::uint8_t {
  Decimal,
  DecimalLeadingZero,
  LowerAlpha,
  UpperAlpha,
  LowerRoman,
  UpperRoman,
  LowerGreek,
  Disc,
  Circle,
  Square,
  None,      // an ordered list's items without a marker
  NoBullet,  // an unordered list's items without a marker (a bullet list
             // whose bullet is a no-break space, to readers)
};

// The style a list's type gives: the type attribute ("1", "a", "A", "i",
// "I", case counting; "disc", "circle", "square") or the CSS
// list-style-type (decimal, decimal-leading-zero, lower-alpha, lower-latin,
// upper-alpha, upper-latin, lower-roman, upper-roman, lower-greek, disc,
// circle, square, none, in any case). Anything else, and "", gives the default: decimal for an
// ordered list, else a disc at `level` 0, a circle at 1, a square deeper.
// none is None in an ordered list, NoBullet in another.
ListStyle list_style(bool ordered, std::string_view type, int level);

// The marker a reader shows for item `number` of a list in `style`, as RTF:
// "3.", "-2.", "03.", "c.", "iii.", a bullet character; empty for None.
// Letters count as browsers count them, past z "aa", "ab"; a number a
// style cannot show (below 1 for letters, roman numerals beyond 1 to
// 3999) is shown in decimal.
std::string list_marker(ListStyle style, long number);

class ListTable {
 public:
  // Opens a list inside the lists already open. `type` as list_style reads
  // it; `start` is the first item's number (ol start; 1 by default), and
  // a `reversed` list counts down from it.
  void open_list(bool ordered, std::string_view type, long start = 1, bool reversed = false);
  // Opens the list of a ul (ordered false) or ol element: its type from
  // the CSS list-style-type (or a style word in list-style), else from the
  // type attribute; its start from the start attribute. A reversed ol
  // without a start counts down from the number of its items, `items`
  // when the caller has counted them, else from 1. `declarations`: those
  // the page's style sheets and style attribute give the element, in the
  // order in which the later win, when the caller has them (else its style
  // attribute is read).
  void open_list_element(bool ordered, const AttributeLookup& attribute,
                         std::optional<long> items = std::nullopt,
                         const std::vector<Declaration>* declarations = nullptr);
  // The value attribute of an li element, for item_start.
  static std::optional<long> item_value(const AttributeLookup& attribute);
  // Closes the innermost open list; nothing when none is open.
  void close_list();
  // The innermost open list is a reversed list without a start, which
  // counts down from the number of its items: until it closes, its items'
  // markers are placeholders ("\x01N\x02"), for fill_markers to replace.
  bool counting() const { return !open_.empty() && open_.back().counting; }
  // Replaces the placeholders in `rtf` from `from` on by their markers:
  // those of the innermost list (which closes next), or of all the lists
  // open when `all` (for settle).
  void fill_markers(std::string& rtf, std::size_t from, bool all) const;
  // The open lists that count their items count from those they have
  // now, and go on below them; call fill_markers(..., true) first.
  void settle();
  // How many lists are open.
  int depth() const { return static_cast<int>(open_.size()); }
  // A list or an item found the list table full (MOST_LISTS).
  bool full() const { return full_; }

  // What begins the first paragraph of an item of the innermost list:
  // "\lsN\ilvlL\fi-360\liX\jclisttab\txX " and, unless the style is None,
  // "{\listtext <marker>\tab}". The numbers an RTF list level cannot
  // count (down, past MAX_LIST_NUMBER, lower-greek...) are text behind an
  // empty "{\listtext}", in a list whose level shows none. `value` is the
  // item's value attribute: it numbers this item and the following ones.
  // `indent`: where the item's text begins (X), when the page places it
  // (the level's own indent otherwise). Empty when no list is open.
  std::string item_start(std::optional<long> value = std::nullopt,
                         std::optional<long> indent = std::nullopt);
  // What begins a further paragraph of the current item: its indent.
  std::string continuation_start() const;

  // The "{\*\listtable ...}" and "{\*\listoverridetable ...}" groups;
  // nothing when no list was opened.
  void write_tables(const std::function<void(std::string_view)>& emit) const;

 private:
  // Small, as a page may hold many thousands of lists and each is kept
  // until the prologue is written.
  struct Level {
    ListStyle style = ListStyle::Disc;
    std::int16_t start = 1;  // at most MAX_LIST_NUMBER
    bool claimed = false;    // a list of the page defines this level
    bool counted = false;    // items at this level since the last one above
    bool text = false;       // the items' markers are text: the level shows none
  };
  // One RTF list and its override: the list number "\lsN" is its index + 1.
  using Definition = std::array<Level, LIST_LEVELS>;
  struct OpenList {
    std::size_t definition;
    int level;
    ListStyle style;
    long next;  // the number of its next item
    long step;  // 1, or -1 when it counts down
    bool text;  // its markers are text
    // Counts down from the number of its items (see counting): `next`
    // is then behind that number while `relative`, and the numbers of its
    // items so far are kept, each with whether it is behind the count.
    bool counting = false;
    bool relative = false;
    std::uint64_t first_placeholder = 0;
    std::vector<std::pair<long, bool>> numbers;
  };

  std::size_t new_definition(int level, ListStyle style, long start, bool text);

  std::vector<Definition> definitions_;
  std::vector<OpenList> open_;
  bool full_ = false;
  // The number of the next placeholder.
  std::uint64_t placeholders_ = 0;
};

}  // namespace vornik::modern
