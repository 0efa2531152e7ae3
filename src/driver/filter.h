// SPDX-License-Identifier: MIT
// The program as a filter: the page from standard input, the document to
// standard output (or to the file -o names), the diagnostics on standard
// error; no dialogue, and no trace unless --trace names its file.
#pragma once

#include "base/options.h"
#include "driver/run.h"
#include "platform/platform.h"

namespace vornik {

// Converts standard input. A reader that closes the pipe ends the run with
// FileFailure and without a message.
Exit run_filter(platform::FileSystem& fs, const Options& options, const Tuning& tuning = {});

}  // namespace vornik
