// SPDX-License-Identifier: MIT
// The style an element gives its text: from its CSS declarations and from
// the presentational attributes of <font>, and the page's faces entered in
// the font table.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <forward_list>
#include <optional>
#include <string>

#include "modern/ascii_text.h"
#include "modern/css.h"
#include "modern/page_walker.h"
#include "modern/style_values.h"

namespace vornik::modern {
namespace {

// The sizes of <font size="1"> to "7", in half-points.
constexpr int FONT_SIZES[7] = {16, 20, 24, 28, 36, 48, 72};

// The sizes of the CSS keywords, as multiples of medium.
struct SizeKeyword {
  std::string_view name;
  double factor;
};
constexpr SizeKeyword SIZE_KEYWORDS[] = {
    {"xx-small", 7.0 / 12}, {"x-small", 7.5 / 12}, {"small", 10.0 / 12}, {"medium", 1},
    {"large", 13.5 / 12},   {"x-large", 1.5},      {"xx-large", 2},      {"xxx-large", 3},
};

// What a browser draws the generic monospace face at, of the size of any
// other: 13 px for 16.
constexpr double MONOSPACE_SCALE = 13.0 / 16;

// A size in half-points, within what readers draw.
int half_points_of(double value) {
  return static_cast<int>(std::clamp(value + 0.5, 2.0, 400.0));
}

// The size a font-size value gives the element's style (chars.size and
// size_factor), from the parent's: keywords and relative sizes keep the
// size a multiple of medium, a length makes it absolute. False for a value
// not understood.
bool set_font_size(std::string_view value, const Style& parent, Style& style) {
  std::string v = lowered(trimmed(value));
  for (const SizeKeyword& keyword : SIZE_KEYWORDS) {
    if (keyword.name == v) {
      style.size_factor = keyword.factor;
      return true;
    }
  }
  auto relative = [&](double times) {
    if (parent.size_factor > 0) {
      style.size_factor = parent.size_factor * times;
    } else {
      style.size_factor = 0;
      style.chars.size = half_points_of(parent.chars.size * times);
    }
    return true;
  };
  if (v == "smaller") return relative(5.0 / 6);
  if (v == "larger") return relative(1.2);
  auto length = parse_length(v);
  if (!length) return false;
  switch (length->unit) {
    case Length::Unit::Twips:
      style.size_factor = 0;
      style.chars.size = half_points_of(length->value / 10);
      return true;
    case Length::Unit::Em: return relative(length->value);
    case Length::Unit::Percent: return relative(length->value / 100);
  }
  return false;
}

// The size of a style whose size is a multiple of medium, in the face it
// has, the default text being `body` half-points.
void settle_size(Style& style, int body) {
  if (style.size_factor > 0)
    style.chars.size =
        half_points_of(style.size_factor * body * (style.monospace ? MONOSPACE_SCALE : 1));
}

// The properties the style reads, and the number of one among them.
constexpr std::string_view READ[] = {
    // Those of the browser's sheet first: they are the most often met.
    "font-weight",      "font-style",     "text-decoration",      "font-family",
    "font-size",        "color",          "vertical-align",       "white-space",
    "background-color", "text-align",     "text-decoration-line", "text-transform",
    "text-indent",      "margin-top",     "margin-right",         "margin-bottom",
    "margin-left",      "padding-left",   "padding-right",        "line-height",
    "border",           "border-top",     "border-right",         "border-bottom",
    "border-left",      "border-style",   "border-width",         "border-color",
    "padding-top",      "padding-bottom",
};
constexpr std::size_t read_number(std::string_view name) {
  std::size_t n = 0;
  while (n + 1 < std::size(READ) && READ[n] != name) ++n;
  return n;
}

constexpr std::size_t P_COLOR = read_number("color");
constexpr std::size_t P_BACKGROUND_COLOR = read_number("background-color");
constexpr std::size_t P_FONT_WEIGHT = read_number("font-weight");
constexpr std::size_t P_FONT_STYLE = read_number("font-style");
constexpr std::size_t P_FONT_SIZE = read_number("font-size");
constexpr std::size_t P_FONT_FAMILY = read_number("font-family");
constexpr std::size_t P_TEXT_DECORATION = read_number("text-decoration");
constexpr std::size_t P_TEXT_DECORATION_LINE = read_number("text-decoration-line");
constexpr std::size_t P_TEXT_ALIGN = read_number("text-align");
constexpr std::size_t P_WHITE_SPACE = read_number("white-space");
constexpr std::size_t P_VERTICAL_ALIGN = read_number("vertical-align");
constexpr std::size_t P_TEXT_TRANSFORM = read_number("text-transform");
constexpr std::size_t P_TEXT_INDENT = read_number("text-indent");
constexpr std::size_t P_MARGIN_TOP = read_number("margin-top");
constexpr std::size_t P_MARGIN_RIGHT = read_number("margin-right");
constexpr std::size_t P_MARGIN_BOTTOM = read_number("margin-bottom");
constexpr std::size_t P_MARGIN_LEFT = read_number("margin-left");
constexpr std::size_t P_PADDING_LEFT = read_number("padding-left");
constexpr std::size_t P_PADDING_RIGHT = read_number("padding-right");
constexpr std::size_t P_LINE_HEIGHT = read_number("line-height");
constexpr std::size_t P_BORDER = read_number("border");
constexpr std::size_t P_BORDER_TOP = read_number("border-top");
constexpr std::size_t P_BORDER_STYLE = read_number("border-style");
constexpr std::size_t P_BORDER_WIDTH = read_number("border-width");
constexpr std::size_t P_BORDER_COLOR = read_number("border-color");
constexpr std::size_t P_PADDING_TOP = read_number("padding-top");
constexpr std::size_t P_PADDING_BOTTOM = read_number("padding-bottom");
static_assert(std::size(READ) <= 32, "one bit of a word for each property read");
static_assert(std::size(READ) <= 32, "the properties read are bits of a word");

// A length of a box in twips, an em being `size` half-points and a
// percentage one of `width()` twips (the width between the page's
// margins; asked for only then); auto and what is not read are nothing.
template <typename Width>
std::optional<double> box_twips(std::string_view value, int size, Width width) {
  bool negative = value.starts_with('-');
  auto length = parse_length(negative ? value.substr(1) : value);
  if (!length) return std::nullopt;
  double twips = length->value;
  if (length->unit == Length::Unit::Em) twips = length->value * size * 10;
  if (length->unit == Length::Unit::Percent)
    twips = length->value * static_cast<double>(width()) / 100;
  return std::clamp(negative ? -twips : twips, -20000.0, 20000.0);
}

// The line of a border style keyword: 0 for none or hidden; nullopt for
// a word that is no style.
std::optional<char> border_line(std::string_view word) {
  if (word == "none" || word == "hidden") return '\0';
  if (word == "solid" || word == "groove" || word == "ridge" || word == "inset" || word == "outset")
    return 's';
  if (word == "dotted") return 'o';
  if (word == "dashed") return 'a';
  if (word == "double") return 'd';
  return std::nullopt;
}

// A border width keyword or length in twips (thin, medium and thick are
// 1, 3 and 5 px, as browsers draw them), up to three times what RTF
// allows a line (the three parts of a double border).
std::optional<int> border_width(std::string_view word, int size) {
  double twips = 0;
  if (word == "thin") {
    twips = 15;
  } else if (word == "medium") {
    twips = 45;
  } else if (word == "thick") {
    twips = 75;
  } else if (auto length = box_twips(word, size, [] { return 0L; }); length && *length >= 0) {
    twips = *length;
  } else {
    return std::nullopt;
  }
  return static_cast<int>(std::clamp(std::lround(twips), 0L, 225L));
}

// Is a font-family list the generic monospace face alone?
bool generic_monospace(std::string_view family) {
  return equals_lowered(trimmed(family), "monospace");
}

// A face of a font-family list (or a face attribute) without its quotes
// and blanks.
std::string_view face_name(std::string_view face) {
  face = trimmed(face);
  if (face.size() >= 2 && (face.front() == '"' || face.front() == '\'') &&
      face.back() == face.front()) {
    face = trimmed(face.substr(1, face.size() - 2));
  }
  return face;
}

// Names of a list that no reader has as a face: the system faces of one
// browser or another, and the words that say nothing of a face.
bool unavailable_face(const std::string& name) {
  static constexpr std::string_view NAMES[] = {"blinkmacsystemfont",
                                               "system-ui",
                                               "inherit",
                                               "initial",
                                               "unset",
                                               "revert",
                                               "default",
                                               "emoji",
                                               "math",
                                               "fangsong",
                                               "apple color emoji",
                                               "segoe ui emoji",
                                               "segoe ui symbol",
                                               "noto color emoji"};
  if (name.empty() || name.starts_with('-') || name.starts_with("ui-") || name.starts_with("var("))
    return true;
  return std::find(std::begin(NAMES), std::end(NAMES), name) != std::end(NAMES);
}

}  // namespace

void PageWalker::font_open(const Attributes& attributes, Style& style) {
  CharFormat& chars = style.chars;
  auto size = attributes.get("size");
  if (auto face = attributes.get("face")) {
    chars.font = font_number(*face);
    style.monospace = generic_monospace(*face);
    settle_size(style, body_size_);
  }
  if (auto number = size ? leading_number(*size, LARGEST_STYLE_NUMBER, true) : std::nullopt) {
    // The sizes are keywords, small to xxx-large.
    long index = number->sign ? 3 + number->value : number->value;
    style.size_factor = FONT_SIZES[std::clamp(index, 1L, 7L) - 1] / 24.0;
    settle_size(style, body_size_);
  }
  if (auto color = attributes.get("color")) {
    if (auto rgb = parse_color(*color)) chars.color = info_.colors.index(*rgb);
  }
}

int PageWalker::font_number(std::string_view faces) {
  // The face of code, pre and the like, at once.
  if (generic_monospace(faces)) return MONOSPACE_FONT;
  // The first face of the list that a reader may have.
  std::string_view first;
  std::string name;
  for (std::size_t start = 0; start <= faces.size();) {
    std::size_t comma = std::min(faces.find(',', start), faces.size());
    first = face_name(faces.substr(start, comma - start));
    // No face a reader has, nor one the page adds, is longer.
    name = lowered(first.substr(0, LONGEST_FACE + 1));
    if (!unavailable_face(name)) break;
    first = {};
    name.clear();
    start = comma + 1;
  }
  if (name.empty() || name == "serif" || name == "times new roman" || name == "times")
    return BODY_FONT;
  if (name == "monospace" || name == "courier new" || name == "courier") return MONOSPACE_FONT;
  if (name == "sans-serif" || name == "arial" || name == "helvetica") return SANS_FONT;
  // A list that falls back to the generic monospace face asks for one: a
  // face before it that is not known to be one is taken for the browser's
  // monospace face, as a browser falls to it when the face is missing.
  for (std::size_t start = 0; start <= faces.size();) {
    std::size_t comma = std::min(faces.find(',', start), faces.size());
    if (equals_lowered(face_name(faces.substr(start, comma - start)), "monospace")) {
      if (face_family(name) != "\\fmodern") return MONOSPACE_FONT;
      break;
    }
    start = comma + 1;
  }
  for (std::size_t n = 0; n < info_.fonts.size(); ++n) {
    if (lowered(info_.fonts[n]) == name) return static_cast<int>(n) + 3;
  }
  if (info_.fonts.size() >= MOST_PAGE_FONTS || first.size() > LONGEST_FACE) return BODY_FONT;
  std::string face;
  for (char ch : first) {
    if (static_cast<unsigned char>(ch) >= 0x20 && ch != ';') face += ch;
  }
  info_.fonts.push_back(face);
  report(
      " police ajout\xe9"
      "e : " +
      trace_text(face) +
      " num\xe9"
      "ro : " +
      std::to_string(info_.fonts.size() + 2));
  return static_cast<int>(info_.fonts.size()) + 2;
}

namespace {

// The fields of a style that the properties of a fixed effect set: each
// value written is the declaration's alone (no size, parent or keyword
// counts).
// (The face, when it changes the generic monospace face, settles the
// size as well.)
enum LookField : std::uint8_t {
  F_COLOR,
  F_BOLD,
  F_ITALIC,
  F_UNDERLINE,
  F_STRIKE,
  F_ALIGN,
  F_PRE,
  F_SHADING,
  F_HIGHLIGHT,
  F_FONT,
  F_MONOSPACE,
  F_POSITION,
  LOOK_FIELDS
};
constexpr std::string_view FIXED_PROPERTIES[] = {
    "color",      "font-weight", "font-style",       "text-decoration", "text-decoration-line",
    "text-align", "white-space", "background-color", "font-family",     "vertical-align"};

void copy_field(std::size_t field, const Style& from, Style& to) {
  switch (field) {
    case F_COLOR: to.chars.color = from.chars.color; break;
    case F_BOLD: to.chars.bold = from.chars.bold; break;
    case F_ITALIC: to.chars.italic = from.chars.italic; break;
    case F_UNDERLINE: to.chars.underline = from.chars.underline; break;
    case F_STRIKE: to.chars.strike = from.chars.strike; break;
    case F_ALIGN: to.para.align = from.para.align; break;
    case F_PRE: to.pre = from.pre; break;
    case F_SHADING: to.para.shading = from.para.shading; break;
    case F_HIGHLIGHT: to.chars.highlight = from.chars.highlight; break;
    case F_FONT: to.chars.font = from.chars.font; break;
    case F_MONOSPACE: to.monospace = from.monospace; break;
    case F_POSITION: to.chars.position = from.chars.position; break;
    default: break;
  }
}

// A style that differs from `s` in every one of those fields.
Style every_field_other(const Style& s) {
  Style o = s;
  o.chars.color = s.chars.color + 1;
  o.chars.bold = !s.chars.bold;
  o.chars.italic = !s.chars.italic;
  o.chars.underline = !s.chars.underline;
  o.chars.strike = !s.chars.strike;
  o.para.align = s.para.align == 'l' ? 'r' : 'l';
  o.pre = !s.pre;
  o.para.shading = s.para.shading + 1;
  o.chars.highlight = s.chars.highlight + 1;
  o.chars.font = s.chars.font + 1;
  o.monospace = !s.monospace;
  o.chars.position = s.chars.position == CharFormat::Position::Super ? CharFormat::Position::Sub
                                                                     : CharFormat::Position::Super;
  return o;
}

}  // namespace

template <typename Value>
void PageWalker::block_borders(Style& style, const Style& parent,
                               const std::vector<Declaration>& declarations, std::uint32_t present,
                               Value value) {
  using Border = ParaFormat::Border;
  std::array<Border, 4>& borders = style.para.borders;
  // The block's own borders: none but those it declares (its paragraphs
  // keep those of the block around them where it declares none).
  borders = parent.para.borders;
  const int size = style.chars.size;
  // The words of one side's shorthand (width, style, colour in any
  // order); the side is reset first.
  const auto side_shorthand = [&](std::string_view v, Border& b) {
    b = Border{};
    b.width = 45;
    bool drawn = false;
    for (std::string_view word : value_words(v)) {
      if (auto line = border_line(word)) {
        b.line = *line;
        drawn = *line != 0;
      } else if (auto width = border_width(word, size)) {
        b.width = static_cast<std::uint8_t>(*width);
      } else if (auto rgb = parse_color(word)) {
        b.color = info_.colors.index(*rgb);
      }
    }
    if (!drawn || b.width == 0) b = Border{};
  };
  const auto set_line = [](Border& b, std::string_view word) {
    if (auto line = border_line(word)) {
      if (b.line == 0 && *line != 0) b.width = 45;
      b.line = *line;
    }
  };
  const auto set_width = [&](Border& b, std::string_view word) {
    if (auto width = border_width(word, size)) b.width = static_cast<std::uint8_t>(*width);
  };
  const auto set_color = [&](Border& b, std::string_view word) {
    if (auto rgb = parse_color(word)) b.color = info_.colors.index(*rgb);
  };
  // The four sides from one to four words, as margins take them.
  const auto each_side = [&](std::string_view v, auto set) {
    std::vector<std::string_view> words = value_words(v);
    if (words.empty() || words.size() > 4) return;
    static constexpr std::size_t WORD_OF[4][4] = {
        {0, 0, 0, 0}, {0, 1, 0, 1}, {0, 1, 2, 1}, {0, 1, 2, 3}};
    for (std::size_t side = 0; side < 4; ++side)
      set(borders[side], words[WORD_OF[words.size() - 1][side]]);
  };
  static constexpr std::string_view SIDES[4] = {"top", "right", "bottom", "left"};
  // In the order of the cascade, as the later of a shorthand and a
  // property it sets wins.
  for (const Declaration& d : declarations) {
    std::string_view name = d.name;
    if (!name.starts_with("border")) continue;
    const std::string v = lowered(trimmed(d.value));
    if (name == "border") {
      Border b;
      side_shorthand(v, b);
      borders.fill(b);
      continue;
    }
    if (!name.starts_with("border-")) continue;
    name.remove_prefix(7);
    if (name == "style") {
      each_side(v, set_line);
    } else if (name == "width") {
      each_side(v, set_width);
    } else if (name == "color") {
      each_side(v, set_color);
    } else {
      for (std::size_t side = 0; side < 4; ++side) {
        if (!name.starts_with(SIDES[side])) continue;
        std::string_view part = name.substr(SIDES[side].size());
        Border& b = borders[side];
        if (part.empty()) {
          side_shorthand(v, b);
        } else if (part == "-style") {
          set_line(b, v);
        } else if (part == "-width") {
          set_width(b, v);
        } else if (part == "-color") {
          set_color(b, v);
        }
        break;
      }
    }
  }
  // The padding between a border and the text.
  const std::size_t padding[4] = {P_PADDING_TOP, P_PADDING_RIGHT, P_PADDING_BOTTOM, P_PADDING_LEFT};
  for (std::size_t side = 0; side < 4; ++side) {
    Border& b = borders[side];
    if (b.line == 0 || b.width == 0) {
      b = Border{};
      continue;
    }
    if ((present >> padding[side] & 1) != 0) {
      if (auto v = value(padding[side])) {
        if (auto twips = box_twips(*v, size, [this] { return page_text_width(); });
            twips && *twips >= 0)
          b.space = static_cast<std::uint16_t>(std::min(std::lround(*twips), 600L));
      }
    }
  }
}

PageWalker::KeptEffect PageWalker::effect_of(const Frame& frame, const Style& parent,
                                             const std::vector<Declaration>& declarations) {
  KeptEffect effect;
  effect.declarations = &declarations;
  effect.kind = frame.kind;
  effect.page_box = frame.page_box;
  effect.inline_box = frame.inline_box;
  const bool fixed =
      std::all_of(declarations.begin(), declarations.end(), [](const Declaration& d) {
        const std::string_view v = trimmed(d.value);
        return std::find(std::begin(FIXED_PROPERTIES), std::end(FIXED_PROPERTIES), d.name) !=
                   std::end(FIXED_PROPERTIES) &&
               !equals_lowered(v, "inherit") && !equals_lowered(v, "initial") &&
               !equals_lowered(v, "unset") && !equals_lowered(v, "revert") &&
               !equals_lowered(v, "revert-layer");
      });
  if (!fixed) return effect;
  // Two styles that differ in every field the properties may set: a
  // field set shows in one of them at least, and to the same value.
  Frame one = frame;
  Frame other = frame;
  other.style = every_field_other(frame.style);
  apply_style(one, parent, declarations);
  apply_style(other, every_field_other(parent), declarations);
  const auto same = [](std::size_t f, const Style& x, const Style& y) {
    Style z = y;
    copy_field(f, x, z);
    return z == y;
  };
  const Style& before_one = frame.style;
  const Style before_other = every_field_other(frame.style);
  for (std::size_t f = 0; f < LOOK_FIELDS; ++f) {
    if (!same(f, one.style, before_one) || !same(f, other.style, before_other)) {
      if (!same(f, one.style, other.style)) return effect;
      effect.fields |= 1u << f;
    }
  }
  effect.values = one.style;
  // The effect must make both styles from theirs, and nothing else.
  Style made_one = before_one;
  Style made_other = before_other;
  settle_effect(effect, made_one);
  settle_effect(effect, made_other);
  effect.settled = made_one == one.style && made_other == other.style;
  return effect;
}

void PageWalker::settle_effect(const KeptEffect& effect, Style& style) const {
  const bool was_monospace = style.monospace;
  for (std::uint32_t fields = effect.fields; fields != 0; fields &= fields - 1)
    copy_field(static_cast<std::size_t>(std::countr_zero(fields)), effect.values, style);
  if (style.monospace != was_monospace) settle_size(style, body_size_);
}

void PageWalker::apply_kept_style(Frame& frame, const Style& parent,
                                  const std::vector<Declaration>& declarations) {
  // Each list has two places it may be kept in, so that two lists of a
  // page that fall on the same places both stay (which lists fall
  // together depends on where they lie in memory): the one found or made
  // goes in the first, the one there before in the second.
  const auto fits = [&](const KeptEffect& kept) {
    return kept.declarations == &declarations && kept.kind == frame.kind &&
           kept.page_box == frame.page_box && kept.inline_box == frame.inline_box;
  };
  const std::size_t pair =
      (reinterpret_cast<std::uintptr_t>(&declarations) >> 4) % (kept_effects_.size() / 2) * 2;
  KeptEffect* found = &kept_effects_[pair];
  if (!fits(*found)) {
    KeptEffect& second = kept_effects_[pair + 1];
    if (fits(second)) {
      std::swap(*found, second);
    } else {
      second = std::move(*found);
      *found = effect_of(frame, parent, declarations);
    }
  }
  const KeptEffect& effect = *found;
  if (effect.settled) {
    settle_effect(effect, frame.style);
    return;
  }
  // By the declarations and what of the styles most often differs.
  std::size_t h = reinterpret_cast<std::uintptr_t>(&declarations) >> 4;
  for (int field :
       {static_cast<int>(frame.kind), parent.chars.size, parent.chars.font, parent.chars.color,
        parent.para.left, frame.style.chars.size, frame.style.chars.font, frame.style.para.left,
        (parent.chars.bold ? 1 : 0) | (parent.chars.italic ? 2 : 0) |
            (parent.chars.underline ? 4 : 0) | (frame.style.chars.bold ? 8 : 0)}) {
    h = h * std::size_t{0x9E3779B97F4A7C15ULL} +
        static_cast<std::size_t>(static_cast<unsigned>(field));
  }
  KeptStyle& kept = kept_styles_[(h >> 32) % kept_styles_.size()];
  // The link a text belongs to is no declaration's: every link has its
  // own, and the styles are kept without it.
  const int link = frame.style.link;
  frame.style.link = 0;
  Style unlinked_parent = parent;
  unlinked_parent.link = 0;
  if (kept.declarations == &declarations && kept.kind == frame.kind &&
      kept.page_box == frame.page_box && kept.inline_box == frame.inline_box &&
      kept.before == frame.style && kept.parent == unlinked_parent) {
    frame.style = kept.after;
    frame.style.link = link;
    return;
  }
  kept.declarations = &declarations;
  kept.kind = frame.kind;
  kept.page_box = frame.page_box;
  kept.inline_box = frame.inline_box;
  kept.parent = unlinked_parent;
  kept.before = frame.style;
  apply_style(frame, unlinked_parent, declarations);
  kept.after = frame.style;
  frame.style.link = link;
}

void PageWalker::apply_style(Frame& frame, const Style& parent,
                             const std::vector<Declaration>& declarations) {
  Style& style = frame.style;
  CharFormat& chars = style.chars;
  // The declarations read, each found once: as written, and in lower case
  // without the blanks around (copied only when that changes them).
  // Left unset but where `present` (and `lowered_done`) say: most
  // elements declare one or two properties of these.
  struct View {
    const char* data;
    std::size_t size;
    std::string_view operator*() const { return {data, size}; }
  };
  View raw[std::size(READ)];
  View lower[std::size(READ)];
  // Most values are written in lower case: no copy is made of them.
  std::forward_list<std::string> lowered_copies;
  std::uint32_t present = 0;
  std::uint32_t lowered_done = 0;
  // A property of one side's border (border-top-color...) is not among
  // those read: the borders read the declarations themselves.
  bool border_part = false;
  for (const Declaration& d : declarations) {
    if (std::size_t n = read_number(d.name); READ[n] == d.name) {
      raw[n] = {d.value.data(), d.value.size()};
      present |= 1u << n;
    } else if (d.name.size() > 12 && d.name.starts_with("border-")) {
      border_part = true;
    }
  }
  auto written = [&](std::size_t n) -> std::optional<std::string_view> {
    if ((present >> n & 1) == 0) return std::nullopt;
    return *raw[n];
  };
  auto lower_value = [&](std::size_t n) -> std::optional<std::string_view> {
    if ((lowered_done >> n & 1) == 0) {
      lowered_done |= 1u << n;
      std::string_view v = trimmed(*raw[n]);
      if (std::any_of(v.begin(), v.end(), [](char ch) { return ch >= 'A' && ch <= 'Z'; })) {
        lowered_copies.push_front(lowered(v));
        v = lowered_copies.front();
      }
      lower[n] = {v.data(), v.size()};
    }
    return *lower[n];
  };
  // Most properties are not declared: that is known at once.
  auto value = [&](std::size_t n) -> std::optional<std::string_view> {
    if ((present >> n & 1) == 0) return std::nullopt;
    return lower_value(n);
  };
  // inherit, initial, unset and revert: the parent's value, the
  // property's own, either of them as the
  // property is inherited or not, the element's before any declaration.
  const Style defaults = style;
  auto keyword = [&](std::size_t property, bool inherited, auto field, auto initial) {
    const std::optional<std::string_view> v = value(property);
    // Every keyword begins with one of these letters.
    if (!v || v->empty() || (v->front() != 'i' && v->front() != 'u' && v->front() != 'r'))
      return false;
    std::string_view word = *v;
    if (word == "unset") word = inherited ? "inherit" : "initial";
    if (word == "inherit") {
      field(style) = field(parent);
    } else if (word == "initial") {
      field(style) = initial;
    } else if (word == "revert" || word == "revert-layer") {
      field(style) = field(defaults);
    } else {
      return false;
    }
    return true;
  };
  if (!keyword(
          P_COLOR, true, [](auto& s) -> auto& { return s.chars.color; }, 0)) {
    if (auto color = written(P_COLOR)) {
      if (auto rgb = parse_color(*color)) chars.color = info_.colors.index(*rgb);
    }
  }
  // A block's background shades its paragraphs (the page's is the
  // document's); no background of its own shows the parent's.
  if (is_block(frame.kind) && !frame.page_box) {
    if (auto background = written(P_BACKGROUND_COLOR)) {
      if (auto rgb = parse_color(*background)) style.para.shading = info_.colors.index(*rgb);
    }
  }
  constexpr std::uint32_t BORDERS =
      1u << P_BORDER | 1u << P_BORDER_TOP | 1u << (P_BORDER_TOP + 1) | 1u << (P_BORDER_TOP + 2) |
      1u << (P_BORDER_TOP + 3) | 1u << P_BORDER_STYLE | 1u << P_BORDER_WIDTH | 1u << P_BORDER_COLOR;
  if (((present & BORDERS) != 0 || border_part) && is_block(frame.kind) && !frame.page_box &&
      !frame.inline_box) {
    block_borders(style, parent, declarations, present, [&](std::size_t n) { return value(n); });
  }
  if (is_inline(frame.kind) && !frame.page_box &&
      !keyword(
          P_BACKGROUND_COLOR, false, [](auto& s) -> auto& { return s.chars.highlight; },
          parent.chars.highlight)) {
    if (auto background = written(P_BACKGROUND_COLOR)) {
      if (auto rgb = parse_color(*background)) chars.highlight = info_.colors.index(*rgb);
    }
  }
  if (keyword(
          P_FONT_WEIGHT, true, [](auto& s) -> auto& { return s.chars.bold; }, false)) {
  } else if (auto weight = value(P_FONT_WEIGHT)) {
    if (*weight == "bold" || *weight == "bolder") chars.bold = true;
    if (*weight == "normal" || *weight == "lighter") chars.bold = false;
    if (auto number = leading_number(*weight, LARGEST_STYLE_NUMBER, false))
      chars.bold = number->value >= 600;
  }
  if (keyword(
          P_FONT_STYLE, true, [](auto& s) -> auto& { return s.chars.italic; }, false)) {
  } else if (auto font_style = value(P_FONT_STYLE)) {
    if (*font_style == "italic" || *font_style == "oblique") chars.italic = true;
    if (*font_style == "normal") chars.italic = false;
  }
  for (std::size_t property : {P_TEXT_DECORATION, P_TEXT_DECORATION_LINE}) {
    if (keyword(
            property, false, [](auto& s) -> auto& { return s.chars.underline; }, false)) {
      keyword(
          property, false, [](auto& s) -> auto& { return s.chars.strike; }, false);
    } else if (auto decoration = value(property)) {
      if (*decoration == "none") chars.underline = chars.strike = false;
      if (decoration->find("underline") != std::string::npos) chars.underline = true;
      if (decoration->find("line-through") != std::string::npos) chars.strike = true;
    }
  }
  // The face first: the generic monospace face changes the size.
  const bool was_monospace = style.monospace;
  if (auto family = value(P_FONT_FAMILY)) {
    if (*family == "inherit" || *family == "unset") {
      chars.font = parent.chars.font;
      style.monospace = parent.monospace;
    } else if (*family == "initial") {
      chars.font = BODY_FONT;
      style.monospace = false;
    } else if (*family == "revert" || *family == "revert-layer") {
      chars.font = defaults.chars.font;
      style.monospace = defaults.monospace;
    } else if (auto faces = written(P_FONT_FAMILY)) {
      chars.font = font_number(*faces);
      style.monospace = generic_monospace(*faces);
    }
  }
  auto size = value(P_FONT_SIZE);
  if (size && (*size == "inherit" || *size == "unset")) {
    chars.size = parent.chars.size;
    style.size_factor = parent.size_factor;
  } else if (size && *size == "initial") {
    style.size_factor = 1;
  } else if (size && (*size == "revert" || *size == "revert-layer")) {
    chars.size = defaults.chars.size;
    style.size_factor = defaults.size_factor;
  } else if (size && !set_font_size(*size, parent, style)) {
    size.reset();
  }
  if (size || style.monospace != was_monospace) settle_size(style, body_size_);
  if (keyword(
          P_TEXT_TRANSFORM, true, [](auto& s) -> auto& { return s.chars.caps; }, false)) {
    keyword(
        P_TEXT_TRANSFORM, true, [](auto& s) -> auto& { return s.recase; }, '\0');
  } else if (auto transform = value(P_TEXT_TRANSFORM)) {
    // Only capitals have a control of their own; the other cases are
    // written as such.
    chars.caps = *transform == "uppercase";
    style.recase = *transform == "lowercase" ? 'l' : *transform == "capitalize" ? 'c' : '\0';
  }
  if (keyword(
          P_TEXT_INDENT, true, [](auto& s) -> auto& { return s.indent; }, 0)) {
  } else if (auto indent = value(P_TEXT_INDENT)) {
    auto length = parse_length(*indent);
    if (!length && indent->starts_with('-')) {
      length = parse_length(indent->substr(1));
      if (length) length->value = -length->value;
    }
    if (length) {
      double twips = length->value;
      if (length->unit == Length::Unit::Em) twips = length->value * chars.size * 10;
      if (length->unit == Length::Unit::Percent)
        twips = length->value * static_cast<double>(page_text_width()) / 100;
      style.indent = static_cast<int>(std::clamp(twips, -20000.0, 20000.0));
    }
  }
  constexpr std::uint32_t BOX = 1u << P_TEXT_INDENT | 1u << P_MARGIN_TOP | 1u << P_MARGIN_RIGHT |
                                1u << P_MARGIN_BOTTOM | 1u << P_MARGIN_LEFT | 1u << P_PADDING_LEFT |
                                1u << P_PADDING_RIGHT;
  if ((present & BOX) != 0 && frame.kind != Kind::ListItem && is_block(frame.kind) &&
      !frame.inline_box) {
    style.para.first = style.indent;
    // The margins and padding of the block's sides: its indents from its
    // parent's, in place of the browser's own (a list's padding, a
    // quotation's margins).
    ParaFormat& para = style.para;
    auto side = [&](std::size_t property) -> std::optional<long> {
      const std::optional<std::string_view> v = value(property);
      if (!v) return std::nullopt;
      if (*v == "auto") return 0;
      if (auto twips = box_twips(*v, chars.size, [this] { return page_text_width(); }))
        return std::lround(*twips);
      return std::nullopt;
    };
    const long extra_left = para.left - parent.para.left;
    const long extra_right = para.right - parent.para.right;
    const bool padded = frame.kind == Kind::List;
    auto margin_left = side(P_MARGIN_LEFT);
    auto padding_left = side(P_PADDING_LEFT);
    auto margin_right = side(P_MARGIN_RIGHT);
    auto padding_right = side(P_PADDING_RIGHT);
    if (margin_left || padding_left) {
      para.left = static_cast<int>(std::clamp(parent.para.left +
                                                  margin_left.value_or(padded ? 0 : extra_left) +
                                                  padding_left.value_or(padded ? extra_left : 0),
                                              -20000L, 20000L));
    }
    if (margin_right || padding_right) {
      para.right = static_cast<int>(std::clamp(
          parent.para.right + margin_right.value_or(extra_right) + padding_right.value_or(0),
          -20000L, 20000L));
    }
    if (auto top = side(P_MARGIN_TOP)) para.space_before = static_cast<int>(std::max(0L, *top));
    if (auto bottom = side(P_MARGIN_BOTTOM))
      para.space_after = static_cast<int>(std::max(0L, *bottom));
  }
  // line-height: inherited, a number (or a percentage, an em) as lines, a
  // length exactly.
  if (const std::optional<std::string_view> height = value(P_LINE_HEIGHT)) {
    ParaFormat& para = style.para;
    if (*height == "normal" || *height == "initial") {
      para.line = 0;
    } else if (*height == "inherit" || *height == "unset") {
      para.line = parent.para.line;
      para.line_multiple = parent.para.line_multiple;
    } else if (auto length = parse_length(*height)) {
      const bool number = !height->empty() && height->back() >= '0' && height->back() <= '9';
      if (number || length->unit != Length::Unit::Twips) {
        double lines = number                                  ? length->value / 15
                       : length->unit == Length::Unit::Percent ? length->value / 100
                                                               : length->value;
        para.line = static_cast<int>(std::clamp(lines * 240, 0.0, 2400.0));
        para.line_multiple = true;
      } else {
        para.line = static_cast<int>(std::clamp(length->value, 0.0, 20000.0));
        para.line_multiple = false;
      }
    }
  }
  if (auto align = value(P_VERTICAL_ALIGN)) {
    if (*align == "super") chars.position = CharFormat::Position::Super;
    if (*align == "sub") chars.position = CharFormat::Position::Sub;
  }
  if (keyword(
          P_TEXT_ALIGN, true, [](auto& s) -> auto& { return s.para.align; }, 'l')) {
  } else if (auto align = value(P_TEXT_ALIGN)) {
    if (char letter = alignment_of(*align)) style.para.align = letter;
  }
  if (keyword(
          P_WHITE_SPACE, true, [](auto& s) -> auto& { return s.pre; }, false)) {
  } else if (auto white_space = value(P_WHITE_SPACE)) {
    if (white_space->starts_with("pre")) style.pre = true;
    if (*white_space == "normal" || *white_space == "nowrap") style.pre = false;
  }
}

}  // namespace vornik::modern
