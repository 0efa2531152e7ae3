#include "modern/page_walker.h"

#include <algorithm>
#include <array>

#include "modern/ascii_text.h"
#include "modern/css.h"
#include "modern/pictures.h"
#include "modern/style_values.h"
#include "rtf/unicode_text.h"

namespace vornik::modern {
namespace {

struct ElementRow {
  std::string_view name;
  Kind kind;
};

// Every element with a layout of its own, sorted by name. An element that
// is not here keeps its content and gives it no formatting.
constexpr std::array<ElementRow, 86> ELEMENTS = {{
    {"a", Kind::Anchor},
    {"abbr", Kind::Other},
    {"address", Kind::Address},
    {"article", Kind::Block},
    {"aside", Kind::Block},
    {"b", Kind::Bold},
    {"big", Kind::Big},
    {"blockquote", Kind::Quotation},
    {"body", Kind::Block},
    {"br", Kind::LineBreak},
    {"caption", Kind::Caption},
    {"center", Kind::Center},
    {"cite", Kind::Italic},
    {"code", Kind::Monospace},
    {"datalist", Kind::Hidden},
    {"dd", Kind::Definition},
    {"del", Kind::Strike},
    {"details", Kind::Block},
    {"dfn", Kind::Italic},
    {"dialog", Kind::Block},
    {"dir", Kind::List},
    {"div", Kind::Block},
    {"dl", Kind::Definitions},
    {"dt", Kind::Term},
    {"em", Kind::Italic},
    {"fieldset", Kind::Block},
    {"figcaption", Kind::Block},
    {"figure", Kind::Quotation},
    {"font", Kind::Font},
    {"footer", Kind::Block},
    {"form", Kind::Block},
    {"h1", Kind::Heading},
    {"h2", Kind::Heading},
    {"h3", Kind::Heading},
    {"h4", Kind::Heading},
    {"h5", Kind::Heading},
    {"h6", Kind::Heading},
    {"head", Kind::Hidden},
    {"header", Kind::Block},
    {"hgroup", Kind::Block},
    {"hr", Kind::Rule},
    {"i", Kind::Italic},
    {"iframe", Kind::Hidden},
    {"img", Kind::Image},
    {"ins", Kind::Underline},
    {"kbd", Kind::Monospace},
    {"legend", Kind::Block},
    {"li", Kind::ListItem},
    {"listing", Kind::Preformatted},
    {"main", Kind::Block},
    {"mark", Kind::Mark},
    {"menu", Kind::List},
    {"meta", Kind::Meta},
    {"nav", Kind::Block},
    {"noembed", Kind::Hidden},
    {"noframes", Kind::Hidden},
    {"noscript", Kind::Hidden},
    {"ol", Kind::List},
    {"p", Kind::Paragraph},
    {"plaintext", Kind::Preformatted},
    {"pre", Kind::Preformatted},
    {"q", Kind::Quote},
    {"s", Kind::Strike},
    {"samp", Kind::Monospace},
    {"script", Kind::Hidden},
    {"section", Kind::Block},
    {"small", Kind::Small},
    {"strike", Kind::Strike},
    {"strong", Kind::Bold},
    {"style", Kind::Hidden},
    {"sub", Kind::Subscript},
    {"summary", Kind::Block},
    {"sup", Kind::Superscript},
    {"table", Kind::Table},
    {"tbody", Kind::RowGroup},
    {"td", Kind::Cell},
    {"template", Kind::Hidden},
    {"tfoot", Kind::RowGroup},
    {"th", Kind::HeaderCell},
    {"thead", Kind::RowGroup},
    {"title", Kind::Title},
    {"tr", Kind::Row},
    {"tt", Kind::Monospace},
    {"u", Kind::Underline},
    {"ul", Kind::List},
    {"var", Kind::Italic},
}};

// Where the names of each first letter, 'a' to 'z', begin in ELEMENTS,
// and where the last ends.
constexpr std::array<std::size_t, 27> LETTER_START = [] {
  std::array<std::size_t, 27> start{};
  std::size_t at = 0;
  for (std::size_t letter = 0; letter < 26; ++letter) {
    start[letter] = at;
    while (at < ELEMENTS.size() && static_cast<std::size_t>(ELEMENTS[at].name[0] - 'a') == letter)
      ++at;
  }
  start[26] = at;
  return start;
}();
static_assert(LETTER_START[26] == ELEMENTS.size(), "ELEMENTS is sorted and holds lower-case names");

// The sizes of <font size="1"> to "7", in half-points.
constexpr int FONT_SIZES[7] = {16, 20, 24, 28, 36, 48, 72};
// Indent of a nested block, and the hanging indent of a list item, twips.
constexpr int INDENT = 720;
constexpr int ITEM_HANG = 360;
constexpr int PARAGRAPH_SPACE = 120;
constexpr int HEADING_SPACE_BEFORE = 240;
constexpr Rgb LINK_BLUE = 0x0000FF;
constexpr Rgb MARK_YELLOW = 0xFFFF00;

bool all_blank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char ch) { return is_blank(ch); });
}

