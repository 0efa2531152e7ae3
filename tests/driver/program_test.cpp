// SPDX-License-Identifier: MIT
// The program itself on the real file system and a console that is not a
// terminal: where its files go, what the console shows, how it exits.
#include <gtest/gtest.h>

#include "program_support.h"

namespace vornik::test {
namespace {

// The outputs land beside the page and not in the directory the program was started from, whose
// listing still shows docs alone. The output keeps the capital of Page, while the trace's first
// line, 32 bytes with its line end, gives the name in lower case.
TEST(Program, WritesItsFilesInTheInputsDirectory) {
  Dir d;
  d.write("docs/Page.htm", "Caf\xe9 {x}");
  Result r = run_program(d, "docs/Page.htm", "");
  EXPECT_EQ(r.status, 0) << r.out;
  // Braces delimit groups in RTF, so those of the text come out as hexadecimal escapes, while the
  // accented byte passes unchanged. The last brace is the document's own and closes it.
  EXPECT_EQ(body_of(d.read("docs/Page.RTF")), "Caf\xe9 \\'7bx\\'7d}\r\n");
  EXPECT_EQ(d.read("docs/TRACE.DOC").substr(0, 32), "Fichier trait\xe9 : docs/page.htm\r\n");
  EXPECT_EQ(d.files(), (std::vector<std::string>{"docs"}));
  EXPECT_EQ(Dir::names(d.path / "docs"),
            (std::vector<std::string>{"Page.RTF", "Page.htm", "TRACE.DOC"}));
}

// A page read from a file of the current directory has that directory for
// its folder; a page on standard input has none, and reads no picture from
// disk unless --images-from names a folder.
TEST(Program, PicturesOfAPageOnStandardInputComeOnlyFromImagesFrom) {
  Dir d;
  const std::string page = "<p><img src=\"x.png\" alt=\"ALT\"></p>";
  d.write("x.png", read_file(std::string(VORNIK_FIXTURES) + "/modern/pictures/3x2.png"));
  d.write("page.htm", page);
  struct Case {
    // The arguments go through a shell, which expands $PWD, so the last case tests an absolute
    // folder and the one before it a relative one.
    std::string args;
    bool embedded;
  } cases[] = {
      {"--modern -f page.htm", true},
      {"--modern -v -", false},
      {"--modern -v --images-from=. -", true},
      {"--modern -v --images-from=\"$PWD\" -", true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.args);
    // The page is supplied on standard input in all cases, but the first names page.htm and takes
    // it from there.
    Result r = run_program(d, k.args, page, "LC_ALL=C");
    EXPECT_EQ(r.status, 0) << r.out;
    // With "-" the document comes out on standard output, together with the messages; otherwise it
    // is in page.RTF.
    std::string document = k.args.ends_with(" -") ? r.out : d.read("page.RTF");
    EXPECT_EQ(document.find("\\pict") != std::string::npos, k.embedded) << r.out;
    // The alternative text stands in for a picture that was not read, so it must be absent exactly
    // when the picture is embedded.
    EXPECT_EQ(document.find("ALT") == std::string::npos, k.embedded) << r.out;
    EXPECT_EQ(r.out.find("image d'une page sans dossier non lue : x.png") != std::string::npos,
              !k.embedded)
        << r.out;
  }
}

TEST(Program, ShowsPlainTextWithoutATerminal) {
  Dir d;
  d.write("p.htm", "x");
  Result r = run_program(d, "p.htm", "", "LC_ALL=C.UTF-8");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << "no escape sequences";
  EXPECT_NE(r.out.find("Fichier trait\xc3\xa9 : p.htm\n"), std::string::npos)
      << "UTF-8 on a UTF-8 locale";
  EXPECT_NE(r.out.find("CONVERSION ACHIEVED"), std::string::npos);
  // The first run left p.RTF behind, so this one is asked whether to overwrite it and needs the
  // answer.
  Result latin = run_program(d, "p.htm", "y\n", "LC_ALL=C");
  EXPECT_NE(latin.out.find("Fichier trait\xe9 : p.htm\n"), std::string::npos)
      << "code page bytes otherwise";
}

// A control character is shown as a caret and the character 0x40 away: 0x1b becomes ^[ and 0x7f
// becomes ^?. The name's own bracket follows, which gives p^[[2J. The single quotes keep the shell
// from reading that bracket as a pattern.
TEST(Program, ShowsControlCharactersInQuotedReferencesAttributesAndNamesVisibly) {
  Dir d;
  std::string name = "p\x1b[2J.htm";
  d.write(name, "&x\x1b[31m; <p align=\x7fz>");
  Result r = run_program(d, "'" + name + "'", "", "LC_ALL=C.UTF-8");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
  EXPECT_EQ(r.out.find('\x7f'), std::string::npos);
  for (const char* shown :
       {"Fichier trait\xc3\xa9 : p^[[2j.htm", "The output file name will be p^[[2J.RTF",
        "caract\xc3\xa8re non trait\xc3\xa9 : &x^[[31m;", "Mauvais alignement : ^?z"}) {
    EXPECT_NE(r.out.find(shown), std::string::npos) << shown << "\n" << r.out;
  }
  std::string trace = d.read("TRACE.DOC");
  // The visible form belongs to the console; the trace file receives the bytes as they stood in
  // the page.
  EXPECT_NE(trace.find("&x\x1b[31m;"), std::string::npos);
  EXPECT_NE(trace.find("Mauvais alignement : \x7fz"), std::string::npos);
}

TEST(Program, ShowsControlCharactersFromThePageVisibly) {
  Dir d;
  // Sent raw, these bytes would set the title of many terminals. The closing 0x07 is shown as ^G,
  // since 0x07 and 0x40 make 0x47.
  d.write("p.htm", "<\x1b]0;title\x07>");
  Result r = run_program(d, "p.htm", "", "LC_ALL=C.UTF-8");
  EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
  EXPECT_EQ(r.out.find('\x07'), std::string::npos);
  EXPECT_NE(r.out.find("marqueur non trait\xc3\xa9 : <^[]0;title^G>"), std::string::npos) << r.out;
  EXPECT_NE(d.read("TRACE.DOC").find("<\x1b]0;title\x07>"), std::string::npos)
      << "the trace keeps the bytes";
}

TEST(Program, AnswersComeFromPipedLines) {
  Dir d;
  d.write("p.htm", "new");
  d.write("p.RTF", "old");
  // The three lines answer three questions in turn: the input name, which gets its extension and
  // finds p.htm; the refusal to overwrite p.RTF; and the new output name.
  Result r = run_program(d, "", "p\nn\nq.rtf\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(d.read("p.RTF"), "old");
  EXPECT_NE(d.read("q.rtf").find("new}"), std::string::npos);
}

TEST(Program, EndsWithStatusTwoWhenNoAnswerComes) {
  Dir d;
  Result r = run_program(d, "", "");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.out.find("No answer came from the console"), std::string::npos);
  // The n declines to give up, so another name is asked for, and there the input ends. The empty
  // directory shows that not even a trace was begun.
  Result again = run_program(d, "missing.htm", "n\n");
  EXPECT_EQ(again.status, 2);
  EXPECT_TRUE(fs::is_empty(d.path));
}

TEST(Program, EndsWithStatusOneWhenTheOutputCannotBeWritten) {
  Dir d;
  d.write("p.htm", "x");
  fs::create_directory(d.path / "p.RTF");  // a directory stands under the output name
  // The answer is supplied so that a missing one, which would end with status 2, cannot be the
  // cause of the failure.
  Result r = run_program(d, "p.htm", "y\n");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("Cannot write the output file p.RTF: a directory has that name."),
            std::string::npos)
      << r.out;
  EXPECT_EQ(d.files(), (std::vector<std::string>{"p.RTF", "p.htm"}));
}

TEST(FileSafety, AnInputThatIsTheTraceIsRefused) {
  // The second name is a symbolic link to the trace, so comparing names would not be enough: the
  // refusal has to recognise the file behind the name.
  for (std::string name : {"TRACE.DOC", "alias.htm"}) {
    SCOPED_TRACE(name);
    Dir d;
    d.write("TRACE.DOC", "precious");
    fs::create_symlink("TRACE.DOC", d.path / "alias.htm");
    Result r = run_program(d, name, "y\n");
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("which the conversion itself writes"), std::string::npos) << r.out;
    EXPECT_EQ(d.read("TRACE.DOC"), "precious");
    EXPECT_EQ(d.files(), (std::vector<std::string>{"TRACE.DOC", "alias.htm"}));
  }
}

