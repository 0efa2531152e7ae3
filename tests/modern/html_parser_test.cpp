// SPDX-License-Identifier: MIT
// The parser reports a page as it reads it, a block at a time.
#include "modern/html_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vornik::modern {
namespace {

struct Recorder : ParseEvents {
  std::vector<std::string> events;
  std::vector<std::string_view> attributes_kept = {"href"};
  void start_element(std::string_view name, const Attributes& attributes) override {
    std::string event = "<";
    event.append(name);
    for (std::string_view kept : attributes_kept) {
      event.append(" ").append(kept).append("=");
      event.append(attributes.get(kept).value_or("-"));
    }
    events.push_back(event);
  }
  void end_element(std::string_view name) override {
    std::string event = "</";
    event.append(name);
    events.push_back(event);
  }
  void text(std::string_view utf8) override { events.push_back(std::string(utf8)); }
};

TEST(HtmlParser, ReportsEachBlockBeforeTheEnd) {
  // Blocks end inside quoted attribute values again and again: every
  // block must still be parsed when it comes, not held to the end.
  std::string unit = "<p><a title=\"a title\" href=\"page.html#part\">link</a> text</p>\n";
  std::string page;
  while (page.size() < 300000) page += unit;
  Recorder events;
  HtmlParser parser(events, "");
  ASSERT_TRUE(parser.ready());
  constexpr std::size_t BLOCK = 65536;
  std::size_t before = 0;
  for (std::size_t at = 0; at < page.size(); at += BLOCK) {
    parser.feed(std::string_view(page).substr(at, BLOCK));
    EXPECT_GT(events.events.size(), before) << "the block at " << at << " was held";
    before = events.events.size();
  }
  parser.finish();
  EXPECT_EQ(events.events[3], "<a href=page.html#part");
}

// The events of `page` fed in pieces of `piece` bytes, and how many of
// them came before its end.
struct Parsed {
  std::vector<std::string> events;
  std::size_t before_end = 0;
};

Parsed parse_in_pieces(std::string_view page, std::size_t piece,
                       std::size_t held_limit = HELD_BYTES_LIMIT) {
  Recorder events;
  events.attributes_kept = {"href", "title", "alt", "class"};
  HtmlParser parser(events, "", held_limit);
  for (std::size_t at = 0; at < page.size(); at += piece) parser.feed(page.substr(at, piece));
  Parsed parsed;
  parsed.before_end = events.events.size();
  parser.finish();
  parsed.events = std::move(events.events);
  return parsed;
}

TEST(HtmlParser, PiecesCutAnywhereInQuotedValuesAndCommentsLoseNothing) {
  // Pieces of one, two and three bytes end at every place of every quoted
  // value and of every comment's dashes.
  const std::string page =
      "<!DOCTYPE html>\n<html><head><title>Cuts</title></head><body>\n"
      "<!-- a comment -- with dashes --- inside --> one <!-- x --!> two\n"
      "<p class=\"a b\" title='say \"hi\" > now'>three <a href=\"x.htm?a=1&amp;b=2\" "
      "title=\"it's\">"
      "four</a>\n<img alt='a > b' src=pic.gif title=\"\"><a href='y.htm' "
      "title=\"&lt;&gt;\">five</a>"
      " six</p>\n</body></html>\n";
  const Parsed whole = parse_in_pieces(page, page.size());
  const auto has = [&](std::string_view event) {
    return std::find(whole.events.begin(), whole.events.end(), event) != whole.events.end();
  };
  ASSERT_TRUE(has("<p href=- title=say \"hi\" > now alt=- class=a b"));
  ASSERT_TRUE(has(" one "));
  for (std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{3}}) {
    const Parsed cut = parse_in_pieces(page, piece);
    EXPECT_EQ(cut.events, whole.events) << "pieces of " << piece;
    EXPECT_EQ(cut.before_end, whole.before_end) << "pieces of " << piece << " held to the end";
  }
}

TEST(HtmlParser, LongRunsInSmallPiecesGiveTheSameEvents) {
  // A text run, a quoted value and a comment, each far longer than the
  // pieces that bring them.
  std::string page = "<p>";
  while (page.size() < 200000) page += "words of a long paragraph ";
  page +=
      "</p><p title=\"" + std::string(100000, 'v') + "\">end</p><!--" + std::string(100000, '-');
  page += "--><p>after</p>";
  const Parsed whole = parse_in_pieces(page, page.size());
  EXPECT_EQ(parse_in_pieces(page, 100).events, whole.events);
  EXPECT_EQ(parse_in_pieces(page, 100).before_end, whole.before_end);
}

TEST(HtmlParser, ValuesLongerThanTheLimitOrNeverClosedLoseNothing) {
  // Past the limit the parser is given the value as it comes, and holds
  // the rest of the page until the end: the end gives it all.
  const std::string value(5000, 'v');
  for (const std::string& page : {"<p><a title=\"" + value + "\">after</a> <b>bold</b></p>",
                                  "<p>before <a title='" + value + " and no end"}) {
    const Parsed whole = parse_in_pieces(page, page.size());
    EXPECT_EQ(parse_in_pieces(page, 64, 1000).events, whole.events);
  }
}

TEST(HtmlParser, KnowsTheCharsetsOfItsConverters) {
  EXPECT_TRUE(parser_knows_encoding("iso-8859-2"));
  EXPECT_FALSE(parser_knows_encoding("no-such-charset"));
  Recorder events;
  HtmlParser parser(events, "koi8-r");
  ASSERT_TRUE(parser.ready());
  parser.feed("<p>\xF0\xD2\xC9\xD7\xC5\xD4</p>");
  parser.finish();
  EXPECT_NE(std::find(events.events.begin(), events.events.end(),
                      "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"),
            events.events.end());
}

}  // namespace
}  // namespace vornik::modern
