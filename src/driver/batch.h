// The files of one command line, converted in turn.
#pragma once

#include <string>
#include <vector>

#include "base/options.h"
#include "driver/run.h"
#include "platform/platform.h"

namespace vornik {

// Converts each of `files` exactly as a run given that one name would ("-"
// as the filter does), whatever became of those before it, and returns the
// worst (highest) status. Without files the name is asked for.
Exit run_files(platform::FileSystem& fs, platform::Console& console, const Options& options,
               const std::vector<std::string>& files);

}  // namespace vornik
