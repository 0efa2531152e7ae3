// SPDX-License-Identifier: MIT
// Writes documents made of the modern reading's tables and lists, for real
// readers to open (tables_lists_test.py).
//
// Usage: tables_lists_documents DIR
// Writes DIR/tables.rtf, DIR/big.rtf and DIR/lists.rtf, and DIR/tables.expected:
// for each table in the order its start appears (an outer table before
// the tables nested in it), one line with the number of cells of each of
// its rows, as a reader that merges cells shows them: "3 2 3".
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "modern/colors.h"
#include "modern/lists.h"
#include "modern/tables.h"
#include "support/tables.h"

namespace {

using namespace vornik::modern;

constexpr long TEXT_WIDTH = 9638;

using vornik::test::cell;
using vornik::test::row;

// "w12" for ("w", 12), built by appending (gcc 12 warns wrongly about
// a literal added to a temporary string).
std::string numbered(std::string prefix, long n) {
  prefix += std::to_string(n);
  return prefix;
}

std::string table_text(const Table& t, long width, ColorTable& colors) {
  std::string out;
  write_table(t, width, colors, [&](std::string_view s) { out += s; });
  return out;
}

void write_document(const std::string& path, const ColorTable& colors, const ListTable* lists,
                    const std::string& body) {
  std::ofstream file(path, std::ios::binary);
  file << "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\froman Times New Roman;}}\r\n";
  auto emit = [&](std::string_view s) { file << s; };
  colors.write(emit);
  file << "\r\n";
  if (lists != nullptr) lists->write_tables(emit);
  file << body << "}\r\n";
}

// Tables with a caption, a header row, spans, a short row, borders,
// shading and widths, and tables nested in cells.
void tables_document(const std::string& dir) {
  ColorTable colors;
  std::string body = "\\pard Before the tables.\\par\r\n";
  std::string expected;

  Table grid;
  grid.border = 1;
  grid.caption = "Caption of the grid";
  TableRow head = row({cell("Head one"), cell("Head two"), cell("Head three")});
  head.in_head = true;
  head.background = 0xDDDDDD;
  for (TableCell& c : head.cells) c.header = true;
  grid.rows = {head, row({cell("Spans two", 2), cell("Third")}),
               row({cell("Down two", 1, 2), cell("Middle"), cell("Right")}),
               row({cell("Short row")})};
  grid.rows[1].cells[1].background = 0xFFCC00;
  body += table_text(grid, TEXT_WIDTH, colors);
  expected += "3 2 3 2\n";

  body += "\\pard Between the tables.\\par\r\n";
  Table outer;
  outer.width = Length{80, Length::Unit::Percent};
  Table inner;
  inner.depth = 2;
  inner.border = 1;
  inner.rows = {row({cell("Inner one", 1, 1, 2), cell("Inner two", 1, 1, 2)}),
                row({cell("Inner three", 1, 1, 2), cell("Inner four", 1, 1, 2)})};
  Table last;
  last.depth = 2;
  last.rows = {row({cell("L1", 1, 1, 2), cell("L2", 1, 1, 2), cell("L3", 1, 1, 2)})};
  TableCell holder = cell("Text before the inner table");
  holder.content +=
      std::string(NESTED_TABLE_MARK) + cell_paragraph_start(1) + "Text after the inner table";
  holder.nested.push_back(inner);
  // Two tables right behind each other: two tables, not one of more rows.
  Table behind;
  behind.depth = 2;
  behind.rows = {row({cell("B1", 1, 1, 2), cell("B2", 1, 1, 2)})};
  TableCell ends_with_table = cell("Only tables follow");
  ends_with_table.content += NESTED_TABLE_MARK;
  ends_with_table.content += NESTED_TABLE_MARK;
  ends_with_table.nested.push_back(last);
  ends_with_table.nested.push_back(behind);
  TableCell aligned = cell("Centred");
  aligned.content = cell_paragraph_start(1, 'c') + "Centred";
  aligned.valign = 'b';
  aligned.width = Length{2500, Length::Unit::Twips};
  outer.rows = {row({cell("Outer one"), holder}), row({ends_with_table, aligned})};
  body += table_text(outer, TEXT_WIDTH, colors);
  expected += "2 2\n2 2\n3\n2\n";

  // Tables nested as deep as they go, and one more, flattened into the
  // deepest cell.
  body += "\\pard Nested deep.\\par\r\n";
  Table chain;
  chain.depth = MAX_TABLE_DEPTH + 1;
  chain.rows = {
      row({cell("Flattened one", 1, 1, chain.depth), cell("Flattened two", 1, 1, chain.depth)})};
  for (int depth = MAX_TABLE_DEPTH; depth >= 1; --depth) {
    Table around;
    around.depth = depth;
    around.border = 1;
    TableCell link = cell(numbered("Depth ", depth), 1, 1, depth);
    link.content += NESTED_TABLE_MARK;
    link.nested.push_back(std::move(chain));
    around.rows = {row({link, cell("Beside", 1, 1, depth)})};
    chain = std::move(around);
    expected += "2\n";
  }
  body += table_text(chain, TEXT_WIDTH, colors);
  body += "\\pard After the tables.\\par\r\n";
  write_document(dir + "/tables.rtf", colors, nullptr, body);
  std::ofstream(dir + "/tables.expected", std::ios::binary) << expected;

  // 10,000 cells, then a row of 1,000 cells (kept to the most columns).
  ColorTable big_colors;
  Table many;
  for (int r = 0; r < 1000; ++r) {
    TableRow tr;
    for (int c = 0; c < 10; ++c) tr.cells.push_back(cell(numbered(numbered("r", r) + "c", c)));
    many.rows.push_back(std::move(tr));
  }
  Table wide;
  wide.border = 1;
  wide.rows.emplace_back();
  for (int c = 0; c < 1000; ++c) wide.rows[0].cells.push_back(cell(numbered("w", c)));
  write_document(dir + "/big.rtf", big_colors, nullptr,
                 table_text(many, TEXT_WIDTH, big_colors) + "\\pard Between.\\par\r\n" +
                     table_text(wide, TEXT_WIDTH, big_colors) + "\\pard The end.\\par\r\n");
}

// Lists of every kind: nested, typed, started, valued, inside a table.
void lists_document(const std::string& dir) {
  ColorTable colors;
  ListTable lists;
  std::string body = "\\pard Before the lists.\\par\r\n";
  auto item = [&](const std::string& text, std::optional<long> value = std::nullopt) {
    body += "\\pard " + lists.item_start(value) + text + "\\par\r\n";
  };
  lists.open_list(true, "", 1);
  item("Numbered one");
  item("Numbered two");
  lists.open_list(false, "", 1);
  item("Bullet under two");
  lists.open_list(true, "a", 1);
  item("Letter under bullet");
  item("Letter again");
  lists.close_list();
  lists.close_list();
  item("Numbered three");
  lists.close_list();

  body += "\\pard Between the lists.\\par\r\n";
  lists.open_list(true, "I", 4);
  item("Roman four");
  item("Roman ten", 10);
  item("Roman eleven");
  lists.close_list();
  lists.open_list(true, "lower-alpha", 25);
  item("Letter y");
  item("Letter z");
  item("Letter aa");
  lists.close_list();
  lists.open_list(false, "square", 1);
  item("Square item");
  lists.close_list();
  lists.open_list(false, "none", 1);
  item("Unmarked item");
  lists.close_list();
  lists.open_list(true, "", 1);
  for (int i = 0; i < 10; ++i) {
    lists.open_list(i % 2 == 0, "", 1);
    item("Level " + std::to_string(i + 1));
  }
  for (int i = 0; i <= 10; ++i) lists.close_list();

  Table holder;
  TableCell c = cell("In a cell");
  lists.open_list(true, "", 1);
  c.content += "\\par " + cell_paragraph_start(1) + lists.item_start() + "Cell item one";
  c.content += "\\par " + cell_paragraph_start(1) + lists.item_start() + "Cell item two";
  lists.close_list();
  holder.rows = {row({c, cell("Beside")})};
  body += table_text(holder, TEXT_WIDTH, colors);
  body += "\\pard After the lists.\\par\r\n";
  write_document(dir + "/lists.rtf", colors, &lists, body);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: tables_lists_documents DIR\n";
    return 2;
  }
  tables_document(argv[1]);
  lists_document(argv[1]);
  return 0;
}
