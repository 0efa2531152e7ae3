// SPDX-License-Identifier: MIT
#include "driver/batch.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/ascii.h"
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

// The keys under which `name` meets every name that writes_over finds the
// same file as it, either way: its folder with its last part in lower
// case, and its identity when it has one.
void add_keys(std::string_view name, const std::optional<platform::FileId>& id,
              std::vector<std::string>& keys) {
  std::size_t cut = name.size();
  while (cut > 0 && !is_separator(name[cut - 1])) --cut;
  std::string key = "n";
  key.append(name.substr(0, cut));
  key.push_back('\0');
  for (char ch : name.substr(cut)) key.push_back(lower_ascii(ch));
  keys.push_back(std::move(key));
  if (id) {
    key.assign("i");
    key.append(std::to_string(id->device));
    key.push_back(':');
    key.append(std::to_string(id->inode));
    keys.push_back(std::move(key));
  }
}

// The runs whose names of one kind (pages, documents, traces) have each key.
using RunsByKey = std::unordered_map<std::string, std::vector<std::size_t>>;

// Calls `each(fs, at)` for every `at` below `count`: on the jobs' threads,
// each with a file system of its own, when there are enough files to share
// among them, else in turn on `fs`. What each call finds on the disk must
// not hang on what another found.
void for_each_file(platform::FileSystem& fs, std::size_t count, const Jobs& jobs,
                   const std::function<void(platform::FileSystem&, std::size_t)>& each) {
  // The files a thread takes at a time.
  constexpr std::size_t SHARE = 256;
  std::size_t threads = 0;
  if (jobs.file_system) threads = std::min<std::size_t>(jobs_wanted(jobs.count), count / SHARE);
  if (threads < 2) {
    for (std::size_t at = 0; at < count; ++at) each(fs, at);
    return;
  }
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    std::unique_ptr<platform::FileSystem> own = jobs.file_system();
    for (std::size_t from = next.fetch_add(SHARE); from < count; from = next.fetch_add(SHARE)) {
      for (std::size_t at = from; at < std::min(count, from + SHARE); ++at) each(*own, at);
    }
  };
  std::vector<std::thread> pool;
  pool.reserve(threads);
  for (std::size_t t = 0; t < threads; ++t) pool.emplace_back(work);
  for (std::thread& t : pool) t.join();
}

}  // namespace

std::string clashing_files(platform::FileSystem& fs, const Options& options,
                           const std::vector<std::string>& files, const Jobs& jobs) {
  std::vector<const std::string*> named;
  named.reserve(files.size());
  for (const std::string& file : files) {
    if (file != "-") named.push_back(&file);
  }
  std::vector<RunNames> runs(named.size());
  for_each_file(fs, named.size(), jobs, [&](platform::FileSystem& own, std::size_t at) {
    runs[at] = names_of(own, options, *named[at]);
  });
  for (const RunNames& run : runs) {
    // -O keeps each document in its page's folder as named, under its own
    // folder: never out of it.
    if (run.output.empty()) {
      return "vornik: " + run.given + ": its document would be out of the folder -O names (" +
             options.output_dir + "); nothing was converted";
    }
  }
  // The first clash, the later run first, then the earlier: only runs that
  // share a key of the names clash compares can clash, so each run is
  // compared with those only, which keeps a call of many files from
  // comparing every two of them.
  RunsByKey pages, documents, traces;
  std::vector<std::string> keys;
  std::vector<std::size_t> candidates;
  auto gather = [&](const RunsByKey& earlier, std::string_view name,
                    const std::optional<platform::FileId>& id) {
    keys.clear();
    add_keys(name, id, keys);
    for (const std::string& key : keys) {
      if (auto found = earlier.find(key); found != earlier.end()) {
        candidates.insert(candidates.end(), found->second.begin(), found->second.end());
      }
    }
  };
  auto note = [&](RunsByKey& earlier, std::string_view name,
                  const std::optional<platform::FileId>& id, std::size_t at) {
    keys.clear();
    add_keys(name, id, keys);
    for (std::string& key : keys) {
      std::vector<std::size_t>& those = earlier[std::move(key)];
      if (those.empty() || those.back() != at) those.push_back(at);
    }
  };
  for (std::size_t later = 0; later < runs.size(); ++later) {
    const RunNames& run = runs[later];
    candidates.clear();
    gather(pages, run.input, run.input_id);
    gather(pages, run.output, run.output_id);
    if (!run.trace.empty()) gather(pages, run.trace, run.trace_id);
    gather(documents, run.input, run.input_id);
    gather(documents, run.output, run.output_id);
    gather(traces, run.input, run.input_id);
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    for (std::size_t earlier : candidates) {
      std::string why = clash(runs[earlier], run);
      if (!why.empty()) return "vornik: " + why + "; nothing was converted";
    }
    note(pages, run.input, run.input_id, later);
    note(documents, run.output, run.output_id, later);
    if (!run.trace.empty()) note(traces, run.trace, run.trace_id, later);
  }
  return {};
}

