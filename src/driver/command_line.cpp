// SPDX-License-Identifier: MIT
#include "driver/command_line.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>

#include "driver/version.h"

namespace vornik {
namespace {

// Turns the program's arguments into one CommandLine, and holds the help text and the version
// line. parse_command_line walks the arguments once, collecting file names itself and handing
// options to a Reading, which finds the matching row of SPECS and lets apply store the value. A
// fault does not stop the walk: the first message is kept and reading goes on, so that a later
// --help can still win. The checks that need the whole line, such as -o with several files, come
// after the walk, and a line that fails one is replaced by a bare refusal.
constexpr std::string_view USAGE =
    "Usage: vornik [OPTION]... [FILE]...\n"
    "       vornik [OPTION]... - < page.htm > page.rtf\n"
    "\n"
    "Converts the HTML file FILE into an RTF document in FILE's directory,\n"
    "named after it with the extension RTF, and writes the trace TRACE.DOC\n"
    "beside it. A name without extension gets .htm. Without FILE the name\n"
    "is asked for; an existing document is replaced only after a question.\n"
    "Several files are converted in turn, each as if named alone.\n"
    "FILE '-', alone, is standard input: the document goes to standard output,\n"
    "the diagnostics to standard error, and no other file is written.\n"
    "\n"
    "  -o, --output=FILE  name the document FILE (one input only); '-' is\n"
    "                     standard output, the console then on standard error\n"
    "  -O, --output-dir=DIR\n"
    "                     put each document under DIR, in its page's folder\n"
    "                     as named (created when missing)\n"
    "  -f, --force        replace an existing document without a question\n"
    "  -n, --no-ask       ask nothing: what would be asked ends the run with a\n"
    "                     message on standard error (66: no input, 73: the\n"
    "                     document exists or would replace the page)\n"
    "  -q, --quiet        show nothing but the errors\n"
    "  -v, --verbose      with --modern: show the diagnostics on standard error\n"
    "      --trace=FILE   write the trace into FILE instead of TRACE.DOC\n"
    "                     (with '-' or --modern, the trace is written only so;\n"
    "                     of several files, each file's lines in turn)\n"
    "      --modern       read the page as today's browsers do: a real HTML\n"
    "                     parser, every character kept, clickable links; no\n"
    "                     question, nothing shown but the errors, a name that\n"
    "                     exists taken as given\n"
    "      --charset=NAME with --modern: read the page in the character set\n"
    "                     NAME (utf-8, windows-1252, iso-8859-2...) whatever\n"
    "                     the page says\n"
    "      --no-images    with --modern: embed no picture, only its alt text\n"
    "      --images-from=DIR\n"
    "                     with --modern: pictures may also come from DIR's tree,\n"
    "                     beside the page's own folder tree (with '-', only so)\n"
    "      --max-images=SIZE\n"
    "                     with --modern: the pictures take at most SIZE bytes of\n"
    "                     the document (64M), counted as written there, in hex:\n"
    "                     twice their files' bytes; K, M, G for KiB, MiB, GiB;\n"
    "                     0 embeds none; a picture past it gets its alt text\n"
    "      --paper=a4|letter\n"
    "                     with --modern: the paper, unless the page's @page\n"
    "                     rule gives one (the locale's LC_PAPER, else Letter)\n"
    "      --font=NAME    with --modern: the face of the default text\n"
    "                     (Times New Roman)\n"
    "      --font-size=PT with --modern: the size of the default text (12)\n"
    "  -h, --help         show this text and exit\n"
    "  -V, --version      show the version and exit\n"
    "  --                 end of the options: what follows is a file name\n"
    "\n"
    "Short options may be bundled (-fq, -fo FILE); a long one may be cut short\n"
    "where no other begins the same way (--out is --output). --help and\n"
    "--version win over everything else on the line.\n"
    "A file whose name begins with '-' is given as ./-name or after --.\n"
    "Programs convert pages with libvornik: see <vornik/vornik.h>.\n"
    "\n"
    "Exit status: 0 when the document was written or the dialogue ended it,\n"
    "1 when a file operation failed (or the reader of standard output went\n"
    "away), 2 when the console input ended at a question, 64 when the\n"
    "command line cannot be used, 66 when an input cannot be opened and 73\n"
    "when the document may not be written, with nothing asked (-n, --modern);\n"
    "of several files, the highest. See vornik(1).\n";

// What each option sets.
enum class Id {
  Help,
  Version,
  Output,
  OutputDir,
  Force,
  NoAsk,
  Quiet,
  Verbose,
  Trace,
  Modern,
  Charset,
  NoImages,
  ImagesFrom,
  MaxImages,
  Jobs,
  Paper,
  Font,
  FontSize,
};

// One row for each option. takes_value decides how arguments are split: with it the option may use
// up the next argument as its value, without it "--name=value" is a fault.
struct Spec {
  std::string_view name;  // the long name, without "--"
  char letter;            // the short one, or 0
  bool takes_value;
  Id id;
};

// Each Id has one row here, which long_name relies on. Letters are compared with their case, so
// 'o' and 'O' are different options. A new long name also takes part in the matching of shortened
// names: one that shares a beginning can make a short form ambiguous that was accepted before.
constexpr Spec SPECS[] = {
    {"help", 'h', false, Id::Help},
    {"version", 'V', false, Id::Version},
    {"output", 'o', true, Id::Output},
    {"output-dir", 'O', true, Id::OutputDir},
    {"force", 'f', false, Id::Force},
    {"no-ask", 'n', false, Id::NoAsk},
    {"quiet", 'q', false, Id::Quiet},
    {"verbose", 'v', false, Id::Verbose},
    {"trace", 0, true, Id::Trace},
    {"modern", 0, false, Id::Modern},
    {"charset", 0, true, Id::Charset},
    {"no-images", 0, false, Id::NoImages},
    {"images-from", 0, true, Id::ImagesFrom},
    {"max-images", 0, true, Id::MaxImages},
    {"jobs", 'j', true, Id::Jobs},
    {"paper", 0, true, Id::Paper},
    {"font", 0, true, Id::Font},
    {"font-size", 0, true, Id::FontSize},
};

// SIZE of --max-images: digits, then K, M or G (either case) for 2^10,
// 2^20 or 2^30; nothing for anything else or a number too large.
std::optional<std::size_t> parse_size(std::string_view text) {
  // "64M" sets the scale to 1048576, leaves "64" for the digits and gives 67108864. Without a
  // suffix the scale stays 1 and nothing is cut off.
  std::size_t scale = 1;
  if (!text.empty()) {
    switch (text.back()) {
      case 'k':
      case 'K': scale = std::size_t{1} << 10; break;
      case 'm':
      case 'M': scale = std::size_t{1} << 20; break;
      case 'g':
      case 'G': scale = std::size_t{1} << 30; break;
      default: break;
    }
    if (scale != 1) text.remove_suffix(1);
  }
  // Reached by an empty text and by a lone suffix such as "K", which has no number before it.
  if (text.empty()) return std::nullopt;
  constexpr std::size_t MOST = static_cast<std::size_t>(-1);
  std::size_t n = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return std::nullopt;
    auto digit = static_cast<std::size_t>(ch - '0');
    // Tested before multiplying, because unsigned arithmetic would wrap without notice: n * 10 +
    // digit fits exactly when n is at most (MOST - digit) / 10.
    if (n > (MOST - digit) / 10) return std::nullopt;
    n = n * 10 + digit;
  }
  // The digits may fit where the scaled size does not: with a 64-bit size_t, 17179869184G is 2^34
  // times 2^30, one more than MOST.
  if (n > MOST / scale) return std::nullopt;
  return n * scale;
}

// The options that only the modern reading reads.
constexpr Id MODERN_ONLY[] = {Id::Charset, Id::NoImages, Id::ImagesFrom, Id::MaxImages,
                              Id::Paper,   Id::Font,     Id::FontSize};

// PT of --font-size: a number of points, decimals allowed, within the
// sizes a document's text may take.
std::optional<double> parse_points(const std::string& text) {
  double points = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), points);
  // from_chars stops at the first character that is not part of the number, so "12pt" reads as 12
  // without an error; comparing the end with the end of the text is what refuses it.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // Written as a negated range so that "nan", which from_chars accepts, is refused too: each
  // comparison with it is false.
  if (!(points >= LEAST_FONT_POINTS && points <= MOST_FONT_POINTS)) return std::nullopt;
  return points;
}

