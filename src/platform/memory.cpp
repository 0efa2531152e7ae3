// SPDX-License-Identifier: MIT
#include "platform/memory.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/limits.h"

namespace vornik::platform {
namespace {

// Keeps each file as a string held by a shared pointer in a map from names, so that an open source
// or sink still has its string after the name is erased or renamed, and several names can share
// one. Read and write limits are looked up when a file is opened or created and handed to the
// source or sink as a byte count; refusals are checked at creation or renaming. The console takes
// lines and keys from two queues and appends what it shows to one string, from which text() strips
// the screen marks.
constexpr std::size_t NO_LIMIT = static_cast<std::size_t>(-1);

class MemorySource : public ByteSource {
 public:
  MemorySource(std::shared_ptr<std::string> data, std::size_t limit)
      : data_(std::move(data)), limit_(limit) {}
  std::size_t read(char* buffer, std::size_t n) override {
    // Failure shows only on the read after the limit is reached, and only if data lies beyond it.
    // With limit 3 and 5 bytes, a read of 10 gives 3 and the next gives 0 and fails; a file of
    // exactly 3 bytes just ends.
    if (pos_ >= limit_ && pos_ < data_->size()) failed_ = true;
    if (failed_) return 0;
    std::size_t left = std::min(data_->size(), limit_) - pos_;
    std::size_t take = n < left ? n : left;
    if (take != 0) std::memcpy(buffer, data_->data() + pos_, take);
    pos_ += take;
    return take;
  }
  bool failed() const override { return failed_; }

 private:
  std::shared_ptr<std::string> data_;
  std::size_t limit_;
  std::size_t pos_ = 0;
  bool failed_ = false;
};

class MemorySink : public ByteSink {
 public:
  MemorySink(std::shared_ptr<std::string> data, std::size_t limit, int& syncs)
      : data_(std::move(data)), limit_(limit), syncs_(syncs) {}
  bool write(const char* data, std::size_t n) override {
    // The inner min keeps the unsigned subtraction from wrapping when the file already holds more
    // than the limit. With limit 10 and 8 bytes held, 2 more fit, while 3 are refused whole.
    if (n > limit_ - std::min(limit_, data_->size())) return false;
    data_->append(data, n);
    return true;
  }
  bool close() override { return true; }
  bool sync() override {
    ++syncs_;
    return true;
  }