namespace {

// What a run shows, held until the run ends: each call on the console or
// on the errors, in the order made, to be made again on the real ones.
class HeldOutput {
 public:
  enum class Op { clear, colour, move_to, write, write_line, write_name, flush };
  struct Call {
    bool to_errors;
    Op op;
    int a = 0;
    int b = 0;
    std::string text;
  };

  void add(bool to_errors, Op op, int a, int b, std::string_view text) {
    calls_.push_back({to_errors, op, a, b, std::string(text)});
  }

  // Shows it all on `console` and `errors`.
  void replay(platform::Console& console, platform::Console& errors) const {
    for (const Call& call : calls_) {
      platform::Console& to = call.to_errors ? errors : console;
      switch (call.op) {
        case Op::clear: to.clear(); break;
        case Op::colour: to.colour(call.a); break;
        case Op::move_to: to.move_to(call.a, call.b); break;
        case Op::write: to.write(call.text); break;
        case Op::write_line: to.write_line(call.text); break;
        case Op::write_name: to.write_name(call.text); break;
        case Op::flush: to.flush(); break;
      }
    }
  }

 private:
  std::vector<Call> calls_;
};

// A console whose output is held; it has no input: nothing is asked of a
// run that is one of several at once.
class HoldingConsole : public platform::Console {
 public:
  HoldingConsole(HeldOutput& held, bool to_errors) : held_(held), to_errors_(to_errors) {}
  void clear() override { put(HeldOutput::Op::clear); }
  void colour(int code) override { put(HeldOutput::Op::colour, code); }
  void move_to(int column, int row) override { put(HeldOutput::Op::move_to, column, row); }
  void write(std::string_view text) override { put(HeldOutput::Op::write, 0, 0, text); }
  void write_line(std::string_view text) override { put(HeldOutput::Op::write_line, 0, 0, text); }
  void write_name(std::string_view name) override { put(HeldOutput::Op::write_name, 0, 0, name); }
  bool read_line(std::string&) override { return false; }
  bool read_key(char&) override { return false; }
  void flush() override { put(HeldOutput::Op::flush); }

