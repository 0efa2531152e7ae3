// SPDX-License-Identifier: MIT
// The options of one run: one record that the command line, the library's
// C++ options and its C options are each made into in one place. The
// conversion options are the library's own (ConvertOptions); the program
// adds the names and the question it asks. Its default values give the
// default conversion, byte for byte.
#pragma once

#include <cstddef>
#include <string>

#include "platform/limits.h"
#include "platform/streams.h"
#include "vornik/vornik.h"

namespace vornik {

struct Options : ConvertOptions {
  // -o FILE, --output=FILE: the document's name; empty for the name made
  // from the input's.
  std::string output;
  // -f, --force: an existing document is replaced without a question.
  bool force = false;
  // --trace=FILE: where the trace goes; empty for TRACE.DOC beside the
  // page (in the modern reading, for no trace).
  std::string trace;
  // -O DIR, --output-dir=DIR: the folder the documents go under, each in
  // its page's folder as named; empty for beside the page.
  std::string output_dir;
  // -n, --no-ask: no question is put; what would be asked ends the run
  // with a message on standard error. Always so in the modern reading.
  bool no_ask = false;
  // -q, --quiet: nothing is shown but the errors.
  bool quiet = false;
  // -v, --verbose: the modern reading shows its diagnostics on standard
  // error.
  bool verbose = false;
};

// The options of a run that was given none.
const Options& default_options();

// What a run's buffers hold: no user sets these; tests shrink them to show
// that no output depends on where a block ends or where the body spills.
struct Tuning {
  // Block size of the input and output buffers.
  std::size_t buffer_size = DEFAULT_BUFFER;
  // The most of a streamed body kept in memory before it goes to a scratch
  // file.
  std::size_t memory_limit = platform::SPILL_LIMIT;
};

}  // namespace vornik
