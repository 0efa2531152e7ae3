// SPDX-License-Identifier: MIT
#include "driver/stream.h"

#include <utility>

#include "driver/core.h"

namespace vornik {

StreamOutcome convert_stream(StreamJob& job) {
  ConversionState state(job.fs, job.console, *job.options);
  Channels& c = state.channels();
  std::size_t buffer_size = job.tuning.buffer_size;
  // The job gives up its input here, so one StreamJob serves one conversion.
  c.FIC1.open(std::move(job.input), buffer_size);
  // Destroyed before `state`, which is declared earlier: FIC2, which writes into this store, has
  // to be closed before the function returns.
  platform::SpillStore store(job.tuning.memory_limit);
  c.FIC2.open(store.sink(), buffer_size);
  if (job.trace != nullptr) {
    c.FIC3.open(std::make_unique<platform::LentSink>(*job.trace), buffer_size);
  }
  // The run stops reading at the first write that fails.
  c.FIC1.stop_when_failed(&c.FIC2, job.trace != nullptr ? &c.FIC3 : nullptr);
  // Comes before convert_body so that it stands ahead of the diagnostics in the trace.
  if (job.framed) report_with_name(c, "Fichier trait\xe9 : ", CHAINE(job.input_name));

  // A page streamed in has no folder, not even the current one.
  Prologue prologue = state.convert_body(std::nullopt);
  StreamOutcome outcome;
  bool read_failed = c.FIC1.failed();
  c.FIC1.close();
  // Closed before store.source() is read, so that the end of the body still in the writer's buffer
  // is in the store.
  bool body_ok = c.FIC2.close();
  if (read_failed) {
    outcome = {StreamStatus::ReadFailed, "the input could not be read"};
  } else if (!body_ok) {
    outcome = {StreamStatus::BodyFailed,
               store.error().empty() ? "the body could not be stored" : store.error()};
  } else {
    // Nothing reaches the document until the input has been read and the body stored; a failure
    // from here on may leave part of it written.
    platform::Writer out;
    out.open(std::make_unique<platform::LentSink>(*job.document), buffer_size);
    Assembly assembled = assemble(prologue, store.source(), out, buffer_size);
    // A failed write is named first, even when the body was unreadable too.
    if (!out.close()) {
      outcome = {StreamStatus::DocumentFailed, "the document could not be written"};
    } else if (assembled == Assembly::BodyUnreadable) {
      outcome = {StreamStatus::BodyFailed, "the temporary file could not be read back"};
    }
  }
  if (outcome.status == StreamStatus::Done && job.framed) REPORT(c, "Fichier trace ferm\xe9 ");
  // The trace is closed after a failed run as well, but its own failure is reported only when
  // nothing failed earlier.
  if (c.FIC3.is_open() && !c.FIC3.close() && outcome.status == StreamStatus::Done) {
    outcome = {StreamStatus::TraceFailed, "the trace could not be written"};
  }
  return outcome;
}

}  // namespace vornik
