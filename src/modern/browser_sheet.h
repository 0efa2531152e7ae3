// SPDX-License-Identifier: MIT
// The look a browser gives the page's elements before any sheet of the
// page: its own style sheet, read into the cascade below the page's rules,
// so that the page's CSS overrides it as it does in a browser.
#pragma once

#include <string_view>

namespace vornik::modern {

// The rules of the browser's sheet that this reading lays text out by.
// The layout of each element (its paragraphs, indents, lists, tables)
// comes from its kind; this sheet gives its text's look.
extern const std::string_view BROWSER_SHEET;

}  // namespace vornik::modern
