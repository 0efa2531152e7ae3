#include "driver/run.h"

#include "driver/dialogue.h"
#include "driver/fonts.h"
#include "driver/prologue.h"
#include "driver/report.h"
#include "driver/version.h"
#include "html/scanner.h"
#include "modern/convert.h"
#include "rtf/table.h"

namespace vornik {

void INIT(Conversion& c) {
  c.DECR = ' ';
  c.ECHO_ON = true;
  c.VIDE = true;
  c.BLIND = false;
  c.FIRST_TITLE = true;
  c.INSIDE = false;
  CHANGE(c, false);
  c.HREF = false;
  c.DEJA_LU = false;
  c.PREFORM = false;
  c.NIVEAU = 0;
  c.RANGEE.clear();
  c.ORDERED = false;
  c.INDENT = 0;
  c.TAILLE_C.assign(1, 3);
  c.ALIGN = 'j';
  c.TRACE_ON = true;
}

namespace {

constexpr std::string_view STARS = "********************************************";

void start_screen(Conversion& c) {
  c.console->clear();
  c.console->colour(7);
  c.console->write_line(concat("VORNIK V ", SCREEN_VERSION));
  c.console->write_line("This program converts an HTML file into an RTF file");
}

void progress_box(Conversion& c) {
  c.console->move_to(10, 10);
  c.console->write(STARS);
  c.console->move_to(10, 11);
  c.console->write("*            CONVERSION UNDERWAY           *");
  c.console->move_to(10, 12);
  c.console->write(STARS);
  c.console->move_to(1, 13);
}

void end_message(Conversion& c) {
  c.console->move_to(23, 11);
  c.console->colour(135);
  c.console->write("CONVERSION ACHIEVED");
  c.console->move_to(1, 20);
  c.console->colour(7);
}

// Hands the input to TRAITER until the end test is true. A byte read ahead
// when the input ends right behind it is still a byte of the document and
// is translated; the filler 26 and a real byte 26 are not.
void read_loop(Conversion& c) {
  do {
    if (c.DEJA_LU) {
      c.DEJA_LU = false;
    } else {
      c.CAR1 = NEXTCAR(c);
    }
    TRAITER(c, c.CAR1);
  } while (!c.FIC1.at_end());
  while (c.DEJA_LU && c.CAR1 != platform::END_OF_TEXT) {
    c.DEJA_LU = false;
    TRAITER(c, c.CAR1);
  }
}

void end_of_input(Conversion& c) {
  end_open_row(c);
  if (c.BRACKET > 1) {
    REPORT(c, concat("Fin de fichier : manque ", int_text(long{c.BRACKET} - 1),
                     " accolades fermantes "));
  }
  for (long n = 0; n < c.BRACKET; ++n) c.FIC2.put('}');
  c.FIC2.write("\r\n");
}

Exit failure(Conversion& c, std::string_view operation, std::string_view file) {
  say_with_name(*c.console, concat("Conversion abandoned: cannot ", operation, " "), file,
                ". No file was changed.");
  c.console->flush();
  return Exit::FileFailure;
}

// Puts the prologue and the body together in the document's own temporary
// file, then the document and the trace in place. On failure, every file
// stays as it was before the run and nothing of the run is left.
Exit assemble(Conversion& c, const Prologue& prologue) {
  PendingFile document;
  auto sink = document.create(*c.fs, c.FIC2NAME);
  if (!sink) return failure(c, "create a file beside", c.FIC2NAME);
  platform::Writer FIC4;
  FIC4.open(std::move(sink), c.options->buffer_size);
  prologue(FIC4);
  auto body = c.fs->open_read(c.body_file.name());
  if (!body) return failure(c, "read back the body of", c.FIC2NAME);
  platform::Reader in;
  in.open(std::move(body), c.options->buffer_size);
  for (std::string_view block = in.next_block(); !block.empty() && !FIC4.failed(); block = in.next_block()) {
    FIC4.write(block);
  }
  bool read_back = !in.failed();
  in.close();
  c.body_file.discard();
  if (!read_back) return failure(c, "read back the body of", c.FIC2NAME);
  // A document that replaces another is on the disk before it takes the
  // other's name, so that even a power cut leaves one of the two whole. A
  // new name needs no such care: nothing is lost without it.
  bool replaces = c.fs->entry(c.FIC2NAME) != platform::Entry::None;
  if (replaces && !FIC4.sync()) return failure(c, "write", c.FIC2NAME);
  if (!FIC4.close()) return failure(c, "write", c.FIC2NAME);
  REPORT(c, "Fichier trace ferm\xe9 ");
  if (!c.FIC3.close()) return failure(c, "write the trace file", c.trace_file.final_name());
  if (auto failed = place_document_and_trace(*c.fs, document, c.trace_file)) {
    return failure(c, failed->operation, failed->file);
  }
  return Exit::Done;
}

}  // namespace

Prologue write_body(Conversion& c) {
  if (c.options->modern) return modern::convert_body(c);
  register_standard_fonts(c);
  c.BRACKET = 1;
  read_loop(c);
  end_of_input(c);
  return [&c](platform::Writer& out) { write_prologue(out, c.TB_FONT); };
}

Exit run(platform::FileSystem& fs, platform::Console& console, const Options& options,
         const std::vector<std::string>& files) {
  Conversion c;
  c.fs = &fs;
  c.console = &console;
  c.options = &options;
  INIT(c);
  start_screen(c);
  switch (GET_FILES(c, files)) {
    case Files::Ready: break;
    case Files::Ended: console.flush(); return Exit::Done;
    case Files::NoAnswer: console.flush(); return Exit::NoAnswer;
    case Files::Failed: console.flush(); return Exit::FileFailure;
  }
  progress_box(c);
  console.flush();
  // The prologue is written once the body is done: the body decides what
  // it holds (the fonts a page names, the title of a modern reading).
  Prologue prologue = write_body(c);
  bool read_failed = c.FIC1.failed();
  c.FIC1.close();
  if (read_failed) return failure(c, "read the input file", c.FIC1NAME);
  if (!c.FIC2.close()) return failure(c, "write", c.FIC2NAME);
  if (c.FIC3.failed()) return failure(c, "write the trace file", c.trace_file.final_name());
  if (Exit status = assemble(c, prologue); status != Exit::Done) return status;
  end_message(c);
  console.flush();
  return Exit::Done;
}

}  // namespace vornik
