// SPDX-License-Identifier: MIT
// The command line, parsed in one place: vornik [OPTION]... [FILE]...
//
// Options follow the usual conventions: long options may take their value
// after "=" or as the next argument and may be cut short where no other
// begins the same way ("--out"); short ones take their value right behind
// the letter or as the next argument, and those without a value may be
// bundled ("-fq", "-fo x"); "--" ends the options; "-" alone is a file
// name (standard input). A file whose name begins with "-" is given as
// "./-x" or after "--".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/options.h"

namespace vornik {

// The exit status of a command line that cannot be used (as sysexits.h
// names it, EX_USAGE).
inline constexpr int USAGE_ERROR = 64;

struct CommandLine {
  enum class Action {
    // Convert the files given (or ask for one when none is).
    Convert,
    // Print the usage text and exit 0.
    Help,
    // Print the version line and exit 0.
    Version,
    // Print `error` and a hint on standard error, exit USAGE_ERROR.
    Refused,
  };
  Action action = Action::Convert;
  Options options;
  std::vector<std::string> files;
  // -j N, --jobs=N: how many files are converted at once; 0 for as many as
  // the machine has cores.
  unsigned jobs = 1;
  // What is wrong with a refused command line, one line without its end.
  std::string error;
  // Lines for standard error about options given that do nothing here,
  // without their ends.
  std::vector<std::string> warnings;
  // --paper was given: the program's locale does not choose the paper.
  bool paper_given = false;
};

// Parses the arguments after the program's name. --help and --version win
// over files and other options wherever they stand, unknown ones included
// (the first of the two given counts); otherwise an unknown or ambiguous
// option, or one without its value, refuses the whole line.
CommandLine parse_command_line(const std::vector<std::string>& args);

// The text --help prints.
std::string_view usage_text();
// The line --version prints, with its line end.
std::string version_line();

}  // namespace vornik
