#include "driver/dialogue.h"

#include <optional>
#include <string>
#include <utility>

#include "base/ascii.h"

namespace vornik {

namespace {

// The directory part of a name (up to and including its last separator)
// and the rest.
std::pair<std::string_view, std::string_view> split_name(std::string_view name) {
  std::size_t cut = 0;
  for (std::size_t i = name.size(); i-- > 0;) {
    if (is_separator(name[i])) {
      cut = i + 1;
      break;
    }
  }
  return {name.substr(0, cut), name.substr(cut)};
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower_ascii(a[i]) != lower_ascii(b[i])) return false;
  }
  return true;
}

// The position of the extension's dot, or the end of the name.
std::size_t stem_end(std::string_view input) {
  std::size_t dot = extension_dot(input);
  return dot == std::string_view::npos ? input.size() : dot;
}

}  // namespace

std::size_t extension_dot(std::string_view name) {
  // The last character is never taken for the dot.
  for (std::size_t i = name.size() < 2 ? 0 : name.size() - 1; i-- > 0;) {
    if (name[i] == '.') return i;
  }
  return std::string_view::npos;
}

std::string input_name(std::string_view given) {
  std::string name(given);
  if (extension_dot(name) == std::string_view::npos) name += ".htm";
  return name;
}

std::string default_output_name(std::string_view input) {
  // d, counted from 1, is the dot's position + 1: the output name keeps
  // the first d characters.
  return std::string(input.substr(0, stem_end(input) + 1)) + "RTF";
}

std::string_view input_directory(std::string_view input) {
  for (std::size_t p = stem_end(input); p-- > 0;) {
    if (is_separator(input[p])) return input.substr(0, p + 1);
  }
  return {};
}

bool writes_over(std::string_view name, std::optional<platform::FileId> name_id,
                 std::string_view other, std::optional<platform::FileId> other_id) {
  if (name_id) return name == other || (other_id && *name_id == *other_id);
  auto [dir, base] = split_name(name);
  auto [other_dir, other_base] = split_name(other);
  return dir == other_dir && equal_ignoring_case(base, other_base);
}

