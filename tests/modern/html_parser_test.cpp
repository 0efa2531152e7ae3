// The parser reports a page as it reads it, a block at a time.
#include "modern/html_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vornik::modern {
namespace {

struct Recorder : ParseEvents {
  std::vector<std::string> events;
  void start_element(std::string_view name, const Attributes& attributes) override {
    std::string event = "<";
    event.append(name);
    event.append(" href=");
    event.append(attributes.get("href").value_or("-"));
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
