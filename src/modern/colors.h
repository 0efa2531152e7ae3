// SPDX-License-Identifier: MIT
// Colours of the modern reading: the colours a page names (HTML attributes
// and CSS values) and the document's colour table that they are entered in.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vornik::modern {

// A colour as 0xRRGGBB.
using Rgb = std::uint32_t;

// The colour a page writes: "#rgb", "#rrggbb", "rgb(r, g, b)" (numbers or
// percentages; an alpha part is ignored), one of the CSS colour names, or
// (as old pages write it) six hexadecimal digits without "#". Letter case
// and surrounding blanks do not matter. Nothing for anything else,
// "transparent" and "inherit" among them.
std::optional<Rgb> parse_color(std::string_view text);

// The colour of a CSS background shorthand: the first colour among its
// words (those inside parentheses, as of url(), left alone).
std::optional<Rgb> background_color(std::string_view value);

// The colour table of one document. Entry 0 is the reader's automatic
// colour; every colour entered gets the next number once and keeps it.
class ColorTable {
 public:
  // The number of a colour in the table, entering it when new.
  int index(Rgb color);
  // The "{\colortbl;...}" group, one "\redR\greenG\blueB;" per colour.
  void write(const std::function<void(std::string_view)>& emit) const;
  std::size_t size() const { return colors_.size(); }

 private:
  std::vector<Rgb> colors_;
  std::unordered_map<Rgb, int> numbers_;
};

}  // namespace vornik::modern
