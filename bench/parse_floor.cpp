// SPDX-License-Identifier: MIT
// The parser alone: the floor under the modern reading. Reads INPUT in
// 64 KB blocks and feeds them to the modern reading's HTML parser
// (libxml2's HTML push parser, given the blocks as the modern reading gives
// them) with handlers that do nothing, so that it measures what parsing
// costs without any layout or writing.
//
//   vornik_bench_parse INPUT
//
// Exit status 0, or 1 with a message when INPUT cannot be read.
#include <cstdio>
#include <string_view>
#include <vector>

#include "modern/html_parser.h"

namespace {

struct Nothing : vornik::modern::ParseEvents {
  void start_element(std::string_view, const vornik::modern::Attributes&) override {}
  void end_element(std::string_view) override {}
  void text(std::string_view) override {}
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vornik_bench_parse INPUT\n");
    return 1;
  }
  std::FILE* in = std::fopen(argv[1], "rb");
  if (in == nullptr) {
    std::fprintf(stderr, "vornik_bench_parse: cannot open %s\n", argv[1]);
    return 1;
  }
  Nothing events;
  vornik::modern::HtmlParser parser(events, "");
  std::vector<char> block(64 * 1024);
  std::size_t n = 0;
  while ((n = std::fread(block.data(), 1, block.size(), in)) > 0)
    parser.feed(std::string_view(block.data(), n));
  parser.finish();
  std::fclose(in);
  return 0;
}
