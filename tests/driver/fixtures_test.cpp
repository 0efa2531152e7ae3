// Every fixture under tests/fixtures/<area>/<name>.htm is converted as the
// input file <name>.htm; the document must equal <name>.rtf and the trace
// file <name>.trace, byte for byte. The same conversion with a one-byte
// read and write buffer must give the same bytes.
#include <gtest/gtest.h>

#include <filesystem>

#include "support.h"

namespace fs = std::filesystem;

namespace vornik::test {
namespace {

std::vector<std::string> fixture_names() {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(VORNIK_FIXTURES)) {
    if (entry.is_regular_file() && entry.path().extension() == ".htm") {
      names.push_back(fs::relative(entry.path(), VORNIK_FIXTURES).replace_extension().string());
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

class Fixture : public ::testing::TestWithParam<std::string> {};

TEST_P(Fixture, DocumentAndTraceMatchByteForByte) {
  fs::path base = fs::path(VORNIK_FIXTURES) / GetParam();
  std::string html = read_file(base.string() + ".htm");
  std::string name = base.filename().string() + ".htm";
  Converted out = convert_document(html, name);
  EXPECT_EQ(out.status, Exit::Done);
  EXPECT_EQ(out.rtf, read_file(base.string() + ".rtf"));
  EXPECT_EQ(out.trace, read_file(base.string() + ".trace"));

  Converted small = convert_document(html, name, default_options(), with_buffer(1));
  EXPECT_EQ(small.rtf, out.rtf) << "one-byte buffers changed the document";
  EXPECT_EQ(small.trace, out.trace);
}

INSTANTIATE_TEST_SUITE_P(All, Fixture, ::testing::ValuesIn(fixture_names()),
                         [](const ::testing::TestParamInfo<std::string>& p) {
                           std::string n = p.param;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

}  // namespace
}  // namespace vornik::test
