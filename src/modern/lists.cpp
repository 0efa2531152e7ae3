// SPDX-License-Identifier: MIT
#include "modern/lists.h"

#include <algorithm>
#include <cctype>

#include "modern/css.h"

namespace vornik::modern {

namespace {

// Indent of the text of level L: (L + 1) times this; the marker hangs
// MARKER_TWIPS to its left.
constexpr long LEVEL_INDENT_TWIPS = 600;
constexpr long MARKER_TWIPS = 360;

bool same_letters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == y;
         });
}

bool numbered(ListStyle style) {
  return style == ListStyle::Decimal || style == ListStyle::DecimalLeadingZero ||
         style == ListStyle::LowerAlpha || style == ListStyle::UpperAlpha ||
         style == ListStyle::LowerRoman || style == ListStyle::UpperRoman ||
         style == ListStyle::LowerGreek;
}

// Whether the items of a list of the style have a marker.
bool shows_marker(ListStyle style) {
  return style != ListStyle::None && style != ListStyle::NoBullet;
}

// Whether an RTF list level of the style shows the number as browsers do:
// from 0 for decimal numbers, 1 for the others, to MAX_LIST_NUMBER, roman
// numerals to 3999; no level shows Greek letters.
bool level_shows(ListStyle style, long number) {
  switch (style) {
    case ListStyle::Decimal:
    case ListStyle::DecimalLeadingZero: return number >= 0 && number <= MAX_LIST_NUMBER;
    case ListStyle::LowerAlpha:
    case ListStyle::UpperAlpha: return number >= 1 && number <= MAX_LIST_NUMBER;
    case ListStyle::LowerRoman:
    case ListStyle::UpperRoman: return number >= 1 && number <= 3999;
    case ListStyle::LowerGreek: return false;
    default: return true;
  }
}

// The RTF number format of a style.
int number_format(ListStyle style) {
  switch (style) {
    case ListStyle::Decimal: return 0;
    case ListStyle::DecimalLeadingZero: return 22;
    case ListStyle::UpperRoman: return 1;
    case ListStyle::LowerRoman: return 2;
    case ListStyle::UpperAlpha: return 3;
    case ListStyle::LowerAlpha: return 4;
    case ListStyle::None: return 255;
    default: return 23;
  }
}

// The bullet characters, as Unicode with a fallback of the document's code page.
std::string_view bullet(ListStyle style) {
  switch (style) {
    case ListStyle::Circle: return "\\u9702 o";
    case ListStyle::Square: return "\\u9642 \\'a7";
    // A bullet that shows nothing, the text following at its tab as
    // behind any bullet (an empty one readers lay out without the tab).
    case ListStyle::NoBullet: return "\\u160 \\'a0";
    default: return "\\u8226 \\'95";
  }
}

