// SPDX-License-Identifier: MIT
// Every fixture page under tests/fixtures is converted as the program runs
// it: a <name>.htm in the classic reading, a <name>.html (they live in
// tests/fixtures/modern/) with --modern, as the input file of that name
// beside the pictures folder of the fixture's folder, when it has one. The
// document must equal <name>.rtf and the trace <name>.trace byte for byte,
// the document must be well formed for its reading, and one-byte read and
// write buffers must give the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "driver/run.h"
#include "platform/memory.h"
#include "support.h"

namespace fs = std::filesystem;

namespace vornik::test {
namespace {

struct FixturePage {
  bool modern;
  fs::path page;  // the .htm or .html file
};

// How a failing case names its page.
void PrintTo(const FixturePage& f, std::ostream* os) {
  *os << (f.modern ? "modern " : "classic ") << fs::relative(f.page, VORNIK_FIXTURES).string();
}

// The reading a fixture page is converted in follows its extension.
std::vector<FixturePage> fixture_pages() {
  std::vector<FixturePage> pages;
  for (const auto& entry : fs::recursive_directory_iterator(VORNIK_FIXTURES)) {
    if (!entry.is_regular_file()) continue;
    std::string extension = entry.path().extension().string();
    if (extension == ".htm" || extension == ".html")
      pages.push_back({extension == ".html", entry.path()});
  }
  std::sort(pages.begin(), pages.end(), [](const FixturePage& a, const FixturePage& b) {
    return std::tie(a.modern, a.page) < std::tie(b.modern, b.page);
  });
  return pages;
}

// "classic_block_headings" for block/headings.htm, "modern_tables" for
// modern/tables.html: the reading and the page's place in its folder.
std::string case_name(const ::testing::TestParamInfo<FixturePage>& info) {
  const FixturePage& f = info.param;
  fs::path root = fs::path(VORNIK_FIXTURES) / (f.modern ? "modern" : "");
  std::string name =
      (f.modern ? "modern_" : "classic_") + fs::relative(f.page, root).replace_extension().string();
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

// A conversion of the page as the input file of its own name, with the
// pictures folder beside it copied into the in-memory file system.
Converted convert_fixture(const FixturePage& f, const Tuning& tuning = {}) {
  platform::MemoryFileSystem files;
  platform::ScriptedConsole console;
  std::string name = f.page.filename().string();
  files.put(name, read_file(f.page.string()));
  fs::path pictures = f.page.parent_path() / "pictures";
  if (fs::is_directory(pictures)) {
    for (const auto& entry : fs::directory_iterator(pictures)) {
      files.put("pictures/" + entry.path().filename().string(), read_file(entry.path().string()));
    }
  }
  // The modern reading writes its trace only where --trace says.
  Options modern = modern_options();
  modern.trace = "TRACE.DOC";
  Converted out;
  out.status = run(files, console, f.modern ? modern : default_options(), {name}, tuning);
  out.rtf = files.content(f.page.stem().string() + ".RTF");
  out.trace = files.content("TRACE.DOC");
  return out;
}

class Fixture : public ::testing::TestWithParam<FixturePage> {};

TEST_P(Fixture, DocumentAndTraceMatchByteForByte) {
  const FixturePage& f = GetParam();
  fs::path expected = f.page;
  Converted out = convert_fixture(f);
  EXPECT_EQ(out.status, Exit::Done);
  EXPECT_EQ(out.rtf, read_file(expected.replace_extension(".rtf").string()));
  EXPECT_EQ(out.trace, read_file(expected.replace_extension(".trace").string()));
  EXPECT_EQ(f.modern ? modern_malformation(out.rtf) : malformation(out.rtf), "");

  Converted small = convert_fixture(f, with_buffer(1));
  EXPECT_EQ(small.rtf, out.rtf) << "one-byte buffers changed the document";
  EXPECT_EQ(small.trace, out.trace);
}

INSTANTIATE_TEST_SUITE_P(Pages, Fixture, ::testing::ValuesIn(fixture_pages()), case_name);

}  // namespace
}  // namespace vornik::test