TEST(FileSafety, AnOutputNameForAProtectedFileGetsMakeYourMindUp) {
  // Asked for at the question for an output name (an .rtf input) and at
  // the question for a new name (the output exists).
  struct Case {
    // Four ways to reach a protected file: another spelling of its path, a hard link, a symbolic
    // link, and the trace's name in lower case, which is refused although no trace exists yet.
    const char* typed;
  } cases[] = {{"./x.rtf"}, {"hard.rtf"}, {"soft.rtf"}, {"trace.doc"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.typed);
    Dir d;
    d.write("x.rtf", "input");
    fs::create_hard_link(d.path / "x.rtf", d.path / "hard.rtf");
    fs::create_symlink("x.rtf", d.path / "soft.rtf");
    Result r = run_program(d, "x.rtf", std::string(k.typed) + "\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Make your mind up"), std::string::npos) << r.out;
    EXPECT_EQ(d.read("x.rtf"), "input");
    // No trace means that the conversion never started.
    EXPECT_FALSE(d.has("TRACE.DOC"));

    Dir e;
    e.write("p.htm", "input");
    e.write("p.RTF", "old");
    fs::create_symlink("p.htm", e.path / "soft.rtf");
    fs::create_hard_link(e.path / "p.htm", e.path / "hard.rtf");
    // In this directory ./x.rtf would be an ordinary new name, so the spelling is changed to one
    // that leads to the input. The comparison is made through a std::string because two char
    // pointers would compare as addresses.
    std::string typed = k.typed == std::string("./x.rtf") ? "./p.htm" : k.typed;
    Result q = run_program(e, "p.htm", "n\n" + typed + "\n");
    EXPECT_NE(q.out.find("Make your mind up"), std::string::npos) << q.out;
    EXPECT_EQ(e.read("p.htm"), "input");
    EXPECT_EQ(e.read("p.RTF"), "old");
  }
}