namespace {

enum class Answer { Given, NoAnswer, TooLong };

// True when a name made of `a` and then `b` fits in a CHAINE whole.
bool fits(std::string_view a, std::string_view b = {}) {
  return a.size() + b.size() <= CHAINE_LONG_MAX;
}

// A name that would have to be cut is never used: cut, it could name
// another file.
Files too_long(Channels& c, std::string_view name) {
  c.console->write_line("");
  say_with_name(*c.console, "This name is longer than the 255 characters a name can have: ", name);
  c.console->write_line("Nothing was converted.");
  return Files::Failed;
}

Answer ask_line(Channels& c, std::string_view question, CHAINE& into) {
  c.console->write(question);
  std::string line;
  if (!c.console->read_line(line)) return Answer::NoAnswer;
  if (!fits(line)) {
    too_long(c, line);
    return Answer::TooLong;
  }
  into = CHAINE(line);
  return Answer::Given;
}

// A name typed at the overwrite question is taken in the input's
// directory, unless it names its own directory from the root.
CHAINE in_input_directory(const RunFiles& f, const CHAINE& typed) {
  if (is_separator(typed.front())) return typed;
  return concat(f.PATH, typed);
}

// The files the run must never write its output into: the input (by the
// name it was opened under) and the trace file.
struct Protected {
  CHAINE input;
  std::optional<platform::FileId> input_id;
  CHAINE trace;
};

// True when writing `name` would destroy one of the protected files (as
// writes_over compares them).
bool names_protected_file(Channels& c, const Protected& p, const CHAINE& name) {
  auto id = c.fs->identity(name);
  if (writes_over(name, id, p.input, p.input_id)) return true;
  // A device takes the document and the trace one after the other.
  return !c.fs->special(name) && writes_over(name, id, p.trace, c.fs->identity(p.trace));
}

Files no_answer(Channels& c) {
  c.console->write_line("");
  c.console->write_line("No answer came from the console: nothing was converted.");
  return Files::NoAnswer;
}

// Sets the default extension, the output name, the lower-cased base name
// and PATH from FIC1NAME. False, with nothing set, when the output name
// would be too long to hold.
bool derive_names(Channels& c, RunFiles& f) {
  std::string output = default_output_name(f.FIC1NAME);
  if (!fits(output)) {
    too_long(c, output);
    return false;
  }
  f.FIC2NAME = CHAINE(output);
  f.PATH = CHAINE(input_directory(f.FIC1NAME));
  for (std::size_t p = stem_end(f.FIC1NAME); p-- > 0;) {
    if (is_separator(f.FIC1NAME[p])) break;
    f.FIC1NAME[p] = lower_ascii(f.FIC1NAME[p]);
  }
  return true;
}

// Creates the body and trace files beside the names they are for, once the
// names are settled.
Files create_files(Channels& c, RunFiles& f, const CHAINE& trace_name) {
  platform::Console& con = *c.console;
  // Nothing can be put in place over a directory: that is known now,
  // before any work is done.
  if (c.fs->entry(f.FIC2NAME) == platform::Entry::Directory) {
    say_with_name(con, "Cannot write the output file ", f.FIC2NAME, ": a directory has that name.");
    return Files::Failed;
  }
  if (c.fs->entry(trace_name) == platform::Entry::Directory) {
    say_with_name(con, "Cannot write the trace file ", trace_name, ": a directory has that name.");
    return Files::Failed;
  }
  // The body of a document written into a device waits in a store of its
  // own: there is no folder beside a device to put it in.
  std::unique_ptr<platform::ByteSink> body;
  if (c.fs->special(f.FIC2NAME)) {
    body = f.spilled_body.emplace().sink();
  } else {
    body = f.body_file.create(*c.fs, f.FIC2NAME);
  }
  if (!body) {
    say_with_name(con, "Cannot create a file beside the output file ", f.FIC2NAME);
    return Files::Failed;
  }
  c.FIC2.open(std::move(body), f.buffer_size);
  auto trace = f.trace_file.create(*c.fs, trace_name, true);
  if (!trace) {
    say_with_name(con, "Cannot create a file beside the trace file ", trace_name);
    return Files::Failed;
  }
  c.FIC3.open(std::move(trace), f.buffer_size);
  // The run stops reading at the first write that fails.
  c.FIC1.stop_when_failed(&c.FIC2, &c.FIC3);
  report_with_name(c, "Fichier trait\xe9 : ", f.FIC1NAME);
  return Files::Ready;
}

// The dialogue and the opening of the files, with a way out wherever the
// run cannot go on; GET_FILES closes what was opened.
Files name_and_open(Channels& c, RunFiles& f, const std::vector<std::string>& args) {
  platform::Console& con = *c.console;
  Protected guard;
  // The first loop: until the input is open.
  bool FIN = false;
  while (!FIN) {
    if (!args.empty()) {
      if (!fits(args.front())) return too_long(c, args.front());
      f.FIC1NAME = CHAINE(args.front());
    } else {
      switch (ask_line(c, "Input file name : ", f.FIC1NAME)) {
        case Answer::Given: break;
        case Answer::NoAnswer: return no_answer(c);
        case Answer::TooLong: return Files::Failed;
      }
    }
    std::string name = input_name(f.FIC1NAME);
    if (!fits(name)) return too_long(c, name);
    f.FIC1NAME = CHAINE(name);
    auto source = c.fs->open_read(f.FIC1NAME);
    if (source) {
      guard.input = f.FIC1NAME;
      guard.input_id = c.fs->identity(f.FIC1NAME);
      c.FIC1.open(std::move(source), f.buffer_size);
      FIN = true;
      break;
    }
    con.write("Input file not found. Abort ? [Y/N] : ");
    char TOUCHE;
    if (!con.read_key(TOUCHE)) return no_answer(c);
    con.write_line("");
    if (upper_ascii(TOUCHE) == 'Y') return Files::Ended;
  }

  if (!derive_names(c, f)) return Files::Failed;
  const Options& options = *c.options;
  if (!options.trace.empty()) {
    if (!fits(options.trace)) return too_long(c, options.trace);
    guard.trace = CHAINE(options.trace);
  } else {
    if (!fits(f.PATH, TRACE_NAME)) {
      return too_long(c, std::string(f.PATH.view()) + std::string(TRACE_NAME));
    }
    guard.trace = concat(f.PATH, TRACE_NAME);
  }
  // An input that is the trace would be replaced by the run's own trace.
  if (guard.input_id) {
    auto id = c.fs->identity(guard.trace);
    if (id && *id == *guard.input_id) {
      say_with_name(con, "The input file is ", guard.trace,
                    ", which the conversion itself writes: nothing was converted.");
      return Files::Failed;
    }
  }

  // The second loop settles the output name; it is passed once. A default
  // output that is the input under another spelling is asked for too. A
  // name given on the command line is never asked for again: one that
  // would destroy the input or the trace ends the run.
  auto default_id = c.fs->identity(f.FIC2NAME);
  if (!options.output.empty()) {
    if (!fits(options.output)) return too_long(c, options.output);
    f.FIC2NAME = CHAINE(options.output);
    if (EQUIVAL(f.FIC1NAME, f.FIC2NAME) || names_protected_file(c, guard, f.FIC2NAME)) {
      say_with_name(con, "The output file ", f.FIC2NAME,
                    " is the input or the trace file: nothing was converted.");
      return Files::Failed;
    }
    say_with_name(con, "The output file name will be ", f.FIC2NAME);
  } else if (EQUIVAL(f.FIC1NAME, f.FIC2NAME) ||
             (default_id && guard.input_id && *default_id == *guard.input_id)) {
    con.write_line("Default name for output file is the same as for input file");
    switch (ask_line(c, "Output file name : ", f.FIC2NAME)) {
      case Answer::Given: break;
      case Answer::NoAnswer: return no_answer(c);
      case Answer::TooLong: return Files::Failed;
    }
    if (f.FIC2NAME.empty() || EQUIVAL(f.FIC1NAME, f.FIC2NAME) ||
        names_protected_file(c, guard, f.FIC2NAME)) {
      con.write("Make your mind up");
      return Files::Ended;
    }
  } else {
    say_with_name(con, "The output file name will be ", f.FIC2NAME);
  }

  // Anything that stands under the output name is asked about, a link
  // that points nowhere too: the document would replace it. A directory
  // cannot be replaced (create_files says so); a device is written into,
  // never replaced.
  if (!options.force && c.fs->entry(f.FIC2NAME) == platform::Entry::File &&
      !c.fs->special(f.FIC2NAME)) {
    con.write("The output file already exists - Overwrite ? [Y/N] : ");
    char TOUCHE;
    do {
      if (!con.read_key(TOUCHE)) return no_answer(c);
    } while (TOUCHE != 'N' && TOUCHE != 'Y' && TOUCHE != 'n' && TOUCHE != 'y');
    con.write_line("");
    if (upper_ascii(TOUCHE) == 'N') {
      CHAINE typed;
      switch (ask_line(c, "New output file name : ", typed)) {
        case Answer::Given: break;
        case Answer::NoAnswer: return no_answer(c);
        case Answer::TooLong: return Files::Failed;
      }
      if (!typed.empty() && !is_separator(typed.front()) && !fits(f.PATH, typed)) {
        return too_long(c, std::string(f.PATH.view()) + std::string(typed.view()));
      }
      CHAINE name = in_input_directory(f, typed);
      if (typed.empty() || EQUIVAL(f.FIC1NAME, name) || names_protected_file(c, guard, name)) {
        con.write("Make your mind up");
        return Files::Ended;
      }
      f.FIC2NAME = name;
    }
  }
  // A trace named on the command line may not be the document either.
  Protected trace_only;
  trace_only.trace = guard.trace;
  if (names_protected_file(c, trace_only, f.FIC2NAME)) {
    say_with_name(con, "The trace file ", guard.trace,
                  " is the output file: nothing was converted.");
    return Files::Failed;
  }
  return create_files(c, f, guard.trace);
}

}  // namespace

Files GET_FILES(Channels& c, RunFiles& f, const std::vector<std::string>& args) {
  Files result = name_and_open(c, f, args);
  if (result != Files::Ready) {
    // The one way out of every other ending: what was opened is closed
    // and what was created is erased.
    c.FIC3.close();
    c.FIC2.close();
    c.FIC1.close();
    f.trace_file.discard();
    f.body_file.discard();
  }
  return result;
}

}  // namespace vornik
