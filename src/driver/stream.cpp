#include "driver/stream.h"

#include <utility>

#include "driver/report.h"
#include "driver/run.h"

namespace vornik {
namespace {

// A sink lent to a Writer for the run: closing the Writer leaves it to its
// owner.
class LentSink : public platform::ByteSink {
 public:
  explicit LentSink(platform::ByteSink& to) : to_(to) {}
  bool write(const char* data, std::size_t n) override { return to_.write(data, n); }
  bool close() override { return true; }

 private:
  platform::ByteSink& to_;
};

}  // namespace

StreamOutcome convert_stream(StreamJob& job) {
  Conversion c;
  c.fs = job.fs;
  c.console = job.console;
  c.options = job.options;
  INIT(c);
  std::size_t buffer_size = job.options->buffer_size;
  c.FIC1NAME = CHAINE(job.input_name);
  c.FIC2NAME = CHAINE("-");
  c.FIC1.open(std::move(job.input), buffer_size);
  platform::SpillStore store(job.memory_limit);
  c.FIC2.open(store.sink(), buffer_size);
  if (job.trace != nullptr) c.FIC3.open(std::make_unique<LentSink>(*job.trace), buffer_size);
  // The run stops reading at the first write that fails.
  c.FIC1.stop_when_failed(&c.FIC2, job.trace != nullptr ? &c.FIC3 : nullptr);
  if (job.framed) report_with_name(c, "Fichier trait\xe9 : ", c.FIC1NAME);

  Prologue prologue = write_body(c);
  StreamOutcome outcome;
  bool read_failed = c.FIC1.failed();
  c.FIC1.close();
  bool body_ok = c.FIC2.close();
  if (read_failed) {
    outcome = {StreamStatus::ReadFailed, "the input could not be read"};
  } else if (!body_ok) {
    outcome = {StreamStatus::BodyFailed,
               store.error().empty() ? "the body could not be stored" : store.error()};
  } else {
    platform::Writer out;
    out.open(std::make_unique<LentSink>(*job.document), buffer_size);
    prologue(out);
    platform::Reader body;
    body.open(store.source(), buffer_size);
    for (std::string_view block = body.next_block(); !block.empty() && !out.failed();
         block = body.next_block()) {
      out.write(block);
    }
    bool body_read = !body.failed();
    body.close();
    if (!out.close()) {
      outcome = {StreamStatus::DocumentFailed, "the document could not be written"};
    } else if (!body_read) {
      outcome = {StreamStatus::BodyFailed, "the temporary file could not be read back"};
    }
  }
  if (outcome.status == StreamStatus::Done && job.framed) REPORT(c, "Fichier trace ferm\xe9 ");
  if (c.FIC3.is_open() && !c.FIC3.close() && outcome.status == StreamStatus::Done) {
    outcome = {StreamStatus::TraceFailed, "the trace could not be written"};
  }
  return outcome;
}

}  // namespace vornik
