// SPDX-License-Identifier: MIT
#include "modern/page_walker.h"

#include <algorithm>
#include <array>

#include "modern/ascii_text.h"
#include "modern/browser_sheet.h"
#include "modern/css.h"
#include "modern/letter_case.h"
#include "modern/links.h"
#include "modern/pictures.h"
#include "modern/style_values.h"
#include "rtf/unicode_text.h"

namespace vornik::modern {
namespace {

// Indent of a nested block, and the hanging indent of a list item, twips.
constexpr int INDENT = 600;
constexpr int ITEM_HANG = 360;
constexpr int PARAGRAPH_SPACE = 120;
constexpr int HEADING_SPACE_BEFORE = 240;

bool all_blank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char ch) { return is_blank(ch); });
}

// Whether the text of an element is hidden, from its visibility and its
// parent's (inherit, unset, revert and what is not understood keep the
// parent's).
bool invisible_by(const std::vector<Declaration>& declarations, bool parent) {
  auto found = declarations.empty() ? std::nullopt : style_value(declarations, "visibility");
  if (!found) return parent;
  std::string value = lowered(trimmed(*found));
  if (value == "hidden" || value == "collapse") return true;
  if (value == "visible" || value == "initial") return false;
  return parent;
}

// Does a block begin (or end) a page, by its page-break-before (or
// -after) or break-before (-after)?
bool breaks_page(const std::vector<Declaration>& declarations, std::string_view old_name,
                 std::string_view name) {
  for (std::string_view property : {old_name, name}) {
    auto found = style_value(declarations, property);
    if (!found) continue;
    std::string value = lowered(trimmed(*found));
    for (std::string_view word : {"always", "page", "left", "right", "recto", "verso"}) {
      if (value == word) return true;
    }
  }
  return false;
}

// A display value by the box it makes in its parent: a block (block,
// flex, grid, list-item, table, flow-root and their two-word forms), a
// part of the line (inline, inline-block and the like; contents, whose
// content goes where the element would be), or neither.
enum class Outer : std::uint8_t { Neither, Block, Inline };

// The part of a table that a display value makes of an element, or
// nothing.
std::optional<Kind> table_part(std::string_view display) {
  const std::string value = lowered(trimmed(display));
  if (value == "table" || value == "inline-table") return Kind::Table;
  if (value == "table-row-group" || value == "table-header-group" || value == "table-footer-group")
    return Kind::RowGroup;
  if (value == "table-row") return Kind::Row;
  if (value == "table-cell") return Kind::Cell;
  if (value == "table-caption") return Kind::Caption;
  return std::nullopt;
}

// An element of no layout of its own or a plain block, which a display
// value can make a part of a table (one that is already such a part, a
// list, a heading or a link keeps what it is).
bool may_become_table_part(Kind kind) {
  return kind == Kind::Other || kind == Kind::Block || kind == Kind::Paragraph ||
         kind == Kind::Center || kind == Kind::Address;
}

Outer outer_display(std::string_view display) {
  std::string value = lowered(trimmed(display));
  std::string_view first = value;
  first = first.substr(0, std::min(first.find_first_of(" \t\n\f\r"), first.size()));
  for (std::string_view block :
       {"block", "flex", "grid", "list-item", "table", "flow-root", "flow"}) {
    if (first == block) return Outer::Block;
  }
  if (first.starts_with("inline") || first == "contents") return Outer::Inline;
  return Outer::Neither;
}

}  // namespace

PageWalker::PageWalker(const Context& c, BodyWriter& out, DocumentInfo& info, ListTable& lists)
    : c_(c), out_(out), info_(info), lists_(lists), body_size_(body_half_points(info)) {
  frames_.reserve(MOST_NESTING);
  frames_.emplace_back();
  frames_[0].style.chars.size = body_size_;
  read_sheet(
      BROWSER_SHEET, {}, 0, [](const std::string&) { return std::optional<SheetText>(); },
      [this](StyleRule&& rule) { cascade_.add(std::move(rule), Cascade::Origin::Browser); });
}

void PageWalker::report(std::string_view text) {
  c_.report(text);
}

