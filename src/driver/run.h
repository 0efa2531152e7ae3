// One run of the program: the start screen, the naming and opening of the
// files, the read loop, the end of input, the assembly of the document and
// the end message.
#pragma once

#include <string>
#include <vector>

#include "driver/options.h"
#include "driver/prologue.h"
#include "driver/state.h"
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

// Sets the state INIT owns to its start values.
void INIT(Conversion& c);

// Converts the whole page, by the default conversion or the modern one:
// FIC1 and FIC2 are open and the state has been set by INIT. Returns what
// writes the prologue in front of the body, which is decided only once the
// body is done.
Prologue write_body(Conversion& c);

// Runs the program with `options` on `files`, the file names of the command
// line (only the first counts; without one the name is asked for).
Exit run(platform::FileSystem& fs, platform::Console& console, const Options& options,
         const std::vector<std::string>& files);

}  // namespace vornik
