// SPDX-License-Identifier: MIT
// The files of one command line, converted in turn.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/options.h"
#include "driver/run.h"
#include "platform/platform.h"

namespace vornik {

// How the files of a call share the machine.
struct Jobs {
  // How many files are converted at once (-j): 1 for one after the other,
  // 0 for as many as the machine has cores; at most MOST_JOBS run.
  unsigned count = 1;
  // A file system of its own for each thread that converts; without it
  // the files are converted one after the other, on `fs`.
  std::function<std::unique_ptr<platform::FileSystem>()> file_system;
};

// Why the runs of `files` would write over each other's files: the same
// page given twice, two pages converted into one document, or a document
// or trace that replaces another page of the call (names derived as the
// dialogue derives them, compared as writes_over compares them), or a
// document that -O's folder cannot hold. One line, "vornik: " first,
// without its end; empty when the files can be converted in turn. Nothing
// is written. With several jobs, the names of a call of many files are
// looked at on their threads.
std::string clashing_files(platform::FileSystem& fs, const Options& options,
                           const std::vector<std::string>& files, const Jobs& jobs = {});

// The most files converted at once, whatever -j asks: each run has its
// temporary files noted for the signal handler, which has room for so
// many runs.
inline constexpr unsigned MOST_JOBS = 64;

// The number of files converted at once that `count` asks for.
unsigned jobs_wanted(unsigned count);

// Converts each of `files` exactly as a run given that one name would ("-"
// as the filter does), whatever became of those before it, and returns the
// worst (highest) status. Without files the name is asked for. The caller
// refuses files that clash (clashing_files) before. A trace that several
// runs write holds the lines of each in turn. The runs' errors and
// warnings go to `errors` (nullptr for the console).
//
// With more than one job, nothing is asked (as with -n) and the files are
// converted on several threads; what each run shows is held until it ends
// and then shown whole, in the order the files were given, and one line
// at the end, on `errors`, counts the files converted, failed (statuses 1,
// 2 and 66) and skipped (73: the document may not be written). The runs
// that write one trace are made one after the other, in the order given,
// by one thread, so that the trace holds the lines of each in turn.
Exit run_files(platform::FileSystem& fs, platform::Console& console, const Options& options,
               const std::vector<std::string>& files, platform::Console* errors = nullptr,
               const Jobs& jobs = {});

}  // namespace vornik
