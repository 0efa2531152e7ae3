// SPDX-License-Identifier: MIT
// The layout of the page's elements, as the parser reports them: which
// element opens a paragraph, which formats its text, which is a link, a
// list item or a table cell, and which never shows. The walker keeps a
// stack of the open elements with the style each gives its text, and
// writes everything through the body writer.
//
// Lists and tables go through a few hooks (list_open, list_close,
// list_item; table_open, row_open, cell_open, cell_close, row_close,
// table_close) and pictures through picture(), so that the units that
// write them can be changed without touching the rest.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "modern/body_writer.h"
#include "modern/cascade.h"
#include "modern/context.h"
#include "modern/css.h"
#include "modern/elements.h"
#include "modern/html_parser.h"
#include "modern/limits.h"
#include "modern/lists.h"
#include "modern/prologue.h"
#include "modern/tables.h"

namespace vornik::modern {

class PageWalker : public ParseEvents {
 public:
  // `lists` gathers the lists of the page for the prologue: it outlives
  // the walker.
  PageWalker(const Context& c, BodyWriter& out, DocumentInfo& info, ListTable& lists);

  void start_element(std::string_view name, const Attributes& attributes) override;
  void end_element(std::string_view name) override;
  void text(std::string_view utf8) override;
  void raw_text(std::string_view utf8) override;

  // Closes what is still open (the parser closes every element, but a
  // page cut short may leave the walker's own hooks open).
  void finish();

  // The rules of the page's sheets, which the look-ahead asks what they
  // need to know of what follows an element, and tells it.
  Cascade& cascade() { return cascade_; }
  // The elements open (those past MOST_NESTING counted).
  std::size_t depth() const { return frames_.size() - 1 + overflow_; }

 private:
  struct Frame {
    Kind kind = Kind::Other;
    Style style;
    bool hidden = false;
    // The link this element opened (Anchor), 0 for none.
    int link = 0;
    // How many tables were open when this element's table, row group,
    // row, cell or caption began (its own table counted): its end acts on
    // that table only.
    std::size_t table = 0;
    // A pre element's first text: a line end there is dropped.
    bool pre_start = false;
    // A closed details element: of what it holds only its first summary
    // shows; and whether that has come.
    bool closed = false;
    bool summary_seen = false;
    // The element's display puts a block in the text's flow (a span of
    // display: block) or a block's content in its parent's line (a p of
    // display: inline).
    bool block_box = false;
    bool inline_box = false;
    // The root, or the body of a root without background: its background
    // is the page's.
    bool page_box = false;
    // A page begins after the element.
    bool break_after = false;
  };

  const Frame& top() const { return frames_.back(); }
  Frame& top() { return frames_.back(); }
  void report(std::string_view text);
  void start_frame(Kind kind, std::string_view name, const Attributes& attributes,
                   const std::vector<Declaration>& declarations, Frame& frame);
  // The page's background from the root's or the body's declarations and
  // the body's bgcolor.
  void page_background(std::string_view name, const Attributes* attributes,
                       const std::vector<Declaration>& declarations);
  void end_frame(const Frame& frame);
  // The declarations of a style attribute that change the text's layout:
  // colour, background (of text), weight, style, decoration, size, family,
  // alignment and white-space; display: none is taken before. `parent`:
  // the style inherit and unset take.
  void apply_style(Frame& frame, const Style& parent, const std::vector<Declaration>& declarations);
  // The same for declarations the cascade keeps for an element's name:
  // the style they made last from the same parent's and element's style
  // is taken again whole.
  void apply_kept_style(Frame& frame, const Style& parent,
                        const std::vector<Declaration>& declarations);
  // The size, face and colour of a font element.
  void font_open(const Attributes& attributes, Style& style);
  int font_number(std::string_view faces);
  void info_text(std::string& into, std::string_view text);

  // --- The page's style sheets (page_sheets.cpp): <style> and <link
  // rel=stylesheet>, and the files they import.
  void sheet_element(std::string_view name, const Attributes& attributes);
  void style_end();
  void read_rules(std::string_view text, std::string_view address);
  void restyle_root();
  std::optional<SheetText> load_sheet(const std::string& address);

  // --- The hooks of lists, tables and pictures.
  void list_open(bool ordered, const Attributes& attributes,
                 const std::vector<Declaration>& declarations);
  void list_close();
  // An item whose text begins `indent` twips from the left margin.
  void list_item(const Attributes& attributes, long indent);
  // Once, when the list table is full.
  void report_full_lists();
  // The width between the margins of the page as the document will have
  // it (its @page rules so far, else the paper of the options), in twips:
  // the width tables and pictures are laid out in.
  long page_text_width() const;
  // The lists that count their items have held too much of the document
  // (or the page ends): they count from the items they have. `reported`:
  // the trace says so (once).
  void settle_lists(bool reported = true);
  void check_held_lists() {
    if (!counting_lists_.empty() && out_.held_size() > MOST_HELD_LIST_BYTES) settle_lists();
  }
  void table_open(const Attributes& attributes, const std::vector<Declaration>& declarations);
  void row_group_open(std::string_view name, const Attributes& attributes);
  void row_group_close();
  void row_open(const Attributes* attributes, const std::vector<Declaration>* declarations);
  void cell_open(Frame& frame, const Attributes& attributes,
                 const std::vector<Declaration>& declarations);
  void cell_close();
  void row_close();
  void caption_open(Frame& frame);
  void caption_close();
  void table_close();
  void picture(const Attributes& attributes, const Style& style);

