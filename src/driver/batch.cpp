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
  r.input = opened_name(fs, options, given);
  r.output = options.output.empty() ? document_name(options, r.input).value_or("") : options.output;
  r.trace = trace_name(options, r.input);
  r.input_id = fs.identity(r.input);
  r.output_id = fs.identity(r.output);
  if (!r.trace.empty()) r.trace_id = fs.identity(r.trace);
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
  if (!a.trace.empty() && writes_over(a.trace, a.trace_id, b.input, b.input_id)) {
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
  std::vector<RunNames> runs;
  runs.reserve(files.size());
  for (const std::string& file : files) {
    if (file == "-") continue;
    runs.push_back(names_of(fs, options, file));
    // -O keeps each document in its page's folder as named, under its own
    // folder: never out of it.
    if (runs.back().output.empty()) {
      return "vornik: " + file + ": its document would be out of the folder -O names (" +
             options.output_dir + "); nothing was converted";
    }
  }
  for (std::size_t later = 1; later < runs.size(); ++later) {
    for (std::size_t earlier = 0; earlier < later; ++earlier) {
      std::string why = clash(runs[earlier], runs[later]);
      if (!why.empty()) return "vornik: " + why + "; nothing was converted";
    }
  }
  return {};
}

Exit run_files(platform::FileSystem& fs, platform::Console& console, const Options& options,
               const std::vector<std::string>& files, platform::Console* errors) {
  RunSetting setting;
  setting.errors = errors;
  if (files.empty()) return run(fs, console, options, files, {}, setting);
  Exit worst = Exit::Done;
  // The traces this call has written: a later run that writes one of them
  // adds its lines after the earlier ones.
  std::vector<platform::FileId> traces;
  for (const std::string& file : files) {
    Exit status = Exit::Done;
    if (file == "-") {
      status = run_filter(fs, options);
    } else {
      std::string trace = trace_name(options, opened_name(fs, options, file));
      std::optional<platform::FileId> id;
      if (!trace.empty()) id = fs.identity(trace);
      setting.trace_appends = id && std::find(traces.begin(), traces.end(), *id) != traces.end();
      status = run(fs, console, options, {file}, {}, setting);
      // A trace put in place is a new file: it is known by its new identity.
      if (status == Exit::Done && !trace.empty()) {
        if (auto written = fs.identity(trace)) traces.push_back(*written);
      }
    }
    console.flush();
    worst = std::max(worst, status);
  }
  return worst;
}

}  // namespace vornik
