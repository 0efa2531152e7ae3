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

// Puts the prologue and the body together in the temporary file and moves
// it to the output name. On failure nothing is left under the output name
// or the temporary name.
bool assemble(Conversion& c, const Prologue& prologue) {
  CHAINE temp_name = concat(c.PATH, "~tempo.txt");
  platform::Writer FIC4;
  auto sink = c.fs->create(temp_name, true);
  if (!sink) {
    c.fs->erase(c.FIC2NAME);
    return false;
  }
  FIC4.open(std::move(sink), c.options->buffer_size);
  prologue(FIC4);
  auto body = c.fs->open_read(c.FIC2NAME);
  bool ok = body != nullptr;
  if (ok) {
    platform::Reader in;
    in.open(std::move(body), c.options->buffer_size);
    for (std::string_view block = in.next_block(); !block.empty(); block = in.next_block()) {
      FIC4.write(block);
    }
    ok = !in.failed();
    in.close();
  }
  ok = FIC4.close() && ok;
  c.fs->erase(c.FIC2NAME);
  if (!ok || !c.fs->rename(temp_name, c.FIC2NAME)) {
    c.fs->erase(temp_name);
    return false;
  }
  return true;
}

Exit failure(Conversion& c, const CHAINE& what) {
  c.console->write_line(concat("Conversion abandoned: ", what));
  if (c.FIC3.is_open()) c.FIC3.close();
  c.console->flush();
  return Exit::FileFailure;
}

}  // namespace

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
  // The prologue is written once the body is done: the body decides what
  // it holds (the fonts a page names, the title of a modern reading).
  Prologue prologue;
  if (options.modern) {
    prologue = modern::convert_body(c);
  } else {
    register_standard_fonts(c);
    c.BRACKET = 1;
    read_loop(c);
    end_of_input(c);
    prologue = [&c](platform::Writer& out) { write_prologue(out, c.TB_FONT); };
  }
  bool read_failed = c.FIC1.failed();
  c.FIC1.close();
  bool body_ok = c.FIC2.close();
  if (read_failed || !body_ok) {
    c.fs->erase(c.FIC2NAME);
    return failure(c, read_failed ? concat("the input file could not be read: ", c.FIC1NAME)
                                  : concat("the output file could not be written: ", c.FIC2NAME));
  }
  if (!assemble(c, prologue)) return failure(c, concat("the document could not be assembled: ", c.FIC2NAME));
  REPORT(c, "Fichier trace ferm\xe9 ");
  if (!c.FIC3.close()) {
    console.write_line("Cannot write the trace file TRACE.DOC");
    console.flush();
    return Exit::FileFailure;
  }
  end_message(c);
  console.flush();
  return Exit::Done;
}

}  // namespace vornik