// The line as it is read: what was given, and the first fault found.
struct Reading {
  CommandLine line;
  std::optional<CommandLine::Action> info;
  std::string error;
  // Kept apart from the options because a value equal to the default would leave no mark there;
  // the warnings about options without effect need to know what was named.
  std::vector<Id> given;

  void fault(std::string message) {
    if (error.empty()) error = "vornik: " + std::move(message);
  }

  // Both long_option and short_options end here. `shown` is the option as a message names it, with
  // the full long name even where the user cut it short. A repeated option overwrites its earlier
  // value, so the last one counts, whereas of --help and --version the first is kept.
  void apply(const Spec& spec, std::string_view shown, const std::string& value) {
    Options& o = line.options;
    given.push_back(spec.id);
    // A value left out and an empty one both arrive as an empty string, so "--output=" and a final
    // "-o" get the same message. No empty value is stored, which lets parse_command_line take a
    // non-empty output or output_dir as given.
    if (spec.takes_value && value.empty()) {
      fault("option '" + std::string(shown) + "' requires an argument");
      return;
    }
    switch (spec.id) {
      case Id::Help:
        if (!info) info = CommandLine::Action::Help;
        break;
      case Id::Version:
        if (!info) info = CommandLine::Action::Version;
        break;
      case Id::Output: o.output = value; break;
      case Id::OutputDir: o.output_dir = value; break;
      case Id::Force: o.force = true; break;
      case Id::NoAsk: o.no_ask = true; break;
      // Of -q and -v, the last given counts.
      case Id::Quiet:
        o.quiet = true;
        o.verbose = false;
        break;
      case Id::Verbose:
        o.verbose = true;
        o.quiet = false;
        break;
      case Id::Trace: o.trace = value; break;
      case Id::Modern: o.modern = true; break;
      case Id::Charset: o.charset = value; break;
      case Id::NoImages: o.images = false; break;
      case Id::ImagesFrom: o.images_from = value; break;
      case Id::MaxImages:
        if (std::optional<std::size_t> size = parse_size(value)) {
          o.max_image_bytes = *size;
        } else {
          fault("option '--max-images' takes a size in bytes (with K, M or G), not '" + value +
                "'");
        }
        break;
      case Id::Jobs: {
        // Digits only; anything above what runs at once is as many.
        std::optional<std::size_t> n = value.find_first_not_of("0123456789") == std::string::npos
                                           ? parse_size(value)
                                           : std::nullopt;
        if (!n) {
          fault("option '-j' takes a number of files converted at once, not '" + value + "'");
        } else {
          // Clamped to 65536 before the cast: with a 32-bit unsigned, 4294967296 would otherwise
          // become 0, which asks for as many jobs as there are cores.
          line.jobs = static_cast<unsigned>(std::min<std::size_t>(*n, 1u << 16));
        }
        break;
      }
      case Id::Paper:
        if (value == "a4" || value == "A4") {
          o.paper = ConvertOptions::Paper::a4;
        } else if (value == "letter" || value == "Letter") {
          o.paper = ConvertOptions::Paper::letter;
        } else {
          fault("option '--paper' takes a4 or letter, not '" + value + "'");
        }
        // Set for a bad value as well, which makes no difference to a conversion, since the fault
        // refuses the line.
        line.paper_given = true;
        break;
      case Id::Font: o.font = value; break;
      case Id::FontSize:
        if (std::optional<double> points = parse_points(value)) {
          o.font_size = *points;
        } else {
          fault("option '--font-size' takes a size in points from 1 to 200, not '" + value + "'");
        }
        break;
    }
  }

