/*
 * Numbers the items of nested lists and builds their marker text. open_list pushes a list,
 * item_start reads and advances the innermost counter, and close_list pops it, so every open needs
 * its close. An item outside any list gets a round bullet.
 */
#include "modern/text_lists.h"

#include "rtf/unicode_text.h"

namespace vornik::modern {

std::string list_number(long number, char type) {
  if ((type == 'a' || type == 'A') && number >= 1) {
    std::string letters;
    // These letters have no zero, hence the n - 1: 28 gives 'b' (27 % 26 = 1), then 27 / 26 = 1
    // puts 'a' before it, "ab".
    for (long n = number; n > 0; n = (n - 1) / 26) {
      letters.insert(letters.begin(), static_cast<char>(type + (n - 1) % 26));
    }
    return letters;
  }
  if ((type == 'i' || type == 'I') && number >= 1 && number < 4000) {
    constexpr struct {
      long value;
      const char* text;
    } ROMAN[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
                 {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
    std::string out;
    long n = number;
    for (const auto& digit : ROMAN) {
      for (; n >= digit.value; n -= digit.value) out += digit.text;
    }
    if (type == 'I') {
      for (char& ch : out) ch = static_cast<char>(ch - 'a' + 'A');
    }
    return out;
  }
  // Zero, negative numbers and romans from 4000 up end here too, in decimal.
  return std::to_string(number);
}

void TextLists::open_list(bool ordered, std::string_view type, long start) {
  if (lists_.size() >= MOST_LEVELS) {
    ++overflow_;
    return;
  }
  List list;
  list.ordered = ordered;
  if (ordered && type.size() == 1 &&
      (type[0] == 'a' || type[0] == 'A' || type[0] == 'i' || type[0] == 'I' || type[0] == '1')) {
    list.type = type[0];
  }
  list.next = start;
  lists_.push_back(list);
}

void TextLists::close_list() {
  if (overflow_ > 0) {
    // Lists too deep to be stored close first, which keeps the stored ones matched to their opens.
    --overflow_;
  } else if (!lists_.empty()) {
    lists_.pop_back();
  }
}

ItemStart TextLists::item_start(const long* value) {
  ItemStart start;
  if (lists_.empty() || !lists_.back().ordered) {
    // A bullet by depth: a round bullet, a dash, a square.
    static constexpr char32_t BULLETS[] = {0x2022, 0x2013, 0x25AA};
    rtf::append_char(start.marker, BULLETS[lists_.empty() ? 0 : (lists_.size() - 1) % 3]);
  } else {
    List& list = lists_.back();
    if (value != nullptr) list.next = *value;
    rtf::append_utf8(start.marker, list_number(list.next, list.type) + ".");
    // Stops where a 32-bit long would overflow; later items repeat that number.
    if (list.next < 2147483647) ++list.next;
  }
  start.marker += "\\tab ";
  return start;
}

}  // namespace vornik::modern
