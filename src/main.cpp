// vornik: converts one HTML file into one RTF file.
#include <string>
#include <vector>

#include "driver/run.h"
#include "platform/posix.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  auto fs = vornik::platform::make_posix_file_system();
  auto console = vornik::platform::make_posix_console();
  vornik::Exit status = vornik::run(*fs, *console, args);
  console->flush();
  return static_cast<int>(status);
}
