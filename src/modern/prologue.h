// The beginning of a modern document: the document group's opening, the
// font, colour and style tables, the information group and the page
// header with the page's title.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "modern/colors.h"
#include "modern/limits.h"
#include "platform/byte_io.h"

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
};

// The first bytes of every modern document.
inline constexpr std::string_view MODERN_START = "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0\r\n";

void write_modern_prologue(platform::Writer& out, const DocumentInfo& info);

}  // namespace vornik::modern
