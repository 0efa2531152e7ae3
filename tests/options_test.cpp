// The two options of the command line, --help and --version: what they
// print, that they exit 0 and touch no file, and that every other first
// argument stays a file name.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support.h"

namespace fs = std::filesystem;

namespace vornik::test {
namespace {

struct Scratch {
  fs::path path;
  Scratch() {
    char tmpl[] = "/tmp/vornik-options-XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~Scratch() { fs::remove_all(path); }
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(path)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

struct Outcome {
  int status;
  std::string out;
};

// Runs the program in `dir` with `args` and no console input; standard
// output and standard error are captured together.
Outcome run_in(const Scratch& dir, const std::string& args) {
  std::string cmd = "cd '" + dir.path.string() + "' && '" VORNIK_BINARY "' " + args + " </dev/null 2>&1";
  Outcome r{0, ""};
  FILE* p = popen(cmd.c_str(), "r");
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) != 0) r.out.append(buf, n);
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

TEST(Options, HelpAndVersionPrintExitZeroAndWriteNothing) {
  Scratch d;
  Outcome help = run_in(d, "--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: vornik [FILE]\n", 0), 0u) << help.out;
  EXPECT_NE(help.out.find("--version"), std::string::npos);
  EXPECT_NE(help.out.find("Exit status"), std::string::npos);

  Outcome version = run_in(d, "--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "vornik " VORNIK_VERSION "\n");

  // Only the first argument counts, so a file named after it is not read.
  EXPECT_EQ(run_in(d, "--version page.htm").out, version.out);
  EXPECT_EQ(run_in(d, "--help page.htm").out, help.out);
  EXPECT_TRUE(d.files().empty()) << "an option created a file";
}

TEST(Options, AnyOtherFirstArgumentIsAFileName) {
  Scratch d;
  std::ofstream(d.path / "--help.htm", std::ios::binary) << "x";
  std::ofstream(d.path / "--help", std::ios::binary) << "y";

  // Spelled in full, the page called --help.htm is converted like any other.
  Outcome full = run_in(d, "--help.htm");
  EXPECT_EQ(full.status, 0) << full.out;
  EXPECT_EQ(body_of(read_file((d.path / "--help.RTF").string())), "x}\r\n");

  // A file called --help itself is named through its directory. Its name
  // has a dot, the one of "./", so no extension is added and the output
  // name is cut at that dot.
  Outcome dotted = run_in(d, "./--help");
  EXPECT_EQ(dotted.status, 0) << dotted.out;
  EXPECT_EQ(body_of(read_file((d.path / ".RTF").string())), "y}\r\n");

  // Other spellings are names too: here of pages that do not exist, so the
  // program asks, finds no answer and gives up with status 2.
  for (const char* name : {"--HELP", "-h", "--version=1", "-v"}) {
    SCOPED_TRACE(name);
    Outcome r = run_in(d, std::string("'") + name + "'");
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find("Input file not found. Abort ? [Y/N] : "), std::string::npos);
  }
}

}  // namespace
}  // namespace vornik::test