// A link target as a browser reads the attribute: blanks at its ends and
// line ends and tabs inside it taken out.
std::string clean_target(std::string_view href) {
  std::string out;
  for (char ch : trimmed(href)) {
    if (ch != '\n' && ch != '\r' && ch != '\t') out += ch;
  }
  return out;
}

// UTF-8 text for the trace, whose lines are windows-1252: characters it
// has not are "?", control characters are left out.
std::string trace_text(std::string_view utf8) {
  std::string out;
  std::size_t pos = 0;
  while (pos < utf8.size() && out.size() < 200) {
    char32_t cp = rtf::next_utf8(utf8, pos);
    if (cp < 0x20 || cp == 0x7F) continue;
    unsigned char byte = rtf::windows_1252_byte(cp);
    out += byte != 0 ? static_cast<char>(byte) : '?';
  }
  return out;
}

}  // namespace

Kind kind_of(std::string_view name) {
  // Every element's start goes through here: only the few names of its
  // first letter are compared.
  if (name.empty()) return Kind::Other;
  const unsigned letter = static_cast<unsigned char>(name[0]) - unsigned{'a'};
  if (letter >= 26) return Kind::Other;
  for (std::size_t i = LETTER_START[letter]; i < LETTER_START[letter + 1]; ++i) {
    if (ELEMENTS[i].name == name) return ELEMENTS[i].kind;
  }
  return Kind::Other;
}

PageWalker::PageWalker(const Context& c, BodyWriter& out, DocumentInfo& info, ListTable& lists)
    : c_(c), out_(out), info_(info), lists_(lists) {
  frames_.reserve(MOST_NESTING);
  frames_.emplace_back();
}

void PageWalker::report(std::string_view text) {
  c_.report(text);
}

void PageWalker::info_text(std::string& into, std::string_view text) {
  if (into.size() >= LONGEST_INFO) return;
  into.append(text.substr(0, LONGEST_INFO - into.size()));
}

