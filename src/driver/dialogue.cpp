#include "driver/dialogue.h"

#include <optional>
#include <string>
#include <utility>

#include "driver/ascii.h"
#include "driver/report.h"

namespace vornik {

std::size_t extension_dot(std::string_view name) {
  // The last character is never taken for the dot.
  for (std::size_t i = name.size() < 2 ? 0 : name.size() - 1; i-- > 0;) {
    if (name[i] == '.') return i;
  }
  return std::string_view::npos;
}

namespace {

enum class Answer { Given, NoAnswer };

Answer ask_line(Conversion& c, std::string_view question, CHAINE& into) {
  c.console->write(question);
  std::string line;
  if (!c.console->read_line(line)) return Answer::NoAnswer;
  into = CHAINE(line);
  return Answer::Given;
}

// A name typed at the overwrite question is taken in the input's
// directory, unless it names its own directory from the root.
CHAINE in_input_directory(const Conversion& c, const CHAINE& typed) {
  if (is_separator(typed.front())) return typed;
  return concat(c.PATH, typed);
}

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

// The files the run must never write its output into: the input (by the
// name it was opened under), the trace file and the temporary file.
struct Protected {
  CHAINE input;
  std::optional<platform::FileId> input_id;
  CHAINE trace;
  CHAINE temp;
};

// True when writing `name` would destroy one of the protected files. An
// existing file is compared by identity, so that another spelling, a hard
// link or a symbolic link counts as the same file; a name that does not
// exist yet is compared by name in the same directory, letters without
// regard to case.
bool names_protected_file(Conversion& c, const Protected& p, const CHAINE& name) {
  if (auto id = c.fs->identity(name)) {
    if (p.input_id && *id == *p.input_id) return true;
    for (const CHAINE* other : {&p.trace, &p.temp}) {
      auto other_id = c.fs->identity(*other);
      if (other_id && *other_id == *id) return true;
    }
    return false;
  }
  auto [dir, base] = split_name(name);
  for (const CHAINE* other : {&p.input, &p.trace, &p.temp}) {
    auto [other_dir, other_base] = split_name(*other);
    if (dir == other_dir && equal_ignoring_case(base, other_base)) return true;
  }
  return false;
}

void no_answer(Conversion& c) {
  c.console->write_line("");
  c.console->write_line("No answer came from the console: nothing was converted.");
}

// Sets the default extension, the output name, the lower-cased base name
// and PATH from FIC1NAME.
void derive_names(Conversion& c) {
  std::size_t dot = extension_dot(c.FIC1NAME);
  // A name cut at 255 characters may have lost the dot of its default
  // extension: the whole name is then its base, and the output name made
  // from it is the input's own, which is asked for.
  if (dot == std::string_view::npos) dot = c.FIC1NAME.size();
  // d, counted from 1, is dot + 1: the output name keeps the first d
  // characters.
  c.FIC2NAME = concat(c.FIC1NAME.view().substr(0, dot + 1), "RTF");
  for (std::size_t p = dot; p-- > 0;) {
    if (is_separator(c.FIC1NAME[p])) break;
    c.FIC1NAME[p] = lower_ascii(c.FIC1NAME[p]);
  }
  c.PATH.clear();
  for (std::size_t p = dot; p-- > 0;) {
    if (is_separator(c.FIC1NAME[p])) {
      c.PATH = CHAINE(c.FIC1NAME.view().substr(0, p + 1));
      break;
    }
  }
}

}  // namespace

Files GET_FILES(Conversion& c, const std::vector<std::string>& args) {
  platform::Console& con = *c.console;
  Protected guard;
  // The first loop: until the input is open.
  bool FIN = false;
  while (!FIN) {
    if (!args.empty()) {
      c.FIC1NAME = CHAINE(args.front());
    } else if (ask_line(c, "Input file name : ", c.FIC1NAME) == Answer::NoAnswer) {
      no_answer(c);
      return Files::NoAnswer;
    }
    if (extension_dot(c.FIC1NAME) == std::string_view::npos) c.FIC1NAME += ".htm";
    auto source = c.fs->open_read(c.FIC1NAME);
    if (source) {
      guard.input = c.FIC1NAME;
      guard.input_id = c.fs->identity(c.FIC1NAME);
      c.FIC1.open(std::move(source), c.options->buffer_size);
      FIN = true;
      break;
    }
    con.write("Input file not found. Abort ? [Y/N] : ");
    char TOUCHE;
    if (!con.read_key(TOUCHE)) {
      no_answer(c);
      return Files::NoAnswer;
    }
    con.write_line("");
    if (upper_ascii(TOUCHE) == 'Y') return Files::Ended;
  }

  derive_names(c);
  guard.trace = concat(c.PATH, "TRACE.DOC");
  guard.temp = concat(c.PATH, "~tempo.txt");
  // An input that is the trace or the temporary file would be destroyed by
  // the run before it is read.
  if (guard.input_id) {
    for (const CHAINE* own : {&guard.trace, &guard.temp}) {
      auto id = c.fs->identity(*own);
      if (id && *id == *guard.input_id) {
        con.write_line(concat("The input file is ", *own,
                              ", which the conversion itself writes: nothing was converted."));
        c.FIC1.close();
        return Files::Failed;
      }
    }
  }

  // The second loop settles the output name; it is passed once. A default
  // output that is the input under another spelling is asked for too.
  auto default_id = c.fs->identity(c.FIC2NAME);
  if (EQUIVAL(c.FIC1NAME, c.FIC2NAME) ||
      (default_id && guard.input_id && *default_id == *guard.input_id)) {
    con.write_line("Default name for output file is the same as for input file");
    if (ask_line(c, "Output file name : ", c.FIC2NAME) == Answer::NoAnswer) {
      no_answer(c);
      c.FIC1.close();
      return Files::NoAnswer;
    }
    if (c.FIC2NAME.empty() || EQUIVAL(c.FIC1NAME, c.FIC2NAME) ||
        names_protected_file(c, guard, c.FIC2NAME)) {
      con.write("Make your mind up");
      c.FIC1.close();
      return Files::Ended;
    }
  } else {
    con.write_line(concat("The output file name will be ", c.FIC2NAME));
  }

  if (c.fs->open_read(c.FIC2NAME) != nullptr) {
    con.write("The output file already exists - Overwrite ? [Y/N] : ");
    char TOUCHE;
    do {
      if (!con.read_key(TOUCHE)) {
        no_answer(c);
        c.FIC1.close();
        return Files::NoAnswer;
      }
    } while (TOUCHE != 'N' && TOUCHE != 'Y' && TOUCHE != 'n' && TOUCHE != 'y');
    con.write_line("");
    if (upper_ascii(TOUCHE) == 'N') {
      CHAINE typed;
      if (ask_line(c, "New output file name : ", typed) == Answer::NoAnswer) {
        no_answer(c);
        c.FIC1.close();
        return Files::NoAnswer;
      }
      CHAINE name = in_input_directory(c, typed);
      if (typed.empty() || EQUIVAL(c.FIC1NAME, name) || names_protected_file(c, guard, name)) {
        con.write("Make your mind up");
        c.FIC1.close();
        return Files::Ended;
      }
      c.FIC2NAME = name;
    }
  }

  auto body = c.fs->create(c.FIC2NAME);
  if (!body) {
    con.write_line(concat("Cannot create the output file ", c.FIC2NAME));
    c.FIC1.close();
    return Files::Failed;
  }
  c.FIC2.open(std::move(body), c.options->buffer_size);

  const CHAINE& trace_name = guard.trace;
  auto trace = c.fs->create(trace_name, true);
  if (!trace) {
    con.write_line(concat("Cannot create the trace file ", trace_name));
    c.FIC2.close();
    c.fs->erase(c.FIC2NAME);
    c.FIC1.close();
    return Files::Failed;
  }
  c.FIC3.open(std::move(trace), c.options->buffer_size);
  REPORT(c, concat("Fichier trait\xe9 : ", c.FIC1NAME));
  return Files::Ready;
}

}  // namespace vornik
