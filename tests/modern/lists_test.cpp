// SPDX-License-Identifier: MIT
// Lists of the modern reading as real RTF lists.
#include "modern/lists.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace vornik::modern {
namespace {

// One function reads both the type attribute and list-style-type words. Single letters are
// case-sensitive ("a" gives LowerAlpha, "A" gives UpperAlpha), while whole words match in either
// case. A word it does not know counts as no word at all, so the default applies.
TEST(Lists, StyleOfTypeAndListStyleType) {
  struct Case {
    bool ordered;
    const char* type;
    // In these cases the level decides only the default bullet: Disc at 0, Circle at 1, Square
    // from 2 down. An ordered list falls back to Decimal.
    int level;
    ListStyle style;
  } cases[] = {
      {true, "", 0, ListStyle::Decimal},
      {true, "1", 0, ListStyle::Decimal},
      {true, "a", 0, ListStyle::LowerAlpha},
      {true, "A", 0, ListStyle::UpperAlpha},
      {true, "i", 0, ListStyle::LowerRoman},
      {true, "I", 0, ListStyle::UpperRoman},
      {true, "Lower-Latin", 0, ListStyle::LowerAlpha},
      {true, "UPPER-ROMAN", 0, ListStyle::UpperRoman},
      {true, "square", 0, ListStyle::Square},
      {false, "decimal", 0, ListStyle::Decimal},
      {false, "none", 0, ListStyle::NoBullet},
      {true, "none", 0, ListStyle::None},
      {true, "bogus", 0, ListStyle::Decimal},
      {false, "", 0, ListStyle::Disc},
      {false, "", 1, ListStyle::Circle},
      {false, "", 2, ListStyle::Square},
      {false, "", 8, ListStyle::Square},
      {false, "x", 1, ListStyle::Circle},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.type) + " at level " + std::to_string(k.level));
    EXPECT_EQ(list_style(k.ordered, k.type, k.level), k.style);
  }
}

TEST(Lists, MarkersAsTheReaderShowsThem) {
  struct Case {
    ListStyle style;
    // Bullets and the two styles without a marker ignore the number.
    long number;
    const char* marker;
  } cases[] = {
      {ListStyle::Decimal, 0, "0."},
      {ListStyle::Decimal, 12, "12."},
      {ListStyle::LowerAlpha, 1, "a."},
      {ListStyle::LowerAlpha, 26, "z."},
      {ListStyle::LowerAlpha, 27, "aa."},
      {ListStyle::UpperAlpha, 54, "BB."},
      {ListStyle::LowerRoman, 4, "iv."},
      {ListStyle::UpperRoman, 1994, "MCMXCIV."},
      {ListStyle::UpperRoman, 5000, "5000."},
      {ListStyle::Disc, 1, "\\u8226 \\'95"},
      {ListStyle::Circle, 1, "\\u9702 o"},
      {ListStyle::Square, 1, "\\u9642 \\'a7"},
      {ListStyle::None, 3, ""},
      {ListStyle::NoBullet, 3, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.marker);
    EXPECT_EQ(list_marker(k.style, k.number), k.marker);
  }
}

// The list number, the level and the marker of an item start; "text "
// before a marker written as text.
std::string item(const std::string& start) {
  // Group 3 is the left indent, and \3 demands a tab stop at that same place. Group 4 is the
  // marker inside \listtext, which belongs to a real list level; group 5 is a marker written as
  // plain text after an empty \listtext. The whole last part is optional, since an item without a
  // marker has neither.
  static const std::regex item_re(
      R"(^\\ls(\d+)\\ilvl(\d)\\fi-360\\li(\d+)\\jclisttab\\tx\3 (?:\{\\listtext (.*)\\tab\}|\{\\listtext\}(.*)\\tab )?$)");
  std::smatch m;
  // The raw start is returned, so a failed comparison shows what was written instead of an empty
  // string.
  if (!std::regex_match(start, m, item_re)) return "malformed: " + start;
  // Group 4 reads as an empty string when it took no part in the match, so an item without a
  // marker gives "ls6 L0 " with its closing blank.
  return "ls" + m[1].str() + " L" + m[2].str() + " " +
         (m[5].matched ? "text " + m[5].str() : m[4].str());
}

