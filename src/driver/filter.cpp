// SPDX-License-Identifier: MIT
#include "driver/filter.h"

#include <memory>
#include <string>

#include "driver/stream.h"
#include "platform/placement.h"
#include "platform/streams.h"

namespace vornik {
namespace {

// Returns the exit code along with writing the message, so a caller can end the run in one
// statement.
Exit refuse(platform::Console& errors, const std::string& what) {
  errors.write_line("vornik: " + what);
  return Exit::FileFailure;
}

// Creates the file that will be put in place under `name`; an error
// message, empty when it was created.
std::string open_named(platform::FileSystem& fs, const std::string& name, std::string_view what,
                       NamedOutput& out) {
  // Tested before the sink is created: a finished file could not be put in place over a directory,
  // so the run stops before converting anything.
  if (fs.entry(name) == platform::Entry::Directory) {
    return "cannot write the " + std::string(what) + " " + name + ": a directory has that name";
  }
  if (!out.create(fs, name))
    return "cannot create a file beside the " + std::string(what) + " " + name;
  return {};
}

}  // namespace

Exit run_filter(platform::FileSystem& fs, const Options& options, const Tuning& tuning) {
  auto errors = platform::make_diagnostic_console();
  // No name and "-" both mean standard output; the later steps that check, create or place a
  // document by name are all skipped then.
  bool to_stdout = options.output.empty() || options.output == "-";
  bool traced = !options.trace.empty();
  // Nothing can be asked: standard input is the page.
  if (!to_stdout && !options.force && fs.entry(options.output) != platform::Entry::None &&
      !fs.special(options.output)) {
    // The FileFailure that refuse returns is dropped here on purpose of the next line: an existing
    // document ends the run with CannotCreate instead.
    refuse(*errors, options.output + ": exists (-f replaces it)");
    return Exit::CannotCreate;
  }
  if (!to_stdout && traced && same_file(fs, options.output, options.trace)) {
    return refuse(*errors, "the output file and the trace file are the same: " + options.output);
  }

  // These own the sinks that the job holds only as raw pointers, so they must outlive
  // convert_stream.
  std::unique_ptr<platform::StandardOutput> standard_output;
  NamedOutput document;
  NamedOutput trace;
  StreamJob job;
  job.fs = &fs;
  // The diagnostics are shown unless -q silences them; the modern
  // reading's only with -v.
  bool shown = options.modern ? options.verbose : !options.quiet;
  // A null console silences only the job's diagnostics; refuse still writes its message to errors,
  // even with -q.
  job.console = shown ? errors.get() : nullptr;
  job.options = &options;
  job.tuning = tuning;
  job.input = platform::make_standard_input();
  if (to_stdout) {
    standard_output = platform::make_standard_output();
    job.document = standard_output.get();
  } else {
    std::string error = open_named(fs, options.output, "output file", document);
    if (!error.empty()) return refuse(*errors, error);
    job.document = document.sink.get();
  }
  if (traced) {
    std::string error = open_named(fs, options.trace, "trace file", trace);
    if (!error.empty()) return refuse(*errors, error);
    job.trace = trace.sink.get();
  }

  StreamOutcome outcome = convert_stream(job);
  // standard_output is null when -o names a file, so it is tested before pipe_closed is called.
  if (outcome.status == StreamStatus::DocumentFailed && standard_output &&
      standard_output->pipe_closed()) {
    return Exit::FileFailure;
  }
  if (outcome.status != StreamStatus::Done) {
    return refuse(*errors, outcome.error + (to_stdout ? "" : ": " + options.output));
  }
  // Both files are finished before either is placed: a trace that fails here ends the run before
  // the new document takes its name.
  if (!to_stdout && !document.finish()) {
    return refuse(*errors, "the document could not be written: " + options.output);
  }
  if (traced && !trace.finish()) {
    return refuse(*errors, "the trace could not be written: " + options.trace);
  }
  // Two files are placed by one call, which tells which operation failed on which file. Otherwise
  // the conditions below do the placing themselves: with -o alone document.file.place() runs, and
  // with --trace alone the first test stops at to_stdout and trace.file.place() runs.
  if (!to_stdout && traced) {
    if (auto failed = place_document_and_trace(fs, document.file, trace.file)) {
      return refuse(*errors, "cannot " + failed->operation + " " + failed->file);
    }
  } else if (!to_stdout && !document.file.place()) {
    return refuse(*errors, "cannot put the new file in place under " + options.output);
  } else if (traced && !trace.file.place()) {
    return refuse(*errors, "cannot put the new file in place under " + options.trace);
  }
  return Exit::Done;
}

}  // namespace vornik
