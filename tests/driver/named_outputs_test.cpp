// SPDX-License-Identifier: MIT
// Names given on the command line: -o names the document, -f replaces it
// without a question, --trace moves the trace; none of them may name a
// file the run must not write. Several files in one call are converted in
// turn.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <thread>

#include "driver/batch.h"
#include "driver/command_line.h"
#include "platform/memory.h"
#include "program_support.h"

namespace vornik::test {
namespace {

struct Named {
  platform::MemoryFileSystem fs;
  platform::ScriptedConsole console;
  Exit run(const std::string& line) {
    std::vector<std::string> args;
    for (std::size_t at = 0; at < line.size();) {
      std::size_t end = line.find(' ', at);
      if (end == std::string::npos) end = line.size();
      args.push_back(line.substr(at, end - at));
      at = end + 1;
    }
    CommandLine parsed = parse_command_line(args);
    EXPECT_EQ(parsed.action, CommandLine::Action::Convert);
    return run_files(fs, console, parsed.options, parsed.files);
  }
  std::string out() const { return console.text(); }
};

const std::string PAGE = "<h1>Title</h1><p>text";
const std::string DOCUMENT = convert_document(PAGE).rtf;

TEST(NamedOutputs, TheDocumentAndTheTraceGoWhereTheyAreNamed) {
  struct Case {
    const char* line;
    const char* document;
    const char* trace;
  } cases[] = {
      {"-o out.rtf page.htm", "out.rtf", "TRACE.DOC"},
      {"--output=sub/out.rtf page.htm", "sub/out.rtf", "TRACE.DOC"},
      {"-osub/out.rtf --trace=log.txt page.htm", "sub/out.rtf", "log.txt"},
      {"--trace=sub/log.txt page.htm", "page.RTF", "sub/log.txt"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.line);
    Named s;
    s.fs.put("page.htm", PAGE);
    EXPECT_EQ(s.run(k.line), Exit::Done);
    EXPECT_EQ(s.fs.content(k.document), DOCUMENT);
    EXPECT_EQ(s.fs.content(k.trace), convert_document(PAGE).trace);
    EXPECT_EQ(s.fs.files().size(), 3u) << "only the page, the document and the trace";
    EXPECT_EQ(s.out().find("?"), std::string::npos) << "no question";
  }
}

TEST(NamedOutputs, AnExistingDocumentIsAskedForUnlessForced) {
  struct Case {
    const char* line;
    const char* document;
    bool asked;
  } cases[] = {
      {"-o out.rtf page.htm", "out.rtf", true},
      {"-f -o out.rtf page.htm", "out.rtf", false},
      {"page.htm", "page.RTF", true},
      {"--force page.htm", "page.RTF", false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.line);
    Named s;
    s.fs.put("page.htm", PAGE);
    s.fs.put(k.document, "old");
    s.console.add_key('y');
    EXPECT_EQ(s.run(k.line), Exit::Done);
    EXPECT_EQ(s.fs.content(k.document), DOCUMENT);
    EXPECT_EQ(s.out().find("Overwrite ? [Y/N]") != std::string::npos, k.asked);
  }
}

TEST(NamedOutputs, ANameForAFileTheRunMustNotWriteEndsItUntouched) {
  for (const char* line :
       {"-o page.htm page.htm", "-o PAGE.HTM page.htm", "-o alias.htm page.htm",
        "-o TRACE.DOC page.htm", "-o log.txt --trace=log.txt page.htm", "--trace=page.RTF page.htm",
        "--trace=page.htm page.htm", "--trace=alias.htm page.htm"}) {
    SCOPED_TRACE(line);
    Named s;
    s.fs.put("page.htm", PAGE);
    s.fs.link("page.htm", "alias.htm");
    EXPECT_EQ(s.run(line), Exit::FileFailure);
    EXPECT_EQ(s.fs.content("page.htm"), PAGE);
    EXPECT_EQ(s.fs.files().size(), 2u) << "nothing created";
    EXPECT_NE(s.out().find("nothing was converted"), std::string::npos);
  }
}

TEST(NamedOutputs, LinksUnderTheNamesGivenAreReplacedNotFollowed) {
  Dir d;
  d.write("page.htm", PAGE);
  d.write("target1", "keep");
  d.write("target2", "keep");
  fs::create_symlink("target1", d.path / "doc.rtf");
  fs::create_symlink("target2", d.path / "log.txt");
  Result r = run_program(d, "-f -o doc.rtf --trace=log.txt page.htm", "");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(d.read("doc.rtf"), DOCUMENT);
  EXPECT_EQ(d.read("log.txt"), convert_document(PAGE).trace);
  EXPECT_FALSE(fs::is_symlink(d.path / "doc.rtf"));
  EXPECT_FALSE(fs::is_symlink(d.path / "log.txt"));
  EXPECT_EQ(d.read("target1"), "keep");
  EXPECT_EQ(d.read("target2"), "keep");
  EXPECT_EQ(d.files(),
            (std::vector<std::string>{"doc.rtf", "log.txt", "page.htm", "target1", "target2"}));
}

TEST(ManyFiles, EachIsConvertedAsAloneAndTheWorstStatusIsKept) {
  Named s;
  s.fs.put("a.htm", PAGE);
  s.fs.put("c.htm", "<p>other");
  s.fs.put("c.RTF", "old");
  s.fs.refuse_create("d.RTF");
  s.fs.put("d.htm", PAGE);
  s.console.add_key('n');   // b.htm is missing: do not give up, name another...
  s.console.add_line("e");  // ...that is missing too...
  s.console.add_key('y');   // ...and give up at the second asking
  EXPECT_EQ(s.run("-f a.htm b.htm d.htm c.htm"), Exit::FileFailure);
  EXPECT_EQ(s.fs.content("a.RTF"), DOCUMENT);
  EXPECT_EQ(s.fs.content("c.RTF"), convert_document("<p>other", "c.htm").rtf);
  EXPECT_FALSE(s.fs.exists("d.RTF"));
  // The trace of the call holds the lines of every run that was made.
  EXPECT_EQ(s.fs.content("TRACE.DOC"),
            convert_document(PAGE, "a.htm").trace + convert_document("<p>other", "c.htm").trace);

  Named asked;
  asked.fs.put("a.htm", PAGE);
  asked.fs.put("b.htm", PAGE);
  asked.fs.put("a.RTF", "old");
  EXPECT_EQ(asked.run("a.htm b.htm"), Exit::NoAnswer) << "a.RTF exists: no one answers";
  EXPECT_EQ(asked.fs.content("a.RTF"), "old");
  EXPECT_EQ(asked.fs.content("b.RTF"), DOCUMENT);
}

TEST(ManyFiles, OneOutputNameForSeveralFilesIsRefusedWithStatus64) {
  Dir d;
  d.write("a.htm", PAGE);
  for (const char* args : {"-o x.rtf a.htm b.htm", "a.htm --output=x.rtf -"}) {
    SCOPED_TRACE(args);
    Result r = run_program(d, args, "");
    EXPECT_EQ(r.status, 64);
    EXPECT_EQ(r.out,
              "vornik: option '-o' names one document, but 2 files were given\n"
              "Try 'vornik --help'.\n");
  }
  EXPECT_EQ(d.files(), std::vector<std::string>{"a.htm"});
}

// A device under an output name (as /dev/null is) is written into where it
// stands, never replaced: nothing is renamed over it, no question is put,
// and it may take both the document and the trace.
TEST(NamedOutputs, ADeviceIsWrittenIntoAndNeverReplaced) {
  struct Case {
    const char* line;
    const char* document;  // where the document goes
    const char* trace;     // where the trace goes
  } cases[] = {
      {"-o null page.htm", "null", "TRACE.DOC"},
      {"--trace=null page.htm", "page.RTF", "null"},
      {"-o null --trace=null page.htm", "null", "null"},
      {"--modern -o null --trace=null page.htm", "null", "null"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.line);
    Named s;
    s.fs.put("page.htm", PAGE);
    s.fs.make_special("null");
    EXPECT_EQ(s.run(k.line), Exit::Done) << s.out();
    EXPECT_TRUE(s.fs.special("null")) << "the device is still there";
    EXPECT_EQ(s.out().find("Overwrite"), std::string::npos) << "no question";
    Options options;
    options.modern = std::string_view(k.line).starts_with("--modern");
    Converted alone = convert_document(PAGE, "page.htm", options);
    std::string both = s.fs.content("null");
    if (std::string_view(k.document) == "null" && std::string_view(k.trace) == "null") {
      EXPECT_EQ(both, alone.rtf + alone.trace) << "the document is closed before the trace";
    } else if (std::string_view(k.document) == "null") {
      EXPECT_EQ(both, alone.rtf);
      EXPECT_EQ(s.fs.content("TRACE.DOC"), alone.trace);
    } else {
      EXPECT_EQ(both, alone.trace);
      EXPECT_EQ(s.fs.content("page.RTF"), alone.rtf);
    }
    for (const auto& [name, data] : s.fs.files()) {
      EXPECT_EQ(name.find(".vornik-"), std::string::npos) << "left behind: " << name;
    }
  }
}

// The same with the real program: a FIFO of the test's own as the output
// and as the trace is written into and is still a FIFO afterwards.
TEST(NamedOutputs, AFifoAsOutputOrTraceStaysAFifo) {
  for (const char* option : {"-o", "--trace"}) {
    SCOPED_TRACE(option);
    Dir d;
    d.write("page.htm", PAGE);
    std::string fifo = (d.path / "pipe").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] { received = read_file(fifo); });
    Result r = run_program(d, std::string(option) + " pipe page.htm", "");
    reader.join();
    EXPECT_EQ(r.status, 0) << r.out;
    struct stat st {};
    ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    if (std::string_view(option) == "-o") {
      EXPECT_EQ(received, DOCUMENT);
    } else {
      EXPECT_EQ(received, convert_document(PAGE).trace);
    }
  }
}

}  // namespace
}  // namespace vornik::test
