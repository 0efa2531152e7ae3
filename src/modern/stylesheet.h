// SPDX-License-Identifier: MIT
// The page's style sheets read into rules: the rules of a <style>
// element's text or of a sheet file, with the @import and @media the page
// is shown with. The page is styled as a browser shows it on a screen of
// SCREEN_WIDTH_PX by SCREEN_HEIGHT_PX pixels: print rules are left out.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "modern/css.h"
#include "modern/selectors.h"

namespace vornik::modern {

// The screen the media queries are answered for: a desktop browser's
// window, light colours, a fine pointer that hovers.
inline constexpr double SCREEN_WIDTH_PX = 1280;
inline constexpr double SCREEN_HEIGHT_PX = 800;

struct StyleRule {
  std::vector<Selector> selectors;
  std::vector<Declaration> declarations;
  // An @page rule for every page (no selector): its declarations are the
  // paper's and its margins'.
  bool page = false;
};

// The text of a sheet an @import names, and its address as the page would
// name it (relative to the page's folder), so that the sheet's own imports
// are read from beside it.
struct SheetText {
  std::string text;
  std::string address;
};
// Reads the sheet at `address` (relative to the page's folder), or gives
// nothing when it may not or cannot be read.
using SheetLoader = std::function<std::optional<SheetText>(const std::string& address)>;

// Reads the sheet `text` found at `address` ("" for a <style> element),
// handing each rule that applies on screen to `add` in the order of the
// cascade: the rules of an @import where the @import stands. `depth`:
// how many @import led here.
void read_sheet(std::string_view text, std::string_view address, int depth, const SheetLoader& load,
                const std::function<void(StyleRule&&)>& add);

// Does a media query list (of @media, @import, or a media attribute) hold
// on the screen? An empty list does.
bool media_matches(std::string_view list);

// The address `url` leads to from a sheet at `base` (both relative to the
// page's folder, as written): `url` itself when it is absolute or has a
// scheme.
std::string joined_address(std::string_view base, std::string_view url);

}  // namespace vornik::modern