// The ls number tells when the table had to make another RTF list, because a reader counts by
// itself within one list. The steps share one table and depend on their order: each expected
// number follows from the lists made before it.
TEST(Lists, ItemsNumberedAndNested) {
  ListTable lists;
  EXPECT_EQ(lists.item_start(), "") << "no list open";
  lists.open_list(true, "", 1);
  EXPECT_EQ(item(lists.item_start()), "ls1 L0 1.");
  lists.open_list(false, "", 1);  // nested: the same RTF list, one level down
  EXPECT_EQ(item(lists.item_start()), "ls1 L1 \\u9702 o");
  lists.close_list();
  EXPECT_EQ(item(lists.item_start()), "ls1 L0 2.");
  lists.open_list(false, "", 1);  // under another item: restarts by itself
  EXPECT_EQ(item(lists.item_start()), "ls1 L1 \\u9702 o");
  lists.close_list();
  lists.open_list(true, "a", 1);  // a second sublist in the same item: its own list
  EXPECT_EQ(item(lists.item_start()), "ls2 L1 a.");
  lists.close_list();
  // The count stands at 3 here, so a value of 5 cannot come from the reader's own counting and
  // needs a new list that starts at 5. It is ls3 because the second sublist already took ls2. The
  // 7 further on is simply the number after 6, so it stays in ls3.
  EXPECT_EQ(item(lists.item_start(5)), "ls3 L0 5.") << "value mid-list";
  EXPECT_EQ(item(lists.item_start()), "ls3 L0 6.");
  EXPECT_EQ(item(lists.item_start(7)), "ls3 L0 7.") << "a value the count reaches";
  lists.close_list();
  EXPECT_EQ(lists.depth(), 0);

  lists.open_list(true, "I", 4);  // a new list restarts: a list of its own
  EXPECT_EQ(item(lists.item_start()), "ls4 L0 IV.");
  EXPECT_EQ(item(lists.item_start(-3)), "ls5 L0 text -3.") << "no roman numeral below 1: decimal";
  lists.close_list();
  lists.open_list(false, "none", 1);
  EXPECT_EQ(item(lists.item_start()), "ls6 L0 ");
  // A further paragraph of an item takes the item's left indent of 600 without the -360 first-line
  // indent, so it lines up with the item's text.
  EXPECT_EQ(lists.continuation_start(), "\\li600 ");
  lists.close_list();
  // Closing with no list open must leave the depth at 0; a negative depth would upset the lists
  // opened afterwards.
  lists.close_list();  // one too many: nothing
  EXPECT_EQ(lists.depth(), 0);
}

// Stands in for an element's attribute lookup. The callable owns the map and hands out views into
// it, so a view is good only as long as the callable lives. For a temporary passed to a call, that
// is the end of the full expression.
auto attributes(std::map<std::string, std::string> values) {
  return [values = std::move(values)](std::string_view name) -> std::optional<std::string_view> {
    auto it = values.find(std::string(name));
    if (it == values.end()) return std::nullopt;
    // An attribute that is present but empty gives an empty view, not nullopt. The "reversed"
    // cases depend on that difference.
    return std::string_view(it->second);
  };
}