  // "--name", "--name=value" or "--name value"; a name may be cut short
  // where no other option begins the same way.
  void long_option(const std::vector<std::string>& args, std::size_t& i) {
    std::string_view arg = std::string_view(args[i]).substr(2);
    std::size_t equals = arg.find('=');
    // Without "=" `equals` is npos, and substr then takes the whole rest as the name.
    std::string_view name = arg.substr(0, equals);
    std::vector<const Spec*> found;
    for (const Spec& spec : SPECS) {
      if (spec.name == name) {
        // An exact name drops the candidates gathered so far and ends the search, so a full name
        // is not held ambiguous because a longer one begins with it.
        found = {&spec};
        break;
      }
      if (spec.name.starts_with(name)) found.push_back(&spec);
    }
    if (found.empty()) {
      fault("unknown option '" + args[i] + "'");
      return;
    }
    // A name cut short from two options of which one begins the other
    // ("--out": --output and --output-dir) is the shorter one.
    if (found.size() > 1) {
      const Spec* shortest = found.front();
      for (const Spec* spec : found) {
        if (spec->name.size() < shortest->name.size()) shortest = spec;
      }
      // "--fon" finds font and font-size, and the second begins with the first, so it means
      // --font. "--fo" also finds force, which does not begin with "font", so all three stay and
      // the name is refused as ambiguous.
      bool begins_all = std::all_of(found.begin(), found.end(), [&](const Spec* spec) {
        return spec->name.starts_with(shortest->name);
      });
      if (begins_all) found = {shortest};
    }
    if (found.size() > 1) {
      std::string names;
      for (const Spec* spec : found) names += " '--" + std::string(spec->name) + "'";
      fault("option '--" + std::string(name) + "' is ambiguous; possibilities:" + names);
      return;
    }
    const Spec& spec = *found.front();
    std::string shown = "--" + std::string(spec.name);
    if (equals != std::string_view::npos && !spec.takes_value) {
      fault("option '" + shown + "' doesn't allow an argument");
      return;
    }
    std::string value;
    if (equals != std::string_view::npos) {
      // Only the first "=" separates, so a value may contain others. An empty value after "="
      // stays empty and does not fall back on the next argument.
      value = std::string(arg.substr(equals + 1));
    } else if (spec.takes_value && i + 1 < args.size()) {
      // Advancing the caller's index keeps the value from being read again as a file or an option.
      // The next argument is taken whatever it looks like: "--output --force" names the document
      // "--force".
      value = args[++i];
    }
    apply(spec, shown, value);
  }

