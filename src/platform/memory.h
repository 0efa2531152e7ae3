// SPDX-License-Identifier: MIT
// An in-memory file system and a scripted console, so that a whole
// conversion, dialogue included, can run inside a test, a fuzzer or a
// benchmark without touching the disk or the terminal.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>

#include "platform/platform.h"

namespace vornik::platform {

// Files are whole byte strings under their exact names. Each name gets its
// own identity; `link()` makes a second name for the same file. Temporary
// files are named ".vornik-N.tmp" in the directory of the name they are
// created beside, N counting from 1.
//
// Failures can be asked for, so that every failure path of a run is taken
// in a test. Each applies to the file of that name and to every temporary
// file created beside that name.
class MemoryFileSystem : public FileSystem {
 public:
  std::unique_ptr<ByteSource> open_read(std::string_view name) override;
  // One reason for every failure: "No such file or directory".
  std::string last_error() const override { return "No such file or directory"; }
  // Makes a directory stand under the name, unless a file does.
  bool make_folder(std::string_view name) override {
    if (files_.count(std::string(name)) != 0) return false;
    make_directory(std::string(name));
    return true;
  }
  // Through open_read, so that a file system made from this one reads its
  // files the same way; a name given to make_special is not_regular.
  RegularFile open_regular(std::string_view name) override;
  std::unique_ptr<ByteSink> create(std::string_view name, bool no_follow = false) override;
  bool erase(std::string_view name) override;
  bool rename(std::string_view from, std::string_view to) override;
  std::optional<FileId> identity(std::string_view name) override;
  // The name with ".", ".." and repeated "/" resolved lexically (there are
  // no links here): "." for the current folder, a relative name stays
  // relative and may begin with "..". A folder exists when some file lies
  // below it.
  std::optional<std::string> real_path(std::string_view name) override;
  Entry entry(std::string_view name) override;
  TemporaryFile create_temporary(std::string_view beside) override;
  std::string second_name(std::string_view name) override;
  InPlace open_in_place(std::string_view name) override;
  bool special(std::string_view name) override { return specials_.count(std::string(name)) != 0; }

  void put(const std::string& name, std::string content);
  bool exists(const std::string& name) const;
  // The content of a file; empty when there is none.
  std::string content(const std::string& name) const;
  // Gives `alias` the very file that `name` is.
  void link(const std::string& name, const std::string& alias);
  // A directory stands under the name: it cannot be opened, created or
  // renamed over.
  void make_directory(const std::string& name) { directories_.insert({name, true}); }
  // A FIFO or a device stands under the name: open_regular refuses it; it
  // exists, open_read reads it as empty, and open_in_place writes into it
  // (content() is then what was written), until a file is renamed over it.
  void make_special(const std::string& name);
  std::map<std::string, std::shared_ptr<std::string>> const& files() const { return files_; }
  // How many times the files were flushed to disk (ByteSink::sync).
  int syncs() const { return syncs_; }

  // Every later creation fails.
  void refuse_create(const std::string& name) { refused_.insert({name, true}); }
  // Writes fail once the file would hold more than `limit` bytes.
  void fail_writes(const std::string& name, std::size_t limit = 0) { write_limits_[name] = limit; }
  // Reading fails once `limit` bytes have been read.
  void fail_reads(const std::string& name, std::size_t limit = 0) { read_limits_[name] = limit; }
  // Renaming a file to this name fails.
  void fail_renames_to(const std::string& name) { refused_renames_.insert({name, true}); }

 private:
  // The rule of `rules` for this file, if one is set for its name or the
  // name it was created beside.
  template <typename Rules>
  auto rule_for(const Rules& rules, const std::string& name) const -> const
      typename Rules::mapped_type*;

  std::map<std::string, std::shared_ptr<std::string>> files_;
  std::map<std::string, bool> directories_;
  std::map<std::string, bool> specials_;
  // The name each temporary file was created beside.
  std::map<std::string, std::string> beside_;
  int temporaries_ = 0;
  int syncs_ = 0;
  std::map<std::string, bool> refused_;
  std::map<std::string, std::size_t> write_limits_;
  std::map<std::string, std::size_t> read_limits_;
  std::map<std::string, bool> refused_renames_;
};

// A console whose input comes from a script and whose output is kept as
// plain text: escape-free, one "\n" per line end, "<clear>", "<colour N>"
// and "<at C,R>" marks where the screen is changed.
class ScriptedConsole : public Console {
 public:
  void clear() override;
  void colour(int code) override;
  void move_to(int column, int row) override;
  void write(std::string_view text) override;
  void write_line(std::string_view text) override;
  bool read_line(std::string& line) override;
  bool read_key(char& key) override;
  void flush() override {}
  void write_name(std::string_view name) override { output_.append(name); }

  void add_line(std::string line) { lines_.push_back(std::move(line)); }
  void add_key(char key) { keys_.push_back(key); }
  const std::string& output() const { return output_; }
  // The output without the screen marks.
  std::string text() const;

 private:
  std::deque<std::string> lines_;
  std::deque<char> keys_;
  std::string output_;
};

}  // namespace vornik::platform
