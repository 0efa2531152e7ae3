// SPDX-License-Identifier: MIT
#include "modern/ascii_text.h"
#include "modern/css.h"
#include "modern/page_walker.h"
#include "modern/pictures.h"

namespace vornik::modern {

// Pictures: embedded by the pictures unit when it can, else written as
// their alternative text, with the reason in the trace.

namespace {

// A width or height in CSS pixels from an attribute or a style
// declaration; 0 for none (a percentage or an em is left to the picture's
// own size).
double pixels_of(std::optional<std::string_view> text) {
  if (!text) return 0;
  auto length = parse_length(*text);
  if (!length || length->unit != Length::Unit::Twips) return 0;
  return length->value / TWIPS_PER_PIXEL;
}

}  // namespace

void PageWalker::picture(const Attributes& attributes, const Style& style) {
  std::string_view alt = attributes.get("alt").value_or("");
  auto src = attributes.get("src");
  if (src && !trimmed(*src).empty() && c_.io.fs != nullptr) {
    PictureRequest request;
    request.src = trimmed(*src);
    request.page_dir = c_.folder;
    request.width_px = pixels_of(attributes.get("width"));
    request.height_px = pixels_of(attributes.get("height"));
    if (auto css = attributes.get("style")) {
      std::vector<Declaration> declarations = parse_style(*css);
      if (double w = pixels_of(style_value(declarations, "width")); w > 0) request.width_px = w;
      if (double h = pixels_of(style_value(declarations, "height")); h > 0) request.height_px = h;
    }
    request.text_width_twips = page_text_width();
    PictureResult result = write_picture(*c_.io.fs, c_.options(), request, c_.pictures,
                                         [&](std::string_view rtf) { out_.embed(rtf, style); });
    if (!result.diagnostic.empty()) report(trace_text(result.diagnostic));
    if (result.embedded) return;
  }
  if (!trimmed(alt).empty()) out_.text(alt, style);
}

}  // namespace vornik::modern
