// SPDX-License-Identifier: MIT
// The files of a run on a file system that fails: whatever fails, the run
// ends with status 1 and a message naming the file and what failed, every
// earlier file is as it was and nothing of the run is left.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "driver/run.h"
#include "platform/memory.h"
#include "support.h"

namespace vornik::test {
namespace {

using Files = std::map<std::string, std::string>;

// The contents are copied out rather than the pointers that files() hands over, so comparing two
// snapshots compares bytes, and a run made after the first snapshot cannot alter it.
Files files_of(const platform::MemoryFileSystem& fs) {
  Files out;
  for (const auto& [name, data] : fs.files()) out[name] = *data;
  return out;
}

// Files, faults and scripted answers have to be set on `fs` and `console` before go() is called,
// because go() makes the whole run at once. By default it converts page.htm, whose outputs are
// page.RTF and TRACE.DOC.
struct Session {
  platform::MemoryFileSystem fs;
  platform::ScriptedConsole console;
  Exit status = Exit::Done;
  void go(const Options& options = default_options(), std::vector<std::string> args = {"page.htm"},
          const Tuning& tuning = {}) {
    status = vornik::run(fs, console, options, args, tuning);
  }
};

TEST(Placement, EveryFailureLeavesTheEarlierFilesAsTheyWere) {
  struct Case {
    const char* what;
    // Sets one fault on the file system; the second argument of fail_writes and fail_reads is how
    // much still succeeds. So 0 on page.RTF stops the body itself, while 1000 lets the short body
    // through and stops the longer document.
    std::function<void(platform::MemoryFileSystem&)> fail;
    const char* message;
  } cases[] = {
      {"body not creatable", [](auto& fs) { fs.refuse_create("page.RTF"); },
       "Cannot create a file beside the output file page.RTF\n"},
      {"trace not creatable", [](auto& fs) { fs.refuse_create("TRACE.DOC"); },
       "Cannot create a file beside the trace file TRACE.DOC\n"},
      {"body write", [](auto& fs) { fs.fail_writes("page.RTF", 0); },
       "Conversion abandoned: cannot write page.RTF. No file was changed.\n"},
      // The body is a few bytes, the document behind its prologue more.
      {"document write", [](auto& fs) { fs.fail_writes("page.RTF", 1000); },
       "Conversion abandoned: cannot write page.RTF. No file was changed.\n"},
      {"trace write", [](auto& fs) { fs.fail_writes("TRACE.DOC", 10); },
       "Conversion abandoned: cannot write the trace file TRACE.DOC. No file was changed.\n"},
      {"input read", [](auto& fs) { fs.fail_reads("page.htm", 3); },
       "Conversion abandoned: cannot read the input file page.htm. No file was changed.\n"},
      {"body read back", [](auto& fs) { fs.fail_reads("page.RTF", 0); },
       "Conversion abandoned: cannot read back the body of page.RTF. No file was changed.\n"},
      {"trace rename", [](auto& fs) { fs.fail_renames_to("TRACE.DOC"); },
       "Conversion abandoned: cannot put the new file in place under TRACE.DOC. No file was "
       "changed.\n"},
      {"document rename", [](auto& fs) { fs.fail_renames_to("page.RTF"); },
       "Conversion abandoned: cannot put the new file in place under page.RTF. No file was "
       "changed.\n"},
  };
  for (const Case& k : cases) {
    // Both starting points matter: with earlier files their old contents must survive, and on new
    // names neither output may exist afterwards.
    for (bool earlier : {true, false}) {
      SCOPED_TRACE(std::string(k.what) + (earlier ? ", over earlier files" : ", on new names"));
      Session r;
      r.fs.put("page.htm", "<p>some text</p>");
      if (earlier) {
        r.fs.put("page.RTF", "old document");
        r.fs.put("TRACE.DOC", "old trace");
        // An existing page.RTF raises the overwrite question, so the run needs this answer to get
        // as far as the fault. On new names no question comes and no key is queued.
        r.console.add_key('y');
      }
      Files before = files_of(r.fs);
      // The fault is set after the setup and the snapshot, so that it concerns the run alone.
      k.fail(r.fs);
      r.go();
      EXPECT_EQ(r.status, Exit::FileFailure);
      // The whole map is compared, so a temporary file left under another name fails the check
      // just as a changed document does.
      EXPECT_EQ(files_of(r.fs), before);
      EXPECT_NE(r.console.text().find(k.message), std::string::npos) << r.console.text();
    }
  }
}

// The key agrees to replace page.RTF, so the refusal comes from the directory and not from a
// missing answer. The expected map has two entries because files() does not list directories.
TEST(Placement, ADirectoryUnderTheTraceNameStopsTheRunBeforeItBegins) {
  Session r;
  r.fs.put("page.htm", "text");
  r.fs.put("page.RTF", "old document");
  r.fs.make_directory("TRACE.DOC");
  r.console.add_key('y');
  r.go();
  EXPECT_EQ(r.status, Exit::FileFailure);
  EXPECT_EQ(files_of(r.fs), (Files{{"page.htm", "text"}, {"page.RTF", "old document"}}));
  EXPECT_NE(
      r.console.text().find("Cannot write the trace file TRACE.DOC: a directory has that name.\n"),
      std::string::npos);
  EXPECT_EQ(r.console.text().find("CONVERSION UNDERWAY"), std::string::npos);
}

// After the first failed write the page is read no further: on a full
// disk an endless page would otherwise never end.
TEST(Placement, TheRunStopsAtTheFirstFailedWrite) {
  for (const char* failing : {"page.RTF", "TRACE.DOC"}) {
    SCOPED_TRACE(failing);
    Session r;
    std::string page;
    // The page is 20000 times 5 bytes, 100,000 in all, against the 100 that can be written.
    // Unknown tags are reported on the console, so counting the reports tells how far the page was
    // read.
    for (int i = 0; i < 20000; ++i) page += "<zz>x";
    r.fs.put("page.htm", page);
    r.fs.fail_writes(failing, 100);
    r.go(default_options(), {"page.htm"}, with_buffer(64));
    EXPECT_EQ(r.status, Exit::FileFailure);
    std::string shown = r.console.text();
    std::size_t reported = 0;
    for (std::size_t at = shown.find("<zz>"); at != std::string::npos;
         at = shown.find("<zz>", at + 1)) {
      ++reported;
    }
    // The limit is loose on purpose: some tags may still be reported before the failure is
    // noticed, but 1000 of them cover just 5000 bytes of the page.
    EXPECT_LT(reported, 1000u) << "of 20000 unknown tags";
  }
}

TEST(Placement, OnlyADocumentThatReplacesAnotherIsFlushedToDisk) {
  for (bool earlier : {false, true}) {
    SCOPED_TRACE(earlier);
    Session r;
    r.fs.put("page.htm", "text");
    if (earlier) r.fs.put("page.RTF", "old");
    // Needed when page.RTF exists; in the first round no question is put and the key stays unused.
    r.console.add_key('y');
    r.go();
    EXPECT_EQ(r.status, Exit::Done);
    // The trace is written in both rounds as well, so a count of 0 or 1 also shows that it is not
    // flushed.
    EXPECT_EQ(r.fs.syncs(), earlier ? 1 : 0);
    EXPECT_EQ(body_of(r.fs.content("page.RTF")), "text}\r\n");
  }
}

// Writing through the link would change other.txt. The four names at the end are the page,
// other.txt, the new document and the trace.
TEST(Placement, ALinkUnderTheOutputNameIsReplacedAndItsFileKept) {
  Session r;
  r.fs.put("page.htm", "text");
  r.fs.put("other.txt", "keep");
  r.fs.link("other.txt", "page.RTF");
  r.console.add_key('y');
  r.go();
  EXPECT_EQ(r.status, Exit::Done);
  EXPECT_EQ(r.fs.content("other.txt"), "keep");
  EXPECT_EQ(body_of(r.fs.content("page.RTF")), "text}\r\n");
  EXPECT_EQ(r.fs.files().size(), 4u);
}

// A name the program cannot hold whole is refused, never cut to the name
// of another file.
TEST(Placement, ANameTooLongToHoldIsRefused) {
  // With its slash this is 248 characters: p.htm and p.RTF below it make 253 and fit, while
  // TRACE.DOC makes 257 and does not.
  const std::string dir = std::string(247, 'd') + "/";
  // The limit is 255. A given name of 251 becomes 255 with .htm and passes; 252 becomes 256 and is
  // refused, although the same name with .h exists and would fit. An input of 253 and .h is 255,
  // but its .RTF output would be 257. `lines` and `keys` are the console's answers, and `files`
  // exist before the run.
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::vector<std::string> lines;
    std::vector<char> keys;
    std::vector<std::string> files;
    Exit status;
  } cases[] = {
      {"given, fits with its extension",
       {std::string(251, 'x')},
       {},
       {},
       {std::string(251, 'x') + ".htm"},
       Exit::Done},
      {"given, too long with its extension",
       {std::string(252, 'x')},
       {},
       {},
       {std::string(252, 'x') + ".htm", std::string(252, 'x') + ".h"},
       Exit::FileFailure},
      {"given, too long itself",
       {std::string(256, 'x')},
       {},
       {},
       {std::string(255, 'x')},
       Exit::FileFailure},
      {"output too long",
       {std::string(253, 'x') + ".h"},
       {},
       {},
       {std::string(253, 'x') + ".h"},
       Exit::FileFailure},
      {"typed", {}, {std::string(256, 'x')}, {}, {std::string(255, 'x')}, Exit::FileFailure},
      {"trace too long", {dir + "p.htm"}, {}, {}, {dir + "p.htm"}, Exit::FileFailure},
      {"typed new name",
       {"dd/p.htm"},
       {std::string(253, 'n')},
       {'n'},
       {"dd/p.htm", "dd/p.RTF"},
       Exit::FileFailure},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Session r;
    // Where a name of 256 is given or typed, the file put here is the one of 255 that a cut name
    // would hit.
    for (const auto& f : k.files) r.fs.put(f, "text");
    for (const auto& l : k.lines) r.console.add_line(l);
    for (char key : k.keys) r.console.add_key(key);
    Files before = files_of(r.fs);
    r.go(default_options(), k.args);
    EXPECT_EQ(r.status, k.status);
    if (k.status == Exit::Done) {
      // One case ends well, so its name can be written out here: 251 characters and .RTF make
      // exactly 255.
      EXPECT_EQ(body_of(r.fs.content(std::string(251, 'x') + ".RTF")), "text}\r\n");
    } else {
      EXPECT_NE(
          r.console.text().find("This name is longer than the 255 characters a name can have: "),
          std::string::npos)
          << r.console.text();
      EXPECT_EQ(files_of(r.fs), before);
    }
  }
}

}  // namespace
}  // namespace vornik::test
