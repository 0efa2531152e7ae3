// SPDX-License-Identifier: MIT
#include "driver/dialogue.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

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

bool asks_questions(const Options& options) {
  return !options.no_ask && !options.modern;
}

bool shows_screens(const Options& options) {
  return !options.quiet && !options.modern;
}

bool plain_errors(const Options& options) {
  return !asks_questions(options) || options.quiet;
}

void say_error(platform::Console& errors, std::string_view name, std::string_view reason) {
  errors.write("vornik: ");
  errors.write_name(name);
  errors.write_line(": " + std::string(reason));
}

namespace {

// The extension's dot of the name's last part (never its last character);
// npos when that part has none.
std::size_t last_part_dot(std::string_view name) {
  std::size_t dot = extension_dot(name);
  if (dot == std::string_view::npos || dot < split_name(name).first.size()) {
    return std::string_view::npos;
  }
  return dot;
}

// Where the page's stem ends, as the reading sees it.
std::size_t page_stem_end(const Options& options, std::string_view input) {
  if (!options.modern) return stem_end(input);
  std::size_t dot = last_part_dot(input);
  return dot == std::string_view::npos ? input.size() : dot;
}

}  // namespace

std::string opened_name(platform::FileSystem& fs, const Options& options, std::string_view given) {
  if (!options.modern) return input_name(given);
  std::string name(given);
  if (fs.entry(name) == platform::Entry::None && last_part_dot(name) == std::string_view::npos) {
    name += ".htm";
  }
  return name;
}

std::optional<std::string> under_folder(std::string_view dir, std::string_view name) {
  if (name.empty() || name.front() == '/') return std::nullopt;
  std::vector<std::string_view> parts;
  while (!name.empty()) {
    std::size_t cut = name.find('/');
    std::string_view part = name.substr(0, cut);
    name = cut == std::string_view::npos ? std::string_view{} : name.substr(cut + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (parts.empty()) return std::nullopt;
      parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  if (parts.empty()) return std::nullopt;
  std::string kept(dir);
  if (!kept.ends_with('/')) kept += '/';
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) kept += '/';
    kept += parts[i];
  }
  return kept;
}

std::optional<std::string> document_name(const Options& options, std::string_view input) {
  std::string name = options.modern
                         ? std::string(input.substr(0, page_stem_end(options, input))) + ".RTF"
                         : default_output_name(input);
  if (options.output_dir.empty()) return name;
  return under_folder(options.output_dir, name);
}

std::string_view page_folder(const Options& options, std::string_view input) {
  if (!options.modern) return input_directory(input);
  return split_name(input).first;
}

std::string trace_name(const Options& options, std::string_view input) {
  if (!options.trace.empty()) return options.trace;
  if (options.modern) return {};
  return std::string(page_folder(options, input)) + std::string(TRACE_NAME);
}

