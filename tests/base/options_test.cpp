// SPDX-License-Identifier: MIT
// The command line as the program sees it: --help and --version print,
// exit 0 and touch no file; an unknown option is refused with status 64
// and creates no file; "--" and "./" let a file whose name begins with "-"
// be converted.
#include <gtest/gtest.h>

#include "program_support.h"

namespace vornik::test {
namespace {

// Runs the program in `dir` with `args` and no console input.
Result run_in(const Dir& dir, const std::string& args) {
  return run_program(dir, args, "");
}

TEST(Options, HelpAndVersionPrintExitZeroAndWriteNothing) {
  Dir d;
  Result help = run_in(d, "--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: vornik [OPTION]... [FILE]...\n", 0), 0u) << help.out;
  EXPECT_NE(help.out.find("--version"), std::string::npos);
  EXPECT_NE(help.out.find("Exit status"), std::string::npos);
  EXPECT_EQ(run_in(d, "-h").out, help.out);

  Result version = run_in(d, "--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "vornik " VORNIK_VERSION "\n");
  EXPECT_EQ(run_in(d, "-V").out, version.out);

  // Wherever they stand, and whatever else is given, nothing is converted.
  std::ofstream(d.path / "page.htm", std::ios::binary) << "x";
  EXPECT_EQ(run_in(d, "page.htm --version").out, version.out);
  EXPECT_EQ(run_in(d, "--help page.htm").out, help.out);
  EXPECT_EQ(d.files(), std::vector<std::string>{"page.htm"}) << "an option created a file";
}

TEST(Options, UnknownOptionIsRefusedWithStatus64) {
  Dir d;
  std::ofstream(d.path / "page.htm", std::ios::binary) << "x";
  for (const char* args : {"--x page.htm", "page.htm --x", "-x", "--HELP"}) {
    SCOPED_TRACE(args);
    Result r = run_program(d, args, "");
    EXPECT_EQ(r.status, 64);
    std::string option = std::string(args).find("--x") != std::string::npos ? "--x"
                         : std::string(args) == "-x"                        ? "-x"
                                                                            : "--HELP";
    EXPECT_EQ(r.out, "vornik: unknown option '" + option + "'\nTry 'vornik --help'.\n");
  }
  // A known option that takes no value, given one, is refused too.
  Result valued = run_program(d, "--modern=1 page.htm", "");
  EXPECT_EQ(valued.status, 64);
  EXPECT_EQ(valued.out,
            "vornik: option '--modern' doesn't allow an argument\nTry 'vornik --help'.\n");
  EXPECT_EQ(d.files(), std::vector<std::string>{"page.htm"});
}

TEST(Options, NamesBeginningWithADashAfterDoubleDashOrThroughTheirDirectory) {
  Dir d;
  std::ofstream(d.path / "--help.htm", std::ios::binary) << "x";
  std::ofstream(d.path / "-x.htm", std::ios::binary) << "y";

  Result ended = run_in(d, "-- --help.htm");
  EXPECT_EQ(ended.status, 0) << ended.out;
  EXPECT_EQ(body_of(read_file((d.path / "--help.RTF").string())), "x}\r\n");

  Result dotted = run_in(d, "./-x.htm");
  EXPECT_EQ(dotted.status, 0) << dotted.out;
  EXPECT_EQ(body_of(read_file((d.path / "-x.RTF").string())), "y}\r\n");
}

}  // namespace
}  // namespace vornik::test