  // "-abc": letters that take no value, bundled; one that takes a value
  // takes the rest of the argument, or the next one.
  void short_options(const std::vector<std::string>& args, std::size_t& i) {
    std::string_view arg = args[i];
    for (std::size_t at = 1; at < arg.size(); ++at) {
      const Spec* spec = nullptr;
      for (const Spec& candidate : SPECS) {
        if (candidate.letter != 0 && candidate.letter == arg[at]) spec = &candidate;
      }
      std::string shown = std::string("-") + arg[at];
      if (spec == nullptr) {
        // The letters after it are still read: --help among them wins.
        fault("unknown option '" + shown + "'");
        continue;
      }
      if (!spec->takes_value) {
        apply(*spec, shown, {});
        continue;
      }
      std::string value;
      if (at + 1 < arg.size()) {
        // "-ofile" gives "file". An "=" here is not a separator but part of the value, so "-o=x"
        // gives "=x".
        value = std::string(arg.substr(at + 1));
      } else if (i + 1 < args.size()) {
        // For "-fo x" the f is applied first, then o, the last letter, takes "x" and moves the
        // caller's index past it. With no argument left the value stays empty and apply reports
        // it.
        value = args[++i];
      }
      apply(*spec, shown, value);
      return;
    }
  }

  bool was_given(Id id) const { return std::find(given.begin(), given.end(), id) != given.end(); }
};

std::string long_name(Id id) {
  for (const Spec& spec : SPECS) {
    if (spec.id == id) return "--" + std::string(spec.name);
  }
  return {};
}

// Starts from a fresh CommandLine, so files, options and warnings read so far are dropped and the
// caller gets only the action and the message.
CommandLine refused(std::string message) {
  CommandLine line;
  line.action = CommandLine::Action::Refused;
  line.error = std::move(message);
  return line;
}

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& args) {
  Reading r;
  std::vector<std::string>& files = r.line.files;
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    // An empty argument counts as a file name, and testing for it first keeps front() from being
    // called on an empty view. A "-" after "--" is stored like any other name, so it still means
    // standard input below.
    if (options_ended || arg == "-" || arg.empty() || arg.front() != '-') {
      files.emplace_back(arg);
    } else if (arg == "--") {
      options_ended = true;
    } else if (arg.starts_with("--")) {
      r.long_option(args, i);
    } else {
      r.short_options(args, i);
    }
  }
  // --help and --version win over everything else on the line, faults
  // included.
  if (r.info) {
    r.line.action = *r.info;
    return r.line;
  }
  // A fault in a single option is reported before the combinations are looked at, since those
  // would be judged on options only partly read.
  if (!r.error.empty()) return refused(r.error);
  const Options& o = r.line.options;
  bool from_input = std::find(files.begin(), files.end(), "-") != files.end();
  if (!o.output.empty() && files.size() > 1) {
    return refused("vornik: option '-o' names one document, but " + std::to_string(files.size()) +
                   " files were given");
  }
  if (!o.output.empty() && !o.output_dir.empty()) {
    return refused("vornik: options '-o' and '-O' cannot be given together");
  }
  if (files.size() > 1 && from_input) {
    // The screens of the other runs would go into the document on
    // standard output.
    return refused("vornik: '-' (standard input) cannot be converted with other files");
  }
  if (from_input && !o.output_dir.empty()) {
    return refused("vornik: option '-O' has no name for the document of '-' (standard input)");
  }
  // Any job count but 1 rules out the question for a name, including 0, which asks for one job per
  // core. "-j 1" behaves as if it were not given.
  if (files.empty() && (o.no_ask || o.modern || r.line.jobs != 1)) {
    // Nothing may be asked, not even the name.
    return refused("vornik: no file to convert (name one, or '-' for standard input)");
  }
  if (!o.modern) {
    // Walking this list rather than the arguments gives one warning for each option, however often
    // it was repeated, in the list's order.
    for (Id id : MODERN_ONLY) {
      if (r.was_given(id)) {
        r.line.warnings.push_back("vornik: warning: " + long_name(id) +
                                  " has no effect without --modern");
      }
    }
  }
  return r.line;
}

std::string_view usage_text() {
  return USAGE;
}

std::string version_line() {
  return "vornik " + std::string(VERSION) + "\n";
}

}  // namespace vornik