namespace {

enum class Answer { Given, NoAnswer, TooLong };

// True when a name made of `a` and then `b` fits in a CHAINE whole.
bool fits(std::string_view a, std::string_view b = {}) {
  return a.size() + b.size() <= CHAINE_LONG_MAX;
}

// A name that would have to be cut is never used: cut, it could name
// another file.
Files too_long(Channels& c, RunFiles& f, std::string_view name) {
  if (plain_errors(*c.options)) {
    say_error(*f.errors, name, "longer than the 255 characters a name can have");
    return Files::Failed;
  }
  c.console->write_line("");
  say_with_name(*c.console, "This name is longer than the 255 characters a name can have: ", name);
  c.console->write_line("Nothing was converted.");
  return Files::Failed;
}

// The run cannot go on: the dialogue's own message, or the plain one.
Files cannot(Channels& c, RunFiles& f, std::string_view before, std::string_view name,
             std::string_view after, std::string_view reason) {
  if (plain_errors(*c.options)) {
    say_error(*f.errors, name, reason);
  } else {
    say_with_name(*c.console, before, name, after);
  }
  return Files::Failed;
}

Answer ask_line(Channels& c, RunFiles& f, std::string_view question, CHAINE& into) {
  c.console->write(question);
  std::string line;
  if (!c.console->read_line(line)) return Answer::NoAnswer;
  if (!fits(line)) {
    too_long(c, f, line);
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

Files same_name_again(Channels& c, RunFiles& f) {
  c.console->write_line("");
  say_with_name(*c.console, "The same missing name came again: ", f.FIC1NAME);
  c.console->write_line("Nothing was converted.");
  return Files::NoInput;
}

// Sets the default extension, the output name, the lower-cased base name
// and PATH from FIC1NAME. False, with nothing set, when the output name
// would be too long to hold or out of -O's folder.
bool derive_names(Channels& c, RunFiles& f) {
  const Options& options = *c.options;
  std::optional<std::string> output = document_name(options, f.FIC1NAME);
  if (!output) {
    cannot(c, f, "The output file for ", f.FIC1NAME, " would be out of the folder -O names.",
           "its document would be out of the folder -O names");
    return false;
  }
  if (!fits(*output)) {
    too_long(c, f, *output);
    return false;
  }
  f.FIC2NAME = CHAINE(*output);
  f.PATH = CHAINE(page_folder(options, f.FIC1NAME));
  for (std::size_t p = page_stem_end(options, f.FIC1NAME); p-- > 0;) {
    if (is_separator(f.FIC1NAME[p])) break;
    f.FIC1NAME[p] = lower_ascii(f.FIC1NAME[p]);
  }
  return true;
}

// Creates the folders above the document under -O's folder.
bool make_folders(Channels& c, RunFiles& f) {
  std::string_view name = f.FIC2NAME.view();
  for (std::size_t cut = name.find('/', 1); cut != std::string_view::npos;
       cut = name.find('/', cut + 1)) {
    std::string folder(name.substr(0, cut));
    if (c.fs->entry(folder) == platform::Entry::Directory) continue;
    if (!c.fs->make_folder(folder)) {
      cannot(c, f, "Cannot create the folder ", folder, ": " + c.fs->last_error(),
             "cannot create the folder: " + c.fs->last_error());
      return false;
    }
  }
  return true;
}

// The trace that could not be created beside the page is left out when
// the document is named elsewhere: the conversion does not need it.
bool trace_may_be_left_out(const Options& options) {
  return options.trace.empty() && (!options.output.empty() || !options.output_dir.empty());
}

// Creates the body and trace files beside the names they are for, once the
// names are settled.
Files create_files(Channels& c, RunFiles& f, const CHAINE& trace_name) {
  const Options& options = *c.options;
  bool to_standard_output = options.output == "-";
  if (!options.output_dir.empty() && !make_folders(c, f)) return Files::Failed;
  // Nothing can be put in place over a directory: that is known now,
  // before any work is done.
  if (!to_standard_output && c.fs->entry(f.FIC2NAME) == platform::Entry::Directory) {
    return cannot(c, f, "Cannot write the output file ", f.FIC2NAME, ": a directory has that name.",
                  "a directory has that name");
  }
  if (!f.untraced && c.fs->entry(trace_name) == platform::Entry::Directory) {
    return cannot(c, f, "Cannot write the trace file ", trace_name, ": a directory has that name.",
                  "a directory has that name");
  }
  // The body of a document written into a device, or to standard output,
  // waits in a store of its own: there is no folder beside it to put it
  // in.
  std::unique_ptr<platform::ByteSink> body;
  if (to_standard_output || c.fs->special(f.FIC2NAME)) {
    body = f.spilled_body.emplace().sink();
  } else {
    body = f.body_file.create(*c.fs, f.FIC2NAME);
  }
  if (!body) {
    return cannot(c, f, "Cannot create a file beside the output file ", f.FIC2NAME, "",
                  "cannot create a file beside it: " + c.fs->last_error());
  }
  c.FIC2.open(std::move(body), f.buffer_size);
  if (!f.untraced) {
    auto trace = f.trace_file.create(*c.fs, trace_name, true);
    if (!trace && trace_may_be_left_out(options)) {
      f.untraced = true;
      say_error(*f.errors, trace_name,
                "warning: cannot be created beside the page (" + c.fs->last_error() +
                    "); converting without a trace");
    } else if (!trace) {
      return cannot(c, f, "Cannot create a file beside the trace file ", trace_name, "",
                    "cannot create a file beside it: " + c.fs->last_error());
    } else {
      c.FIC3.open(std::move(trace), f.buffer_size);
      // The lines of the call's earlier runs come first.
      auto earlier =
          f.trace_appends && !f.trace_file.in_place() ? c.fs->open_read(trace_name) : nullptr;
      if (earlier) {
        platform::Reader lines;
        lines.open(std::move(earlier), f.buffer_size);
        for (std::string_view block = lines.next_block(); !block.empty();
             block = lines.next_block()) {
          c.FIC3.write(block);
        }
        bool read = !lines.failed();
        lines.close();
        if (!read) {
          return cannot(c, f, "Cannot read the trace file ", trace_name, "", "cannot be read");
        }
      }
    }
  }
  // The run stops reading at the first write that fails.
  c.FIC1.stop_when_failed(&c.FIC2, f.untraced ? nullptr : &c.FIC3);
  report_with_name(c, "Fichier trait\xe9 : ", f.FIC1NAME);
  return Files::Ready;
}

// The dialogue and the opening of the files, with a way out wherever the
// run cannot go on; GET_FILES closes what was opened.
Files name_and_open(Channels& c, RunFiles& f, const std::vector<std::string>& args) {
  platform::Console& con = *c.console;
  const Options& options = *c.options;
  const bool asking = asks_questions(options);
  Protected guard;
  // The first loop: until the input is open. A name given on the command
  // line is tried once: if the user does not give up, the name is asked
  // for.
  bool named = !args.empty();
  bool FIN = false;
  // The typed name that could not be opened last time round. From a pipe or
  // a script the same name typed again would put the question for ever
  // (`yes n |`): nothing there can make the file appear, so the run ends.
  std::string failed;
  while (!FIN) {
    if (named) {
      if (!fits(args.front())) return too_long(c, f, args.front());
      f.FIC1NAME = CHAINE(args.front());
    } else if (!asking) {
      // The command line refuses this before any run.
      say_error(*f.errors, "-n", "no file to convert");
      return Files::NoInput;
    } else {
      switch (ask_line(c, f, "Input file name : ", f.FIC1NAME)) {
        case Answer::Given: break;
        case Answer::NoAnswer: return no_answer(c);
        case Answer::TooLong: return Files::Failed;
      }
    }
    std::string name = opened_name(*c.fs, options, f.FIC1NAME);
    if (!fits(name)) return too_long(c, f, name);
    f.FIC1NAME = CHAINE(name);
    auto source = c.fs->open_read(f.FIC1NAME);
    if (source) {
      guard.input = f.FIC1NAME;
      guard.input_id = c.fs->identity(f.FIC1NAME);
      c.FIC1.open(std::move(source), f.buffer_size);
      FIN = true;
      break;
    }
    if (!asking) {
      say_error(*f.errors, f.FIC1NAME, c.fs->last_error());
      return Files::NoInput;
    }
    if (!named) {
      if (!con.typed_at_terminal() && name == failed) return same_name_again(c, f);
      failed = name;
    }
    con.write("Input file not found. Abort ? [Y/N] : ");
    char TOUCHE;
    if (!con.read_key(TOUCHE)) return no_answer(c);
    con.write_line("");
    if (upper_ascii(TOUCHE) == 'Y') return Files::Ended;
    named = false;
  }

  if (!derive_names(c, f)) return Files::Failed;
  std::string trace = trace_name(options, f.FIC1NAME);
  if (trace.empty()) {
    f.untraced = true;
  } else {
    if (!fits(trace)) return too_long(c, f, trace);
    guard.trace = CHAINE(trace);
  }
  // An input that is the trace would be replaced by the run's own trace.
  if (guard.input_id && !f.untraced) {
    auto id = c.fs->identity(guard.trace);
    if (id && *id == *guard.input_id) {
      return cannot(c, f, "The input file is ", guard.trace,
                    ", which the conversion itself writes: nothing was converted.",
                    "is the trace the conversion writes; nothing was converted");
    }
  }

  // The second loop settles the output name; it is passed once. A default
  // output that is the input under another spelling is asked for too. A
  // name given on the command line is never asked for again: one that
  // would destroy the input or the trace ends the run. Standard output
  // ("-o -") is neither.
  auto default_id = c.fs->identity(f.FIC2NAME);
  bool to_standard_output = options.output == "-";
  bool shows = shows_screens(options);
  if (to_standard_output) {
    f.FIC2NAME = CHAINE(options.output);
  } else if (!options.output.empty()) {
    if (!fits(options.output)) return too_long(c, f, options.output);
    f.FIC2NAME = CHAINE(options.output);
    if (EQUIVAL(f.FIC1NAME, f.FIC2NAME) || names_protected_file(c, guard, f.FIC2NAME)) {
      return cannot(c, f, "The output file ", f.FIC2NAME,
                    " is the input or the trace file: nothing was converted.",
                    "is the input or the trace file; nothing was converted");
    }
    if (shows) say_with_name(con, "The output file name will be ", f.FIC2NAME);
  } else if (EQUIVAL(f.FIC1NAME, f.FIC2NAME) ||
             (default_id && guard.input_id && *default_id == *guard.input_id)) {
    if (!asking) {
      say_error(*f.errors, f.FIC1NAME,
                "its document would have its own name (-o names another); nothing was converted");
      return Files::CannotCreate;
    }
    con.write_line("Default name for output file is the same as for input file");
    switch (ask_line(c, f, "Output file name : ", f.FIC2NAME)) {
      case Answer::Given: break;
      case Answer::NoAnswer: return no_answer(c);
      case Answer::TooLong: return Files::Failed;
    }
    if (f.FIC2NAME.empty() || EQUIVAL(f.FIC1NAME, f.FIC2NAME) ||
        names_protected_file(c, guard, f.FIC2NAME)) {
      con.write("Make your mind up");
      return Files::Ended;
    }
  } else if (shows) {
    say_with_name(con, "The output file name will be ", f.FIC2NAME);
  }

  // Anything that stands under the output name is asked about, a link
  // that points nowhere too: the document would replace it. A directory
  // cannot be replaced (create_files says so); a device is written into,
  // never replaced.
  if (!to_standard_output && !options.force && c.fs->entry(f.FIC2NAME) == platform::Entry::File &&
      !c.fs->special(f.FIC2NAME)) {
    if (!asking) {
      say_error(*f.errors, f.FIC2NAME, "exists (-f replaces it)");
      return Files::CannotCreate;
    }
    con.write("The output file already exists - Overwrite ? [Y/N] : ");
    char TOUCHE;
    do {
      if (!con.read_key(TOUCHE)) return no_answer(c);
    } while (TOUCHE != 'N' && TOUCHE != 'Y' && TOUCHE != 'n' && TOUCHE != 'y');
    con.write_line("");
    if (upper_ascii(TOUCHE) == 'N') {
      CHAINE typed;
      switch (ask_line(c, f, "New output file name : ", typed)) {
        case Answer::Given: break;
        case Answer::NoAnswer: return no_answer(c);
        case Answer::TooLong: return Files::Failed;
      }
      if (!typed.empty() && !is_separator(typed.front()) && !fits(f.PATH, typed)) {
        return too_long(c, f, std::string(f.PATH.view()) + std::string(typed.view()));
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
  if (!to_standard_output && !f.untraced && names_protected_file(c, trace_only, f.FIC2NAME)) {
    return cannot(c, f, "The trace file ", guard.trace,
                  " is the output file: nothing was converted.",
                  "is the output file; nothing was converted");
  }
  return create_files(c, f, guard.trace);
}

}  // namespace

Files GET_FILES(Channels& c, RunFiles& f, const std::vector<std::string>& args) {
  if (f.errors == nullptr) f.errors = c.console;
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
