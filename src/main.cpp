// vornik: converts one HTML file into one RTF file.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "driver/run.h"
#include "platform/posix.h"

namespace {

// Kept equal to the project version in CMakeLists.txt (a test compares them).
constexpr std::string_view VERSION_LINE = "vornik 1.4.0\n";

constexpr std::string_view USAGE =
    "Usage: vornik [FILE]\n"
    "       vornik --help | --version\n"
    "\n"
    "Converts the HTML file FILE into an RTF document in FILE's directory,\n"
    "named after it with the extension RTF, and writes the trace TRACE.DOC\n"
    "beside it. A name without extension gets .htm. Without FILE the name\n"
    "is asked for; an existing document is replaced only after a question.\n"
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "Only a first argument spelled exactly so is an option; give a file of\n"
    "that name as ./--help. Further arguments are ignored.\n"
    "\n"
    "Exit status: 0 when the document was written or the dialogue ended it,\n"
    "1 when a file operation failed, 2 when the console input ended at a\n"
    "question. See vornik(1).\n";

int print(std::string_view text) {
  bool ok = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  ok = std::fflush(stdout) == 0 && ok;
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (!args.empty() && args[0] == "--help") return print(USAGE);
  if (!args.empty() && args[0] == "--version") return print(VERSION_LINE);
  auto fs = vornik::platform::make_posix_file_system();
  auto console = vornik::platform::make_posix_console();
  vornik::Exit status = vornik::run(*fs, *console, args);
  console->flush();
  return static_cast<int>(status);
}
