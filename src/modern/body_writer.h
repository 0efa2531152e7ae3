// SPDX-License-Identifier: MIT
// The one door of the modern reading's output: every byte of the body
// goes through it. It turns text and block boundaries into paragraphs,
// runs of character formatting, link fields and bookmarks, keeps every
// group it opens balanced, and sends the body to its file a block at a
// time (or into a table cell's buffer while a cell is written).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "rtf/group_writer.h"

namespace vornik::modern {

// Character formatting of a run of text.
struct CharFormat {
  enum class Position : std::uint8_t { Normal, Super, Sub };
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike = false;
  Position position = Position::Normal;
  // Capitals (text-transform: uppercase).
  bool caps = false;
  // Number in the font table; 0 is the body face.
  int font = 0;
  // Half-points; 24 is the 12 pt body size.
  int size = 24;
  // Numbers in the colour table; 0 is the reader's automatic colour, and
  // no highlight.
  int color = 0;
  int highlight = 0;
  friend bool operator==(const CharFormat&, const CharFormat&) = default;
};

// Paragraph formatting.
struct ParaFormat {
  // 0 for body text, 1 to 6 for the heading styles.
  int heading = 0;
  // Indents and spaces in twips.
  int left = 0;
  int right = 0;
  int first = 0;
  int space_before = 0;
  int space_after = 0;
  // 'l', 'c', 'r' or 'j'.
  char align = 'l';
  // The number in the colour table of the block's background, 0 for none.
  int shading = 0;
  // The space between lines: 0 for the face's own; in 240ths of a line
  // when `line_multiple`, else twips (exactly).
  int line = 0;
  bool line_multiple = false;
  // The border of one side of the block's paragraphs.
  struct Border {
    // 0 for none; 's' a line, 'o' dotted, 'a' dashed, 'd' double.
    char line = 0;
    // Twips, 1 to 225.
    std::uint8_t width = 0;
    // Twips between the border and the text.
    std::uint16_t space = 0;
    // Number in the colour table, 0 for the reader's automatic colour.
    int color = 0;
    friend bool operator==(const Border&, const Border&) = default;
  };
  // Top, right, bottom, left.
  std::array<Border, 4> borders{};
  friend bool operator==(const ParaFormat&, const ParaFormat&) = default;
};

// The formatting that a piece of text is written in.
struct Style {
  ParaFormat para;
  CharFormat chars;
  // Blanks, tabs and line ends kept as they are (white-space: pre).
  bool pre = false;
  // The link the text belongs to (a number given by the walker), 0 for none.
  int link = 0;
  // visibility: hidden: the text keeps its place, but nothing of it shows.
  bool invisible = false;
  // The size as a multiple of the default text's (the medium keyword),
  // while it follows from keywords and relative sizes only; 0 once a
  // length has set it. Browsers draw such a size smaller in the generic
  // monospace face alone (13 px for 16).
  double size_factor = 1;
  // The font family is that generic monospace face alone.
  bool monospace = false;
  // The indent of the first line of each block (text-indent, inherited),
  // twips.
  int indent = 0;
  // The text re-cased by the walker (text-transform): 'l' lower case,
  // 'c' each word's first letter a capital, 0 as written.
  char recase = 0;
  friend bool operator==(const Style&, const Style&) = default;
};

// The sizes of the headings 1 to 6 in half-points (2, 1.5, 1.17, 1, 0.83
// and 0.67 em of the 12 pt body).
inline constexpr int HEADING_SIZES[6] = {48, 36, 28, 24, 20, 16};

// The size of a heading of `level` (1 to 6) in half-points, for a body
// text of `body` half-points.
int heading_size(int level, int body);

// The character formatting a paragraph of this format starts with, the
// body text being `body` half-points.
CharFormat paragraph_chars(const ParaFormat& para, int body = 24);

// A bookmark name that cannot break out of its group or of the quotation
// marks of a link to it: blanks, control characters, quotation marks,
// backslashes and braces become "_" (a reader drops the text behind a
// bookmark whose name holds a brace), and the name is cut at 64 bytes. Empty for an
// empty name.
std::string bookmark_name(std::string_view name);

class BodyWriter {
 public:
  // `sink` receives the body a block at a time. The document group, opened
  // by the prologue, counts as open. `body_size`: the size of the
  // document's default text in half-points, which every reset of the
  // character formatting (\plain) is followed by, since readers reset to
  // their own size there.
  explicit BodyWriter(std::function<void(std::string_view)> sink, int body_size = 24);

  // Text of the page, UTF-8, in `style`. Outside pre, blanks collapse as a
  // browser collapses them: across elements, none at the start or the end
  // of a line.
  void text(std::string_view utf8, const Style& style);
  // A line break inside the paragraph (\line).
  void line_break(const Style& style);
  // A tab (the cells of a table inside a table cell).
  void tab(const Style& style);
  // A block begins or ends: the next text starts a new paragraph.
  void block_boundary();
  // A horizontal rule: a paragraph of its own with a bottom border.
  void rule();
  // The next paragraph begins a page (not in a cell, nor at the start).
  void page_break();
  // A bookmark where the next text goes (at once when a paragraph is open).
  void bookmark(std::string_view name);
  // The live link: text of link `id` is written in a HYPERLINK field to
  // `target` ("#name" for a bookmark of the page); 0 when none is live.
  void set_link(int id, std::string_view target);
  // The next paragraph is a list item: `controls` (RTF of the lists'
  // making) go behind its paragraph controls, `marker` (RTF) before its
  // text.
  void item(std::string_view controls, std::string_view marker);

