// SPDX-License-Identifier: MIT
// Where a block given to the parser may end: not inside a quoted value of
// the tag whose end the parser looks for, nor after dashes in a comment.
#include "modern/parser_cut.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vornik::modern {
namespace {

struct Case {
  std::vector<std::string> pieces;
  // The bytes that may be given, "|" marking where the others begin.
  std::string expected;
};

TEST(ParserCut, EndsBlocksOnlyWhereTheParserGoesOnRight) {
  const std::vector<Case> cases = {
      {{"<p>text <a href=\"x.htm\">link</a> more"}, "<p>text <a href=\"x.htm\">link</a> more|"},
      {{"<p title=\"a > b"}, "<p title=|\"a > b"},
      {{"<p title='say \"hi", "\"' class=\"x"}, "<p title='say \"hi\"' class=|\"x"},
      {{"<img alt=Don't src=x.gif>", "<a title=\"x"}, "<img alt=Don|'t src=x.gif><a title=\"x"},
      {{"<!DOCTYPE html PUBLIC \"-//W3C//DTD"}, "<!DOCTYPE html PUBLIC |\"-//W3C//DTD"},
      {{"<!-- it's a \"comment\" -"}, "<!-- it's a \"comment\" |-"},
      {{"<!-- a --", "!"}, "<!-- a |--!"},
      {{"<!-- a -- b -->", " <b title='"}, "<!-- a -- b --> <b title=|'"},
      {{"<!-"}, "<!|-"},
      {{"</a title=\"x"}, "</a title=\"x|"},
      {{"<?php echo \"x"}, "<?php echo \"x|"},
      {{"<script>var s = '<a title=\"';", " if (a<b) s = \"</div>\";"},
       "<script>var s = '<a title=\"'; if (a<b) s = \"</div>\";|"},
      {{"<style>p { content: \"</p>\" }</STYLE><b class='"},
       "<style>p { content: \"</p>\" }</STYLE><b class=|'"},
      {{"<script src=\"a.js\"/><b class='"}, "<script src=\"a.js\"/><b class=|'"},
  };
  for (const Case& c : cases) {
    ParserCut cut;
    std::string page;
    for (const std::string& piece : c.pieces) {
      cut.read(piece);
      page += piece;
    }
    const auto safe = static_cast<std::size_t>(cut.safe_size());
    EXPECT_EQ(page.substr(0, safe) + "|" + page.substr(safe), c.expected);
    EXPECT_EQ(cut.read_size(), page.size());
  }
}

}  // namespace
}  // namespace vornik::modern
