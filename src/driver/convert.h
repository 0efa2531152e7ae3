// SPDX-License-Identifier: MIT
// A whole conversion in memory: the same run as the program's, on an
// in-memory file system and a console with no one at it.
#pragma once

#include <string>
#include <string_view>

#include "driver/run.h"

namespace vornik {

struct Converted {
  std::string rtf;      // the finished document
  std::string trace;    // TRACE.DOC
  std::string console;  // what the console showed, without screen marks
  Exit status = Exit::Done;
};

// Converts `html` as the input file `name` (a name without directory, whose
// output does not exist yet).
Converted convert_document(std::string_view html, std::string_view name = "page.htm",
                           const Options& options = default_options(), const Tuning& tuning = {});

}  // namespace vornik
