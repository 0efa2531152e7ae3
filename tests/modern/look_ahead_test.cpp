// SPDX-License-Identifier: MIT
// The look-ahead between the parser and the walker: it gives on every
// event in its order, holds no more than its bound, and tells the cascade
// with each start what follows it.
#include "modern/look_ahead.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modern/cascade.h"
#include "modern/stylesheet.h"

namespace vornik::test {
namespace {

using modern::Attributes;

// The events given on, one line each, and the cascade's answers: a start
// opens the element in the cascade, as the walker does.
class Recorder : public modern::ParseEvents {
 public:
  explicit Recorder(modern::Cascade& cascade) : cascade_(cascade) {}
  void start_element(std::string_view name, const Attributes& attributes) override {
    cascade_.open(name, attributes);
    lines += '<';
    lines += name;
    attributes.for_each([&](std::string_view n, std::string_view v) {
      lines += ' ';
      lines += n;
      lines += '=';
      lines += v;
    });
    lines += ">";
    const auto& declarations = cascade_.declarations(std::nullopt);
    if (!declarations.empty()) lines += "*";
  }
  void end_element(std::string_view name) override {
    cascade_.close();
    lines += "</";
    lines += name;
    lines += '>';
  }
  void text(std::string_view utf8) override { lines += utf8; }
  void raw_text(std::string_view utf8) override {
    lines += '[';
    lines += utf8;
    lines += ']';
  }
  std::string lines;

 private:
  modern::Cascade& cascade_;
};

void add_sheet(modern::Cascade& cascade, std::string_view text) {
  modern::read_sheet(
      text, {}, 0, [](const std::string&) { return std::optional<modern::SheetText>(); },
      [&](modern::StyleRule&& rule) { cascade.add(std::move(rule)); });
}

struct Attribute {
  std::vector<const unsigned char*> pairs;
  explicit Attribute(const char* const* list) {
    for (; *list != nullptr; ++list) pairs.push_back(reinterpret_cast<const unsigned char*>(*list));
    pairs.push_back(nullptr);
    pairs.push_back(nullptr);
  }
};

// A list of `items` items, each with an attribute and a word, fed to the
// look-ahead: what the recorder is given, and the most it held.
std::pair<std::string, std::size_t> list_through(std::size_t items, std::size_t bound,
                                                 std::string_view sheet) {
  modern::Cascade cascade;
  Recorder recorder(cascade);
  modern::LookAhead ahead(recorder, cascade, {}, bound);
  add_sheet(cascade, sheet);
  const char* const attributes[] = {"class", "x", "title", "", nullptr};
  Attribute with(attributes);
  ahead.start_element("html", Attributes(nullptr));
  ahead.start_element("ul", Attributes(nullptr));
  for (std::size_t i = 0; i < items; ++i) {
    ahead.start_element("li", Attributes(with.pairs.data()));
    std::string word = "w";
    word += std::to_string(i);
    ahead.text(word);
    ahead.end_element("li");
  }
  ahead.raw_text("r");
  ahead.end_element("ul");
  ahead.end_element("html");
  ahead.finish();
  return {recorder.lines, ahead.most_held()};
}

std::string expected_list(std::size_t items, std::size_t styled) {
  std::string out = "<html><ul>";
  for (std::size_t i = 0; i < items; ++i)
    out += "<li class=x title=>" + std::string(i == styled ? "*" : "") + "w" + std::to_string(i) +
           "</li>";
  return out + "[r]</ul></html>";
}

TEST(LookAhead, GivesEveryEventInItsOrderWithTheAnswers) {
  auto [lines, held] =
      list_through(5, modern::MOST_LOOK_AHEAD_BYTES, ".x:nth-last-child(2){font-weight:bold}");
  EXPECT_EQ(lines, expected_list(5, 3));
  EXPECT_GT(held, 0u);
}

TEST(LookAhead, HoldsNoMoreThanItsBound) {
  const std::size_t bound = 4096;
  auto [lines, held] = list_through(2000, bound, ".x:nth-last-child(2){font-weight:bold}");
  // Those let go of early are not known to be second from the end: the
  // one that is, near the end, still is.
  EXPECT_EQ(lines, expected_list(2000, 1998));
  EXPECT_LE(held, bound + 256);
}

TEST(LookAhead, HoldsNothingForSelectorsThatDoNotAsk) {
  auto [lines, held] =
      list_through(5, modern::MOST_LOOK_AHEAD_BYTES, "p:last-child, .y:empty{font-weight:bold}");
  EXPECT_EQ(lines, expected_list(5, 5));
  EXPECT_EQ(held, 0u);
}

}  // namespace
}  // namespace vornik::test