  // A table being gathered: its rows and cells, the cell or caption whose
  // content is being written, the attributes of its open row group.
  struct OpenTable {
    Table table;
    bool in_row = false;
    bool in_cell = false;
    bool in_caption = false;
    bool in_group = false;
    TableRow group;
    // The number of the rows' group: one more at each start and end of a
    // row group.
    int groups = 0;
    // Bytes gathered: the cells' content and records, its nested tables'
    // included.
    std::size_t bytes = 0;
    // The columns' right edges of the parts already written.
    std::vector<long> edges;
    // A tfoot was met: only the first is the table's foot.
    bool foot_met = false;
    // The rows of the foot gathered in parts already written: they go at
    // the end of the last part.
    std::vector<TableRow> foot;
  };
  // Where the text goes: the open cell or caption of the innermost table
  // that has one among the first `count` open tables; null for the body.
  std::string* target(std::size_t count, int& depth);
  // The body writer writes into the current target from now on.
  void enter_target();
  // The body writer leaves the cell or caption it writes into.
  void leave_cell();
  // The table written into the body (the innermost of depth 1; the index
  // in tables_), of which the tables open above it are nested tables.
  std::size_t written_table() const;
  // The table written into the body has gathered too much, with the
  // tables open inside it: what it holds is written and it goes on as a
  // new table (in a new row, in the middle of the row in a new cell, or
  // in a new cell holding the rest of its nested tables).
  void check_table_size();
  void write_part(OpenTable& open);

  const Context& c_;
  BodyWriter& out_;
  DocumentInfo& info_;
  ListTable& lists_;
  // The size of the default text, half-points.
  int body_size_;
  // The root element gave the page's background.
  bool root_background_ = false;

  // The open elements, the root's frame first; elements beyond
  // MOST_NESTING are only counted.
  std::vector<Frame> frames_;
  std::size_t overflow_ = 0;
  bool overflow_reported_ = false;
  // A style attribute was longer than LONGEST_STYLE; the list table was
  // full.
  bool style_reported_ = false;
  bool lists_reported_ = false;
  // Where each open list that counts its items began (see
  // ListTable::counting), outermost first.
  struct CountingList {
    BodyWriter::Mark begins;
    std::size_t parts;  // parts_written_ then
  };
  std::vector<CountingList> counting_lists_;
  // Parts of tables too big to hold written so far.
  std::size_t parts_written_ = 0;
  bool settled_reported_ = false;
  // Inside <title>, and a title was already taken.
  int in_title_ = 0;
  bool title_done_ = false;
  // The link numbers given so far, and the live one.
  int links_ = 0;
  int live_link_ = 0;
  // The tables open, the outermost first (a deque, so that the cells of
  // the tables below stay where they are as tables are opened).
  std::deque<OpenTable> tables_;
  bool split_reported_ = false;
  // Open q elements, for the quotation marks of nested quotations.
  int quotes_ = 0;
  // The text written last ended inside a word.
  bool in_word_ = false;
  bool recasing_ = false;
  // The rules of the page's style sheets and the open elements they match.
  Cascade cascade_;
  // The style the browser's declarations kept for a name made last: from
  // which declarations, in what kind of box, from what styles.
  struct KeptStyle {
    const std::vector<Declaration>* declarations = nullptr;
    Kind kind{};
    bool page_box = false;
    bool inline_box = false;
    Style parent;
    Style before;
    Style after;
  };
  std::vector<KeptStyle> kept_styles_ = std::vector<KeptStyle>(256);
  // What declarations kept for a name do whatever the styles they meet:
  // the fields they set (a bit for each of LOOK_FIELDS in style.cpp) and
  // the values they set them to; `settled` false where they do more.
  struct KeptEffect {
    const std::vector<Declaration>* declarations = nullptr;
    Kind kind{};
    bool page_box = false;
    bool inline_box = false;
    bool settled = false;
    std::uint32_t fields = 0;
    Style values;
  };
  std::vector<KeptEffect> kept_effects_ = std::vector<KeptEffect>(64);
  // The effect of `declarations` on the element's style, found from two
  // styles that differ in every field of LOOK_FIELDS.
  KeptEffect effect_of(const Frame& frame, const Style& parent,
                       const std::vector<Declaration>& declarations);
  // The borders a block's declarations give its paragraphs; `value` gives
  // the value of a property read (by its number), `present` which are
  // declared.
  template <typename Value>
  void block_borders(Style& style, const Style& parent,
                     const std::vector<Declaration>& declarations, std::uint32_t present,
                     Value value);
  // Gives `style` that effect.
  void settle_effect(const KeptEffect& effect, Style& style) const;
  // Inside a <style> that applies, and its text so far.
  bool in_style_ = false;
  std::string style_text_;
  std::size_t sheet_files_ = 0;
  bool sheets_reported_ = false;
  // The options of the select element open: each but the first begins a
  // line.
  int options_ = 0;
};

}  // namespace vornik::modern