 private:
  std::shared_ptr<std::string> data_;
  std::size_t limit_;
  // Refers to the file system's own counter, so the file system must outlive the sink.
  int& syncs_;
};

// The directory part of a name, up to and including its last separator.
std::string directory_of(std::string_view name) {
  std::size_t cut = name.find_last_of("/\\");
  // "a/b.txt" gives "a/"; a name without a separator gives an empty string.
  return std::string(cut == std::string_view::npos ? std::string_view() : name.substr(0, cut + 1));
}

}  // namespace

// A rule for the name itself wins over one for the name it was created beside.
template <typename Rules>
auto MemoryFileSystem::rule_for(const Rules& rules, const std::string& name) const -> const
    typename Rules::mapped_type* {
  auto it = rules.find(name);
  if (it != rules.end()) return &it->second;
  auto beside = beside_.find(name);
  if (beside == beside_.end()) return nullptr;
  it = rules.find(beside->second);
  return it == rules.end() ? nullptr : &it->second;
}

std::unique_ptr<ByteSource> MemoryFileSystem::open_read(std::string_view name) {
  std::string key(name);
  auto it = files_.find(key);
  if (it == files_.end()) return nullptr;
  const std::size_t* limit = rule_for(read_limits_, key);
  return std::make_unique<MemorySource>(it->second, limit ? *limit : NO_LIMIT);
}

RegularFile MemoryFileSystem::open_regular(std::string_view name) {
  std::string key(name);
  // Must come before the lookup in files_, where make_special() also puts an empty file.
  if (specials_.count(key) != 0) return {RegularFile::Outcome::not_regular, nullptr, 0};
  auto it = files_.find(key);
  if (it == files_.end()) return {};
  std::uint64_t size = it->second->size();
  std::unique_ptr<ByteSource> source = open_read(name);
  if (!source) return {};
  return {RegularFile::Outcome::opened, std::move(source), size};
}

void MemoryFileSystem::make_special(const std::string& name) {
  // put() takes the name out of specials_, so the mark has to be set after it.
  put(name, {});
  specials_.insert({name, true});
}

std::unique_ptr<ByteSink> MemoryFileSystem::create(std::string_view name, bool) {
  std::string key(name);
  if (key.empty() || rule_for(refused_, key) != nullptr || directories_.count(key) != 0)
    return nullptr;
  const std::size_t* limit = rule_for(write_limits_, key);
  auto it = files_.find(key);
  if (it != files_.end()) {
    // The string is emptied, not exchanged, so that linked names see the new content and the
    // identity stays.
    it->second->clear();
    return std::make_unique<MemorySink>(it->second, limit ? *limit : NO_LIMIT, syncs_);
  }
  auto data = std::make_shared<std::string>();
  files_[key] = data;
  return std::make_unique<MemorySink>(data, limit ? *limit : NO_LIMIT, syncs_);
}

bool MemoryFileSystem::erase(std::string_view name) {
  std::string key(name);
  beside_.erase(key);
  specials_.erase(key);
  // Only the name goes: links and open sources or sinks keep the string alive.
  return files_.erase(key) != 0;
}

bool MemoryFileSystem::rename(std::string_view from, std::string_view to) {
  std::string source(from), target(to);
  auto it = files_.find(source);
  if (it == files_.end() || directories_.count(target) != 0 ||
      refused_renames_.count(target) != 0) {
    return false;
  }
  // Copied before the erase invalidates the iterator; renaming a file to its own name therefore
  // keeps it.
  auto data = it->second;
  files_.erase(it);
  beside_.erase(source);
  // A device renamed over is gone, as on a disk.
  specials_.erase(target);
  files_[target] = data;
  return true;
}

FileSystem::InPlace MemoryFileSystem::open_in_place(std::string_view name) {
  std::string key(name);
  if (specials_.count(key) == 0) return {};
  // The sink appends to what is there, so a second opening adds to what the first wrote.
  return {true, std::make_unique<MemorySink>(files_[key], NO_LIMIT, syncs_)};
}

std::optional<FileId> MemoryFileSystem::identity(std::string_view name) {
  auto it = files_.find(std::string(name));
  if (it == files_.end()) return std::nullopt;
  // The string's address serves as the inode: links share it, and a rename keeps it.
  return FileId{1, static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(it->second.get()))};
}

Entry MemoryFileSystem::entry(std::string_view name) {
  std::string key(name);
  if (directories_.count(key) != 0) return Entry::Directory;
  // A folder implied only by a file below it, such as "a" by "a/b", gives None here, though
  // real_path() finds it.
  return files_.count(key) != 0 ? Entry::File : Entry::None;
}

TemporaryFile MemoryFileSystem::create_temporary(std::string_view beside) {
  std::string target(beside);
  std::string name = directory_of(target) + ".vornik-" + std::to_string(++temporaries_) + ".tmp";
  // Recorded before create() runs, because create() finds the refusals and write limits of
  // `beside` through this entry.
  beside_[name] = target;
  auto sink = create(name);
  if (!sink) {
    beside_.erase(name);
    files_.erase(name);
    return {nullptr, {}};
  }
  return {std::move(sink), name};
}

std::string MemoryFileSystem::second_name(std::string_view name) {
  std::string key(name);
  auto it = files_.find(key);
  if (it == files_.end()) return {};
  // Draws on the same counter as create_temporary(), so the two cannot give out one name twice.
  std::string alias = directory_of(key) + ".vornik-" + std::to_string(++temporaries_) + ".tmp";
  files_[alias] = it->second;
  return alias;
}

