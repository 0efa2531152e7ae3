// SPDX-License-Identifier: MIT
// The program run from a script: nothing asked with -n and --modern, the
// errors on standard error with the system's reason and their own exit
// statuses, -q and -v, a page in a folder that cannot be written, the
// document on standard output with "-o -" and under a folder with -O.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "program_support.h"

namespace vornik::test {
namespace {

// Result of one run with the two streams apart, so that each can be compared exactly. The status
// is -1 when the shell did not exit normally.
struct Split {
  int status;
  std::string out;
  std::string err;
};

// The runs below that need permissions to hold are made as an ordinary
// user: the superuser reads and writes whatever it likes.
std::string as_user() {
  // The supplementary groups are dropped too, as one of them could still grant access. The blank
  // at the end is needed because the prefix is joined directly to the command.
  return ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
}

// An ordinary user needs no change, so setpriv is looked for only when running as the superuser.
bool users_can_be_taken() {
  return ::geteuid() != 0 || std::system("setpriv --version >/dev/null 2>&1") == 0;
}

// Runs the program in `dir` with `args` as the shell reads them, standard
// output and standard error kept apart; `prefix` stands in front of it.
Split run_split(const Dir& dir, const std::string& args, const std::string& input = "",
                const std::string& prefix = "") {
  // The files for the streams are named after the folder but lie beside it: for a folder "t1" they
  // are "t1.in", "t1.out" and "t1.err". Inside it they would show up in the file lists the tests
  // compare.
  std::string base = (dir.path.parent_path() / (dir.path.filename().string() + ".")).string();
  // The temporary stream is destroyed at the end of this statement, which writes out and closes
  // the input before the shell opens it.
  std::ofstream(base + "in", std::ios::binary) << input;
  // The change of folder happens in the shell, not in the test process. The shell also opens the
  // redirected files before setpriv changes the user, so they can be created where that user could
  // not write. An environment assignment works as a prefix too, since it stands right before the
  // program.
  std::string cmd = "cd '" + dir.path.string() + "' && " + prefix + "'" VORNIK_BINARY "' " + args +
                    " <'" + base + "in' >'" + base + "out' 2>'" + base + "err'";
  int st = std::system(cmd.c_str());
  Split r{WIFEXITED(st) ? WEXITSTATUS(st) : -1, read_file(base + "out"), read_file(base + "err")};
  for (const char* end : {"in", "out", "err"}) fs::remove(base + end);
  return r;
}

const std::string BANNER = "VORNIK V 1.4\nThis program converts an HTML file into an RTF file\n";

// Every case gets a new folder with the same obstacles, and its arguments run into one or more of
// them. By this table a page that cannot be read gives 66, a document that exists or would have
// the name of its page gives 73, and a command line without a file gives 64. In the last case 66
// and 73 meet and 73 is returned.
TEST(Scripts, NothingIsAskedAndEveryRefusalHasItsStatus) {
  struct Case {
    const char* args;
    int status;
    const char* err;
    bool banner;  // the classic reading without -q shows its start screen
  } cases[] = {
      {"-n missing.htm", 66, "vornik: missing.htm: No such file or directory\n", true},
      {"--no-ask missing", 66, "vornik: missing.htm: No such file or directory\n", true},
      {"--modern missing.htm", 66, "vornik: missing.htm: No such file or directory\n", false},
      {"-nq folder.htm", 66, "vornik: folder.htm: Is a directory\n", false},
      {"-n old.htm", 73, "vornik: old.RTF: exists (-f replaces it)\n", true},
      {"--modern old.htm", 73, "vornik: old.RTF: exists (-f replaces it)\n", false},
      {"-n x.rtf", 73,
       "vornik: x.rtf: its document would have its own name (-o names another); nothing was "
       "converted\n",
       true},
      {"-n dir.htm", 1, "vornik: dir.RTF: a directory has that name\n", true},
      {"-n TRACE.DOC", 1,
       "vornik: TRACE.DOC: is the trace the conversion writes; nothing was converted\n", true},
      {"-n -o page.htm page.htm", 1,
       "vornik: page.htm: is the input or the trace file; nothing was converted\n", true},
      {"-n", 64,
       "vornik: no file to convert (name one, or '-' for standard input)\n"
       "Try 'vornik --help'.\n",
       false},
      {"--modern", 64,
       "vornik: no file to convert (name one, or '-' for standard input)\n"
       "Try 'vornik --help'.\n",
       false},
      // Of several files, the highest status.
      {"-n missing.htm old.htm", 73,
       "vornik: missing.htm: No such file or directory\nvornik: old.RTF: exists (-f replaces "
       "it)\n",
       true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.args);
    Dir d;
    d.write("old.htm", "<p>new");
    d.write("old.RTF", "old");
    d.write("x.rtf", "page");
    d.write("dir.htm", "page");
    d.write("TRACE.DOC", "trace");
    d.write("page.htm", "page");
    fs::create_directory(d.path / "folder.htm");
    fs::create_directory(d.path / "dir.RTF");
    std::vector<std::string> before = d.files();
    // Standard input is empty here, so a question would also be noticed by running out of answers,
    // which has a status of its own.
    Split r = run_split(d, k.args);
    EXPECT_EQ(r.status, k.status) << r.out << r.err;
    EXPECT_EQ(r.err, k.err);
    EXPECT_EQ(r.out.find('?'), std::string::npos) << "no question: " << r.out;
    EXPECT_EQ(r.out.starts_with(BANNER), k.banner) << r.out;
    EXPECT_EQ(d.files(), before) << "no file is created";
    // The comparison above covers names only; this one shows that the content of the existing
    // document was kept.
    EXPECT_EQ(d.read("old.RTF"), "old");
  }
}

TEST(Scripts, AnUnreadableInputGivesTheSystemsReason) {
  if (!users_can_be_taken()) GTEST_SKIP() << "no setpriv to run as an ordinary user";
  Dir d;
  // The other user has to be able to enter the folder and write there, so that the refusal can
  // only come from the page itself.
  fs::permissions(d.path, fs::perms::all);
  d.write("locked.htm", "<p>x");
  fs::permissions(d.path / "locked.htm", fs::perms::none);
  Split r = run_split(d, "-n locked.htm", "", as_user());
  EXPECT_EQ(r.status, 66) << r.out << r.err;
  EXPECT_EQ(r.err, "vornik: locked.htm: Permission denied\n");
  EXPECT_EQ(d.files(), std::vector<std::string>{"locked.htm"});
}

// Not giving up at "Input file not found" asks for another name; a name
// given on the command line is never tried again and again.
TEST(Scripts, AnswerNToAMissingInputAsksForAName) {
  Dir d;
  d.write("page.htm", "<p>x");
  // The first line answers the question and the second is the name then asked for.
  Result r = run_program(d, "missing.htm", "n\npage\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("Input file not found. Abort ? [Y/N] : \nInput file name : page\n"),
            std::string::npos)
      << r.out;
  EXPECT_TRUE(d.has("page.RTF"));
  // Answers that run out end the run.
  Result few = run_program(d, "missing.htm", "n\nother\n");
  EXPECT_EQ(few.status, 2) << few.out;
  // Endless answers (`yes n |`): the same missing name from a pipe ends it.
  std::string endless;
  // The lines serve in turn as answer and as name: "n" declines to give up, the next "n" becomes
  // "n.htm", which is missing, another declines again, and then the same name returns. The run
  // therefore ends long before the input does.
  for (int i = 0; i < 100000; ++i) endless += "n\n";
  Result many = run_program(d, "missing.htm", endless);
  EXPECT_EQ(many.status, 66) << many.out.substr(0, 400);
  EXPECT_TRUE(
      many.out.ends_with("The same missing name came again: n.htm\nNothing was converted.\n"))
      << many.out.substr(0, 400);
  EXPECT_EQ(d.files(), (std::vector<std::string>{"TRACE.DOC", "page.RTF", "page.htm"}))
      << "only the first run wrote";
}

// Of -q and -v the later one wins: "--verbose -q" is silent and "-q -v" reports. Without --modern,
// -v puts nothing on standard error, the diagnostics being in TRACE.DOC, which --modern does not
// write by default.
TEST(Scripts, QuietAndVerbose) {
  struct Case {
    const char* args;
    bool shows_screens;   // banner, box, end message on standard output
    bool diagnostics_on;  // the trace's lines on standard error
    bool trace;           // TRACE.DOC written
  } cases[] = {
      {"-q page.htm", false, false, true},
      {"--quiet page.htm", false, false, true},
      {"--modern page.htm", false, false, false},
      {"--modern -v page.htm", false, true, false},
      {"--modern --verbose -q page.htm", false, false, false},
      {"--modern -q -v page.htm", false, true, false},
      {"-v page.htm", true, false, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.args);
    Dir d;
    d.write("page.htm", "<p>caf\xe9 <zz>");
    // The locale is set for this run, since the check below expects the single byte e9 of the
    // trace as the two bytes c3 a9.
    Split r = run_split(d, k.args, "", "LC_ALL=C.UTF-8 ");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out.find("CONVERSION ACHIEVED") != std::string::npos, k.shows_screens) << r.out;
    if (!k.shows_screens) {
      EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(!r.err.empty(), k.diagnostics_on) << r.err;
    if (k.diagnostics_on) {
      // Shown in UTF-8 on a UTF-8 locale.
      EXPECT_TRUE(r.err.starts_with("Fichier trait\xc3\xa9 : page.htm\n")) << r.err;
      EXPECT_NE(r.err.find("Fichier trace ferm\xc3\xa9 \n"), std::string::npos) << r.err;
    }
    EXPECT_EQ(d.has("TRACE.DOC"), k.trace);
    EXPECT_TRUE(d.has("page.RTF"));
  }
}

// A name is first looked for as it stands, and only "page", which does not exist, gets ".htm". The
// dot in "v1.0/notes" belongs to the folder, so the document becomes "v1.0/notes.RTF" and is not
// cut at the dot.
TEST(Scripts, TheModernReadingTakesANameThatExistsAsGiven) {
  struct Case {
    const char* given;
    const char* page;
    const char* document;
  } cases[] = {
      {"notes", "notes", "notes.RTF"},
      {"page.xhtml", "page.xhtml", "page.RTF"},
      {"page", "page.htm", "page.RTF"},
      {"v1.0/notes", "v1.0/notes", "v1.0/notes.RTF"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.given);
    Dir d;
    d.write(k.page, "<p>words");
    Split r = run_split(d, std::string("--modern ") + k.given);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(d.read(k.document).find("words"), std::string::npos);
  }
}

// Failing to create the default trace is only a warning and the status stays 0, whereas a trace
// named with --trace, or the document itself, ends the run with 1. The modern reading writes no
// trace unless told to, so it has nothing to warn about.
TEST(Scripts, APageInAReadOnlyFolderConvertsIntoADocumentNamedElsewhere) {
  if (!users_can_be_taken()) GTEST_SKIP() << "no setpriv to run as an ordinary user";
  struct Case {
    const char* args;
    int status;
    const char* document;  // "" for none
    const char* err;
  } cases[] = {
      {"-o out.rtf ro/page.htm", 0, "out.rtf",
       "vornik: ro/TRACE.DOC: warning: cannot be created beside the page (Permission denied); "
       "converting without a trace\n"},
      {"-O out ro/page.htm", 0, "out/ro/page.RTF",
       "vornik: ro/TRACE.DOC: warning: cannot be created beside the page (Permission denied); "
       "converting without a trace\n"},
      {"--modern -o out.rtf ro/page.htm", 0, "out.rtf", ""},
      {"--modern -O out ro/page.htm", 0, "out/ro/page.RTF", ""},
      {"-q -o out.rtf --trace=ro/log ro/page.htm", 1, "",
       "vornik: ro/log: cannot create a file beside it: Permission denied\n"},
      {"-q ro/page.htm", 1, "",
       "vornik: ro/page.RTF: cannot create a file beside it: Permission denied\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.args);
    Dir d;
    // The outer folder is opened to everyone because the other user has to create "out.rtf" or
    // "out" in it.
    fs::permissions(d.path, fs::perms::all);
    d.write("ro/page.htm", "<p>words");
    // Reading and entering stay allowed for everyone and writing for nobody. This has to come
    // after the page is written, or an ordinary user could not put it there.
    fs::permissions(d.path / "ro", fs::perms::owner_read | fs::perms::owner_exec |
                                       fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
    Split r = run_split(d, k.args, "", as_user());
    EXPECT_EQ(r.status, k.status) << r.out << r.err;
    EXPECT_EQ(r.err, k.err);
    if (*k.document != '\0') {
      EXPECT_NE(d.read(k.document).find("words"), std::string::npos);
    }
    // No file may be left behind in the folder, whether the run succeeded or not.
    EXPECT_EQ(Dir::names(d.path / "ro"), std::vector<std::string>{"page.htm"});
    // An ordinary user can delete a file only from a folder open to writing, so the permission is
    // given back before the test folder is done with.
    fs::permissions(d.path / "ro", fs::perms::owner_all);
  }
}

// One trace serves the whole command: each page adds its part behind the one before, in the order
// of the command line.
TEST(Scripts, TheTraceOfSeveralPagesHoldsEachInTurn) {
  for (std::string mode : {"", "--modern "}) {
    SCOPED_TRACE(mode);
    Dir d;
    d.write("a.htm", "<p>one");
    d.write("b.htm", "<p>two <zz>");
    d.write("c.htm", "<p>three");
    Split r = run_split(d, mode + "-q --trace=log.txt a.htm b.htm c.htm");
    EXPECT_EQ(r.status, 0) << r.err;
    std::string log = d.read("log.txt");
    std::size_t a = log.find("Fichier trait\xe9 : a.htm\r\n");
    std::size_t b = log.find("Fichier trait\xe9 : b.htm\r\n");
    std::size_t c = log.find("Fichier trait\xe9 : c.htm\r\n");
    EXPECT_EQ(a, 0u) << log;
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    // Needed besides the comparison above: npos is the largest value, so a missing third page
    // would pass as coming after the second.
    EXPECT_NE(c, std::string::npos);
    if (mode.empty()) {
      EXPECT_NE(log.find("<zz>"), std::string::npos) << "the diagnostics of b.htm";
    }
  }
  // The default trace of pages in one folder too.
  Dir d;
  d.write("a.htm", "<p>one");
  d.write("b.htm", "<p>two");
  // Both pages have the same default trace, and the second must not replace what the first wrote.
  ASSERT_EQ(run_split(d, "-q a.htm b.htm").status, 0);
  std::string trace = d.read("TRACE.DOC");
  EXPECT_EQ(trace.find("Fichier trait\xe9 : a.htm"), 0u);
  EXPECT_NE(trace.find("Fichier trait\xe9 : b.htm"), std::string::npos);
}

// A first run into a file gives the bytes to expect, and the second has to send the same ones to
// standard output. Without --modern the screens are still shown, so they have to move to standard
// error or they would mix with the document.
TEST(Scripts, DashOIsStandardOutput) {
  for (std::string mode : {"", "--modern "}) {
    SCOPED_TRACE(mode);
    Dir d;
    d.write("page.htm", "<h1>Title</h1><p>text");
    ASSERT_EQ(run_split(d, mode + "-q page.htm").status, 0);
    std::string document = d.read("page.RTF");
    // Removed so that the check below can tell whether the second run creates it again.
    fs::remove(d.path / "page.RTF");
    Split r = run_split(d, mode + "-o - page.htm");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, document) << "the document, and nothing else";
    if (mode.empty()) {
      EXPECT_TRUE(r.err.starts_with(BANNER)) << "the console on standard error";
    }
    // The dash must not be taken for the name of a file.
    EXPECT_FALSE(d.has("-"));
    EXPECT_FALSE(d.has("page.RTF"));
    EXPECT_EQ(d.has("TRACE.DOC"), mode.empty());
  }
}

TEST(Scripts, DashOPutsTheDocumentsUnderAFolderAsTheirPagesAreNamed) {
  Dir d;
  d.write("a.htm", "<p>a");
  d.write("docs/b.htm", "<p>b");
  d.write("docs/deep/c.htm", "<p>c");
  // The last name is reduced before it is placed under the folder: "./docs/deep/../deep/c.htm"
  // ends up as "out/docs/deep/c.RTF".
  Split r = run_split(d, "-q -O out a.htm docs/b.htm ./docs/deep/../deep/c.htm");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(d.read("out/a.RTF").find("a}"), std::string::npos);
  EXPECT_NE(d.read("out/docs/b.RTF").find("b}"), std::string::npos);
  EXPECT_NE(d.read("out/docs/deep/c.RTF").find("c}"), std::string::npos);
  EXPECT_FALSE(d.has("a.RTF"));
  EXPECT_TRUE(d.has("TRACE.DOC")) << "the trace stays beside the page";

  // These are refused from the names alone, before any page is read: "../x.htm" gives 64 and not
  // the status of a missing file. The pages "a.htm" and "./a.html" clash because both lose their
  // extension and lead to "out/a.RTF".
  struct Refused {
    const char* args;
    const char* err;
  } refused[] = {
      {"-O out ../x.htm",
       "vornik: ../x.htm: its document would be out of the folder -O names (out); nothing was "
       "converted\n"},
      {"-O out /tmp/x.htm",
       "vornik: /tmp/x.htm: its document would be out of the folder -O names (out); nothing was "
       "converted\n"},
      {"-O out a.htm ./a.html",
       "vornik: a.htm and ./a.html would both be converted into out/a.RTF; nothing was "
       "converted\n"},
      {"-O out -o x.rtf a.htm",
       "vornik: options '-o' and '-O' cannot be given together\nTry 'vornik --help'.\n"},
      {"-O out -",
       "vornik: option '-O' has no name for the document of '-' (standard input)\n"
       "Try 'vornik --help'.\n"},
  };
  d.write("a.html", "<p>other");
  for (const Refused& k : refused) {
    SCOPED_TRACE(k.args);
    Split no = run_split(d, k.args);
    EXPECT_EQ(no.status, 64);
    EXPECT_EQ(no.err, k.err);
    EXPECT_EQ(no.out, "");
  }
}

// Short options can be bundled, with the value of the last one attached or following. Long ones
// can be shortened as long as one option is meant: "--output-d" is enough, while "--no" and
// "--ver" fit two each and are refused. An option that needs --modern only draws a warning without
// it, and the page is still converted.
TEST(Scripts, OptionsAsGnuToolsTakeThem) {
  struct Case {
    const char* args;
    int status;
    const char* document;  // written, or "" for none
    const char* err;
  } cases[] = {
      {"-fqo out.rtf page.htm", 0, "out.rtf", ""},
      {"-fq -oout.rtf page.htm", 0, "out.rtf", ""},
      {"-q --out=out.rtf page.htm", 0, "out.rtf", ""},
      {"-q --out out.rtf page.htm", 0, "out.rtf", ""},
      {"--mod --out=out.rtf page.htm", 0, "out.rtf", ""},
      {"-q --output-d=out page.htm", 0, "out/page.RTF", ""},
      {"-q --no page.htm", 64, "",
       "vornik: option '--no' is ambiguous; possibilities: '--no-ask' '--no-images'\n"
       "Try 'vornik --help'.\n"},
      {"-q --ver page.htm", 64, "",
       "vornik: option '--ver' is ambiguous; possibilities: '--version' '--verbose'\n"
       "Try 'vornik --help'.\n"},
      {"-q --charset=utf-8 page.htm", 0, "page.RTF",
       "vornik: warning: --charset has no effect without --modern\n"},
      {"-q --no-images --images-from=. --max-images=1K page.htm", 0, "page.RTF",
       "vornik: warning: --no-images has no effect without --modern\n"
       "vornik: warning: --images-from has no effect without --modern\n"
       "vornik: warning: --max-images has no effect without --modern\n"},
      {"--modern --charset=utf-8 --no-images page.htm", 0, "page.RTF", ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.args);
    Dir d;
    d.write("page.htm", "<p>words");
    Split r = run_split(d, k.args);
    EXPECT_EQ(r.status, k.status) << r.out;
    EXPECT_EQ(r.err, k.err);
    if (*k.document != '\0') {
      EXPECT_NE(d.read(k.document).find("words"), std::string::npos);
    } else {
      // A refused command line leaves neither a document nor a trace.
      EXPECT_EQ(d.files(), std::vector<std::string>{"page.htm"});
    }
  }
}

// Plain runs give the texts to compare with. Errors before or after the option do not count, be it
// an unknown option, an ambiguous "--no", a bad size or a missing value, and the page named is not
// converted.
TEST(Scripts, HelpAndVersionWinOverEverythingElse) {
  Dir d;
  d.write("page.htm", "<p>words");
  Split help = run_split(d, "--help");
  ASSERT_EQ(help.status, 0);
  Split version = run_split(d, "--version");
  ASSERT_EQ(version.status, 0);
  for (const char* args : {"--help --bogus", "--bogus --help", "-x -h", "--he --no page.htm",
                           "-o x.rtf -h a.htm b.htm", "--max-images=12X --help", "--help -o"}) {
    SCOPED_TRACE(args);
    Split r = run_split(d, args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, help.out);
    EXPECT_EQ(r.err, "");
  }
  // One letter more than the ambiguous "--ver" is enough, since "--verbose" does not begin with
  // "--vers".
  Split v = run_split(d, "--bogus --vers page.htm");
  EXPECT_EQ(v.status, 0);
  EXPECT_EQ(v.out, version.out);
  EXPECT_EQ(d.files(), std::vector<std::string>{"page.htm"});
}

}  // namespace
}  // namespace vornik::test
