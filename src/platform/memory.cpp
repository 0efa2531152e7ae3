#include "platform/memory.h"

#include <cstring>

#include "platform/limits.h"

namespace vornik::platform {
namespace {

class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::shared_ptr<std::string> data) : data_(std::move(data)) {}
  std::size_t read(char* buffer, std::size_t n) override {
    std::size_t left = data_->size() - pos_;
    std::size_t take = n < left ? n : left;
    if (take != 0) std::memcpy(buffer, data_->data() + pos_, take);
    pos_ += take;
    return take;
  }
  bool failed() const override { return false; }

 private:
  std::shared_ptr<std::string> data_;
  std::size_t pos_ = 0;
};

class MemorySink : public ByteSink {
 public:
  explicit MemorySink(std::shared_ptr<std::string> data) : data_(std::move(data)) {}
  bool write(const char* data, std::size_t n) override {
    data_->append(data, n);
    return true;
  }
  bool close() override { return true; }

 private:
  std::shared_ptr<std::string> data_;
};

}  // namespace

std::unique_ptr<ByteSource> MemoryFileSystem::open_read(std::string_view name) {
  auto it = files_.find(std::string(name));
  if (it == files_.end()) return nullptr;
  return std::make_unique<MemorySource>(it->second);
}

std::unique_ptr<ByteSink> MemoryFileSystem::create(std::string_view name, bool) {
  std::string key(name);
  if (key.empty() || refused_.count(key) != 0) return nullptr;
  auto it = files_.find(key);
  if (it != files_.end()) {
    it->second->clear();
    return std::make_unique<MemorySink>(it->second);
  }
  auto data = std::make_shared<std::string>();
  files_[key] = data;
  return std::make_unique<MemorySink>(data);
}

bool MemoryFileSystem::erase(std::string_view name) { return files_.erase(std::string(name)) != 0; }

bool MemoryFileSystem::rename(std::string_view from, std::string_view to) {
  auto it = files_.find(std::string(from));
  if (it == files_.end()) return false;
  auto data = it->second;
  files_.erase(it);
  files_[std::string(to)] = data;
  return true;
}

std::optional<FileId> MemoryFileSystem::identity(std::string_view name) {
  auto it = files_.find(std::string(name));
  if (it == files_.end()) return std::nullopt;
  return FileId{1, static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(it->second.get()))};
}

void MemoryFileSystem::put(const std::string& name, std::string content) {
  files_[name] = std::make_shared<std::string>(std::move(content));
}

bool MemoryFileSystem::exists(const std::string& name) const { return files_.count(name) != 0; }

std::string MemoryFileSystem::content(const std::string& name) const {
  auto it = files_.find(name);
  return it == files_.end() ? std::string() : *it->second;
}

void MemoryFileSystem::link(const std::string& name, const std::string& alias) {
  auto it = files_.find(name);
  if (it != files_.end()) files_[alias] = it->second;
}

void ScriptedConsole::clear() { output_ += "<clear>"; }
void ScriptedConsole::colour(int code) { output_ += "<colour " + std::to_string(code) + ">"; }
void ScriptedConsole::move_to(int column, int row) {
  output_ += "<at " + std::to_string(column) + "," + std::to_string(row) + ">";
}
void ScriptedConsole::write(std::string_view text) { output_.append(text); }
void ScriptedConsole::write_line(std::string_view text) {
  output_.append(text);
  output_ += '\n';
}

bool ScriptedConsole::read_line(std::string& line) {
  if (lines_.empty()) return false;
  line = lines_.front();
  lines_.pop_front();
  if (line.size() > CHAINE_LONG_MAX) line.resize(CHAINE_LONG_MAX);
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
      std::string_view mark(output_.data() + i, close == std::string::npos ? 0 : close - i);
      if (mark == "<clear" || mark.starts_with("<colour ") || mark.starts_with("<at ")) {
        i = close;
        continue;
      }
    }
    out += output_[i];
  }
  return out;
}

}  // namespace vornik::platform
