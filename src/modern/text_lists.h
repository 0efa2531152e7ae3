// Lists written as indented paragraphs that carry their marker as text (a
// bullet, or the item's number in the style of the list's type): the
// stand-in until lists are written as RTF lists. The walker indents the
// items; this unit numbers them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vornik::modern {

// What a list item's paragraph begins with.
struct ItemStart {
  // Paragraph controls behind the paragraph's own (RTF).
  std::string controls;
  // The marker before the item's text (RTF), ending with a tab.
  std::string marker;
};

class TextLists {
 public:
  // A list opens: `type` is the type attribute ("1", "a", "A", "i", "I";
  // for a bulleted list "disc", "circle", "square"), `start` the first
  // number.
  void open_list(bool ordered, std::string_view type, long start);
  void close_list();
  // An item of the innermost list; `value` sets its number when given.
  ItemStart item_start(const long* value);
  int depth() const { return static_cast<int>(lists_.size()); }

 private:
  struct List {
    bool ordered = false;
    char type = '1';
    long next = 1;
  };
  // The lists open, innermost last; deeper lists than this share the
  // innermost counter.
  static constexpr std::size_t MOST_LEVELS = 32;
  std::vector<List> lists_;
  std::size_t overflow_ = 0;
};

// A number as the list type writes it: "1", "a" to "z" then "aa", roman.
std::string list_number(long number, char type);

}  // namespace vornik::modern
