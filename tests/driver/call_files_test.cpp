// SPDX-License-Identifier: MIT
// The files of one call are checked together before the first run starts:
// two runs may not write one document, nor one run a page another
// converts. The names are derived as the dialogue derives them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "driver/batch.h"
#include "driver/command_line.h"
#include "driver/dialogue.h"
#include "platform/memory.h"
#include "program_support.h"

namespace vornik::test {
namespace {

std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> args;
  for (std::size_t at = 0; at < line.size();) {
    std::size_t end = line.find(' ', at);
    if (end == std::string::npos) end = line.size();
    args.push_back(line.substr(at, end - at));
    at = end + 1;
  }
  return args;
}

// The pages every case below starts from, page.htm with a second name
// alias.htm and b.RTF with a second name old.RTF.
platform::MemoryFileSystem pages() {
  platform::MemoryFileSystem fs;
  for (const char* name : {"page.htm", "page.html", "b.RTF", "b.htm", "sub/a.htm", "notes.htm"}) {
    fs.put(name, "<p>x");
  }
  fs.link("page.htm", "alias.htm");
  fs.link("b.RTF", "old.RTF");
  return fs;
}

TEST(CallFiles, NamesAreDerivedAsTheDialogueDerivesThem) {
  struct Case {
    const char* given;
    const char* input;
    const char* output;
    const char* directory;
  } cases[] = {
      {"page", "page.htm", "page.RTF", ""},
      {"docs/Page.html", "docs/Page.html", "docs/Page.RTF", "docs/"},
      {"b.RTF", "b.RTF", "b.RTF", ""},
      {"a\\b.x.htm", "a\\b.x.htm", "a\\b.x.RTF", "a\\"},
      // The extension's dot is the last one, even in a directory's name.
      {"v1.2/page", "v1.2/page", "v1.RTF", ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.given);
    std::string input = input_name(k.given);
    EXPECT_EQ(input, k.input);
    EXPECT_EQ(default_output_name(input), k.output);
    EXPECT_EQ(input_directory(input), k.directory);
  }
}

TEST(CallFiles, RunsThatWouldWriteOverEachOthersFilesAreRefused) {
  struct Case {
    const char* line;
    const char* refusal;  // "" when the files can be converted in turn
  } cases[] = {
      {"page.htm page.html",
       "vornik: page.htm and page.html would both be converted into page.RTF; nothing was "
       "converted"},
      {"-f b.RTF b.htm",
       "vornik: converting b.htm would replace b.RTF, which is to be converted too; nothing was "
       "converted"},
      {"b.htm old.RTF",
       "vornik: converting b.htm would replace old.RTF (written as b.RTF), which is to be "
       "converted too; nothing was converted"},
      {"page.htm page.htm", "vornik: page.htm is given twice; nothing was converted"},
      {"page page.htm", "vornik: page and page.htm are the same page; nothing was converted"},
      {"page.htm alias.htm",
       "vornik: page.htm and alias.htm are the same page; nothing was converted"},
      {"new.htm NEW.HTM", "vornik: new.htm and NEW.HTM are the same page; nothing was converted"},
      {"--trace=notes.htm page.htm notes.htm",
       "vornik: the trace of page.htm would replace notes.htm, which is to be converted too; "
       "nothing was converted"},
      {"sub/TRACE.DOC sub/a.htm",
       "vornik: the trace of sub/a.htm would replace sub/TRACE.DOC, which is to be converted "
       "too; nothing was converted"},
      {"sub/a.htm sub/A.HTML",
       "vornik: sub/a.htm and sub/A.HTML would both be converted into sub/A.RTF; nothing was "
       "converted"},
      // Pages of their own, each trace replacing the one before it as a
      // single run would.
      {"page.htm b.htm sub/a.htm a.htm missing.htm", ""},
      {"--trace=log.txt page.htm b.htm", ""},
      // One file is the dialogue's: it asks for another output name.
      {"b.RTF", ""},
      {"-o page.htm page.htm", ""},
      {"", ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.line);
    platform::MemoryFileSystem fs = pages();
    auto before = fs.files();
    CommandLine parsed = parse_command_line(words(k.line));
    ASSERT_EQ(parsed.action, CommandLine::Action::Convert);
    EXPECT_EQ(clashing_files(fs, parsed.options, parsed.files), k.refusal);
    EXPECT_EQ(fs.files(), before) << "nothing written";
  }
}

// In a long call the clash told is the first one: that of the earliest
// file that clashes with one before it, with the first of those; the same
// when the names are looked at on several threads.
TEST(CallFiles, TheFirstClashOfALongCallIsTold) {
  platform::MemoryFileSystem fs = pages();
  for (unsigned count : {1u, 4u}) {
    SCOPED_TRACE(count);
    Jobs jobs;
    jobs.count = count;
    jobs.file_system = [&] { return std::make_unique<platform::MemoryFileSystem>(fs); };
    std::vector<std::string> files = {"x/a.htm", "sub/page.htm"};
    for (int i = 0; i < 1500; ++i) files.push_back("many/p" + std::to_string(i) + ".htm");
    EXPECT_EQ(clashing_files(fs, {}, files, jobs), "");
    files.push_back("x/b.htm");
    files.push_back("x/A.HTM");
    files.push_back("sub/PAGE.HTML");
    files.push_back("x/b.htm");
    EXPECT_EQ(clashing_files(fs, {}, files, jobs),
              "vornik: x/a.htm and x/A.HTM are the same page; nothing was converted");
    files.erase(files.end() - 3);
    EXPECT_EQ(clashing_files(fs, {}, files, jobs),
              "vornik: sub/page.htm and sub/PAGE.HTML would both be converted into sub/PAGE.RTF; "
              "nothing was converted");
  }
}

TEST(CallFiles, AnExistingDocumentIsComparedAsTheFileItIs) {
  platform::MemoryFileSystem fs = pages();
  // page.RTF is another name of b.htm: page.htm's document would replace it.
  fs.link("b.htm", "page.RTF");
  EXPECT_EQ(clashing_files(fs, {}, {"b.htm", "page.htm"}),
            "vornik: converting page.htm would replace b.htm (written as page.RTF), which is to "
            "be converted too; nothing was converted");
  // An existing document two runs would write, under two spellings.
  fs.put("x/c.RTF", "old");
  fs.put("x/c.htm", "<p>c");
  fs.link("x/c.RTF", "y/d.RTF");
  fs.put("y/d.htm", "<p>d");
  EXPECT_EQ(clashing_files(fs, {}, {"x/c.htm", "y/d.htm"}),
            "vornik: x/c.htm and y/d.htm would both be converted into y/d.RTF; nothing was "
            "converted");
}

TEST(CallFiles, TheProgramRefusesTheCallBeforeWritingAnything) {
  struct Case {
    const char* args;
    const char* refusal;
    // page.RTF stands, another name of hard.htm.
    bool linked_document = false;
  } cases[] = {
      {"--modern -f page.htm page.html",
       "vornik: page.htm and page.html would both be converted into page.RTF; nothing was "
       "converted\n"},
      {"--modern -f b.RTF b.htm",
       "vornik: converting b.htm would replace b.RTF, which is to be converted too; nothing was "
       "converted\n"},
      {"-f page.htm link.htm",
       "vornik: page.htm and link.htm are the same page; nothing was converted\n"},
      {"-f page.html hard.htm",
       "vornik: converting page.html would replace hard.htm (written as page.RTF), which is to "
       "be converted too; nothing was converted\n",
       true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.args);
    Dir d;
    d.write("page.htm", "<p>one");
    d.write("page.html", "<p>two");
    d.write("b.RTF", "{\\rtf1 keep}");
    d.write("b.htm", "<p>b");
    fs::create_symlink("page.htm", d.path / "link.htm");
    fs::create_hard_link(d.path / "b.htm", d.path / "hard.htm");
    if (k.linked_document) fs::create_hard_link(d.path / "b.htm", d.path / "page.RTF");
    auto before = d.files();
    Result r = run_program(d, k.args, "");
    EXPECT_EQ(r.status, USAGE_ERROR);
    EXPECT_EQ(r.out, k.refusal) << "no start screen";
    EXPECT_EQ(d.files(), before);
    EXPECT_EQ(d.read("b.RTF"), "{\\rtf1 keep}");
    EXPECT_EQ(d.read("b.htm"), "<p>b");
  }
}

TEST(CallFiles, DistinctPagesAreStillConvertedInTurn) {
  Dir d;
  d.write("a.htm", "<p>a");
  d.write("sub/a.htm", "<p>sub");
  Result r = run_program(d, "--modern -f a.htm sub/a.htm", "");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(d.read("a.RTF").find(" a\\par"), std::string::npos);
  EXPECT_NE(d.read("sub/a.RTF").find(" sub\\par"), std::string::npos);
}

}  // namespace
}  // namespace vornik::test