  // A list ends: the marker of an item without text stands alone.
  void end_list();
  // True while a list item's marker waits for its paragraph.
  bool item_waiting() const { return item_; }
  // RTF of our own making inside the paragraph, where text in `style`
  // would go (an embedded picture).
  void embed(std::string_view rtf, const Style& style);

  // Writes a table cell's content into `buffer` from now on (the paragraph
  // in progress in the body is ended first); its paragraphs are marked as
  // paragraphs of a cell of a table at `depth` (0: of no table, for a
  // caption). A buffer that already holds a paragraph left open goes on
  // with a new paragraph. Nothing when a cell is already being written.
  bool begin_cell(std::string* buffer, int depth = 1);
  // Ends the cell: its groups are closed and its last paragraph is left
  // open for the "\cell" behind it (a rule is followed by a small empty
  // paragraph, so that no table row follows it directly); the body is
  // written to again. A cell without paragraphs is left empty.
  void end_cell();
  bool in_cell() const { return cell_ != nullptr; }
  // The buffer written to holds the marker of an item whose list counts
  // its items (see ListTable::counting).
  bool holds_list_marker() { return out_.buffer().find('\x01') != std::string::npos; }
  // RTF of our own making written between paragraphs of the body (a table
  // row): the paragraph in progress is ended first, and after a rule an
  // empty paragraph comes between (a reader aborts on a bordered paragraph
  // directly followed by a table row).
  void block(std::string_view rtf);
  // The last thing written to the body was a block.
  bool after_block() const { return after_block_; }

  // Ends the body: the last paragraph, the groups still open and the
  // document group are closed, and everything is sent to the sink.
  void finish();

  // While held (as often as held, until as often released), nothing is
  // sent to the sink: what is written since may still be rewritten.
  void hold() { ++held_; }
  void release();
  // The bytes of the body not sent yet.
  std::size_t held_size() const { return body_.size(); }
  // Where the next bytes go: the buffer written to, and how much it holds.
  struct Mark {
    const std::string* buffer;
    std::size_t at;
  };
  Mark mark() { return Mark{&out_.buffer(), out_.buffer().size()}; }
  // Calls `f(rtf, from)` on what was written since `since` (while held)
  // into the buffer written to (all of it when that is another buffer
  // than at `since`), on an item's marker that still waits for its
  // paragraph, and on the whole body not sent when the buffer is another
  // or `whole_body` (a table written in parts since has moved what its
  // cells held into the body).
  void rewrite(Mark since, bool whole_body,
               const std::function<void(std::string&, std::size_t)>& f);

 private:
  void open_paragraph(const Style& style);
  void close_paragraph();
  void ensure_paragraph(const Style& style);
  void ensure_field(int link);
  void close_field();
  void ensure_run(const CharFormat& chars);
  void close_run();
  void write_pending_space(int link);
  void note_space(const Style& style);
  void write_bookmarks();
  void write_text(std::string_view utf8, const Style& style);
  void maybe_flush();

  std::function<void(std::string_view)> sink_;
  int body_size_;
  std::string body_;
  int held_ = 0;
  rtf::GroupWriter out_;
  // A table cell's buffer while one is written, else null.
  std::string* cell_ = nullptr;
  int cell_depth_ = 0;
  // The paragraph keywords of the cell's table ("\intbl\itapN"), empty
  // for a caption.
  std::string cell_keywords_;
  int keywords_depth_ = 0;
  // after_rule_ and after_block_ of the body while a cell is written.
  bool body_after_rule_ = false;
  bool body_after_block_ = false;

  // A paragraph is open (its controls written), and whether the next text
  // must begin a new one.
  bool paragraph_open_ = false;
  bool boundary_ = true;
  ParaFormat para_;
  CharFormat base_;
  // Nothing written on the current line yet: a blank there is dropped.
  bool line_start_ = true;
  // A collapsed blank waits for the next text of the line, with the
  // formatting and link of the text it was part of.
  bool space_ = false;
  CharFormat space_chars_;
  int space_link_ = 0;
  // Line ends of preformatted text waiting for more text of the block,
  // and whether the last of them was a CR (a LF behind it ends no other
  // line).
  int newlines_ = 0;
  bool after_cr_ = false;
  // A paragraph was ever opened; the last thing written was a block (a
  // table row).
  bool wrote_paragraph_ = false;
  bool after_block_ = false;
  // The last paragraph ended was a rule.
  bool after_rule_ = false;

  // The run group open, its depth and formatting.
  bool run_open_ = false;
  int run_depth_ = 0;
  CharFormat run_;
  // The field group open, its depth and link.
  bool field_open_ = false;
  int field_depth_ = 0;
  int field_link_ = 0;
  // The live link.
  int live_link_ = 0;
  std::string live_target_;

  // Bookmarks waiting for the next paragraph.
  std::vector<std::string> bookmarks_;
  // A list item's controls and marker waiting for the next paragraph.
  bool item_ = false;
  bool page_break_ = false;
  std::string item_controls_;
  std::string item_marker_;
};

}  // namespace vornik::modern
