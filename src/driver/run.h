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
};

// Runs the program with `options` on `files`, the file names of the command
// line (only the first counts; without one the name is asked for).
Exit run(platform::FileSystem& fs, platform::Console& console, const Options& options,
         const std::vector<std::string>& files, const Tuning& tuning = {});

}  // namespace vornik
