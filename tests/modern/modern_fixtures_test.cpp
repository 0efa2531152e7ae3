// Every page tests/fixtures/modern/<name>.html is converted with --modern
// as the input file <name>.html; the document must equal <name>.rtf and the
// trace <name>.trace byte for byte, be well formed, and come out the same
// with one-byte read and write buffers.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "driver/dialogue.h"
#include "platform/memory.h"
#include "support.h"

namespace fs = std::filesystem;

namespace vornik::test {
namespace {

std::vector<std::string> modern_fixture_names() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(fs::path(VORNIK_FIXTURES) / "modern")) {
    if (entry.is_regular_file() && entry.path().extension() == ".html") {
      names.push_back(entry.path().stem().string());
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

class ModernFixture : public ::testing::TestWithParam<std::string> {};

// A conversion of the fixture `name` as the program runs it beside the
// fixtures' pictures folder.
Converted convert_fixture(const std::string& html, const std::string& name, const Options& options,
                          const Tuning& tuning = {}) {
  platform::MemoryFileSystem files;
  platform::ScriptedConsole console;
  files.put(name, html);
  for (const auto& entry : fs::directory_iterator(fs::path(VORNIK_FIXTURES) / "modern" / "pictures")) {
    files.put("pictures/" + entry.path().filename().string(), read_file(entry.path().string()));
  }
  Converted out;
  out.status = run(files, console, options, {name}, tuning);
  out.rtf = files.content(name.substr(0, name.rfind('.') + 1) + "RTF");
  out.trace = files.content("TRACE.DOC");
  return out;
}

TEST_P(ModernFixture, DocumentAndTraceMatchByteForByte) {
  fs::path base = fs::path(VORNIK_FIXTURES) / "modern" / GetParam();
  std::string html = read_file(base.string() + ".html");
  std::string name = GetParam() + ".html";
  Converted out = convert_fixture(html, name, modern_options());
  EXPECT_EQ(out.status, Exit::Done);
  EXPECT_EQ(out.rtf, read_file(base.string() + ".rtf"));
  EXPECT_EQ(out.trace, read_file(base.string() + ".trace"));
  EXPECT_EQ(modern_malformation(out.rtf), "");

  Converted small = convert_fixture(html, name, modern_options(), with_buffer(1));
  EXPECT_EQ(small.rtf, out.rtf) << "one-byte buffers changed the document";
  EXPECT_EQ(small.trace, out.trace);
}

INSTANTIATE_TEST_SUITE_P(All, ModernFixture, ::testing::ValuesIn(modern_fixture_names()),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

}  // namespace
}  // namespace vornik::test
