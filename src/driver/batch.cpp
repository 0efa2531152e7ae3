#include "driver/batch.h"

#include <algorithm>
#include <optional>

#include "driver/dialogue.h"
#include "driver/filter.h"

namespace vornik {
namespace {

// What one run of the call reads and writes, before any question.
struct RunNames {
  // The name as given, for the messages.
  std::string given;
  std::string input;
  std::string output;
  std::string trace;
  std::optional<platform::FileId> input_id;
  std::optional<platform::FileId> output_id;
  std::optional<platform::FileId> trace_id;
};

RunNames names_of(platform::FileSystem& fs, const Options& options, const std::string& given) {
  RunNames r;
  r.given = given;
  r.input = input_name(given);
  r.output = options.output.empty() ? default_output_name(r.input) : options.output;
  r.trace = options.trace.empty() ? std::string(input_directory(r.input)) + std::string(TRACE_NAME)
                                  : options.trace;
  r.input_id = fs.identity(r.input);
  r.output_id = fs.identity(r.output);
  r.trace_id = fs.identity(r.trace);
  return r;
}

// Either name, written, would destroy the other.
bool one_file(std::string_view a, std::optional<platform::FileId> a_id, std::string_view b,
              std::optional<platform::FileId> b_id) {
  return writes_over(a, a_id, b, b_id) || writes_over(b, b_id, a, a_id);
}

// The page as given, and the name written when it is another name of it.
std::string shown(std::string_view written, const RunNames& page) {
  if (written == page.input) return page.given;
  return page.given + " (written as " + std::string(written) + ")";
}

// What the run `a` writes over the page of the run `b`; empty when nothing.
std::string replaces_page(const RunNames& a, const RunNames& b) {
  if (writes_over(a.output, a.output_id, b.input, b.input_id)) {
    return "converting " + a.given + " would replace " + shown(a.output, b) +
           ", which is to be converted too";
  }
  if (writes_over(a.trace, a.trace_id, b.input, b.input_id)) {
    return "the trace of " + a.given + " would replace " + shown(a.trace, b) +
           ", which is to be converted too";
  }
  return {};
}

// Why the runs `a` and `b` cannot both be made; empty when they can.
std::string clash(const RunNames& a, const RunNames& b) {
  if (one_file(a.input, a.input_id, b.input, b.input_id)) {
    // The same page twice would be two runs writing one document.
    if (a.given == b.given) return a.given + " is given twice";
    return a.given + " and " + b.given + " are the same page";
  }
  if (std::string why = replaces_page(a, b); !why.empty()) return why;
  if (std::string why = replaces_page(b, a); !why.empty()) return why;
  if (one_file(a.output, a.output_id, b.output, b.output_id)) {
    return a.given + " and " + b.given + " would both be converted into " + b.output;
  }
  return {};
}

}  // namespace

std::string clashing_files(platform::FileSystem& fs, const Options& options,
                           const std::vector<std::string>& files) {
  if (files.size() < 2) return {};
  std::vector<RunNames> runs;
  runs.reserve(files.size());
  for (const std::string& file : files) runs.push_back(names_of(fs, options, file));
  for (std::size_t later = 1; later < runs.size(); ++later) {
    for (std::size_t earlier = 0; earlier < later; ++earlier) {
      std::string why = clash(runs[earlier], runs[later]);
      if (!why.empty()) return "vornik: " + why + "; nothing was converted";
    }
  }
  return {};
}

Exit run_files(platform::FileSystem& fs, platform::Console& console, const Options& options,
               const std::vector<std::string>& files) {
  if (files.empty()) return run(fs, console, options, files);
  Exit worst = Exit::Done;
  for (const std::string& file : files) {
    Exit status = file == "-" ? run_filter(fs, options) : run(fs, console, options, {file});
    console.flush();
    worst = std::max(worst, status);
  }
  return worst;
}

}  // namespace vornik
