// SPDX-License-Identifier: MIT
// A conversion from a byte source to a byte sink, with no dialogue and no
// file named: the filter's and the library's. The document is the one the
// file conversion writes for the same page; its body waits in a spill
// store (memory, then a scratch file) until the prologue is written.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "base/options.h"
#include "platform/platform.h"
#include "platform/streams.h"

namespace vornik {

struct StreamJob {
  // What the page may refer to (pictures) is looked for here.
  platform::FileSystem* fs = nullptr;
  // Where the diagnostics are shown; nullptr for nowhere.
  platform::Console* console = nullptr;
  const Options* options = &default_options();
  std::unique_ptr<platform::ByteSource> input;
  // Where the document goes: the prologue, then the body.
  platform::ByteSink* document = nullptr;
  // Where the trace goes; nullptr for none. Both sinks stay their
  // owner's: the run writes into them and never closes them.
  platform::ByteSink* trace = nullptr;
  // The input as the trace's first line names it; with `framed` false the
  // trace holds only the diagnostics, without that line and the last.
  std::string_view input_name = "-";
  bool framed = true;
  // The run's buffers, and the most of the body kept in memory.
  Tuning tuning;
};

enum class StreamStatus {
  Done,
  // The input could not be read.
  ReadFailed,
  // The body could not be stored until the prologue was written.
  BodyFailed,
  // The document could not be written.
  DocumentFailed,
  // The trace could not be written.
  TraceFailed,
};

struct StreamOutcome {
  StreamStatus status = StreamStatus::Done;
  // What went wrong, for a message; empty when the run was done.
  std::string error;
};

// Converts the whole input into the document.
StreamOutcome convert_stream(StreamJob& job);

}  // namespace vornik
