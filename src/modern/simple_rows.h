// Table rows written one at a time, each split evenly over the text width:
// the stand-in until tables are gathered whole and laid out on one grid.
// A row's cells are gathered (their content written by the body writer
// into the cells' buffers) and the row goes out whole at its end, so that
// nothing ever stands between a row's last "\cell" and its "\row".
#pragma once

#include <string>
#include <vector>

namespace vornik::modern {

class SimpleRows {
 public:
  // Most cells of one row, and most bytes of content a row gathers; a
  // longer row goes on in a row of its own (its text is kept, its columns
  // no longer line up).
  static constexpr std::size_t MOST_CELLS = 1000;
  static constexpr std::size_t MOST_BYTES = 4 * 1024 * 1024;
  // The text width of a page of the reader's default size and margins, in
  // twips.
  static constexpr long TEXT_WIDTH = 8640;

  // A table opens; `borders` when the page asks for cell borders.
  void begin_table(bool borders) { borders_ = borders; }
  void begin_row() { row_open_ = true; count_ = 0; bytes_ = 0; }
  bool row_open() const { return row_open_; }
  // The buffer the next cell's content is written into.
  std::string* begin_cell();
  void end_cell();
  // True when the row must be ended before more is gathered.
  bool full() const { return count_ >= MOST_CELLS || bytes_ + current_size() >= MOST_BYTES; }
  // The RTF of the row gathered, and the row closed; empty when it has no
  // cell. Valid until the next call.
  const std::string& end_row();

 private:
  std::size_t current_size() const { return in_cell_ ? cells_[count_ - 1].size() : 0; }

  // The cells' buffers, reused from row to row; the first count_ are used.
  std::vector<std::string> cells_;
  std::size_t count_ = 0;
  std::size_t bytes_ = 0;
  bool in_cell_ = false;
  bool row_open_ = false;
  bool borders_ = false;
  // The last row's RTF, its capacity kept from row to row.
  std::string row_;
};

}  // namespace vornik::modern