// Numbers are read leniently: " 3 items" gives 3, hence "C.", and "x" leaves the start at 1. A
// known style word beats the type attribute, and an unknown one leaves the type in force.
TEST(Lists, ListsFromTheirAttributes) {
  struct Case {
    const char* name;
    bool ordered;
    std::map<std::string, std::string> attributes;
    const char* first_marker;
  } cases[] = {
      {"ol", true, {}, "1."},
      {"type and start", true, {{"type", "A"}, {"start", " 3 items"}}, "C."},
      {"a negative start", true, {{"start", "-4"}}, "text -4."},
      {"a start that is not a number", true, {{"start", "x"}}, "1."},
      {"the style wins over type",
       true,
       {{"type", "a"}, {"style", "list-style-type: upper-roman"}},
       "I."},
      {"list-style shorthand", false, {{"style", "list-style: inside square"}}, "\\u9642 \\'a7"},
      {"a later list-style-type wins",
       false,
       {{"style", "list-style: circle; list-style-type: lower-alpha"}},
       "a."},
      {"an unknown style keeps the type",
       true,
       {{"type", "i"}, {"style", "list-style-type: klingon"}},
       "i."},
      {"ul type", false, {{"type", "Circle"}}, "\\u9702 o"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ListTable lists;
    lists.open_list_element(k.ordered, attributes(k.attributes));
    EXPECT_EQ(item(lists.item_start()), std::string("ls1 L0 ") + k.first_marker);
  }
  EXPECT_EQ(ListTable::item_value(attributes({{"value", "+12"}})), 12);
  // A number too large is held at the limit rather than wrapped or dropped.
  EXPECT_EQ(ListTable::item_value(attributes({{"value", "99999999999"}})), LARGEST_LIST_NUMBER);
  EXPECT_EQ(ListTable::item_value(attributes({{"value", ""}})), std::nullopt);
  EXPECT_EQ(ListTable::item_value(attributes({})), std::nullopt);
}

// The markers a browser shows for the items of an ol: its attributes, the
// items' value attributes ("" for none), and `items` when the caller
// counted them.
TEST(Lists, NumberedAsBrowsersCount) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> attributes;
    std::vector<std::string> values;
    // The number of items when known at opening, which a reversed list without a start counts down
    // from. With nullopt that first number is known only after the last item.
    std::optional<long> items;
    std::vector<std::string> markers;
  } cases[] = {
      {"reversed, counted", {{"reversed", ""}}, {"", "", ""}, 3, {"3.", "2.", "1."}},
      {"reversed, counted at its end", {{"reversed", ""}}, {"", ""}, std::nullopt, {"2.", "1."}},
      {"reversed with values, counted at its end",
       {{"reversed", ""}, {"start", "x"}},
       {"", "7", "", "-1", ""},
       std::nullopt,
       {"5.", "7.", "6.", "-1.", "-2."}},
      {"reversed start", {{"reversed", ""}, {"start", "10"}}, {"", ""}, 2, {"10.", "9."}},
      {"reversed to negatives",
       {{"reversed", ""}, {"start", "1"}},
       {"", "", ""},
       3,
       {"1.", "0.", "-1."}},
      {"reversed value", {{"reversed", ""}}, {"", "7", ""}, 3, {"3.", "7.", "6."}},
      {"reversed letters", {{"reversed", ""}, {"type", "a"}}, {"", ""}, 2, {"b.", "a."}},
      {"negative start", {{"start", "-2"}}, {"", "", ""}, std::nullopt, {"-2.", "-1.", "0."}},
      {"letters past z",
       {{"type", "a"}, {"start", "26"}},
       {"", "", ""},
       std::nullopt,
       {"z.", "aa.", "ab."}},
      {"letters from 0", {{"type", "a"}, {"start", "0"}}, {"", ""}, std::nullopt, {"0.", "a."}},
      {"roman past 3999",
       {{"type", "I"}, {"start", "3998"}},
       {"", "", ""},
       std::nullopt,
       {"MMMCMXCVIII.", "MMMCMXCIX.", "4000."}},
      {"past an RTF level's count",
       {{"start", "32766"}},
       {"", "", ""},
       std::nullopt,
       {"32766.", "32767.", "32768."}},
      {"a value past it", {}, {"", "100000", ""}, std::nullopt, {"1.", "100000.", "100001."}},
      {"leading zero",
       {{"style", "list-style-type: decimal-leading-zero"}, {"start", "9"}},
       {"", "", "-1"},
       std::nullopt,
       {"09.", "10.", "-01."}},
      {"greek",
       {{"style", "list-style-type: lower-greek"}, {"start", "17"}},
       {"", "", ""},
       std::nullopt,
       {"\\u961 ?.", "\\u963 ?.", "\\u964 ?."}},
      {"greek past omega",
       {{"style", "list-style-type: lower-greek"}, {"start", "24"}},
       {"", ""},
       std::nullopt,
       {"\\u969 ?.", "\\u945 ?\\u945 ?."}},
      {"a large start", {{"start", "4000000000"}}, {""}, std::nullopt, {"2147483647."}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ListTable lists;
    lists.open_list_element(true, attributes(k.attributes), k.items);
    // All starts are collected before any marker is filled in, because a reversed list that was
    // not counted learns its first number from the items themselves. With five items it begins at
    // 5; a value of 7 then resets the count, and 6 follows.
    std::vector<std::string> starts;
    for (const std::string& v : k.values) {
      starts.push_back(lists.item_start(
          v.empty() ? std::nullopt : ListTable::item_value(attributes({{"value", v}}))));
    }
    // A list that counts its items has its markers filled in at its end.
    for (std::string& start : starts) lists.fill_markers(start, 0, false);
    std::vector<std::string> markers;
    for (const std::string& raw : starts) {
      // Cuts "ls1 L0 text 2." down to "2.": first the list number goes, then the level, then the
      // "text " mark. A malformed start has no "L" after its first blank, so it stays nearly whole
      // and shows up in the failed comparison.
      std::string start = item(raw);
      // Text or a list level, the marker a reader shows.
      std::size_t gap = start.find(' ');
      std::string marker = start.substr(gap + 1);
      if (marker.starts_with("L")) marker = marker.substr(marker.find(' ') + 1);
      if (marker.starts_with("text ")) marker = marker.substr(5);
      markers.push_back(marker);
    }
    // List numbers and the choice between text and level are left out of this comparison; only the
    // visible markers count.
    EXPECT_EQ(markers, k.markers);
  }
}

