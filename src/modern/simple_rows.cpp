/*
 * Gathers a row's cells in buffers the caller fills through begin_cell's pointer, which end_row
 * then joins into one RTF row.
 */
#include "modern/simple_rows.h"

namespace vornik::modern {
std::string* SimpleRows::begin_cell() {
  // Growth may move the strings, so pointers from earlier calls end here.
  if (count_ == cells_.size()) cells_.emplace_back();
  std::string* cell = &cells_[count_++];
  cell->clear();
  in_cell_ = true;
  return cell;
}

void SimpleRows::end_cell() {
  if (!in_cell_) return;
  // Counted only now, as the caller writes into the buffer directly.
  bytes_ += cells_[count_ - 1].size();
  in_cell_ = false;
}

const std::string& SimpleRows::end_row() {
  end_cell();
  row_open_ = false;
  std::string& rtf = row_;
  rtf.clear();
  if (count_ == 0) return rtf;
  rtf += "\\trowd\\trgaph108\\trleft0";
  long width = TEXT_WIDTH / static_cast<long>(count_);
  // From 433 cells on, the row outgrows the text width.
  if (width < 20) width = 20;
  for (std::size_t n = 1; n <= count_; ++n) {
    if (borders_) rtf += "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10";
    rtf += "\\cellx";
    // Right edges, not widths: three cells give 2880, 5760, 8640.
    rtf += std::to_string(width * static_cast<long>(n));
  }
  rtf += "\r\n";
  for (std::size_t n = 0; n < count_; ++n) {
    rtf += cells_[n];
    rtf += "\\cell\r\n";
  }
  rtf += "\\row\r\n";
  count_ = 0;
  bytes_ = 0;
  return rtf;
}

}  // namespace vornik::modern
