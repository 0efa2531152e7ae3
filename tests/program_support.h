// SPDX-License-Identifier: MIT
// Helpers for the tests that run the program itself: a scratch directory
// and a run with its console input given and its output captured.
#pragma once

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support.h"

namespace vornik::test {

namespace fs = std::filesystem;

// A directory of its own under /tmp, removed with everything in it.
struct Dir {
  fs::path path;
  Dir() {
    char tmpl[] = "/tmp/vornik-test-XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~Dir() { fs::remove_all(path); }
  Dir(const Dir&) = delete;
  Dir& operator=(const Dir&) = delete;
  void write(const std::string& name, const std::string& content) const {
    fs::create_directories((path / name).parent_path());
    std::ofstream(path / name, std::ios::binary) << content;
  }
  std::string read(const std::string& name) const { return read_file((path / name).string()); }
  bool has(const std::string& name) const { return fs::exists(fs::symlink_status(path / name)); }
  // The names in the directory (hidden ones too), sorted.
  std::vector<std::string> files() const { return names(path); }
  static std::vector<std::string> names(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

struct Result {
  int status;
  std::string out;
};

// Runs the program in `dir` with `args` (as the shell reads them), `input`
// as its standard input and `env` in front; standard output and standard
// error are captured together.
inline Result run_program(const Dir& dir, const std::string& args, const std::string& input,
                          const std::string& env = "") {
  std::string in_file =
      (dir.path.parent_path() / (dir.path.filename().string() + ".stdin")).string();
  std::ofstream(in_file, std::ios::binary) << input;
  std::string cmd = "cd '" + dir.path.string() + "' && " + env + " '" VORNIK_BINARY "' " + args +
                    " < '" + in_file + "' 2>&1";
  Result r{0, ""};
  FILE* p = popen(cmd.c_str(), "r");
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) != 0) r.out.append(buf, n);
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  fs::remove(in_file);
  return r;
}

}  // namespace vornik::test
