// SPDX-License-Identifier: MIT
// The peak memory of a run of the program on pages made of elements
// without text or of a huge attribute, as the system counts it for the
// child process: whatever the page repeats, the modern reading holds no
// more than its budgets.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "program_support.h"

namespace vornik::test {
namespace {

// The most a run may take, in kilobytes.
constexpr long MOST_PEAK_KB = 64 * 1024;

std::string repeat(std::string_view piece, std::size_t n) {
  std::string out;
  out.reserve(piece.size() * n);
  for (std::size_t k = 0; k < n; ++k) out += piece;
  return out;
}

struct Peak {
  int status = -1;
  long kilobytes = 0;
};

// Runs the program in `dir` with `args`, the file `input` of the
// directory as its standard input and its output thrown away; its exit
// status and its peak resident memory.
Peak run_measured(const Dir& dir, const std::vector<std::string>& args, const std::string& input) {
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dir.path.c_str()) != 0) ::_exit(127);
    int in = ::open(input.c_str(), O_RDONLY);
    int out = ::open("/dev/null", O_WRONLY);
    if (in < 0 || out < 0) ::_exit(127);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(out, 2);
    std::vector<char*> argv{const_cast<char*>("vornik")};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(VORNIK_BINARY, argv.data());
    ::_exit(127);
  }
  Peak peak;
  int status = 0;
  struct rusage usage {};
  if (pid > 0 && ::wait4(pid, &status, 0, &usage) == pid) {
    peak.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    peak.kilobytes = usage.ru_maxrss;
  }
  return peak;
}

TEST(PeakMemory, PagesOfElementsWithoutTextStayWithinTheBudgets) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's own memory counts with the program's";
#endif
  struct Case {
    const char* what;
    std::string html;
    // Also converted as a file (the document is small).
    bool file_run;
  } cases[] = {
      {"a row of a million empty cells", "<table><tr>" + repeat("<td>", 1000000) + "</table>",
       true},
      {"a million empty items", "<ul>" + repeat("<li>", 1000000) + "</ul>", false},
      {"a nested cell of 350,000 bookmarks",
       "<table><tr><td><table><tr><td>" + repeat("<a id=k></a>", 350000) + "</table></table>",
       true},
      {"a style attribute of 8 MB", "<p style=\"" + repeat("color:red;", 800000) + "\">x", false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Dir d;
    d.write("page.html", k.html);
    Peak filter = run_measured(d, {"--modern", "-"}, "page.html");
    EXPECT_EQ(filter.status, 0);
    EXPECT_LT(filter.kilobytes, MOST_PEAK_KB);
    if (!k.file_run) continue;
    Peak file = run_measured(d, {"--modern", "page.html"}, "/dev/null");
    EXPECT_EQ(file.status, 0);
    EXPECT_LT(file.kilobytes, MOST_PEAK_KB);
    EXPECT_EQ(modern_malformation(d.read("page.RTF")), "");
  }
}

}  // namespace
}  // namespace vornik::test
