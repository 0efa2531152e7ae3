// SPDX-License-Identifier: MIT
// One run of the program on a named file: the start screen, the dialogue
// that names and opens the files, the conversion core, the placement of
// the document and the trace, and the end message.
#pragma once

#include <string>
#include <vector>

#include "base/options.h"
#include "platform/platform.h"

namespace vornik {

// Exit statuses of the program.
enum class Exit : int {
  // The conversion is done, or the user ended it at a question.
  Done = 0,
  // A file could not be created, written, read or renamed, a name was too
  // long to hold, or the input is the trace; every earlier file is as it
  // was.
  FileFailure = 1,
  // The console input ended at a question: no one was there to answer.
  NoAnswer = 2,
  // Nothing may be asked, and an input cannot be opened (as sysexits.h
  // names it, EX_NOINPUT).
  NoInput = 66,
  // Nothing may be asked, and the document may not be written: it exists
  // and -f was not given, or it would have the page's own name
  // (EX_CANTCREAT).
  CannotCreate = 73,
};

// What a run of a call needs besides its options.
struct RunSetting {
  // Where the lines "vornik: NAME: reason" and the warnings go; nullptr
  // for the console.
  platform::Console* errors = nullptr;
  // The trace already holds the lines of an earlier run of the same call:
  // this run's lines come after them.
  bool trace_appends = false;
};

// Runs the program with `options` on `files`, the file names of the command
// line (only the first counts; without one the name is asked for).
Exit run(platform::FileSystem& fs, platform::Console& console, const Options& options,
         const std::vector<std::string>& files, const Tuning& tuning = {},
         const RunSetting& setting = {});

}  // namespace vornik