// A list whose numbers a level cannot show has a level that shows none:
// its markers are text, which every reader shows.
TEST(Lists, MarkersOfTextHaveALevelThatShowsNone) {
  ListTable lists;
  lists.open_list_element(true, attributes({{"reversed", ""}}), 2);
  // Compared raw rather than through item(), to pin the exact form: an empty \listtext group, then
  // the marker and its tab as ordinary text.
  EXPECT_EQ(lists.item_start(),
            "\\ls1\\ilvl0\\fi-360\\li600\\jclisttab\\tx600 {\\listtext}2.\\tab ");
  lists.close_list();
  // 32767 is the last number taken from a level. The next item moves to ls3, whose marker is text.
  lists.open_list(true, "1", 32767);
  EXPECT_EQ(item(lists.item_start()), "ls2 L0 32767.");
  EXPECT_EQ(item(lists.item_start()), "ls3 L0 text 32768.") << "goes on in a copy";
  std::string tables;
  lists.write_tables([&](std::string_view s) { tables += s; });
  // Format 255 with a level text of length \'00 makes the reader show no number of its own, which
  // would otherwise stand beside the written marker.
  EXPECT_NE(tables.find("{\\list\\listtemplateid1{\\listlevel\\levelnfc255\\levelnfcn255"
                        "\\leveljc0\\leveljcn0\\levelfollow0\\levelstartat2{\\leveltext\\'00;}"),
            std::string::npos)
      << tables;
  EXPECT_NE(tables.find("\\levelnfc0\\levelnfcn0\\leveljc0\\leveljcn0\\levelfollow0"
                        "\\levelstartat32767{\\leveltext\\'02\\'00.;}"),
            std::string::npos)
      << tables;
}

// Lists 0 to 8 are the nine levels of ls1. From the tenth on, each one stays at level 8 but needs
// its own list to restart at 1: i = 9 gives ls2, i = 11 gives ls4.
TEST(Lists, DeeperThanNineLevelsStayAtTheLast) {
  ListTable lists;
  for (int i = 0; i < 12; ++i) {
    lists.open_list(true, "", 1);
    EXPECT_EQ(item(lists.item_start()), (i < LIST_LEVELS ? "ls1 L" + std::to_string(i)
                                                         : "ls" + std::to_string(i - 7) + " L8") +
                                            " 1.");
  }
  // The depth counts the open lists, not the capped level, so twelve closes match twelve opens.
  EXPECT_EQ(lists.depth(), 12);
  for (int i = 0; i < 12; ++i) lists.close_list();
  EXPECT_EQ(lists.depth(), 0);
}

