// The two options of the command line, --help and --version: what they
// print, that they exit 0 and touch no file, and that every other first
// argument stays a file name.
#include <gtest/gtest.h>

#include "program_support.h"

namespace vornik::test {
namespace {

// Runs the program in `dir` with `args` and no console input.
Result run_in(const Dir& dir, const std::string& args) { return run_program(dir, args, ""); }

TEST(Options, HelpAndVersionPrintExitZeroAndWriteNothing) {
  Dir d;
  Result help = run_in(d, "--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: vornik [FILE]\n", 0), 0u) << help.out;
  EXPECT_NE(help.out.find("--version"), std::string::npos);
  EXPECT_NE(help.out.find("Exit status"), std::string::npos);

  Result version = run_in(d, "--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "vornik " VORNIK_VERSION "\n");

  // Only the first argument counts, so a file named after it is not read.
  EXPECT_EQ(run_in(d, "--version page.htm").out, version.out);
  EXPECT_EQ(run_in(d, "--help page.htm").out, help.out);
  EXPECT_TRUE(d.files().empty()) << "an option created a file";
}

TEST(Options, AnyOtherFirstArgumentIsAFileName) {
  Dir d;
  std::ofstream(d.path / "--help.htm", std::ios::binary) << "x";
  std::ofstream(d.path / "--help", std::ios::binary) << "y";

  // Spelled in full, the page called --help.htm is converted like any other.
  Result full = run_in(d, "--help.htm");
  EXPECT_EQ(full.status, 0) << full.out;
  EXPECT_EQ(body_of(read_file((d.path / "--help.RTF").string())), "x}\r\n");

  // A file called --help itself is named through its directory. Its name
  // has a dot, the one of "./", so no extension is added and the output
  // name is cut at that dot.
  Result dotted = run_in(d, "./--help");
  EXPECT_EQ(dotted.status, 0) << dotted.out;
  EXPECT_EQ(body_of(read_file((d.path / ".RTF").string())), "y}\r\n");

  // Other spellings are names too: here of pages that do not exist, so the
  // program asks, finds no answer and gives up with status 2.
  for (const char* name : {"--HELP", "-h", "--version=1", "-v"}) {
    SCOPED_TRACE(name);
    Result r = run_in(d, std::string("'") + name + "'");
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find("Input file not found. Abort ? [Y/N] : "), std::string::npos);
  }
}

}  // namespace
}  // namespace vornik::test