 private:
  void put(HeldOutput::Op op, int a = 0, int b = 0, std::string_view text = {}) {
    held_.add(to_errors_, op, a, b, text);
  }
  HeldOutput& held_;
  bool to_errors_;
};

// Converts the files at `order` one after the other, as run_files does
// with one job: `status` gets each one's status. `converted` is called
// after each run.
void run_in_turn(platform::FileSystem& fs, const Options& options,
                 const std::vector<std::string>& files, const std::vector<std::size_t>& order,
                 const std::function<void(std::size_t, Exit)>& converted,
                 const std::function<RunSetting(std::size_t)>& setting_of,
                 const std::function<platform::Console&(std::size_t)>& console_of) {
  // The traces these runs have written: a later run that writes one of
  // them adds its lines after the earlier ones.
  std::vector<platform::FileId> traces;
  for (std::size_t at : order) {
    const std::string& file = files[at];
    Exit status = Exit::Done;
    platform::Console& console = console_of(at);
    if (file == "-") {
      status = run_filter(fs, options);
    } else {
      RunSetting setting = setting_of(at);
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
    converted(at, status);
  }
}

// The files that write one trace, in the order given; a file without a
// trace is alone. The groups are in the order of their first files.
std::vector<std::vector<std::size_t>> by_trace(platform::FileSystem& fs, const Options& options,
                                               const std::vector<std::string>& files,
                                               const Jobs& jobs) {
  std::vector<std::string> traces(files.size());
  std::vector<std::optional<platform::FileId>> ids(files.size());
  for_each_file(fs, files.size(), jobs, [&](platform::FileSystem& own, std::size_t at) {
    if (files[at] == "-") return;
    traces[at] = trace_name(options, opened_name(own, options, files[at]));
    if (!traces[at].empty()) ids[at] = own.identity(traces[at]);
  });
  std::vector<std::vector<std::size_t>> groups;
  // A trace that exists is known by its identity, one still to be made by
  // its folder and its name (as writes_over compares them).
  std::map<std::tuple<std::uint64_t, std::uint64_t>, std::size_t> by_id;
  std::map<std::tuple<std::string, std::string>, std::size_t> by_name;
  for (std::size_t at = 0; at < files.size(); ++at) {
    const std::string& trace = traces[at];
    std::optional<std::size_t> group;
    if (!trace.empty()) {
      if (const auto& id = ids[at]) {
        auto [where, added] = by_id.try_emplace({id->device, id->inode}, groups.size());
        if (!added) group = where->second;
      } else {
        std::size_t cut = trace.size();
        while (cut > 0 && !is_separator(trace[cut - 1])) --cut;
        std::string folded = trace.substr(cut);
        for (char& ch : folded) ch = lower_ascii(ch);
        auto [where, added] = by_name.try_emplace({trace.substr(0, cut), folded}, groups.size());
        if (!added) group = where->second;
      }
    }
    if (group) {
      groups[*group].push_back(at);
    } else {
      groups.push_back({at});
    }
  }
  return groups;
}

// What became of one file of a call converted on several threads.
struct FileRun {
  HeldOutput held;
  Exit status = Exit::Done;
  bool done = false;
};

Exit run_at_once(platform::FileSystem& fs, platform::Console& console, const Options& given,
                 const std::vector<std::string>& files, platform::Console& errors, const Jobs& jobs,
                 unsigned wanted) {
  Options options = given;
  options.no_ask = true;
  std::vector<std::vector<std::size_t>> groups = by_trace(fs, options, files, jobs);
  std::vector<FileRun> runs(files.size());
  std::mutex lock;
  std::condition_variable ended;
  std::atomic<std::size_t> next_group{0};
  auto work = [&] {
    std::unique_ptr<platform::FileSystem> own = jobs.file_system();
    for (std::size_t g = next_group++; g < groups.size(); g = next_group++) {
      // The consoles of each run hold what it shows in its own record.
      std::vector<std::unique_ptr<HoldingConsole>> consoles;
      std::map<std::size_t, std::pair<HoldingConsole*, HoldingConsole*>> of;
      for (std::size_t at : groups[g]) {
        consoles.push_back(std::make_unique<HoldingConsole>(runs[at].held, false));
        consoles.push_back(std::make_unique<HoldingConsole>(runs[at].held, true));
        of[at] = {consoles[consoles.size() - 2].get(), consoles.back().get()};
      }
      run_in_turn(
          *own, options, files, groups[g],
          [&](std::size_t at, Exit status) {
            std::lock_guard<std::mutex> hold(lock);
            runs[at].status = status;
            runs[at].done = true;
            ended.notify_all();
          },
          [&](std::size_t at) {
            RunSetting setting;
            setting.errors = of[at].second;
            return setting;
          },
          [&](std::size_t at) -> platform::Console& { return *of[at].first; });
    }
  };
  std::size_t threads = std::min<std::size_t>(wanted, groups.size());
  std::vector<std::thread> pool;
  pool.reserve(threads);
  for (std::size_t t = 0; t < threads; ++t) pool.emplace_back(work);
  Exit worst = Exit::Done;
  std::size_t converted = 0, failed = 0, skipped = 0;
  for (FileRun& r : runs) {
    {
      std::unique_lock<std::mutex> hold(lock);
      ended.wait(hold, [&] { return r.done; });
    }
    r.held.replay(console, errors);
    console.flush();
    r.held = {};
    worst = std::max(worst, r.status);
    switch (r.status) {
      case Exit::Done: ++converted; break;
      case Exit::CannotCreate: ++skipped; break;
      case Exit::FileFailure:
      case Exit::NoAnswer:
      case Exit::NoInput: ++failed; break;
    }
  }
  for (std::thread& t : pool) t.join();
  errors.write_line("vornik: " + std::to_string(files.size()) +
                    (files.size() == 1 ? " file: " : " files: ") + std::to_string(converted) +
                    " converted, " + std::to_string(failed) + " failed, " +
                    std::to_string(skipped) + " skipped");
  errors.flush();
  return worst;
}

}  // namespace

unsigned jobs_wanted(unsigned count) {
  if (count == 0) count = std::max(1u, std::thread::hardware_concurrency());
  return std::min(count, MOST_JOBS);
}

Exit run_files(platform::FileSystem& fs, platform::Console& console, const Options& options,
               const std::vector<std::string>& files, platform::Console* errors, const Jobs& jobs) {
  RunSetting setting;
  setting.errors = errors;
  if (files.empty()) return run(fs, console, options, files, {}, setting);
  unsigned wanted = jobs_wanted(jobs.count);
  if (wanted > 1 && jobs.file_system) {
    return run_at_once(fs, console, options, files, errors != nullptr ? *errors : console, jobs,
                       wanted);
  }
  Exit worst = Exit::Done;
  std::vector<std::size_t> order(files.size());
  for (std::size_t at = 0; at < files.size(); ++at) order[at] = at;
  run_in_turn(
      fs, options, files, order, [&](std::size_t, Exit status) { worst = std::max(worst, status); },
      [&](std::size_t) { return setting; },
      [&](std::size_t) -> platform::Console& { return console; });
  return worst;
}

}  // namespace vornik