// The list table holds at most MOST_LISTS lists, whatever makes them (new
// lists, values the count does not reach): past it the lists go on in
// the last one, and the markers still show the page's numbers.
TEST(Lists, TheListTableIsBounded) {
  ListTable lists;
  const std::string last = "ls" + std::to_string(MOST_LISTS);
  // Ten more than the bound, so the table is asked for new lists after it is full.
  for (std::size_t i = 0; i < MOST_LISTS + 10; ++i) {
    lists.open_list(true, "", 1);
    lists.item_start();
    lists.close_list();
  }
  EXPECT_TRUE(lists.full());
  lists.open_list(true, "", 4);
  EXPECT_EQ(item(lists.item_start()), last + " L0 4.");
  EXPECT_EQ(item(lists.item_start(9)), last + " L0 9.") << "a value past the count";
  EXPECT_EQ(item(lists.item_start()), last + " L0 10.");
  std::string out;
  lists.write_tables([&](std::string_view s) { out += s; });
  // The closing brace ends the number, so a longer id that begins with the same digits cannot
  // match.
  EXPECT_NE(out.find("\\listid" + std::to_string(MOST_LISTS) + "}"), std::string::npos);
  EXPECT_EQ(out.find("\\listid" + std::to_string(MOST_LISTS + 1) + "}"), std::string::npos);

  ListTable values;
  values.open_list(true, "", 1);
  // After the first item the count expects 2, so each further value of 1 asks for another list.
  // This fills the table from a single open list.
  for (std::size_t i = 0; i < MOST_LISTS + 10; ++i) values.item_start(1);
  EXPECT_TRUE(values.full());
  EXPECT_EQ(item(values.item_start(1)), last + " L0 1.");
}

TEST(Lists, TablesForThePrologue) {
  ListTable lists;
  std::string out;
  auto emit = [&](std::string_view s) { out += s; };
  // Writing an unused table must add nothing. The starts_with check below also relies on it, as
  // both writes append to the same string.
  lists.write_tables(emit);
  EXPECT_EQ(out, "") << "no list used";

  lists.open_list(true, "a", 3);
  lists.item_start();
  // This list is opened and closed without an item, yet its level must still be described in the
  // table.
  lists.open_list(false, "square", 1);
  lists.close_list();
  lists.close_list();
  lists.write_tables(emit);
  // In a level text the first byte is the length: \'02 covers the placeholder \'00 and the point.
  // \levelnumbers then gives the placeholder's position, 1.
  EXPECT_TRUE(
      out.starts_with("{\\*\\listtable\r\n{\\list\\listtemplateid1{\\listlevel\\levelnfc4"
                      "\\levelnfcn4\\leveljc0\\leveljcn0\\levelfollow0\\levelstartat3"
                      "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}"
                      "\\fi-360\\li600\\jclisttab\\tx600}{\\listlevel\\levelnfc23"))
      << out;
  // A bullet has a length of one and no placeholder, so its \levelnumbers is empty. The second
  // level's indent is 1200, twice the first.
  EXPECT_NE(out.find("{\\leveltext\\'01\\u9642 \\'a7;}{\\levelnumbers;}\\fi-360\\li1200"),
            std::string::npos);
  // \listname comes straight after the second level, so the levels that were not used are not
  // written.
  EXPECT_NE(out.find("\\li1200\\jclisttab\\tx1200}{\\listname"), std::string::npos)
      << "the levels down to the deepest used";
  EXPECT_TRUE(
      out.ends_with("{\\listname ;}\\listid1}\r\n}\r\n{\\*\\listoverridetable\r\n"
                    "{\\listoverride\\listid1\\listoverridecount0\\ls1}\r\n}\r\n"));
  // Braces must balance and never close more than was opened, or the tables would end a group of
  // the document around them. The scan counts plain characters and knows nothing of escaped
  // braces.
  int depth = 0;
  for (char ch : out) {
    depth += ch == '{' ? 1 : ch == '}' ? -1 : 0;
    ASSERT_GE(depth, 0);
  }
  EXPECT_EQ(depth, 0);
}

}  // namespace
}  // namespace vornik::modern
