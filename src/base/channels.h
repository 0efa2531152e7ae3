// SPDX-License-Identifier: MIT
// The channels of one conversion, whichever reading makes it: the page it
// reads, the body it writes, the trace its diagnostics go to, and the
// platform behind them. Each reading's state record starts from these.
#pragma once

#include <functional>
#include <string_view>

#include "base/options.h"
#include "platform/byte_io.h"
#include "platform/platform.h"

namespace vornik {

struct Channels {
  // --- The platform the run talks to (not owned).
  platform::FileSystem* fs = nullptr;
  platform::Console* console = nullptr;
  // The options of the run: read only, never null.
  const Options* options = &default_options();

  // FIC1: the input, open for reading from GET_FILES to the end of the read
  // loop.
  platform::Reader FIC1;
  // FIC2: the body file, a temporary file beside the output name (or the
  // stream's store); written by the reading, read back by the assembly.
  platform::Writer FIC2;
  // FIC3: the trace, written by REPORT only into a temporary file beside
  // PATH + "TRACE.DOC", which takes that name at the end of a run that
  // succeeds.
  platform::Writer FIC3;

  // The trace file is in use; always true.
  bool TRACE_ON = true;
  // The console shows the screens and the dialogue; always true.
  bool ECHO_ON = true;
};

// Writes CH as one line into the trace file, then as one line on the
// console. A diagnostic is at most 255 characters, like any CHAINE: a
// longer text is cut there; nothing else is added or removed.
void REPORT(Channels& c, std::string_view CH);

// REPORT of a line that ends in a file name: the trace gets the bytes of
// the line as REPORT writes them, the console shows the name as it was
// typed or given (platform::Console::write_name).
void report_with_name(Channels& c, std::string_view text, std::string_view name);

// Shows `before`, the file name as typed, and `after` as one console line.
void say_with_name(platform::Console& console, std::string_view before, std::string_view name,
                   std::string_view after = "");

// What a reading hands back once the body is written: the writer of the
// prologue that goes in front of it, which only the whole body decides.
using Prologue = std::function<void(platform::Writer& out)>;

}  // namespace vornik
