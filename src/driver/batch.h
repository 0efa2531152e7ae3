// The files of one command line, converted in turn.
#pragma once

#include <string>
#include <vector>

#include "base/options.h"
#include "driver/run.h"
#include "platform/platform.h"

namespace vornik {

// Why the runs of `files` would write over each other's files: the same
// page given twice, two pages converted into one document, or a document
// or trace that replaces another page of the call (names derived as the
// dialogue derives them, compared as writes_over compares them), or a
// document that -O's folder cannot hold. One line, "vornik: " first,
// without its end; empty when the files can be converted in turn. Nothing
// is written.
std::string clashing_files(platform::FileSystem& fs, const Options& options,
                           const std::vector<std::string>& files);

// Converts each of `files` exactly as a run given that one name would ("-"
// as the filter does), whatever became of those before it, and returns the
// worst (highest) status. Without files the name is asked for. The caller
// refuses files that clash (clashing_files) before. A trace that several
// runs write holds the lines of each in turn. The runs' errors and
// warnings go to `errors` (nullptr for the console).
Exit run_files(platform::FileSystem& fs, platform::Console& console, const Options& options,
               const std::vector<std::string>& files, platform::Console* errors = nullptr);

}  // namespace vornik
