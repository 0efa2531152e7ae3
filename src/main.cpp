// SPDX-License-Identifier: MIT
// vornik: converts HTML pages into RTF documents.
#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "driver/batch.h"
#include "driver/command_line.h"
#include "platform/posix.h"
#include "platform/streams.h"

#if defined(__GLIBC__)
#include <langinfo.h>
#endif

namespace {

// The paper of the locale's LC_PAPER, as office programs take it: A4 when
// it is 210 by 297 mm, Letter for anything else or a locale that tells
// none.
vornik::ConvertOptions::Paper locale_paper() {
#if defined(__GLIBC__)
  const char* name = std::setlocale(LC_PAPER, "");
  // The C locale's A4 (and C.UTF-8's) is no one's choice.
  std::string_view locale = name != nullptr ? name : "C";
  if (locale != "C" && locale != "POSIX" && !locale.starts_with("C.")) {
    auto width = static_cast<int>(reinterpret_cast<std::intptr_t>(nl_langinfo(_NL_PAPER_WIDTH)));
    auto height = static_cast<int>(reinterpret_cast<std::intptr_t>(nl_langinfo(_NL_PAPER_HEIGHT)));
    if (width == 210 && height == 297) return vornik::ConvertOptions::Paper::a4;
  }
#endif
  return vornik::ConvertOptions::Paper::letter;
}

int print(std::FILE* to, std::string_view text, int status) {
  bool ok = std::fwrite(text.data(), 1, text.size(), to) == text.size();
  ok = std::fflush(to) == 0 && ok;
  return ok ? status : 1;
}

}  // namespace

int main(int argc, char** argv) {
  vornik::platform::ClosedAtStart closed = vornik::platform::prepare_process();
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  vornik::CommandLine line = vornik::parse_command_line(args);
  switch (line.action) {
    case vornik::CommandLine::Action::Help: return print(stdout, vornik::usage_text(), 0);
    case vornik::CommandLine::Action::Version: return print(stdout, vornik::version_line(), 0);
    case vornik::CommandLine::Action::Refused:
      return print(stderr, line.error + "\nTry 'vornik --help'.\n", vornik::USAGE_ERROR);
    case vornik::CommandLine::Action::Convert: break;
  }
  // Only the program reads the locale: the conversion is handed the paper.
  // Only the modern reading has one; the default reading does not pay for
  // reading the locale.
  if (!line.paper_given && line.options.modern) line.options.paper = locale_paper();
  for (const std::string& warning : line.warnings) print(stderr, warning + "\n", 0);
  // The filter, and "-o -", write their document to standard output: when
  // that was closed, the document would go nowhere and the run still say
  // it was written.
  bool to_standard_output =
      line.options.output == "-" ||
      std::find(line.files.begin(), line.files.end(), "-") != line.files.end();
  if (closed.output && to_standard_output) {
    return print(stderr, "vornik: standard output is closed: the document would be lost\n", 1);
  }
  auto fs = vornik::platform::make_posix_file_system();
  // Runs that would write over each other's files are refused before the
  // first one starts.
  vornik::Jobs jobs;
  jobs.count = line.jobs;
  jobs.file_system = [] { return vornik::platform::make_posix_file_system(); };
  std::string clash = vornik::clashing_files(*fs, line.options, line.files, jobs);
  if (!clash.empty()) return print(stderr, clash + "\n", vornik::USAGE_ERROR);
  // With the document on standard output, the console is standard error.
  auto console = vornik::platform::make_posix_console(to_standard_output);
  auto errors = vornik::platform::make_diagnostic_console();
  vornik::Exit status =
      vornik::run_files(*fs, *console, line.options, line.files, errors.get(), jobs);
  console->flush();
  return static_cast<int>(status);
}