void PageWalker::info_text(std::string& into, std::string_view text) {
  if (into.size() >= LONGEST_INFO) return;
  into.append(text.substr(0, LONGEST_INFO - into.size()));
}

void PageWalker::start_element(std::string_view name, const Attributes& attributes) {
  Kind kind = kind_of(name);
  if (name == "style" || name == "link") sheet_element(name, attributes);
  if (frames_.size() >= MOST_NESTING) {
    ++overflow_;
    if (!overflow_reported_) {
      overflow_reported_ = true;
      report("Imbrication trop profonde : au-del\xe0 de " + std::to_string(MOST_NESTING) +
             " niveaux, les \xe9l\xe9ments ont la mise en forme de leur parent");
    }
    return;
  }
  // A line end that begins a pre element's text comes right behind its
  // start tag, before anything else.
  top().pre_start = false;
  Frame frame;
  frame.kind = kind;
  frame.style = top().style;
  frame.hidden = top().hidden;
  if (kind == Kind::Title) ++in_title_;
  if (kind == Kind::Meta) {
    std::string_view meta = trimmed(attributes.get("name").value_or(""));
    std::string_view content = attributes.get("content").value_or("");
    if (equals_lowered(meta, "author") && info_.author.empty())
      info_text(info_.author, trimmed(content));
    if (equals_lowered(meta, "description") && info_.description.empty())
      info_text(info_.description, trimmed(content));
  }
  if (!frame.hidden && (kind == Kind::Hidden || kind == Kind::Title)) {
    frame.hidden = true;
  }
  // Of a closed details element only the first summary shows.
  if (!frame.hidden && top().closed) {
    if (kind == Kind::Summary && !top().summary_seen) {
      top().summary_seen = true;
    } else {
      frame.hidden = true;
    }
  }
  frame.closed = kind == Kind::Details && !attributes.get("open");
  cascade_.open(name, attributes);
  static const std::vector<Declaration> NO_DECLARATIONS;
  const std::vector<Declaration>* found = &NO_DECLARATIONS;
  const std::optional<std::string_view> css = attributes.get("style");
  if (css && css->size() > LONGEST_STYLE && !style_reported_) {
    style_reported_ = true;
    report("Attribut style trop long : seuls ses " + std::to_string(LONGEST_STYLE) +
           " premiers octets sont lus");
  }
  if (!frame.hidden) {
    found = &cascade_.declarations(css);
  }
  const std::vector<Declaration>& declarations = *found;
  // Whether a declaration may be of display, visibility or a page break
  // (most elements have only those of their text's look).
  const bool layout =
      std::any_of(declarations.begin(), declarations.end(), [](const Declaration& d) {
        const char first = d.name.empty() ? 0 : d.name[0];
        return first == 'd' || first == 'v' || first == 'p' || first == 'b';
      });
  if (!frame.hidden && layout) {
    if (auto display = style_value(declarations, "display")) {
      if (lowered(trimmed(*display)) == "none") frame.hidden = true;
      if (auto part = table_part(*display); part && may_become_table_part(kind)) {
        // Laid out as the table element of that part would be: a row, a
        // cell or a caption where a table holds it (not inside one of its
        // cells, where a browser begins a table of its own around it).
        const bool held = !tables_.empty() && !tables_.back().in_cell && !tables_.back().in_caption;
        if (*part == Kind::Table || held) {
          kind = *part;
          frame.kind = kind;
        }
      }
      Outer outer = outer_display(*display);
      frame.block_box = outer == Outer::Block && (is_inline(kind) || kind == Kind::Image);
      frame.inline_box = outer == Outer::Inline && is_block(kind);
    }
  }
  if (!frame.hidden) {
    if (layout) frame.style.invisible = invisible_by(declarations, frame.style.invisible);
    if (name == "select") options_ = 0;
    // The body's background is the page's unless the root has one.
    frame.page_box = name == "html" || (name == "body" && !root_background_);
    start_frame(kind, name, attributes, declarations, frame);
    if (!declarations.empty()) {
      if (cascade_.declarations_kept()) {
        apply_kept_style(frame, top().style, declarations);
      } else {
        apply_style(frame, top().style, declarations);
      }
    }
    if (frame.page_box) page_background(name, &attributes, declarations);
    if (layout && (is_block(kind) || frame.block_box) && !frame.inline_box) {
      if (breaks_page(declarations, "page-break-before", "break-before")) out_.page_break();
      frame.break_after = breaks_page(declarations, "page-break-after", "break-after");
    }
    if (auto id = attributes.get("id")) out_.bookmark(*id);
    // What an element writes into a cell (a bookmark, an item's marker, a
    // rule, a picture) counts as its text does.
    if (!tables_.empty()) check_table_size();
  }
  frames_.push_back(std::move(frame));
}

