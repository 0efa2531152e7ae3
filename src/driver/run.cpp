// SPDX-License-Identifier: MIT
#include "driver/run.h"

#include "driver/core.h"
#include "driver/dialogue.h"
#include "driver/version.h"
#include "platform/streams.h"

namespace vornik {
namespace {

constexpr std::string_view STARS = "********************************************";

void start_screen(platform::Console& console) {
  console.clear();
  console.colour(7);
  console.write_line(concat("VORNIK V ", SCREEN_VERSION));
  console.write_line("This program converts an HTML file into an RTF file");
}

void progress_box(platform::Console& console) {
  console.move_to(10, 10);
  console.write(STARS);
  console.move_to(10, 11);
  console.write("*            CONVERSION UNDERWAY           *");
  console.move_to(10, 12);
  console.write(STARS);
  console.move_to(1, 13);
}

void end_message(platform::Console& console) {
  console.move_to(23, 11);
  console.colour(135);
  console.write("CONVERSION ACHIEVED");
  console.move_to(1, 20);
  console.colour(7);
}

// The run stops: the dialogue's message on the console, or the plain one.
Exit failure(Channels& c, RunFiles& f, std::string_view operation, std::string_view file) {
  if (plain_errors(*c.options)) {
    say_error(*f.errors, file, concat("cannot ", operation, "; no file was changed"));
  } else {
    say_with_name(*c.console, concat("Conversion abandoned: cannot ", operation, " "), file,
                  ". No file was changed.");
  }
  c.console->flush();
  return Exit::FileFailure;
}

// Puts the prologue and the body together in the document's own temporary
// file (or standard output), then the document and the trace in place. On
// failure, every file stays as it was before the run and nothing of the
// run is left.
Exit assemble_and_place(Channels& c, RunFiles& f, const Prologue& prologue) {
  bool to_standard_output = c.options->output == "-";
  NamedOutput document;
  std::unique_ptr<platform::StandardOutput> standard_output;
  platform::ByteSink* sink = nullptr;
  if (to_standard_output) {
    standard_output = platform::make_standard_output();
    sink = standard_output.get();
  } else if (document.create(*c.fs, f.FIC2NAME)) {
    sink = document.sink.get();
  } else {
    return failure(c, f, "create a file beside", f.FIC2NAME);
  }
  auto body = f.spilled_body ? f.spilled_body->source() : c.fs->open_read(f.body_file.name());
  if (!body) return failure(c, f, "read back the body of", f.FIC2NAME);
  platform::Writer FIC4;
  FIC4.open(std::make_unique<platform::LentSink>(*sink), f.buffer_size);
  Assembly assembled = assemble(prologue, std::move(body), FIC4, f.buffer_size);
  f.body_file.discard();
  if (assembled == Assembly::BodyUnreadable) {
    return failure(c, f, "read back the body of", f.FIC2NAME);
  }
  if (!FIC4.close() || (!to_standard_output && !document.finish())) {
    // A reader of standard output that went away has had what it wanted.
    if (standard_output && standard_output->pipe_closed()) return Exit::FileFailure;
    return failure(c, f, "write", f.FIC2NAME);
  }
  REPORT(c, "Fichier trace ferm\xe9 ");
  if (!c.FIC3.close()) return failure(c, f, "write the trace file", f.trace_file.final_name());
  if (f.untraced) {
    if (!to_standard_output && !document.file.place()) {
      return failure(c, f, "put the new file in place under", f.FIC2NAME);
    }
  } else if (to_standard_output) {
    if (!f.trace_file.place()) {
      return failure(c, f, "put the new file in place under", f.trace_file.final_name());
    }
  } else if (auto failed = place_document_and_trace(*c.fs, document.file, f.trace_file)) {
    return failure(c, f, failed->operation, failed->file);
  }
  return Exit::Done;
}

}  // namespace

Exit run(platform::FileSystem& fs, platform::Console& console, const Options& options,
         const std::vector<std::string>& files, const Tuning& tuning, const RunSetting& setting) {
  // The files outlive the state whose writers write into them.
  RunFiles f;
  f.buffer_size = tuning.buffer_size;
  f.errors = setting.errors != nullptr ? setting.errors : &console;
  f.trace_appends = setting.trace_appends;
  // The modern reading shows its diagnostics, with -v, where the errors
  // go; nothing else of it is shown.
  ConversionState state(&fs, options.modern ? f.errors : &console, options);
  Channels& c = state.channels();
  c.ECHO_ON = options.modern ? options.verbose : !options.quiet;
  const bool screens = shows_screens(options);
  if (screens) start_screen(console);
  switch (GET_FILES(c, f, files)) {
    case Files::Ready: break;
    case Files::Ended: console.flush(); return Exit::Done;
    case Files::NoAnswer: console.flush(); return Exit::NoAnswer;
    case Files::Failed: console.flush(); return Exit::FileFailure;
    case Files::NoInput: console.flush(); return Exit::NoInput;
    case Files::CannotCreate: console.flush(); return Exit::CannotCreate;
  }
  if (screens) progress_box(console);
  console.flush();
  // The prologue is written once the body is done: the body decides what
  // it holds (the fonts a page names, the title of a modern reading).
  Prologue prologue = state.convert_body(f.PATH);
  bool read_failed = c.FIC1.failed();
  c.FIC1.close();
  if (read_failed) return failure(c, f, "read the input file", f.FIC1NAME);
  if (!c.FIC2.close()) return failure(c, f, "write", f.FIC2NAME);
  if (c.FIC3.failed()) return failure(c, f, "write the trace file", f.trace_file.final_name());
  if (Exit status = assemble_and_place(c, f, prologue); status != Exit::Done) return status;
  if (screens) end_message(console);
  console.flush();
  return Exit::Done;
}

}  // namespace vornik
