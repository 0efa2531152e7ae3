// SPDX-License-Identifier: MIT
// The run and its dialogue: names, questions and their ways out, the
// console screens, file failures, and runs that share nothing.
#include "driver/run.h"

#include <gtest/gtest.h>

#include "platform/memory.h"
#include "support.h"

namespace vornik::test {
namespace {

// One run of the program held in memory. Files and console answers have to be put in before run,
// which works through the answers in the order they were added; the screen text and the files are
// looked at afterwards. The tests build a new Session for each case, because a document left by
// one case would make the next one ask about overwriting.
struct Session {
  platform::MemoryFileSystem fs;
  platform::ScriptedConsole console;
  Exit run(std::vector<std::string> args = {}) {
    return vornik::run(fs, console, default_options(), args);
  }
  std::string out() const { return console.text(); }
  // Trace lines end in CR LF, so the cut falls before the first pair. With no line end, find gives
  // npos and the whole content comes back.
  std::string first_trace_line(const std::string& name) const {
    std::string t = fs.content(name);
    return t.substr(0, t.find("\r\n"));
  }
};

// The name is split at its first dot, wherever that stands. "page." already ends in a dot, yet
// gets ".htm" as a whole and becomes "page..htm". In "A.B/Page" the dot of the folder counts, so
// no extension is added, the document is "A.RTF" and the trace has no folder. Only the trace line
// shows the base in lower case; the files keep the case given.
TEST(Names, DefaultExtensionOutputNameAndLowerCaseBase) {
  struct Case {
    std::string given;       // the name on the command line
    std::string input;       // the file that exists
    std::string output;      // the document written
    std::string trace;       // where the trace goes
    std::string trace_line;  // its first line
  } cases[] = {
      {"page", "page.htm", "page.RTF", "TRACE.DOC", "Fichier trait\xe9 : page.htm"},
      {"page.", "page..htm", "page..RTF", "TRACE.DOC", "Fichier trait\xe9 : page..htm"},
      {"Index.HTM", "Index.HTM", "Index.RTF", "TRACE.DOC", "Fichier trait\xe9 : index.HTM"},
      {"C:\\WEB\\Index.htm", "C:\\WEB\\Index.htm", "C:\\WEB\\Index.RTF", "C:\\WEB\\TRACE.DOC",
       "Fichier trait\xe9 : C:\\WEB\\index.htm"},
      {"docs/Page.htm", "docs/Page.htm", "docs/Page.RTF", "docs/TRACE.DOC",
       "Fichier trait\xe9 : docs/page.htm"},
      {"A.B/Page", "A.B/Page", "A.RTF", "TRACE.DOC", "Fichier trait\xe9 : a.B/Page"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.given);
    Session s;
    s.fs.put(k.input, "x");
    EXPECT_EQ(s.run({k.given, "ignored second argument"}), Exit::Done);
    EXPECT_TRUE(s.fs.exists(k.output));
    EXPECT_EQ(s.first_trace_line(k.trace), k.trace_line);
    EXPECT_EQ(s.fs.files().size(), 3u) << "the input, the document and the trace, nothing else";
    EXPECT_NE(s.out().find("The output file name will be " + k.output + "\n"), std::string::npos);
  }
}

// Compares output(), which holds the clear, cursor and colour marks that text() leaves out. The
// start is checked as a prefix and the end as a suffix, leaving what the conversion shows between
// them open.
TEST(Screens, StartProgressAndEndInTheirPlaces) {
  Session s;
  s.fs.put("page.htm", "x");
  ASSERT_EQ(s.run({"page.htm"}), Exit::Done);
  std::string o = s.console.output();
  std::string expected_start =
      "<clear><colour 7>VORNIK V 1.4\nThis program converts an HTML file into an RTF file\n"
      "The output file name will be page.RTF\nFichier trait\xe9 : page.htm\n"
      "<at 10,10>********************************************"
      "<at 10,11>*            CONVERSION UNDERWAY           *"
      "<at 10,12>********************************************<at 1,13>";
  EXPECT_EQ(o.substr(0, expected_start.size()), expected_start);
  std::string expected_end =
      "Fichier trace ferm\xe9 \n<at 23,11><colour 135>CONVERSION ACHIEVED<at 1,20><colour 7>";
  // The sizes are unsigned: with a shorter output the subtraction below would wrap round and
  // substr would throw, so the test has to stop here.
  ASSERT_GE(o.size(), expected_end.size());
  EXPECT_EQ(o.substr(o.size() - expected_end.size()), expected_end);
}

TEST(Dialogue, AsksForTheInputName) {
  Session s;
  s.fs.put("page.htm", "x");
  s.console.add_line("page");
  EXPECT_EQ(s.run(), Exit::Done);
  EXPECT_TRUE(s.fs.exists("page.RTF"));
  EXPECT_NE(s.out().find("Input file name : page\n"), std::string::npos);
}

// Answers are used in the order added: an empty name, no, a second name, yes. Giving up still ends
// with Exit::Done. Comparing the whole text also shows that the keys pressed are not echoed.
TEST(Dialogue, AMissingInputAsksWhetherToGiveUp) {
  Session s;
  s.console.add_line("");  // becomes ".htm", which does not exist
  s.console.add_key('n');
  s.console.add_line("gone");
  s.console.add_key('y');
  EXPECT_EQ(s.run(), Exit::Done);
  EXPECT_EQ(s.out(),
            "VORNIK V 1.4\nThis program converts an HTML file into an RTF file\n"
            "Input file name : \nInput file not found. Abort ? [Y/N] : \n"
            "Input file name : gone\nInput file not found. Abort ? [Y/N] : \n");
  EXPECT_TRUE(s.fs.files().empty()) << "nothing is created";
}

// A name given on the command line is tried once: not giving up asks for
// another name, which is never that one again behind the user's back.
TEST(Dialogue, AMissingInputNamedOnTheCommandLineAsksForAnotherName) {
  Session s;
  // Return does not count as giving up, so a name is asked for next.
  s.console.add_key('\r');
  s.console.add_line("nothere");
  s.console.add_key('Y');
  EXPECT_EQ(s.run({"nothere.htm"}), Exit::Done);
  std::string q = "Input file not found. Abort ? [Y/N] : \n";
  EXPECT_EQ(s.out(), "VORNIK V 1.4\nThis program converts an HTML file into an RTF file\n" + q +
                         "Input file name : nothere\n" + q);

  Session found;
  found.fs.put("there.htm", "x");
  found.console.add_key('n');
  found.console.add_line("there");
  EXPECT_EQ(found.run({"nothere.htm"}), Exit::Done);
  EXPECT_TRUE(found.fs.exists("there.RTF"));
}

// An empty answer means the default, which is the input itself, and "X.RTF" is the same name in
// another case. Both end the run before anything is written; only a different name converts.
TEST(Dialogue, AnRtfInputAsksForTheOutputName) {
  struct Case {
    std::string typed;
    bool converted;
  } cases[] = {{"", false}, {"X.RTF", false}, {"out.doc", true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.typed);
    Session s;
    s.fs.put("x.rtf", "hello");
    s.console.add_line(k.typed);
    EXPECT_EQ(s.run({"x.rtf"}), Exit::Done);
    std::string asked =
        "Default name for output file is the same as for input file\nOutput file name : " +
        k.typed + "\n";
    EXPECT_NE(s.out().find(asked), std::string::npos);
    EXPECT_EQ(s.out().find("The output file name will be"), std::string::npos);
    EXPECT_EQ(s.fs.content("x.rtf"), "hello") << "the input is never touched";
    if (k.converted) {
      EXPECT_TRUE(s.fs.exists("out.doc"));
    } else {
      // The message is 17 characters long, so this checks that it is the last thing shown.
      EXPECT_EQ(s.out().substr(s.out().size() - 17), "Make your mind up");
      EXPECT_EQ(s.fs.files().size(), 1u);
    }
  }
}

TEST(Dialogue, AnExistingOutputIsReplacedOnlyWithConsent) {
  Session s;
  s.fs.put("page.htm", "new");
  s.fs.put("page.RTF", "old");
  s.console.add_key('x');  // ignored, shows nothing
  s.console.add_key('y');
  EXPECT_EQ(s.run({"page.htm"}), Exit::Done);
  // The text of the page stands right before the closing brace of the document, so "new}" shows
  // that the new page was written through to its end.
  EXPECT_NE(s.fs.content("page.RTF").find("new}"), std::string::npos);
  // The trace line follows the question directly: the ignored key neither printed anything nor
  // made the question appear again.
  EXPECT_NE(s.out().find("Overwrite ? [Y/N] : \nFichier"), std::string::npos);
}

// The name typed has no folder and is joined to that of the input, giving "site/other.rtf". Only
// one key is scripted, so a second question about that existing file would run out of answers and
// the run would not end with Exit::Done.
TEST(Dialogue, ANewOutputNameIsTakenInTheInputsDirectory) {
  Session s;
  s.fs.put("site/page.htm", "new");
  s.fs.put("site/page.RTF", "old");
  s.fs.put("site/other.rtf", "replaced without a question");
  s.console.add_key('N');
  s.console.add_line("other.rtf");
  EXPECT_EQ(s.run({"site/page.htm"}), Exit::Done);
  EXPECT_EQ(s.fs.content("site/page.RTF"), "old");
  EXPECT_NE(s.fs.content("site/other.rtf").find("new}"), std::string::npos);
  EXPECT_FALSE(s.fs.exists("other.rtf"));
  EXPECT_NE(s.out().find("New output file name : other.rtf\n"), std::string::npos);
}

TEST(Dialogue, ANewOutputNameThatIsEmptyOrTheInputEndsTheProgram) {
  for (std::string typed : {"", "PAGE.HTM"}) {
    SCOPED_TRACE(typed);
    Session s;
    s.fs.put("page.htm", "new");
    s.fs.put("page.RTF", "old");
    s.console.add_key('n');
    s.console.add_line(typed);
    EXPECT_EQ(s.run({"page.htm"}), Exit::Done);
    EXPECT_EQ(s.out().substr(s.out().size() - 17), "Make your mind up");
    EXPECT_EQ(s.fs.content("page.RTF"), "old");
    // Just the two files put in above: the trace is not created either when the run ends here.
    EXPECT_EQ(s.fs.files().size(), 2u);
  }
}

// Each case supplies just enough files and keys to reach one question and then has no answer left.
// With "p.RTF" present and no key the overwrite question fails; with 'n' the run gets one step
// further, to the new name. The result differs from the Exit::Done of a user who declines.
TEST(Dialogue, TheEndOfConsoleInputAtAnyQuestionStopsWithoutFiles) {
  // Question 1, question 2, question 3, question 4 and its new name.
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::vector<std::string> files;
    std::vector<char> keys;
  } cases[] = {
      {"input name", {}, {}, {}},
      {"give up", {"none.htm"}, {}, {}},
      {"output name", {"x.rtf"}, {"x.rtf"}, {}},
      {"overwrite", {"p.htm"}, {"p.htm", "p.RTF"}, {}},
      {"new name", {"p.htm"}, {"p.htm", "p.RTF"}, {'n'}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Session s;
    for (const auto& f : k.files) s.fs.put(f, "x");
    for (char key : k.keys) s.console.add_key(key);
    EXPECT_EQ(s.run(k.args), Exit::NoAnswer);
    EXPECT_EQ(s.fs.files().size(), k.files.size());
    EXPECT_NE(s.out().find("No answer came from the console"), std::string::npos);
  }
}

// State left over from the first conversion would show as a difference in the second. The page has
// a double space, a line end and braces, so that more than plain letters passes through.
TEST(Runs, TwoConversionsInOneProcessGiveTheSameBytes) {
  std::string page = "one  two\r\nthree {x}";
  Converted a = convert_document(page);
  Converted b = convert_document(page);
  EXPECT_EQ(a.rtf, b.rtf);
  EXPECT_EQ(a.trace, b.trace);
}

}  // namespace
}  // namespace vornik::test
