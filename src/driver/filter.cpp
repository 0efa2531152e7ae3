#include "driver/filter.h"

#include <memory>
#include <string>

#include "driver/stream.h"
#include "platform/streams.h"

namespace vornik {
namespace {

Exit refuse(platform::Console& errors, const std::string& what) {
  errors.write_line("vornik: " + what);
  return Exit::FileFailure;
}

bool same_file(platform::FileSystem& fs, const std::string& a, const std::string& b) {
  if (a == b) return true;
  auto id_a = fs.identity(a);
  auto id_b = fs.identity(b);
  return id_a && id_b && *id_a == *id_b;
}

}  // namespace

Exit run_filter(platform::FileSystem& fs, const Options& options) {
  auto errors = platform::make_diagnostic_console();
  bool to_stdout = options.output.empty() || options.output == "-";
  if (!to_stdout && !options.force && platform::PlacedFile::exists(options.output)) {
    return refuse(*errors, "the output file " + options.output +
                               " already exists (-f replaces it without a question)");
  }
  if (!to_stdout && !options.trace.empty() && same_file(fs, options.output, options.trace)) {
    return refuse(*errors, "the output file and the trace file are the same: " + options.output);
  }

  std::unique_ptr<platform::StandardOutput> standard_output;
  std::unique_ptr<platform::PlacedFile> output_file;
  StreamJob job;
  job.fs = &fs;
  job.console = errors.get();
  job.options = &options;
  job.input = platform::make_standard_input();
  if (to_stdout) {
    standard_output = platform::make_standard_output();
    job.document = standard_output.get();
  } else {
    output_file = platform::make_placed_file(options.output);
    if (!output_file) return refuse(*errors, "cannot create the output file " + options.output);
    job.document = output_file.get();
  }
  std::unique_ptr<platform::PlacedFile> trace_file;
  if (!options.trace.empty()) {
    trace_file = platform::make_placed_file(options.trace);
    if (!trace_file) return refuse(*errors, "cannot create the trace file " + options.trace);
    job.trace = trace_file.get();
  }

  StreamOutcome outcome = convert_stream(job);
  if (outcome.status == StreamStatus::DocumentFailed && standard_output &&
      standard_output->pipe_closed()) {
    return Exit::FileFailure;
  }
  if (outcome.status != StreamStatus::Done) {
    return refuse(*errors, outcome.error + (to_stdout ? "" : ": " + options.output));
  }
  if (output_file && !output_file->commit()) {
    return refuse(*errors, "the document could not be put in place: " + options.output);
  }
  if (trace_file && !trace_file->commit()) {
    return refuse(*errors, "the trace could not be put in place: " + options.trace);
  }
  return Exit::Done;
}

}  // namespace vornik
