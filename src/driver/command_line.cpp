#include "driver/command_line.h"

#include <algorithm>
#include <optional>
#include <string>

#include "driver/version.h"

namespace vornik {
namespace {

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
    "      --modern       read the page as today's browsers do: a real HTML\n"
    "                     parser, every character kept, clickable links\n"
    "      --charset=NAME with --modern: read the page in the character set\n"
    "                     NAME (utf-8, windows-1252, iso-8859-2...) whatever\n"
    "                     the page says\n"
    "  -o, --output=FILE  name the document FILE (one input only)\n"
    "  -f, --force        replace an existing document without a question\n"
    "      --trace=FILE   write the trace into FILE instead of TRACE.DOC\n"
    "                     (with '-', the trace is written only so)\n"
    "      --no-images    with --modern: embed no picture, only its alt text\n"
    "      --images-from=DIR\n"
    "                     with --modern: pictures may also come from DIR's tree,\n"
    "                     beside the page's own folder tree (with '-', only so)\n"
    "      --max-images=SIZE\n"
    "                     with --modern: the pictures take at most SIZE bytes of\n"
    "                     the document (64M), counted as written there, in hex:\n"
    "                     twice their files' bytes; K, M, G for KiB, MiB, GiB;\n"
    "                     0 embeds none; a picture past it gets its alt text\n"
    "  -h, --help         show this text and exit\n"
    "  -V, --version      show the version and exit\n"
    "  --                 end of the options: what follows is a file name\n"
    "\n"
    "A file whose name begins with '-' is given as ./-name or after --.\n"
    "Programs convert pages with libvornik: see <vornik/vornik.h>.\n"
    "\n"
    "Exit status: 0 when the document was written or the dialogue ended it,\n"
    "1 when a file operation failed (or the reader of standard output went\n"
    "away), 2 when the console input ended at a question, 64 when the\n"
    "command line cannot be used; of several files, the highest. See vornik(1).\n";

// The long options that take a value, and where it goes.
struct ValueOption {
  std::string_view name;
  std::string Options::*field;
};

constexpr ValueOption VALUE_OPTIONS[] = {
    {"--charset", &Options::charset},
    {"--images-from", &Options::images_from},
    {"--output", &Options::output},
    {"--trace", &Options::trace},
};

struct FlagOption {
  std::string_view name;
  bool Options::*field;
  bool value;
};

constexpr FlagOption FLAG_OPTIONS[] = {
    {"--modern", &Options::modern, true},
    {"--no-images", &Options::images, false},
    {"--force", &Options::force, true},
};

// SIZE of --max-images: digits, then K, M or G (either case) for 2^10,
// 2^20 or 2^30; nothing for anything else or a number too large.
std::optional<std::size_t> parse_size(std::string_view text) {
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
  if (text.empty()) return std::nullopt;
  constexpr std::size_t MOST = static_cast<std::size_t>(-1);
  std::size_t n = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return std::nullopt;
    auto digit = static_cast<std::size_t>(ch - '0');
    if (n > (MOST - digit) / 10) return std::nullopt;
    n = n * 10 + digit;
  }
  if (n > MOST / scale) return std::nullopt;
  return n * scale;
}

CommandLine refused(std::string message) {
  CommandLine line;
  line.action = CommandLine::Action::Refused;
  line.error = std::move(message);
  return line;
}

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& args) {
  CommandLine line;
  std::optional<CommandLine::Action> info;
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    if (options_ended || arg == "-" || arg.empty() || arg.front() != '-') {
      line.files.emplace_back(arg);
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    if (arg == "-h" || arg == "--help") {
      if (!info) info = CommandLine::Action::Help;
      continue;
    }
    if (arg == "-V" || arg == "--version") {
      if (!info) info = CommandLine::Action::Version;
      continue;
    }
    if (arg == "-f") {
      line.options.force = true;
      continue;
    }
    if (arg.starts_with("-o")) {
      // -o FILE or -oFILE.
      if (arg.size() > 2) {
        line.options.output = std::string(arg.substr(2));
      } else if (i + 1 < args.size()) {
        line.options.output = args[++i];
      } else {
        return refused("vornik: option '-o' requires an argument");
      }
      continue;
    }
    bool known = false;
    for (const FlagOption& flag : FLAG_OPTIONS) {
      if (arg == flag.name) {
        line.options.*flag.field = flag.value;
        known = true;
      }
    }
    std::string_view name = arg.substr(0, arg.find('='));
    if (name == "--max-images") {
      std::string value;
      if (name.size() < arg.size()) {
        value = std::string(arg.substr(name.size() + 1));
      } else if (i + 1 < args.size()) {
        value = args[++i];
      }
      if (value.empty()) return refused("vornik: option '--max-images' requires an argument");
      std::optional<std::size_t> size = parse_size(value);
      if (!size) {
        return refused(
            "vornik: option '--max-images' takes a size in bytes (with K, M or G), not '" + value +
            "'");
      }
      line.options.max_image_bytes = *size;
      continue;
    }
    for (const ValueOption& option : VALUE_OPTIONS) {
      if (name != option.name) continue;
      known = true;
      if (name.size() < arg.size()) {
        line.options.*option.field = std::string(arg.substr(name.size() + 1));
      } else if (i + 1 < args.size()) {
        line.options.*option.field = args[++i];
      } else {
        return refused("vornik: option '" + std::string(name) + "' requires an argument");
      }
      if ((line.options.*option.field).empty()) {
        return refused("vornik: option '" + std::string(name) + "' requires an argument");
      }
    }
    if (!known) return refused("vornik: unknown option '" + std::string(arg) + "'");
  }
  if (info) {
    line.action = *info;
  } else if (!line.options.output.empty() && line.files.size() > 1) {
    return refused("vornik: option '-o' names one document, but " +
                   std::to_string(line.files.size()) + " files were given");
  } else if (line.files.size() > 1 &&
             std::find(line.files.begin(), line.files.end(), "-") != line.files.end()) {
    // The screens of the other runs would go into the document on
    // standard output.
    return refused("vornik: '-' (standard input) cannot be converted with other files");
  }
  return line;
}

std::string_view usage_text() {
  return USAGE;
}

std::string version_line() {
  return "vornik " + std::string(VERSION) + "\n";
}

}  // namespace vornik