TEST(FileSafety, ADefaultOutputThatIsTheInputIsAskedFor) {
  Dir d;
  d.write("p.htm", "input");
  fs::create_symlink("p.htm", d.path / "p.RTF");
  // The piped line is a name and not a y or n: an output that is the input itself is not offered
  // for overwriting, and another name is asked for at once.
  Result r = run_program(d, "p.htm", "q.rtf\n");
  EXPECT_NE(r.out.find("Default name for output file is the same as for input file"),
            std::string::npos);
  EXPECT_EQ(d.read("p.htm"), "input");
  EXPECT_NE(d.read("q.rtf").find("input}"), std::string::npos);
}

TEST(FileSafety, ALinkUnderTheTraceNameIsReplacedNotFollowed) {
  Dir d;
  d.write("p.htm", "x");
  d.write("victim", "keep");
  fs::create_symlink("victim", d.path / "TRACE.DOC");
  // Nothing is piped in, so status 0 also shows that an existing trace name is replaced without a
  // question.
  Result r = run_program(d, "p.htm", "");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(d.read("victim"), "keep");
  EXPECT_FALSE(fs::is_symlink(d.path / "TRACE.DOC"));
  EXPECT_EQ(d.files(), (std::vector<std::string>{"TRACE.DOC", "p.RTF", "p.htm", "victim"}));
}

}  // namespace
}  // namespace vornik::test