std::string roman(long number, bool upper) {
  static constexpr std::pair<long, std::string_view> digits[] = {
      {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
      {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
  std::string out;
  for (const auto& [value, text] : digits) {
    for (; number >= value; number -= value) out += text;
  }
  if (upper) {
    for (char& ch : out) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  }
  return out;
}

void append_number(std::string& out, long value) {
  out += std::to_string(value);
}

// A number as a level keeps it (one its level shows).
std::int16_t as_start(long number) {
  return static_cast<std::int16_t>(std::clamp(number, 0L, MAX_LIST_NUMBER));
}

// The indents of level `level`, its text at `indent` when given. An item
// without a marker hangs as the others do: readers follow the level's
// marker, nothing, with the tab to the text.
void append_indent(std::string& out, int level, std::optional<long> at = std::nullopt) {
  const long indent = at.value_or(LEVEL_INDENT_TWIPS * (level + 1));
  out += "\\fi-";
  append_number(out, MARKER_TWIPS);
  out += "\\li";
  append_number(out, indent);
  out += "\\jclisttab\\tx";
  append_number(out, indent);
}

// An integer as HTML reads one: leading blanks, a sign, digits, and
// anything after them ignored; clamped to what a list counts.
std::optional<long> html_signed_integer(std::string_view text) {
  std::size_t i = text.find_first_not_of(" \t\r\n\f");
  if (i == std::string_view::npos) return std::nullopt;
  bool negative = text[i] == '-';
  if (negative || text[i] == '+') ++i;
  if (i >= text.size() || text[i] < '0' || text[i] > '9') return std::nullopt;
  long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = std::min(value * 10 + (text[i] - '0'), LARGEST_LIST_NUMBER);
  }
  return negative ? -value : value;
}

// The style words a CSS list-style may hold.
bool names_a_style(std::string_view word) {
  for (std::string_view name : {"decimal", "decimal-leading-zero", "lower-greek", "lower-alpha",
                                "lower-latin", "upper-alpha", "upper-latin", "lower-roman",
                                "upper-roman", "disc", "circle", "square", "none"}) {
    if (same_letters(word, name)) return true;
  }
  return false;
}

}  // namespace

ListStyle list_style(bool ordered, std::string_view type, int level) {
  if (type == "1") return ListStyle::Decimal;
  if (type == "a") return ListStyle::LowerAlpha;
  if (type == "A") return ListStyle::UpperAlpha;
  if (type == "i") return ListStyle::LowerRoman;
  if (type == "I") return ListStyle::UpperRoman;
  static constexpr std::pair<std::string_view, ListStyle> names[] = {
      {"decimal", ListStyle::Decimal},
      {"decimal-leading-zero", ListStyle::DecimalLeadingZero},
      {"lower-greek", ListStyle::LowerGreek},
      {"lower-alpha", ListStyle::LowerAlpha},
      {"lower-latin", ListStyle::LowerAlpha},
      {"upper-alpha", ListStyle::UpperAlpha},
      {"upper-latin", ListStyle::UpperAlpha},
      {"lower-roman", ListStyle::LowerRoman},
      {"upper-roman", ListStyle::UpperRoman},
      {"disc", ListStyle::Disc},
      {"circle", ListStyle::Circle},
      {"square", ListStyle::Square},
      {"none", ListStyle::None}};
  for (const auto& [name, style] : names) {
    if (same_letters(type, name))
      return style == ListStyle::None && !ordered ? ListStyle::NoBullet : style;
  }
  if (ordered) return ListStyle::Decimal;
  return level == 0 ? ListStyle::Disc : level == 1 ? ListStyle::Circle : ListStyle::Square;
}

std::string list_marker(ListStyle style, long number) {
  std::string out;
  const bool alphabetic = style == ListStyle::LowerAlpha || style == ListStyle::UpperAlpha ||
                          style == ListStyle::LowerGreek;
  const bool roman_numerals = style == ListStyle::LowerRoman || style == ListStyle::UpperRoman;
  if ((alphabetic && number < 1) || (roman_numerals && (number < 1 || number > 3999))) {
    style = ListStyle::Decimal;
  }
  switch (style) {
    case ListStyle::Decimal: append_number(out, number); break;
    case ListStyle::DecimalLeadingZero:
      if (number < 0) out += '-';
      if (number > -10 && number < 10) out += '0';
      append_number(out, number < 0 ? -number : number);
      break;
    case ListStyle::LowerAlpha:
    case ListStyle::UpperAlpha:
    case ListStyle::LowerGreek: {
      // Letters as digits of a count without a zero: z, aa, ab...
      const long base = style == ListStyle::LowerGreek ? 24 : 26;
      std::vector<long> digits;
      for (long n = number; n > 0; n = (n - 1) / base) digits.push_back((n - 1) % base);
      for (auto d = digits.rbegin(); d != digits.rend(); ++d) {
        if (style == ListStyle::LowerGreek) {
          // alpha to omega, without the final sigma U+03C2.
          long cp = 0x3B1 + *d + (*d >= 17 ? 1 : 0);
          out += "\\u";
          append_number(out, cp);
          out += " ?";
        } else {
          out += static_cast<char>((style == ListStyle::LowerAlpha ? 'a' : 'A') + *d);
        }
      }
      break;
    }
    case ListStyle::LowerRoman:
    case ListStyle::UpperRoman: out = roman(number, style == ListStyle::UpperRoman); break;
    case ListStyle::None:
    case ListStyle::NoBullet: return out;
    default: return std::string(bullet(style));
  }
  out += '.';
  return out;
}

std::size_t ListTable::new_definition(int level, ListStyle style, long start, bool text) {
  if (definitions_.size() >= MOST_LISTS) {
    full_ = true;
    return definitions_.size() - 1;
  }
  Definition definition;
  for (int k = 0; k < LIST_LEVELS; ++k) {
    definition[static_cast<std::size_t>(k)].style = list_style(false, "", k);
  }
  definition[static_cast<std::size_t>(level)] = Level{style, as_start(start), true, false, text};
  definitions_.push_back(definition);
  return definitions_.size() - 1;
}

void ListTable::open_list(bool ordered, std::string_view type, long start, bool reversed) {
  const int level = std::min(depth(), LIST_LEVELS - 1);
  const ListStyle style = list_style(ordered, type, level);
  if (!numbered(style)) {
    start = 1;
    reversed = false;
  }
  const long step = reversed ? -1 : 1;
  // A level counts up only; a list that begins beyond what it shows is
  // written with markers of text.
  const bool text = reversed || !level_shows(style, start);
  if (!open_.empty()) {
    // A list inside another one continues the RTF list of the one around
    // it at the next level when that level is free, or holds the same
    // style and start and has counted no item since an item of a level
    // above (which restarts it); else it begins a list of its own.
    const OpenList& parent = open_.back();
    Level& slot = definitions_[parent.definition][static_cast<std::size_t>(level)];
    if (parent.level < level &&
        (!slot.claimed || (slot.style == style && slot.start == as_start(start) &&
                           slot.text == text && !slot.counted))) {
      slot = Level{style, as_start(start), true, false, text};
      open_.push_back(
          OpenList{parent.definition, level, style, start, step, text, false, false, 0, {}});
      return;
    }
  }
  open_.push_back(OpenList{new_definition(level, style, start, text),
                           level,
                           style,
                           start,
                           step,
                           text,
                           false,
                           false,
                           0,
                           {}});
}

void ListTable::open_list_element(bool ordered, const AttributeLookup& attribute,
                                  std::optional<long> items,
                                  const std::vector<Declaration>* given) {
  std::string_view type;
  if (auto t = attribute("type")) type = *t;
  // The declarations outlive the loop: `type` may be a view into them.
  std::vector<Declaration> own;
  if (given == nullptr) {
    if (auto style = attribute("style")) own = parse_style(*style);
    given = &own;
  }
  // The later of list-style and list-style-type wins.
  for (const Declaration& d : *given) {
    if (d.name == "list-style-type" && names_a_style(d.value)) type = d.value;
    if (d.name == "list-style") {
      std::string_view words = d.value;
      while (!words.empty()) {
        std::size_t end = words.find_first_of(" \t");
        std::string_view word = words.substr(0, end);
        if (names_a_style(word)) type = word;
        words = end == std::string_view::npos ? std::string_view() : words.substr(end + 1);
      }
    }
  }
  const bool reversed = ordered && attribute("reversed").has_value();
  std::optional<long> start;
  if (auto s = attribute("start")) start = html_signed_integer(*s);
  // Without a start, a reversed list counts down from the number of its
  // items: counted here unless the caller has.
  const bool count = reversed && !start && !items;
  if (!start) start = reversed ? std::max(items.value_or(0), 0L) : 1;
  open_list(ordered, type, *start, reversed);
  OpenList& list = open_.back();
  if (count && list.step < 0) {
    list.counting = true;
    list.relative = true;
    list.first_placeholder = placeholders_;
  }
}

void ListTable::fill_markers(std::string& rtf, std::size_t from, bool all) const {
  // The list whose placeholder is number `n`, if it is one to fill.
  auto owner_of = [&](std::uint64_t n) -> const OpenList* {
    for (std::size_t k = open_.size(); k > 0; --k) {
      const OpenList& list = open_[k - 1];
      if (list.counting && n >= list.first_placeholder &&
          n - list.first_placeholder < list.numbers.size())
        return &list;
      if (!all) break;
    }
    return nullptr;
  };
  // The placeholder at `at` ("\x01N\x02"): its number and its end, or
  // nothing.
  auto placeholder = [&](std::size_t at, std::size_t& end) -> std::optional<std::uint64_t> {
    end = rtf.find('\x02', at);
    if (end == std::string::npos) return std::nullopt;
    std::uint64_t n = 0;
    for (std::size_t k = at + 1; k < end; ++k) n = n * 10 + static_cast<unsigned>(rtf[k] - '0');
    return n;
  };
  // Only what follows the first placeholder to fill is written again.
  std::size_t first = rtf.find('\x01', from);
  std::size_t end = 0;
  while (first != std::string::npos) {
    auto n = placeholder(first, end);
    if (!n) return;
    if (owner_of(*n) != nullptr) break;
    first = rtf.find('\x01', end + 1);
  }
  if (first == std::string::npos) return;
  std::string filled;
  for (std::size_t at = first; at != std::string::npos;) {
    auto n = placeholder(at, end);
    if (!n) {
      filled.append(rtf, at, std::string::npos);
      break;
    }
    if (const OpenList* owner = owner_of(*n)) {
      const auto [number, relative] = owner->numbers[*n - owner->first_placeholder];
      const long items = static_cast<long>(owner->numbers.size());
      filled += list_marker(owner->style, relative ? number + items : number);
    } else {
      filled.append(rtf, at, end + 1 - at);
    }
    const std::size_t next = rtf.find('\x01', end + 1);
    filled.append(rtf, end + 1, (next == std::string::npos ? rtf.size() : next) - end - 1);
    at = next;
  }
  rtf.resize(first);
  rtf += filled;
}

void ListTable::settle() {
  for (OpenList& list : open_) {
    if (!list.counting) continue;
    if (list.relative) list.next += static_cast<long>(list.numbers.size());
    list.counting = false;
    list.relative = false;
    list.numbers.clear();
    list.numbers.shrink_to_fit();
  }
}

std::optional<long> ListTable::item_value(const AttributeLookup& attribute) {
  auto v = attribute("value");
  return v ? html_signed_integer(*v) : std::nullopt;
}

void ListTable::close_list() {
  if (!open_.empty()) open_.pop_back();
}

std::string ListTable::item_start(std::optional<long> value, std::optional<long> indent) {
  std::string out;
  if (open_.empty()) return out;
  OpenList& list = open_.back();
  const auto level = static_cast<std::size_t>(list.level);
  long number = list.next;
  if (value && numbered(list.style)) number = *value;
  if (!list.text && !level_shows(list.style, number)) {
    // The level cannot go on: the list goes on with markers of text, in a
    // copy of its RTF list whose level shows none.
    if (definitions_.size() >= MOST_LISTS) {
      full_ = true;
    } else {
      Definition copy = definitions_[list.definition];
      for (Level& l : copy) l.counted = false;
      copy[level] = Level{list.style, 1, true, false, true};
      definitions_.push_back(copy);
      list.definition = definitions_.size() - 1;
    }
    list.text = true;
  }
  if (value && numbered(list.style) && !list.text) {
    long wanted = number;
    number = list.next;
    if (wanted != number && definitions_.size() >= MOST_LISTS) {
      full_ = true;
      number = wanted;
    } else if (wanted != number) {
      // A value the count does not reach: the list goes on in a copy of
      // its RTF list that starts at that number.
      Definition copy = definitions_[list.definition];
      for (Level& l : copy) l.counted = false;
      copy[level] = Level{list.style, as_start(wanted), true, false, false};
      definitions_.push_back(copy);
      list.definition = definitions_.size() - 1;
      number = wanted;
    }
  }
  if (list.counting) {
    // Its number is known at its end: a placeholder stands for it.
    if (value) list.relative = false;
    list.numbers.emplace_back(number, list.relative);
    ++placeholders_;
  }
  list.next = std::clamp(number + list.step, -LARGEST_LIST_NUMBER, LARGEST_LIST_NUMBER);
  Definition& definition = definitions_[list.definition];
  definition[level].counted = true;
  for (std::size_t k = level + 1; k < definition.size(); ++k) definition[k].counted = false;

  out += "\\ls";
  append_number(out, static_cast<long>(list.definition + 1));
  out += "\\ilvl";
  append_number(out, list.level);
  append_indent(out, list.level, indent);
  out += ' ';
  if (list.counting) {
    out += "{\\listtext}\x01";
    out += std::to_string(list.first_placeholder + list.numbers.size() - 1);
    out += "\x02\\tab ";
  } else if (list.text) {
    out += "{\\listtext}";
    out += list_marker(list.style, number);
    out += "\\tab ";
  } else if (shows_marker(list.style)) {
    out += "{\\listtext ";
    out += list_marker(list.style, number);
    out += "\\tab}";
  }
  return out;
}

std::string ListTable::continuation_start() const {
  std::string out;
  if (open_.empty()) return out;
  out += "\\li";
  append_number(out, LEVEL_INDENT_TWIPS * (open_.back().level + 1));
  out += ' ';
  return out;
}

void ListTable::write_tables(const std::function<void(std::string_view)>& emit) const {
  if (definitions_.empty()) return;
  std::string out;
  emit("{\\*\\listtable\r\n");
  for (std::size_t i = 0; i < definitions_.size(); ++i) {
    out.clear();
    out += "{\\list\\listtemplateid";
    append_number(out, static_cast<long>(i + 1));
    // The levels down to the deepest that a list of the page defines:
    // no item refers to one below it.
    std::size_t levels = definitions_[i].size();
    while (levels > 1 && !definitions_[i][levels - 1].claimed) --levels;
    for (std::size_t k = 0; k < levels; ++k) {
      const Level& level = definitions_[i][k];
      const int format = level.text ? 255 : number_format(level.style);
      out += "{\\listlevel\\levelnfc";
      append_number(out, format);
      out += "\\levelnfcn";
      append_number(out, format);
      out += "\\leveljc0\\leveljcn0\\levelfollow0\\levelstartat";
      append_number(out, level.start);
      if (level.text) {
        out += "{\\leveltext\\'00;}{\\levelnumbers;}";
      } else if (numbered(level.style)) {
        // The level's own number and a full stop: \'02 characters, the
        // first a place holder for the number of level k.
        out += "{\\leveltext\\'02\\'0";
        out += static_cast<char>('0' + k);
        out += ".;}{\\levelnumbers\\'01;}";
      } else if (level.style == ListStyle::None) {
        out += "{\\leveltext\\'00;}{\\levelnumbers;}";
      } else {
        out += "{\\leveltext\\'01";
        out += bullet(level.style);
        out += ";}{\\levelnumbers;}";
      }
      append_indent(out, static_cast<int>(k));
      out += "}";
    }
    out += "{\\listname ;}\\listid";
    append_number(out, static_cast<long>(i + 1));
    out += "}\r\n";
    emit(out);
  }
  emit("}\r\n{\\*\\listoverridetable\r\n");
  for (std::size_t i = 0; i < definitions_.size(); ++i) {
    out.clear();
    out += "{\\listoverride\\listid";
    append_number(out, static_cast<long>(i + 1));
    out += "\\listoverridecount0\\ls";
    append_number(out, static_cast<long>(i + 1));
    out += "}\r\n";
    emit(out);
  }
  emit("}\r\n");
}

}  // namespace vornik::modern