void MemoryFileSystem::put(const std::string& name, std::string content) {
  specials_.erase(name);
  // A new string replaces the old one, so links and open sources keep the former content, unlike
  // with create().
  files_[name] = std::make_shared<std::string>(std::move(content));
}

bool MemoryFileSystem::exists(const std::string& name) const {
  return files_.count(name) != 0;
}

std::string MemoryFileSystem::content(const std::string& name) const {
  auto it = files_.find(name);
  return it == files_.end() ? std::string() : *it->second;
}

void MemoryFileSystem::link(const std::string& name, const std::string& alias) {
  auto it = files_.find(name);
  if (it != files_.end()) files_[alias] = it->second;
}

void ScriptedConsole::clear() {
  output_ += "<clear>";
}
void ScriptedConsole::colour(int code) {
  output_ += "<colour " + std::to_string(code) + ">";
}
void ScriptedConsole::move_to(int column, int row) {
  output_ += "<at " + std::to_string(column) + "," + std::to_string(row) + ">";
}
void ScriptedConsole::write(std::string_view text) {
  output_.append(text);
}
void ScriptedConsole::write_line(std::string_view text) {
  output_.append(text);
  output_ += '\n';
}

bool ScriptedConsole::read_line(std::string& line) {
  if (lines_.empty()) return false;
  line = lines_.front();
  lines_.pop_front();
  // The cut comes before the echo, so output_ shows just the bytes the caller receives.
  if (line.size() > LINE_KEPT) line.resize(LINE_KEPT);
  output_ += line;
  output_ += '\n';
  return true;
}

bool ScriptedConsole::read_key(char& key) {
  if (keys_.empty()) return false;
  key = keys_.front();
  keys_.pop_front();
  return true;
}

std::string ScriptedConsole::text() const {
  std::string out;
  for (std::size_t i = 0; i < output_.size(); ++i) {
    if (output_[i] == '<') {
      std::size_t close = output_.find('>', i);
      // Without a closing '>' the view is empty and matches no mark, so the '<' stays as text.
      std::string_view mark(output_.data() + i, close == std::string::npos ? 0 : close - i);
      if (mark == "<clear" || mark.starts_with("<colour ") || mark.starts_with("<at ")) {
        // The loop's own increment then steps past the '>'.
        i = close;
        continue;
      }
    }
    out += output_[i];
  }
  return out;
}

std::optional<std::string> MemoryFileSystem::real_path(std::string_view name) {
  bool absolute = !name.empty() && name.front() == '/';
  std::vector<std::string_view> parts;
  std::size_t ups = 0;  // ".." left over at the front of a relative name
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t slash = name.find('/', start);
    if (slash == std::string_view::npos) slash = name.size();
    std::string_view part = name.substr(start, slash - start);
    // A ".." takes back the part before it; with none left it is counted for a relative name and
    // dropped at the root. "a/../../b" becomes "../b", and "/../b" becomes "/b".
    if (part == "..") {
      if (!parts.empty()) {
        parts.pop_back();
      } else if (!absolute) {
        ++ups;
      }
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = slash + 1;
  }
  std::string result = absolute ? "/" : "";
  for (std::size_t i = 0; i < ups; ++i) result += "../";
  for (std::string_view part : parts) {
    result += part;
    result += '/';
  }
  // The size test keeps the root "/" from becoming empty.
  if (result.size() > 1 && result.back() == '/') result.pop_back();
  // The current folder, the root and the folders above are always there.
  if (parts.empty()) return result.empty() ? std::string(".") : result;
  if (files_.count(result) != 0) return result;
  std::string below = result == "/" ? result : result + "/";
  // Names are sorted, so if some file begins with "dir/", the first name not less than "dir/" does
  // too; one lookup is enough.
  auto it = files_.lower_bound(below);
  if (it != files_.end() && it->first.compare(0, below.size(), below) == 0) return result;
  return std::nullopt;
}

}  // namespace vornik::platform