void PageWalker::page_background(std::string_view name, const Attributes* attributes,
                                 const std::vector<Declaration>& declarations) {
  // The root's background is the page's; the body's only when the root
  // has none.
  if (name != "html" && root_background_) return;
  std::optional<Rgb> color;
  if (auto css = style_value(declarations, "background-color")) {
    color = parse_color(*css);
  } else if (auto attribute = attributes ? attributes->get("bgcolor") : std::nullopt;
             attribute && name == "body") {
    color = parse_color(*attribute);
  }
  if (!color) return;
  if (name == "html") root_background_ = true;
  if (*color == 0xFFFFFF) {
    info_.background.reset();
  } else {
    info_.background = color;
  }
}

void PageWalker::start_frame(Kind kind, std::string_view name, const Attributes& attributes,
                             const std::vector<Declaration>& declarations, Frame& frame) {
  Style& style = frame.style;
  ParaFormat& para = style.para;
  CharFormat& chars = style.chars;
  auto block = [&](int space_after) {
    // A block in its parent's line keeps the parent's paragraph.
    if (frame.inline_box) return;
    // The first paragraph of a list item keeps the item's hanging indent.
    if (!out_.item_waiting()) para.first = style.indent;
    out_.block_boundary();
    para.space_before = 0;
    para.space_after = space_after;
    // A block inside a heading is no heading, but has its look.
    para.heading = 0;
    if (auto align = attributes.get("align")) {
      if (char letter = alignment_of(trimmed(*align))) para.align = letter;
    }
  };
  if (frame.block_box) block(para.space_after);
  switch (kind) {
    case Kind::Other:
    case Kind::Hidden:
    case Kind::Title:
    case Kind::Meta: break;
    case Kind::Details:
    case Kind::Summary:
    case Kind::Dialog: block(para.space_after); break;
    case Kind::Option:
      if (options_++ > 0 && !frame.inline_box) out_.line_break(top().style);
      break;
    case Kind::Block:
      block(para.space_after);
      // The text colour of the page's body, and of its links.
      if (name == "body") {
        if (auto color = attributes.get("text")) {
          if (auto rgb = parse_color(*color)) chars.color = info_.colors.index(*rgb);
        }
        if (auto color = attributes.get("link"); color && parse_color(*color))
          cascade_.add_hint("a:link, area:link", {"color", std::string(trimmed(*color)), false});
      }
      break;
    case Kind::Paragraph: block(PARAGRAPH_SPACE); break;
    case Kind::Heading: {
      block(PARAGRAPH_SPACE);
      int level = name.size() == 2 ? name[1] - '0' : 1;
      para.heading = std::clamp(level, 1, 6);
      para.space_before = HEADING_SPACE_BEFORE;
      break;
    }
    case Kind::Quotation:
      block(PARAGRAPH_SPACE);
      para.left += INDENT;
      para.right += INDENT;
      break;
    case Kind::Address: block(PARAGRAPH_SPACE); break;
    case Kind::Preformatted:
      block(PARAGRAPH_SPACE);
      // xmp and plaintext keep a line end behind their start tag.
      frame.pre_start = name != "xmp" && name != "plaintext";
      break;
    case Kind::Center: block(para.space_after); break;
    case Kind::Rule:
      if (style.invisible) {
        out_.block_boundary();
      } else {
        out_.rule();
      }
      break;
    case Kind::LineBreak: out_.line_break(top().style); break;
    case Kind::List:
      block(lists_.depth() == 0 ? PARAGRAPH_SPACE : 0);
      para.left += INDENT;
      list_open(name == "ol", attributes, declarations);
      break;
    case Kind::ListItem:
      block(0);
      if (frame.inline_box) break;
      para.first = -ITEM_HANG;
      list_item(attributes, para.left);
      break;
    case Kind::Definitions: block(PARAGRAPH_SPACE); break;
    case Kind::Term: block(0); break;
    case Kind::Definition:
      block(0);
      para.left += INDENT;
      break;
    case Kind::Table:
      block(0);
      table_open(attributes, declarations);
      frame.table = tables_.size();
      break;
    case Kind::RowGroup:
      frame.table = tables_.size();
      row_group_open(name, attributes);
      break;
    case Kind::Row:
      frame.table = tables_.size();
      if (tables_.empty()) block(0);
      row_open(&attributes, &declarations);
      break;
    case Kind::Cell:
    case Kind::HeaderCell:
      frame.table = tables_.size();
      if (tables_.empty()) {
        // A cell outside any table is a block.
        block(0);
        if (kind == Kind::HeaderCell) para.align = 'c';
        if (auto align = attributes.get("align")) {
          if (char letter = alignment_of(trimmed(*align))) para.align = letter;
        }
      } else {
        cell_open(frame, attributes, declarations);
      }
      break;
    case Kind::Caption:
      frame.table = tables_.size();
      block(0);
      para.align = 'c';
      caption_open(frame);
      break;
    // Their look is the browser sheet's.
    case Kind::Bold:
    case Kind::Italic:
    case Kind::Underline:
    case Kind::Strike:
    case Kind::Superscript:
    case Kind::Subscript:
    case Kind::Monospace:
    case Kind::Small:
    case Kind::Big:
    case Kind::Mark: break;
    case Kind::Quote:
      if (!style.invisible) out_.text(quotes_ % 2 == 0 ? "\xE2\x80\x9C" : "\xE2\x80\x98", style);
      ++quotes_;
      break;
    case Kind::Font: font_open(attributes, style); break;
    case Kind::Anchor: {
      if (auto bookmark = attributes.get("name")) out_.bookmark(*bookmark);
      auto href = attributes.get("href");
      if (!href) break;
      std::string target = clean_target(*href);
      if (target.empty()) break;
      // A link that must not be clicked keeps its text and the look the
      // page gives it, without the field.
      if (LinkVerdict verdict = judge_target(target); !verdict.clickable) {
        report("Lien " + trace_text(verdict.refused) +
               " \xe9"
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
      break;
    }
    case Kind::Image:
      if (!style.invisible) picture(attributes, style);
      break;
  }
  if (frame.inline_box) para = top().style.para;
}

void PageWalker::end_element(std::string_view name) {
  if (in_style_ && name == "style") style_end();
  if (overflow_ > 0) {
    --overflow_;
    return;
  }
  if (frames_.size() <= 1) return;
  Frame frame = std::move(frames_.back());
  frames_.pop_back();
  cascade_.close();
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
    case Kind::ListItem:
    case Kind::Details:
    case Kind::Summary:
    case Kind::Dialog:
      if (!frame.inline_box) out_.block_boundary();
      break;
    case Kind::Caption:
      out_.block_boundary();
      if (frame.table == tables_.size()) caption_close();
      break;
    case Kind::List:
      list_close();
      if (!frame.inline_box) out_.block_boundary();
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
      if (!frame.style.invisible)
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
  if (frame.block_box) out_.block_boundary();
  if (frame.break_after) out_.page_break();
}

void PageWalker::text(std::string_view utf8) {
  if (in_title_ > 0 && !title_done_) info_text(info_.title, utf8);
  Frame& frame = top();
  if (frame.hidden || frame.closed) return;
  if (frame.pre_start) {
    frame.pre_start = false;
    // A line end right behind <pre> (LF, CR LF or a lone CR) is not part
    // of its text.
    if (utf8.starts_with("\r\n")) {
      utf8.remove_prefix(2);
    } else if (utf8.starts_with('\n') || utf8.starts_with('\r')) {
      utf8.remove_prefix(1);
    }
    if (utf8.empty()) return;
  }
  // Hidden text keeps its place on the page, but is no part of what the
  // page shows: nothing of it is written, its blanks as its words.
  if (frame.style.invisible) return;
  // Blanks between the rows and cells of a table are not text.
  if (!tables_.empty() && all_blank(utf8)) {
    const OpenTable& open = tables_.back();
    if (!open.in_cell && !open.in_caption) return;
  }
  if (frame.style.recase != 0) {
    recasing_ = true;
    out_.text(recased(utf8, frame.style.recase, in_word_), frame.style);
  } else {
    out_.text(utf8, frame.style);
    // Whether the next text begins a word, for capitals of each word
    // (followed once a text has been re-cased).
    if (recasing_ && !utf8.empty()) {
      std::size_t last = utf8.size() - 1;
      while (last > 0 && (static_cast<unsigned char>(utf8[last]) & 0xC0) == 0x80) --last;
      std::size_t at = last;
      in_word_ = word_character(rtf::next_utf8(utf8, at));
    }
  }
  if (!tables_.empty()) check_table_size();
  check_held_lists();
}

void PageWalker::finish() {
  while (!tables_.empty()) table_close();
  // A list that counts its items and is still open counts what it has.
  settle_lists();
}

// --- Lists: RTF lists of the list table, each item with its marker as
// text too.

void PageWalker::list_open(bool ordered, const Attributes& attributes,
                           const std::vector<Declaration>& declarations) {
  lists_.open_list_element(
      ordered, [&](std::string_view n) { return attributes.get(n); }, std::nullopt, &declarations);
  report_full_lists();
  if (lists_.counting()) {
    // Its numbers are known at its end: what is written until then is held.
    out_.hold();
    counting_lists_.push_back(CountingList{out_.mark(), parts_written_});
  }
}

void PageWalker::settle_lists(bool reported) {
  if (counting_lists_.empty()) return;
  out_.rewrite(counting_lists_.front().begins, true, [this](std::string& rtf, std::size_t from) {
    lists_.fill_markers(rtf, from, true);
  });
  lists_.settle();
  for (std::size_t k = 0; k < counting_lists_.size(); ++k) out_.release();
  counting_lists_.clear();
  if (reported && !settled_reported_) {
    settled_reported_ = true;
    report(
        "Liste \xe0 rebours trop longue : num\xe9rot\xe9"
        "e depuis ses premiers \xe9l\xe9ments");
  }
}

long PageWalker::page_text_width() const {
  const PageSetup page = page_setup(cascade_.page_declarations(), info_.paper, info_.font_size);
  return std::max(page.width - page.left - page.right, LEAST_TEXT_TWIPS);
}

void PageWalker::report_full_lists() {
  if (!lists_.full() || lists_reported_) return;
  lists_reported_ = true;
  report("Trop de listes : au-del\xe0 de " + std::to_string(MOST_LISTS) +
         ", les suivantes continuent la derni\xe8re");
}

void PageWalker::list_close() {
  out_.end_list();
  if (lists_.counting() && !counting_lists_.empty()) {
    const CountingList& list = counting_lists_.back();
    out_.rewrite(
        list.begins, list.parts != parts_written_,
        [this](std::string& rtf, std::size_t from) { lists_.fill_markers(rtf, from, false); });
    counting_lists_.pop_back();
    lists_.close_list();
    out_.release();
    return;
  }
  lists_.close_list();
}

void PageWalker::list_item(const Attributes& attributes, long indent) {
  std::string start = lists_.item_start(
      ListTable::item_value([&](std::string_view n) { return attributes.get(n); }), indent);
  report_full_lists();
  // The paragraph controls go behind the paragraph's own, the marker
  // before its text.
  std::size_t marker = start.find("{\\listtext");
  if (marker == std::string::npos) marker = start.size();
  std::string_view controls = std::string_view(start).substr(0, marker);
  // The blank that ends the controls is the body writer's to write.
  while (controls.ends_with(' ')) controls.remove_suffix(1);
  out_.item(controls, std::string_view(start).substr(marker));
  check_held_lists();
}

}  // namespace vornik::modern
