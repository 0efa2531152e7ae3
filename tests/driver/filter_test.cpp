// SPDX-License-Identifier: MIT
// The program as a filter: `vornik - < page.htm > page.rtf`. Its document
// is the file conversion's, byte for byte, for every fixture and both
// conversions; its body outgrows memory into a scratch file that is gone
// when the run is; a reader that closes the pipe ends it quietly.
#include <gtest/gtest.h>

#include <cstdlib>

#include "program_support.h"

namespace vornik::test {
namespace {

// Runs `command` through the shell in `dir`, VORNIK standing for the
// program; returns its exit status.
int shell(const Dir& dir, const std::string& command) {
  std::string line = "cd '" + dir.path.string() + "' && VORNIK='" VORNIK_BINARY "' && " + command;
  int st = std::system(line.c_str());
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

std::vector<fs::path> fixture_pages() {
  std::vector<fs::path> pages;
  for (const auto& e : fs::recursive_directory_iterator(VORNIK_FIXTURES)) {
    if (e.path().extension() == ".htm") pages.push_back(e.path());
  }
  std::sort(pages.begin(), pages.end());
  return pages;
}

std::string without_first_line(const std::string& text) {
  return text.substr(text.find('\n') + 1);
}

TEST(Filter, EveryFixtureGivesTheFileConversionsDocumentAndTrace) {
  ASSERT_FALSE(fixture_pages().empty());
  for (const fs::path& page : fixture_pages()) {
    // The modern reading writes its trace only where --trace says, and
    // shows its diagnostics only with -v.
    for (std::string mode : {"", "--modern "}) {
      SCOPED_TRACE(mode + page.filename().string());
      Dir d;
      d.write("page.htm", read_file(page.string()));
      std::string traced = mode.empty() ? "" : "--trace=TRACE.DOC ";
      ASSERT_EQ(shell(d, "$VORNIK " + mode + traced + "page.htm </dev/null >/dev/null 2>&1"), 0);
      std::string verbose = mode.empty() ? "" : "-v ";
      ASSERT_EQ(shell(d, "mkdir f && cd f && LC_ALL=C $VORNIK " + mode + verbose +
                             "- --trace=t.doc <../page.htm >out.rtf 2>err.txt"),
                0);
      EXPECT_EQ(d.read("f/out.rtf"), d.read("page.RTF"));
      std::string trace = d.read("f/t.doc");
      EXPECT_EQ(trace.substr(0, 20), "Fichier trait\xe9 : -\r\n");
      // A page on standard input has no folder.
      std::string file_trace = d.read("TRACE.DOC");
      if (!mode.empty()) file_trace = trace_without_folder(file_trace);
      EXPECT_EQ(without_first_line(trace), without_first_line(file_trace));
      std::string shown = trace;
      for (std::size_t at; (at = shown.find("\r\n")) != std::string::npos;) shown.erase(at, 1);
      EXPECT_EQ(d.read("f/err.txt"), shown) << "the diagnostics on standard error";
      EXPECT_EQ((Dir::names(d.path / "f")),
                (std::vector<std::string>{"err.txt", "out.rtf", "t.doc"}));
    }
  }
}

TEST(Filter, WritesNoFileOfItsOwnUnlessATraceIsNamed) {
  Dir d;
  d.write("in/page.htm", "<p>x");
  EXPECT_EQ(
      shell(d,
            "mkdir out tmp && cd out && TMPDIR=../tmp $VORNIK - <../in/page.htm >/dev/null 2>&1"),
      0);
  EXPECT_TRUE(Dir::names(d.path / "out").empty());
  EXPECT_TRUE(Dir::names(d.path / "tmp").empty());
  EXPECT_EQ(Dir::names(d.path / "in"), std::vector<std::string>{"page.htm"});
}

// A page whose body is several times the memory a body may take.
std::string large_page() {
  std::string page = "<title>Large</title><table><tr><td>cell</td></tr></table>";
  for (int i = 0; page.size() < 9'000'000; ++i) {
    page += "<p>Paragraph " + std::to_string(i) +
            " <b>bold</b> &eacute; <font size=+1 face=Courier>f</font>\n";
  }
  return page;
}

TEST(Filter, ALargeBodyPassesThroughAScratchFileThatIsGoneAfterwards) {
  Dir d;
  d.write("page.htm", large_page());
  ASSERT_EQ(shell(d, "$VORNIK page.htm </dev/null >/dev/null 2>&1"), 0);
  // The scratch file has no name while it is used: $TMPDIR stays empty.
  ASSERT_EQ(shell(d, "mkdir tmp && TMPDIR=tmp $VORNIK - <page.htm >out.rtf 2>/dev/null"), 0);
  EXPECT_TRUE(d.read("out.rtf") == d.read("page.RTF")) << "the documents differ";
  EXPECT_TRUE(Dir::names(d.path / "tmp").empty());

  // Where no scratch file can be made, the run fails and says why.
  EXPECT_EQ(shell(d, "TMPDIR=missing $VORNIK - <page.htm >out2.rtf 2>err.txt"), 1);
  EXPECT_NE(d.read("err.txt").find("vornik: no temporary file could be created in missing/"),
            std::string::npos)
      << d.read("err.txt");
}

TEST(Filter, AClosedPipeEndsTheRunQuietlyWithAFailure) {
  Dir d;
  d.write("page.htm", large_page());
  EXPECT_EQ(shell(d, "{ $VORNIK - <page.htm 2>err.txt; echo $? >status; } | head -c 10 >/dev/null"),
            0);
  EXPECT_EQ(d.read("status"), "1\n");
  EXPECT_EQ(d.read("err.txt").find("vornik:"), std::string::npos) << d.read("err.txt");
}

TEST(Filter, AClosedStandardOutputIsRefusedRatherThanLosingTheDocument) {
  Dir d;
  d.write("page.htm", "<p>words");
  EXPECT_EQ(shell(d, "$VORNIK - <page.htm >&- 2>err.txt"), 1);
  EXPECT_EQ(d.read("err.txt"), "vornik: standard output is closed: the document would be lost\n");
  EXPECT_EQ(d.files(), (std::vector<std::string>{"err.txt", "page.htm"}));
}

TEST(Filter, ANamedDocumentIsReplacedOnlyWhenForcedAndNeverThroughALink) {
  Dir d;
  d.write("page.htm", "<p>new");
  d.write("old.rtf", "old");
  d.write("target", "keep");
  fs::create_symlink("target", d.path / "link.rtf");
  EXPECT_EQ(shell(d, "$VORNIK -o old.rtf - <page.htm 2>err.txt"), 73);
  EXPECT_EQ(d.read("old.rtf"), "old");
  EXPECT_EQ(d.read("err.txt"), "vornik: old.rtf: exists (-f replaces it)\n");

  ASSERT_EQ(shell(d, "$VORNIK page.htm </dev/null >/dev/null"), 0);
  for (std::string name : {"old.rtf", "link.rtf", "new.rtf"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(shell(d, "$VORNIK -f -o " + name + " - <page.htm 2>/dev/null"), 0);
    EXPECT_EQ(d.read(name), d.read("page.RTF"));
  }
  EXPECT_FALSE(fs::is_symlink(d.path / "link.rtf"));
  EXPECT_EQ(d.read("target"), "keep");
  EXPECT_EQ(Dir::names(d.path),
            (std::vector<std::string>{"TRACE.DOC", "err.txt", "link.rtf", "new.rtf", "old.rtf",
                                      "page.RTF", "page.htm", "target"}));
}

}  // namespace
}  // namespace vornik::test
