// SPDX-License-Identifier: MIT
// The beginning of a modern document: the document group's opening, the
// font, colour and style tables, the information group and the page
// header with the page's title.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "modern/colors.h"
#include "modern/css.h"
#include "modern/limits.h"
#include "platform/byte_io.h"
#include "vornik/vornik.h"

namespace vornik::modern {

// The standard faces, numbers 0 to 2 of every font table.
inline constexpr int BODY_FONT = 0;
inline constexpr int MONOSPACE_FONT = 1;
inline constexpr int SANS_FONT = 2;

// What the body learnt that the prologue holds. Texts are UTF-8.
struct DocumentInfo {
  std::string title;
  std::string author;
  std::string description;
  // The faces the page names, numbers 3 on.
  std::vector<std::string> fonts;
  ColorTable colors;
  // Writes the list tables (between the style sheet and the information
  // group), when lists need them.
  std::function<void(const std::function<void(std::string_view)>& emit)> list_tables;
  // The declarations of the page's @page rules, in the order of the
  // cascade.
  std::vector<Declaration> page_rules;
  // The page's background (of its root element, else of its body), when
  // it is not white.
  std::optional<Rgb> background;
  // What the options ask of the pages and of the default text when the
  // page does not say.
  ConvertOptions::Paper paper = ConvertOptions::Paper::letter;
  std::string font;
  double font_size = DEFAULT_FONT_POINTS;
};

// The size of the default text of `info`, in half-points.
int body_half_points(const DocumentInfo& info);

// The paper and its margins, in twips.
struct PageSetup {
  long width = 0;
  long height = 0;
  long left = 0;
  long right = 0;
  long top = 0;
  long bottom = 0;
};

// Margins unless the page gives its own: one inch, as office documents
// have them (browsers print with about 0.4 inch).
inline constexpr long DEFAULT_MARGIN_TWIPS = 1440;

// The page's paper and margins: `size` and `margin` of its @page rules,
// else `paper` with DEFAULT_MARGIN_TWIPS. An em is `font_points`.
PageSetup page_setup(const std::vector<Declaration>& rules, ConvertOptions::Paper paper,
                     double font_points);

// The first bytes of every modern document.
inline constexpr std::string_view MODERN_START = "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0\r\n";

void write_modern_prologue(platform::Writer& out, const DocumentInfo& info);

}  // namespace vornik::modern
