// SPDX-License-Identifier: MIT
// The files of one call converted on sixteen threads within the process:
// a program of its own, which the ThreadSanitizer build (VORNIK_TSAN)
// builds alone. Each file gets what it gets when the files are converted
// in turn with nothing asked.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "driver/batch.h"
#include "platform/memory.h"
#include "platform/posix.h"

namespace vornik {
namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

struct Call {
  Exit status = Exit::Done;
  std::string console;
  std::string errors;
  std::map<std::string, std::string> files;
};

// Converts the pages of `dir` (the documents and traces of an earlier
// call removed first) and keeps what became of them.
Call convert(const fs::path& dir, const std::vector<std::string>& names, const Options& options,
             unsigned jobs) {
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (e.is_regular_file() && e.path().extension() != ".htm") fs::remove(e.path());
  }
  auto file_system = platform::make_posix_file_system();
  platform::ScriptedConsole console, errors;
  Jobs j;
  j.count = jobs;
  j.file_system = [] { return platform::make_posix_file_system(); };
  Call c;
  c.status = run_files(*file_system, console, options, names, &errors, j);
  c.console = console.output();
  c.errors = errors.output();
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (e.is_regular_file()) c.files[e.path().string()] = read(e.path());
  }
  return c;
}

TEST(JobThreads, SixteenThreadsConvertAsInTurn) {
  char tmpl[] = "/tmp/vornik-jobs-XXXXXX";
  fs::path dir = mkdtemp(tmpl);
  std::string sample = read(fs::path(VORNIK_FIXTURES) / ".." / ".." / "examples" / "sample.htm");
  std::vector<std::string> names;
  for (int i = 0; i < 48; ++i) {
    // Three pages a folder: they share its trace.
    // (Appended, not added: GCC 12 warns wrongly of an overlap in "f" + ...)
    std::string folder = "f", file = "p";
    folder.append(std::to_string(i / 3));
    file.append(std::to_string(i)).append(".htm");
    fs::path page = dir / folder / file;
    fs::create_directories(page.parent_path());
    std::ofstream(page, std::ios::binary) << sample;
    names.push_back(page.string());
  }
  names.push_back((dir / "missing.htm").string());
  for (bool modern : {false, true}) {
    SCOPED_TRACE(modern ? "modern" : "classic");
    Options options;
    options.modern = modern;
    options.no_ask = true;
    Call in_turn = convert(dir, names, options, 1);
    options.no_ask = false;
    Call at_once = convert(dir, names, options, 16);
    EXPECT_EQ(at_once.status, in_turn.status);
    EXPECT_EQ(at_once.status, Exit::NoInput);
    EXPECT_EQ(at_once.console, in_turn.console);
    EXPECT_EQ(at_once.errors,
              in_turn.errors + "vornik: 49 files: 48 converted, 1 failed, 0 skipped\n");
    EXPECT_EQ(at_once.files, in_turn.files);
    // The pages, their documents and, in the classic reading, a trace a folder.
    EXPECT_EQ(at_once.files.size(), modern ? 96u : 112u);
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace vornik
