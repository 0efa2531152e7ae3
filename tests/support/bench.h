// SPDX-License-Identifier: MIT
// A conversion state on its own, for the classic reading's procedures
// tested one by one.
#pragma once

#include <string>
#include <vector>

#include "classic/state.h"
#include "platform/memory.h"
#include "support/trace.h"

namespace vornik::test {

// The one fixture for a conversion state: its body and trace written into
// memory, as the run leaves it just before the read loop.
struct Bench {
  platform::MemoryFileSystem fs;
  platform::ScriptedConsole console;
  Conversion c;
  Bench() {
    c.fs = &fs;
    c.console = &console;
    c.FIC2.open(fs.create("body"));
    c.FIC3.open(fs.create("trace"));
    c.BRACKET = 1;
  }
  std::string body() {
    c.FIC2.flush();
    return fs.content("body");
  }
  std::string trace() {
    c.FIC3.flush();
    return fs.content("trace");
  }
  // The trace, a line at a time, without line ends.
  std::vector<std::string> trace_lines() { return lines_of(trace()); }
};

}  // namespace vornik::test