namespace {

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

int PageWalker::font_number(std::string_view faces) {
  // The first face of the list that a reader may have.
  std::string_view first;
  std::string name;
  for (std::size_t start = 0; start <= faces.size();) {
    std::size_t comma = std::min(faces.find(',', start), faces.size());
    first = face_name(faces.substr(start, comma - start));
    name = lowered(first);
    if (!unavailable_face(name)) break;
    first = {};
    name.clear();
    start = comma + 1;
  }
  if (name.empty() || name == "serif" || name == "times new roman" || name == "times")
    return BODY_FONT;
  if (name == "monospace" || name == "courier new" || name == "courier") return MONOSPACE_FONT;
  if (name == "sans-serif" || name == "arial" || name == "helvetica") return SANS_FONT;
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

void PageWalker::start_element(std::string_view name, const Attributes& attributes) {
  Kind kind = kind_of(name);
  if (frames_.size() >= MOST_NESTING) {
    ++overflow_;
    if (!overflow_reported_) {
      overflow_reported_ = true;
      report("Imbrication trop profonde : au-del\xe0 de " + std::to_string(MOST_NESTING) +
             " niveaux, les \xe9l\xe9ments ont la mise en forme de leur parent");
    }
    return;
  }
  Frame frame;
  frame.kind = kind;
  frame.style = top().style;
  frame.hidden = top().hidden;
  if (kind == Kind::Title) ++in_title_;
  if (kind == Kind::Meta) {
    std::string meta = lowered(trimmed(attributes.get("name").value_or("")));
    std::string_view content = attributes.get("content").value_or("");
    if (meta == "author" && info_.author.empty()) info_text(info_.author, trimmed(content));
    if (meta == "description" && info_.description.empty())
      info_text(info_.description, trimmed(content));
  }
  if (!frame.hidden && (kind == Kind::Hidden || kind == Kind::Title || attributes.get("hidden"))) {
    frame.hidden = true;
  }
  std::vector<Declaration> declarations;
  if (auto css = attributes.get("style"); css && !frame.hidden) {
    declarations = parse_style(*css);
    if (auto display = style_value(declarations, "display");
        display && lowered(trimmed(*display)) == "none") {
      frame.hidden = true;
    }
  }
  if (!frame.hidden) {
    start_frame(kind, name, attributes, frame);
    if (!declarations.empty()) apply_style(frame, declarations);
    if (auto id = attributes.get("id")) out_.bookmark(*id);
  }
  frames_.push_back(std::move(frame));
}

void PageWalker::start_frame(Kind kind, std::string_view name, const Attributes& attributes,
                             Frame& frame) {
  Style& style = frame.style;
  ParaFormat& para = style.para;
  CharFormat& chars = style.chars;
  auto block = [&](int space_after) {
    // The first paragraph of a list item keeps the item's hanging indent.
    if (!out_.item_waiting()) para.first = 0;
    out_.block_boundary();
    para.space_before = 0;
    para.space_after = space_after;
    if (para.heading != 0) {
      para.heading = 0;
      chars.bold = false;
      chars.size = 24;
    }
    if (auto align = attributes.get("align")) {
      if (char letter = alignment_of(trimmed(*align))) para.align = letter;
    }
  };
  switch (kind) {
    case Kind::Other:
    case Kind::Hidden:
    case Kind::Title:
    case Kind::Meta: break;
    case Kind::Block:
      block(para.space_after);
      // The text colour of the page's body.
      if (name == "body") {
        if (auto color = attributes.get("text")) {
          if (auto rgb = parse_color(*color)) chars.color = info_.colors.index(*rgb);
        }
      }
      break;
    case Kind::Paragraph: block(PARAGRAPH_SPACE); break;
    case Kind::Heading: {
      block(PARAGRAPH_SPACE);
      int level = name.size() == 2 ? name[1] - '0' : 1;
      para.heading = std::clamp(level, 1, 6);
      para.space_before = HEADING_SPACE_BEFORE;
      chars.bold = true;
      chars.size = HEADING_SIZES[para.heading - 1];
      break;
    }
    case Kind::Quotation:
      block(PARAGRAPH_SPACE);
      para.left += INDENT;
      para.right += INDENT;
      break;
    case Kind::Address:
      block(PARAGRAPH_SPACE);
      chars.italic = true;
      break;
    case Kind::Preformatted:
      block(PARAGRAPH_SPACE);
      style.pre = true;
      chars.font = MONOSPACE_FONT;
      frame.pre_start = true;
      break;
    case Kind::Center:
      block(para.space_after);
      para.align = 'c';
      break;
    case Kind::Rule: out_.rule(); break;
    case Kind::LineBreak: out_.line_break(top().style); break;
    case Kind::List:
      block(lists_.depth() == 0 ? PARAGRAPH_SPACE : 0);
      para.left += INDENT;
      list_open(name == "ol", attributes);
      break;
    case Kind::ListItem:
      block(0);
      para.first = -ITEM_HANG;
      list_item(attributes);
      break;
    case Kind::Definitions: block(PARAGRAPH_SPACE); break;
    case Kind::Term: block(0); break;
    case Kind::Definition:
      block(0);
      para.left += INDENT;
      break;
    case Kind::Table:
      block(0);
      table_open(attributes);
      frame.table = tables_.size();
      break;
    case Kind::RowGroup:
      frame.table = tables_.size();
      row_group_open(name, attributes);
      break;
    case Kind::Row:
      frame.table = tables_.size();
      if (tables_.empty()) block(0);
      row_open(&attributes);
      break;
    case Kind::Cell:
    case Kind::HeaderCell:
      frame.table = tables_.size();
      if (tables_.empty()) {
        // A cell outside any table is a block.
        block(0);
        if (kind == Kind::HeaderCell) {
          chars.bold = true;
          para.align = 'c';
        }
        if (auto align = attributes.get("align")) {
          if (char letter = alignment_of(trimmed(*align))) para.align = letter;
        }
      } else {
        cell_open(frame, attributes);
      }
      break;
    case Kind::Caption:
      frame.table = tables_.size();
      block(0);
      para.align = 'c';
      caption_open(frame);
      break;
    case Kind::Bold: chars.bold = true; break;
    case Kind::Italic: chars.italic = true; break;
    case Kind::Underline: chars.underline = true; break;
    case Kind::Strike: chars.strike = true; break;
    case Kind::Superscript: chars.position = CharFormat::Position::Super; break;
    case Kind::Subscript: chars.position = CharFormat::Position::Sub; break;
    case Kind::Monospace: chars.font = MONOSPACE_FONT; break;
    case Kind::Small: chars.size = std::max(8, chars.size * 5 / 6); break;
    case Kind::Big: chars.size = std::min(200, chars.size * 6 / 5); break;
    case Kind::Mark: chars.highlight = info_.colors.index(MARK_YELLOW); break;
    case Kind::Quote:
      out_.text(quotes_ % 2 == 0 ? "\xE2\x80\x9C" : "\xE2\x80\x98", style);
      ++quotes_;
      break;
    case Kind::Font: {
      auto size = attributes.get("size");
      if (auto number = size ? leading_number(*size, LARGEST_STYLE_NUMBER, true) : std::nullopt) {
        long index = number->sign ? 3 + number->value : number->value;
        chars.size = FONT_SIZES[std::clamp(index, 1L, 7L) - 1];
      }
      if (auto face = attributes.get("face")) chars.font = font_number(*face);
      if (auto color = attributes.get("color")) {
        if (auto rgb = parse_color(*color)) chars.color = info_.colors.index(*rgb);
      }
      break;
    }
    case Kind::Anchor: {
      if (auto bookmark = attributes.get("name")) out_.bookmark(*bookmark);
      auto href = attributes.get("href");
      if (!href) break;
      std::string target = clean_target(*href);
      if (target.empty()) break;
      if (lowered(std::string_view(target).substr(0, 11)) == "javascript:") {
        report(
            "Lien javascript: \xe9"
            "crit en texte : " +
            trace_text(target));
        break;
      }
      if (target.size() > LONGEST_TARGET) {
        report(
            "Lien trop long : \xe9"
            "crit en texte");
        break;
      }
      frame.link = ++links_;
      live_link_ = frame.link;
      out_.set_link(frame.link, target);
      style.link = frame.link;
      chars.underline = true;
      chars.color = info_.colors.index(LINK_BLUE);
      break;
    }
    case Kind::Image: picture(attributes, style); break;
  }
}

namespace {

// Is `kind` an element of the text's flow, whose background may mark its
// text (the background of a block is its box's, not its text's)?
bool is_inline(Kind kind) {
  switch (kind) {
    case Kind::Other:
    case Kind::Bold:
    case Kind::Italic:
    case Kind::Underline:
    case Kind::Strike:
    case Kind::Superscript:
    case Kind::Subscript:
    case Kind::Monospace:
    case Kind::Small:
    case Kind::Big:
    case Kind::Mark:
    case Kind::Quote:
    case Kind::Font:
    case Kind::Anchor: return true;
    default: return false;
  }
}

// The sizes of the CSS keywords, in half-points of a 12 pt body.
struct SizeKeyword {
  std::string_view name;
  int half_points;
};
constexpr SizeKeyword SIZE_KEYWORDS[] = {
    {"xx-small", 14}, {"x-small", 15}, {"small", 20},    {"medium", 24},
    {"large", 27},    {"x-large", 36}, {"xx-large", 48}, {"xxx-large", 72},
};

// The size in half-points a font-size value gives, from the parent's.
std::optional<int> font_size(std::string_view value, int parent) {
  std::string v = lowered(trimmed(value));
  for (const SizeKeyword& keyword : SIZE_KEYWORDS) {
    if (keyword.name == v) return keyword.half_points;
  }
  if (v == "smaller") return parent * 5 / 6;
  if (v == "larger") return parent * 6 / 5;
  auto length = parse_length(v);
  if (!length) return std::nullopt;
  double half_points = 0;
  switch (length->unit) {
    case Length::Unit::Twips: half_points = length->value / 10; break;
    case Length::Unit::Em: half_points = length->value * parent; break;
    case Length::Unit::Percent: half_points = length->value * parent / 100; break;
  }
  return static_cast<int>(std::clamp(half_points + 0.5, 2.0, 400.0));
}

}  // namespace

void PageWalker::apply_style(Frame& frame, const std::vector<Declaration>& declarations) {
  Style& style = frame.style;
  CharFormat& chars = style.chars;
  auto value = [&](std::string_view name) -> std::optional<std::string> {
    auto found = style_value(declarations, name);
    if (!found) return std::nullopt;
    return lowered(trimmed(*found));
  };
  if (auto color = style_value(declarations, "color")) {
    if (auto rgb = parse_color(*color)) chars.color = info_.colors.index(*rgb);
  }
  if (is_inline(frame.kind)) {
    if (auto background = style_value(declarations, "background-color")) {
      if (auto rgb = parse_color(*background)) chars.highlight = info_.colors.index(*rgb);
    }
  }
  if (auto weight = value("font-weight")) {
    if (*weight == "bold" || *weight == "bolder") chars.bold = true;
    if (*weight == "normal" || *weight == "lighter") chars.bold = false;
    if (auto number = leading_number(*weight, LARGEST_STYLE_NUMBER, false))
      chars.bold = number->value >= 600;
  }
  if (auto font_style = value("font-style")) {
    if (*font_style == "italic" || *font_style == "oblique") chars.italic = true;
    if (*font_style == "normal") chars.italic = false;
  }
  for (std::string_view property : {"text-decoration", "text-decoration-line"}) {
    if (auto decoration = value(property)) {
      if (*decoration == "none") chars.underline = chars.strike = false;
      if (decoration->find("underline") != std::string::npos) chars.underline = true;
      if (decoration->find("line-through") != std::string::npos) chars.strike = true;
    }
  }
  if (auto size = style_value(declarations, "font-size")) {
    if (auto half_points = font_size(*size, chars.size)) chars.size = *half_points;
  }
  if (auto family = style_value(declarations, "font-family")) chars.font = font_number(*family);
  if (auto align = value("text-align")) {
    if (char letter = alignment_of(*align)) style.para.align = letter;
  }
  if (auto white_space = value("white-space")) {
    if (white_space->starts_with("pre")) style.pre = true;
    if (*white_space == "normal" || *white_space == "nowrap") style.pre = false;
  }
}

void PageWalker::end_element(std::string_view) {
  if (overflow_ > 0) {
    --overflow_;
    return;
  }
  if (frames_.size() <= 1) return;
  Frame frame = std::move(frames_.back());
  frames_.pop_back();
  if (frame.kind == Kind::Title && in_title_ > 0) {
    --in_title_;
    if (!info_.title.empty()) title_done_ = true;
  }
  if (!frame.hidden) end_frame(frame);
}

void PageWalker::end_frame(const Frame& frame) {
  switch (frame.kind) {
    case Kind::Block:
    case Kind::Paragraph:
    case Kind::Heading:
    case Kind::Quotation:
    case Kind::Address:
    case Kind::Preformatted:
    case Kind::Center:
    case Kind::Definitions:
    case Kind::Term:
    case Kind::Definition:
    case Kind::ListItem: out_.block_boundary(); break;
    case Kind::Caption:
      out_.block_boundary();
      if (frame.table == tables_.size()) caption_close();
      break;
    case Kind::List:
      list_close();
      out_.block_boundary();
      break;
    case Kind::Table:
      if (frame.table == tables_.size()) table_close();
      break;
    case Kind::RowGroup:
      if (frame.table == tables_.size()) row_group_close();
      break;
    case Kind::Row:
      if (tables_.empty()) out_.block_boundary();
      if (frame.table == tables_.size()) row_close();
      break;
    case Kind::Cell:
    case Kind::HeaderCell:
      if (tables_.empty()) out_.block_boundary();
      if (frame.table == tables_.size()) cell_close();
      break;
    case Kind::Quote:
      if (quotes_ > 0) --quotes_;
      out_.text(quotes_ % 2 == 0 ? "\xE2\x80\x9D" : "\xE2\x80\x99", top().style);
      break;
    case Kind::Anchor:
      if (frame.link != 0 && frame.link == live_link_) {
        live_link_ = 0;
        out_.set_link(0, {});
      }
      break;
    default: break;
  }
}

void PageWalker::text(std::string_view utf8) {
  if (in_title_ > 0 && !title_done_) info_text(info_.title, utf8);
  Frame& frame = top();
  if (frame.hidden) return;
  if (frame.pre_start) {
    frame.pre_start = false;
    // A line end right behind <pre> is not part of its text.
    if (utf8.starts_with('\n')) utf8.remove_prefix(1);
    if (utf8.empty()) return;
  }
  // Blanks between the rows and cells of a table are not text.
  if (!tables_.empty() && all_blank(utf8)) {
    const OpenTable& open = tables_.back();
    if (!open.in_cell && !open.in_caption) return;
  }
  out_.text(utf8, frame.style);
  if (!tables_.empty()) check_table_size();
}

void PageWalker::finish() {
  while (!tables_.empty()) table_close();
}

// --- Lists: RTF lists of the list table, each item with its marker as
// text too.

void PageWalker::list_open(bool ordered, const Attributes& attributes) {
  lists_.open_list_element(ordered, [&](std::string_view n) { return attributes.get(n); });
}

void PageWalker::list_close() {
  lists_.close_list();
}

void PageWalker::list_item(const Attributes& attributes) {
  std::string start = lists_.item_start(
      ListTable::item_value([&](std::string_view n) { return attributes.get(n); }));
  // The paragraph controls go behind the paragraph's own, the marker
  // before its text.
  std::size_t marker = start.find("{\\listtext");
  if (marker == std::string::npos) marker = start.size();
  std::string_view controls = std::string_view(start).substr(0, marker);
  // The blank that ends the controls is the body writer's to write.
  while (controls.ends_with(' ')) controls.remove_suffix(1);
  out_.item(controls, std::string_view(start).substr(marker));
}

// --- Tables: each gathered whole (its nested tables inside its cells)
// and written at its end on one grid of columns. Text of a table outside
// its cells goes where a browser puts it, before the table: into the cell
// that holds the table, or the body.

std::string* PageWalker::target(std::size_t count, int& depth) {
  for (std::size_t i = count; i > 0; --i) {
    OpenTable& open = tables_[i - 1];
    if (open.in_cell) {
      depth = open.table.depth;
      return &open.table.rows.back().cells.back().content;
    }
    if (open.in_caption) {
      depth = open.table.depth - 1;
      return &open.table.caption;
    }
  }
  depth = 0;
  return nullptr;
}

void PageWalker::enter_target() {
  out_.end_cell();
  int depth = 0;
  if (std::string* buffer = target(tables_.size(), depth)) out_.begin_cell(buffer, depth);
}

void PageWalker::table_open(const Attributes& attributes) {
  // A caption holds no table: the table goes where the caption's table
  // itself stands.
  caption_close();
  int depth = 0;
  target(tables_.size(), depth);
  OpenTable& open = tables_.emplace_back();
  read_table_attributes(open.table, [&](std::string_view n) { return attributes.get(n); });
  open.table.depth = depth + 1;
}

void PageWalker::row_group_open(std::string_view name, const Attributes& attributes) {
  if (tables_.empty()) return;
  row_close();
  OpenTable& open = tables_.back();
  open.group = TableRow{};
  read_row_attributes(open.group, [&](std::string_view n) { return attributes.get(n); });
  open.group.in_head = name == "thead";
  open.in_group = true;
}

void PageWalker::row_group_close() {
  if (tables_.empty()) return;
  row_close();
  tables_.back().in_group = false;
}

void PageWalker::row_open(const Attributes* attributes) {
  if (tables_.empty()) return;
  row_close();
  caption_close();
  OpenTable& open = tables_.back();
  if (open.table.depth == 1 && open.bytes > MOST_TABLE_BYTES) write_part(open);
  TableRow& row = open.table.rows.emplace_back();
  open.bytes += sizeof(TableRow);
  if (open.in_group) row = open.group;
  if (attributes != nullptr && !attributes->empty()) {
    read_row_attributes(row, [&](std::string_view n) { return attributes->get(n); });
  }
  open.in_row = true;
}

void PageWalker::cell_open(Frame& frame, const Attributes& attributes) {
  cell_close();
  caption_close();
  if (!tables_.back().in_row) row_open(nullptr);
  OpenTable& open = tables_.back();
  TableRow& row = open.table.rows.back();
  // A row has as many cells as the one above, most of the time.
  if (row.cells.empty() && open.table.rows.size() >= 2) {
    row.cells.reserve(open.table.rows[open.table.rows.size() - 2].cells.size());
  }
  TableCell& cell = row.cells.emplace_back();
  if (!attributes.empty())
    read_cell_attributes(cell, [&](std::string_view n) { return attributes.get(n); });
  cell.header = frame.kind == Kind::HeaderCell;
  open.in_cell = true;
  enter_target();
  // The cell's paragraphs start afresh, in the cell's alignment.
  frame.style.para = ParaFormat{};
  char align = cell_align(row, cell);
  frame.style.para.align = align != 0 ? align : 'l';
  if (cell.header) frame.style.chars.bold = true;
}

void PageWalker::cell_close() {
  if (tables_.empty() || !tables_.back().in_cell) return;
  OpenTable& open = tables_.back();
  out_.end_cell();
  // What the cell holds, its own record included.
  open.bytes += open.table.rows.back().cells.back().content.capacity() + sizeof(TableCell);
  open.in_cell = false;
  enter_target();
}

void PageWalker::row_close() {
  if (tables_.empty()) return;
  cell_close();
  tables_.back().in_row = false;
}

void PageWalker::caption_open(Frame& frame) {
  if (tables_.empty()) return;
  // A caption ends the cell and the row it appears in.
  row_close();
  tables_.back().in_caption = true;
  enter_target();
  frame.style.para = ParaFormat{};
  frame.style.para.align = 'c';
}

void PageWalker::caption_close() {
  if (tables_.empty() || !tables_.back().in_caption) return;
  OpenTable& open = tables_.back();
  out_.end_cell();
  open.in_caption = false;
  // The caption's paragraph begins where write_table begins it, as a
  // paragraph kept with the table.
  if (open.table.caption.starts_with("\\pard\\plain")) open.table.caption.erase(0, 5);
  enter_target();
}

void PageWalker::write_part(OpenTable& open) {
  if (!split_reported_) {
    split_reported_ = true;
    report(
        "Tableau trop grand : \xe9"
        "crit en plusieurs tableaux de m\xeame colonnes");
  }
  Table rest;
  rest.width = open.table.width;
  rest.border = open.table.border;
  rest.rules = open.table.rules;
  rest.css_border = open.table.css_border;
  rest.background = open.table.background;
  rest.cellpadding_px = open.table.cellpadding_px;
  rest.depth = open.table.depth;
  rest.align = open.table.align;
  open.table.edges = open.edges;
  open.edges = write_table(open.table, TEXT_WIDTH, info_.colors,
                           [&](std::string_view rtf) { out_.block(rtf); });
  rest.edges = open.edges;
  open.table = std::move(rest);
  open.bytes = 0;
}

void PageWalker::check_table_size() {
  OpenTable& open = tables_.back();
  if (open.table.depth != 1 || !open.in_cell) return;
  const TableRow& row = open.table.rows.back();
  // Parts end between rows when they can (see row_open); a row that alone
  // holds too much is cut.
  if (open.bytes + row.cells.back().content.size() <= 2 * MOST_TABLE_BYTES) return;
  // The row goes on in the next part, in a cell like the one cut.
  out_.end_cell();
  TableRow next;
  next.background = row.background;
  next.align = row.align;
  next.valign = row.valign;
  next.in_head = row.in_head;
  const TableCell& cut = row.cells.back();
  TableCell more;
  more.width = cut.width;
  more.background = cut.background;
  more.align = cut.align;
  more.valign = cut.valign;
  more.header = cut.header;
  more.css_border = cut.css_border;
  write_part(open);
  open.table.rows.push_back(std::move(next));
  open.table.rows.back().cells.push_back(std::move(more));
  enter_target();
}

void PageWalker::table_close() {
  if (tables_.empty()) return;
  caption_close();
  row_close();
  OpenTable open = std::move(tables_.back());
  tables_.pop_back();
  if (open.table.depth == 1) {
    out_.end_cell();
    // A table right behind another stays a table of its own: readers
    // join rows that no paragraph separates.
    if (out_.after_block() && open.edges.empty()) out_.block("\\pard\\plain\\fs4\\par\r\n");
    open.table.edges = open.edges;
    write_table(open.table, TEXT_WIDTH, info_.colors,
                [&](std::string_view rtf) { out_.block(rtf); });
    out_.block_boundary();
    enter_target();
    return;
  }
  // Into the cell that holds it, where it stands among the cell's text.
  out_.end_cell();
  int depth = 0;
  std::string* buffer = target(tables_.size(), depth);
  for (std::size_t i = tables_.size(); buffer != nullptr && i > 0; --i) {
    OpenTable& holder = tables_[i - 1];
    if (!holder.in_cell) continue;
    // A table never sits in a caption (see table_open): the holder is a cell.
    TableCell& cell = holder.table.rows.back().cells.back();
    cell.content += NESTED_TABLE_MARK;
    cell.nested.push_back(std::move(open.table));
    holder.bytes += open.bytes;
    break;
  }
  enter_target();
}

// --- Pictures: embedded by the pictures unit when it can, else written as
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
    request.text_width_twips = TEXT_WIDTH;
    PictureResult result = write_picture(*c_.io.fs, c_.options(), request,
                                         [&](std::string_view rtf) { out_.embed(rtf, style); });
    if (!result.diagnostic.empty()) report(trace_text(result.diagnostic));
    if (result.embedded) return;
  }
  if (!trimmed(alt).empty()) out_.text(alt, style);
}

}  // namespace vornik::modern
